#pragma once

#include "link/transferrate.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class SerialLink;
struct ShellState;

// Sends a theme's compiled file to the player unit: the handshake "S", the two count bytes, then
// every data byte, each answered by the unit. The window (or the batch tool) shows what the signals
// report; a handshake failure, or a unit that stops answering part way, goes to a message box, every
// other failure to the message window.
class Upload : public QObject {
    Q_OBJECT
public:
    // Unanswered: the unit took part, then left a data byte unanswered for UnansweredLimitMs.
    enum class Result { Sent, Stopped, HandshakeFailed, Failed, Unanswered };

    // What the upload reads from a compiled file.
    struct Contents {
        QStringList lines;   // every line that is not a comment, the count line last
        QString countText;   // the count line from its second character on
        int count = 0;       // N, 1 to 65535
        QByteArray data;     // the data bytes of every line but the count line
        QList<int> lineEnds; // data.size() after each record line
    };

    // Where the data bytes stand.
    struct Progress {
        int sent = 0; // data bytes the unit has answered
        int total = 0;
        double bytesPerSecond = 0;
        double secondsLeft = -1; // negative while unknown
        qint64 elapsedMs = 0;    // since the first data byte
    };
    // transferProgress comes at least this often while data flows.
    static constexpr int ProgressIntervalMs = 200;
    static constexpr int PumpIntervalMs = 4;
    // An empty reply is asked for again until the unit has been silent this long since the byte went
    // out; a unit that hung would otherwise keep the upload waiting for ever.
    static constexpr int UnansweredLimitMs = 1000;

    Upload(ShellState& state, SerialLink& link, QObject* parent = nullptr);

    // Runs after each byte so that the window can handle its events (a click on Stop Send among
    // them). By default the application's pending events are processed, at most every
    // PumpIntervalMs.
    void setEventPump(std::function<void()> pump) { m_pump = std::move(pump); }

    // The whole upload of the compiled file at cncPath; reports every failure itself.
    Result run(const QString& cncPath);
    // Ends a running upload after the byte in flight: its reply is waited for, nothing more is sent,
    // and the port is closed.
    void requestStop() { m_stop = true; }
    bool isRunning() const { return m_running; }

    // Of the last run: whether the handshake passed (the unit then holds what it was sent), the data
    // bytes it answered and the count announced.
    bool dataStarted() const { return m_dataStarted; }
    int bytesConfirmed() const { return m_confirmed; }
    int bytesTotal() const { return m_total; }
    Progress progress() const;

    // The compiled file of the selected page: its name without the page digits and ".TXT", then
    // ".CNC", in the page's folder (WALTZ01.TXT gives WALTZ.CNC).
    static QString cncPathOf(const QString& selectedPath);
    // Reads and checks a compiled file: throws Failure for a missing file, a count line that does not
    // hold a number from 1 to 65535, or a count that differs from the data bytes the file holds.
    static Contents read(const QString& cncPath);
    // The same checks on the lines of a compiled file.
    static Contents parse(const QStringList& fileLines);
    // The data bytes of one record line: the two characters at every 7th position from the third.
    static QByteArray dataBytesOf(const QString& line);
    // The message box text of a handshake failure whose last reply was lastReply.
    static QString handshakeFailureText(const QByteArray& lastReply);
    // The trace line of one data byte: the byte in decimal, its character, the reply and its code.
    static QString traceLine(unsigned char byte, const QByteArray& reply);

    // "1234 of 8192 bytes, 480 bytes/s, 0:14 left".
    static QString progressText(const Progress& progress);
    // "m:ss"; "-:--" for a negative time.
    static QString clockText(double seconds);
    // What the user is told when an upload has ended: the bytes that reached the unit after a stop or
    // a failure part way (it then holds a partial theme), or the time a whole upload took.
    static QString outcomeText(Result result, const Progress& progress);
    // The same in the PIC interface window, with what to do next there.
    static QString endText(Result result, const Progress& progress);

signals:
    void progressMaximumSet(int maximum);
    void progressSet(int value);
    void fileSizeShown(const QString& caption); // "File size N bytes"
    void listShown();
    void traced(const QString& line);
    void transferProgress(const Upload::Progress& progress);

private:
    Result transfer(const Contents& contents);
    bool handshakeStep(const QByteArray& sent, QByteArray& reply);
    Result stopped();
    Result unanswered();
    void pump();
    void whileWaiting();
    void reportProgress(bool now);

    ShellState& m_state;
    SerialLink& m_link;
    std::function<void()> m_pump;
    bool m_stop = false;
    bool m_running = false;
    bool m_dataStarted = false;
    int m_confirmed = 0;
    int m_total = 0;
    QElapsedTimer m_clock;
    QElapsedTimer m_sinceSent; // since the byte awaiting its reply went on the line
    qint64 m_lastReportMs = 0;
    TransferRate m_rate;
};
