#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class SerialLink;
struct CantorixModule;

// Sends a theme's compiled file to the player unit: the handshake "S", the two count bytes, then
// every data byte, each answered by the unit. The window (or the batch tool) shows what the signals
// report; a handshake failure goes to a message box, every other failure to the message window.
class Upload : public QObject {
    Q_OBJECT
public:
    enum class Result { Sent, Stopped, HandshakeFailed, Failed };

    // What the upload reads from a compiled file.
    struct Contents {
        QStringList lines;   // every line that is not a comment, the count line last
        QString countText;   // the count line from its second character on
        int count = 0;       // N, 1 to 65535
        QByteArray data;     // the data bytes of every line but the count line
        QList<int> lineEnds; // data.size() after each record line
    };

    Upload(CantorixModule& module, SerialLink& link, QObject* parent = nullptr);

    // Runs after each send and receive so that the window can handle its events (a click on Stop
    // Send among them). By default the application's pending events are processed.
    void setEventPump(std::function<void()> pump) { m_pump = std::move(pump); }

    // The whole upload of the compiled file at cncPath; reports every failure itself.
    Result run(const QString& cncPath);
    // Ends a running upload at its next check; nothing more is sent.
    void requestStop() { m_stop = true; }
    bool isRunning() const { return m_running; }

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

signals:
    void progressMaximumSet(int maximum);
    void progressSet(int value);
    void fileSizeShown(const QString& caption); // "File size N bytes"
    void listShown();
    void traced(const QString& line);

private:
    Result transfer(const Contents& contents);
    bool handshakeStep(const QByteArray& sent, QByteArray& reply);
    bool pumpAndCheckStop();

    CantorixModule& m_module;
    SerialLink& m_link;
    std::function<void()> m_pump;
    bool m_stop = false;
    bool m_running = false;
};
