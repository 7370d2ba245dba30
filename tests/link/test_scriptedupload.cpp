/*
 * Drives Upload against a link held in memory, so that exact bytes, link calls and replies can be
 * checked without a port. Each test queues replies, writes a small listing through cnc and calls
 * run, then compares what the link, the trace record, the dialogs and the failure reporter
 * collected. Replies are used in order: the first answers S, the next two the high and low byte of
 * the count, and the rest the data bytes. init rebuilds all of it before each test, because a run
 * uses up the queue and the send counter.
 */
#include "link/seriallink.h"
#include "link/upload.h"
#include "support/scripteddialogs.h"
#include "support/uploadrig.h"
#include "testmain.h"

#include <QTest>
#include <QThread>

#include <memory>

namespace {

// A link whose replies are queued in advance; it records every call and every byte sent.
class ScriptedLink : public SerialLink {
public:
    // An empty entry in the queue also stands for a time-out, but one that costs no waiting.
    QList<QByteArray> replies; // taken from the front; when empty every receive times out
    QByteArray sent;
    QStringList calls;
    bool open = false;
    int failSendAt = -1; // the send (counted from 0) that fails with 57
    int timeoutMs = 0;   // how long a receive waits once the replies have run out

    void setReceiveCount(int count) override { calls.append(QStringLiteral("count %1").arg(count)); }
    void setPortNumber(int port) override { calls.append(QStringLiteral("port %1").arg(port)); }
    void setBaudRate(int baud) override { calls.append(QStringLiteral("baud %1").arg(baud)); }
    void setDataBits(int bits) override { calls.append(QStringLiteral("bits %1").arg(bits)); }
    void setOpen(bool o) override {
        calls.append(o ? QStringLiteral("open") : QStringLiteral("close"));
        open = o;
    }
    bool isOpen() const override { return open; }
    void start() override { calls.append(QStringLiteral("start")); }
    // The counter moves on even when the send throws, and the failing bytes are not added to sent.
    // The default of -1 never matches, as counting starts at 0.
    void send(const QByteArray& bytes) override {
        if (sends++ == failSendAt) throw Failure::of(Failure::DeviceIO);
        sent += bytes;
    }
    QByteArray receive() override {
        if (!replies.isEmpty()) return replies.takeFirst();
        QThread::msleep(static_cast<unsigned long>(timeoutMs));
        return {};
    }

private:
    int sends = 0;
};

} // namespace

// The upload's rules where only the exact bytes and replies show them.
class TestScriptedUpload : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<CantorixModule> module;
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<RecordingReporter> failures;
    std::unique_ptr<ScriptedLink> link;
    std::unique_ptr<Upload> upload;
    UploadRecord record;

    // Every call overwrites the same file in the test's own directory. H'41', H'42', H'43' go out
    // as the bytes A, B, C.
    QString cnc(const QStringList& lines) {
        const QString path = dir->filePath(QStringLiteral("ABC.CNC"));
        FileAccess::writeLines(path, lines);
        return path;
    }

private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        module = std::make_unique<CantorixModule>();
        dialogs = std::make_unique<ScriptedDialogs>();
        failures = std::make_unique<RecordingReporter>(*module);
        // The module gets bare pointers; the fixture keeps ownership, so both objects must stay
        // alive while a run uses the module.
        module->dialogs = dialogs.get();
        module->failures = failures.get();
        module->ComPort = 2;
        link = std::make_unique<ScriptedLink>();
        upload = std::make_unique<Upload>(*module, *link);
        // Cleared and attached anew, so that traces of an earlier test do not count in this one.
        record = UploadRecord{};
        record.attach(*upload);
    }

    void emptyReplyIsReceivedAgain() {
        // The zero byte is built with an explicit length, since a "\0" literal would convert to an
        // empty array and read as a time-out.
        link->replies = {"S", QByteArray(1, '\0'), "\x03", "", "", "A", "B", "C"};
        QCOMPARE(upload->run(cnc({"H'41', H'42', H'43'", "#3"})), Upload::Result::Sent);
        // The literal is split because A, B and C are hex digits and would be drawn into the \x03
        // escape. The length 6 is given because of the zero byte. A appears once: a time-out
        // repeats the receive, not the send.
        QCOMPARE(link->sent, QByteArray("S\x00\x03"
                                        "ABC",
                                        6));
        // A trace holds the code and character sent, then the character and code received; both
        // stay blank for an empty reply.
        QCOMPARE(record.traces, (QStringList{"65 A  ", "65 A  ", "65 A A 65", "66 B B 66", "67 C C 67"}));
        // The second round of settings comes after the handshake, without bits or open, as the
        // port is open already.
        QCOMPARE(link->calls, (QStringList{"count 1", "port 2", "baud 9600", "bits 8", "open", "start",
                                           "count 1", "port 2", "baud 9600", "start", "close"}));
    }

    // Empty replies are asked for again for a second from the byte's send, then the unit counts as
    // silent: the beep, the port closed and the silent unit's message box. Here a receive times out
    // after 300 ms, so the byte is asked for two to four times.
    void unansweredByteEndsAfterASecond() {
        // The queue ends with the answer to A, so B is the byte left waiting.
        link->replies = {"S", QByteArray(1, '\0'), "\x03", "A"};
        link->timeoutMs = 300;
        QCOMPARE(upload->run(cnc({"H'41', H'42', H'43'", "#3"})), Upload::Result::Unanswered);
        QCOMPARE(link->sent, QByteArray("S\x00\x03"
                                        "AB",
                                        5));
        QCOMPARE(upload->bytesConfirmed(), 1);
        QCOMPARE(record.traces.first(), QStringLiteral("65 A A 65"));
        const QStringList waits = record.traces.mid(1);
        // Receives end near 300, 600, 900 and 1200 ms, which makes four at most; a slow machine
        // fits in fewer.
        QVERIFY2(waits.size() >= 2 && waits.size() <= 4, qPrintable(waits.join(" | ")));
        // Compares against as many copies of the same trace, so each wait must be for B with a
        // blank reply.
        QCOMPARE(waits, QStringList(waits.size(), QStringLiteral("66 B  ")));
        QCOMPARE(dialogs->beeps, 1);
        QCOMPARE(dialogs->shown.size(), 1);
        QCOMPARE(dialogs->shown[0].text,
                 QStringLiteral("An error occured - \r\nTimeout exceeded\r\n"
                                "Are you sure the unit is plugged in and switched on?"));
        QVERIFY(!link->open);
        // Silence is told through a dialog and not through the failure reporter, unlike a failed
        // send.
        QVERIFY(failures->shown.isEmpty());
    }

    void anyReplyAcknowledgesAByte() {
        // None of these replies echoes its byte, yet each confirms it. The zero byte counts too,
        // because its array has length 1 and is not empty.
        link->replies = {"S", QByteArray(1, '\0'), "\x03", "?", QByteArray(1, '\0'), "\xFF"};
        QCOMPARE(upload->run(cnc({"H'41', H'42', H'43'", "#3"})), Upload::Result::Sent);
        QCOMPARE(record.traces,
                 (QStringList{"65 A ? 63", QStringLiteral("66 B ") + QChar(0) + QStringLiteral(" 0"),
                              QStringLiteral("67 C \u00FF 255")}));
    }

    void handshakeChecksEachReply_data() {
        QTest::addColumn<QList<QByteArray>>("replies");
        QTest::addColumn<QString>("tail");
        QTest::addColumn<QByteArray>("sent");
        const QString q = QStringLiteral("Are you sure the unit is plugged in and switched on?");
        // A wrong answer to the high byte stops the handshake there, so the low byte is never
        // sent. The character received ends up behind the question in the message.
        QTest::newRow("high byte answered wrong")
            << QList<QByteArray>{"S", "\x01"} << q + QChar(1) << QByteArray("S\x00", 2);
        // With the queue used up and timeoutMs at 0, the receive returns empty at once, and the
        // time-out wording comes before the question.
        QTest::newRow("low byte not answered")
            << QList<QByteArray>{"S", QByteArray(1, '\0')} << QStringLiteral("Timeout exceeded\r\n") + q
            << QByteArray("S\x00\x03", 3);
        // The digit 3 has code 51, not 3: the reply must match the byte's value.
        QTest::newRow("low byte answered wrong")
            << QList<QByteArray>{"S", QByteArray(1, '\0'), "3"} << q + u'3' << QByteArray("S\x00\x03", 3);
    }
    void handshakeChecksEachReply() {
        QFETCH(QList<QByteArray>, replies);
        QFETCH(QString, tail);
        QFETCH(QByteArray, sent);
        link->replies = replies;
        QCOMPARE(upload->run(cnc({"H'41', H'42', H'43'", "#3"})), Upload::Result::HandshakeFailed);
        QCOMPARE(link->sent, sent);
        QCOMPARE(dialogs->shown.size(), 1);
        QCOMPARE(dialogs->shown[0].text, QStringLiteral("An error occured - \r\n") + tail);
        QVERIFY(!link->open);
    }

    // A send that fails goes to the message window; the port is left open for Stop Send to close.
    void sendFailureLeavesPortOpen() {
        link->replies = {"S", QByteArray(1, '\0'), "\x03", "A"};
        // Sends 0 to 2 are the handshake and send 3 is A, so number 4 is B.
        link->failSendAt = 4;
        QCOMPARE(upload->run(cnc({"H'41', H'42', H'43'", "#3"})), Upload::Result::Failed);
        QCOMPARE(failures->shown.size(), 1);
        QCOMPARE(failures->shown[0].number, int(Failure::DeviceIO));
        // The send of B throws before anything is traced for it, which leaves only A's line.
        QCOMPARE(record.traces, QStringList{"65 A A 65"});
        QVERIFY(link->open);
        QVERIFY(dialogs->shown.isEmpty());
    }
};

CANTORIX_TEST(TestScriptedUpload)
#include "test_scriptedupload.moc"
