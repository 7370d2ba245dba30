/*
 * Runs whole uploads of compiled theme files against a simulated unit and checks the outcome from
 * each side. A typical test writes WALTZ.CNC with cnc(), starts the simulator with startSim(),
 * which also points port 1 at it, and then calls upload->run(). Afterwards sim->finish() gives the
 * simulator's own account and sim->image() the stored memory, while record, dialogs and failures
 * hold what the user would have seen. The fault options make the unit silent, answer wrongly, hang
 * up or fall mute after a set number of bytes. The tests near the end call Upload's parsing and
 * path helpers directly, without a simulator.
 */
#include "link/qtseriallink.h"
#include "link/upload.h"
#include "simulatedupload.h"
#include "support/playersim.h"
#include "support/uploadrig.h"
#include "testmain.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Shared by the message for a failed handshake and the one for a unit that falls silent during the
// data, so both tests compare against the same words.
const QString Question = QStringLiteral("Are you sure the unit is plugged in and switched on?");

// The worked example of the compiled format: three record lines and the count.
const QStringList ThreeRecords = {QStringLiteral("H'C8', H'44', H'55'"),
                                  QStringLiteral("H'C7', H'34', H'34'"),
                                  QStringLiteral("H'C7', H'34', H'34'"), QStringLiteral("#9")};
// The bytes of ThreeRecords in file order, three to a record: C8 44 55, C7 34 34, C7 34 34. That
// makes nine, which the "#9" line has to match.
const QByteArray ThreeRecordBytes = QByteArray::fromHex("C84455C73434C73434");

} // namespace

class TestUpload : public SimulatedUpload {
    Q_OBJECT

    QString cnc(const QStringList& lines) {
        // The name is fixed, so a second call in the same test replaces the first file. Tests that
        // upload twice keep the returned path instead.
        const QString path = dir->filePath(QStringLiteral("WALTZ.CNC"));
        FileAccess::writeLines(path, lines);
        return path;
    }
    // Starts a simulator and points port 1 at it.
    bool startSim(const QStringList& options = {}) {
        // The new PlayerSim is built before the assignment destroys the old one, and both use the
        // same eeprom.bin. The tests that replace a running simulator therefore call finish() on
        // the old one first.
        sim = std::make_unique<PlayerSim>(dir->filePath(QStringLiteral("eeprom.bin")));
        if (!sim->start(options)) return false;
        // Has to happen before upload->run(). It is set again on each start because a new
        // simulator may sit behind another device name.
        qputenv("CANTORIX_COM1", sim->device().toLocal8Bit());
        return true;
    }
    QByteArray erasedImage(const QByteArray& data, int size = 32768) {
        // Unwritten memory reads as FF, so the expected image is the data followed by FF up to the
        // memory size. With 9 bytes of data and the default size, 32759 bytes of FF follow. The
        // data must not be longer than size.
        return data + QByteArray(size - data.size(), char(0xFF));
    }

private slots:
    // Qt Test calls init() before each test function and each data row, so no row sees the state
    // of the one before. If setUp() fails here, the test itself is not run.
    void init() { QVERIFY(setUp()); }
    // Runs even when a check has failed. QVERIFY and QCOMPARE return from the test function at the
    // first failure, so clean-up at the end of a test could be skipped.
    void cleanup() { tearDown(); }

    void threeRecords() {
        QVERIFY(startSim());
        QCOMPARE(upload->run(cnc(ThreeRecords)), Upload::Result::Sent);
        const QStringList out = sim->finish();
        // The parentheses around the list are needed: the preprocessor would otherwise take the
        // comma inside the braces as another macro argument.
        QCOMPARE(out, (QStringList{"expecting 9 bytes", "received 9 bytes"}));
        QCOMPARE(sim->image(), erasedImage(ThreeRecordBytes));
        QCOMPARE(record.maximum, 9);
        // One report of 0 before any data, then one after each record line, not after each byte.
        // The listener in the fixture sees 3, 6, 9 because each record holds three bytes.
        QCOMPARE(record.progress, (QList<int>{0, 3, 6, 9}));
        QCOMPARE(record.fileSize, QStringLiteral("File size 9 bytes"));
        QVERIFY(record.listShown);
        // One trace for each data byte. The handshake and the two count bytes leave no trace, or
        // there would be more than nine.
        QCOMPARE(record.traces.size(), 9);
        // The simulator answers each byte with itself.
        QCOMPARE(record.traces.first(), QStringLiteral("200 \u00C8 \u00C8 200"));
        // A trace reads: code sent, character sent, character received, code received. H'44' is
        // 68, the letter D, and comes back unchanged.
        QCOMPARE(record.traces.at(1), QStringLiteral("68 D D 68"));
        QVERIFY(dialogs->shown.isEmpty());
        QVERIFY(failures->shown.isEmpty());
        QVERIFY(!link->isOpen());
    }

    void threeHundredBytes() {
        const QByteArray data = countingBytes(300);
        QVERIFY(startSim({"--size", "8K"}));
        QCOMPARE(upload->run(cnc(cncLines(data))), Upload::Result::Sent);
        // 300 = 1 x 256 + 44: the simulator only reaches this count from the bytes 1 and 44.
        QCOMPARE(sim->finish(), (QStringList{"expecting 300 bytes", "received 300 bytes"}));
        QCOMPARE(sim->image(), erasedImage(data, 8192));
        // 300 bytes make 100 record lines, and the opening report of 0 brings the number to 101.
        QCOMPARE(record.progress.size(), 101);
        QCOMPARE(record.progress.last(), 300);
    }

    // More record lines than the old 3000-slot table held.
    void longTheme() {
        const QByteArray data = countingBytes(3 * 3100);
        QVERIFY(startSim());
        QCOMPARE(upload->run(cnc(cncLines(data))), Upload::Result::Sent);
        QCOMPARE(sim->finish().last(), QStringLiteral("received 9300 bytes"));
        QCOMPARE(sim->image(), erasedImage(data));
    }

    void commentLinesAnywhere() {
        QVERIFY(startSim());
        // Comment lines stand before, between and after the records and even after the count. They
        // must add neither bytes nor progress steps: eight lines still give 9 bytes and four
        // reports.
        const QStringList lines = {"*WALTZ01.TXT",  ThreeRecords[0],   "*WALTZ02.TXT",
                                   ThreeRecords[1], ThreeRecords[2],   "*",
                                   ThreeRecords[3], "*after the count"};
        QCOMPARE(upload->run(cnc(lines)), Upload::Result::Sent);
        QCOMPARE(sim->finish().last(), QStringLiteral("received 9 bytes"));
        QCOMPARE(sim->image(), erasedImage(ThreeRecordBytes));
        QCOMPARE(record.progress, (QList<int>{0, 3, 6, 9}));
    }

    void silentUnit() {
        QVERIFY(startSim({"--fault", "silent"}));
        QCOMPARE(upload->run(cnc(ThreeRecords)), Upload::Result::HandshakeFailed);
        QCOMPARE(dialogs->shown.size(), 1);
        // A time-out puts its own line between the heading and the question, and nothing follows
        // the question as no reply came. Compare wrongHandshakeReply, where the time-out line is
        // missing and the reply stands at the end.
        QCOMPARE(dialogs->shown[0].text,
                 QStringLiteral("An error occured - \r\nTimeout exceeded\r\n") + Question);
        QCOMPARE(dialogs->shown[0].icon, Dialogs::Icon::Information);
        QCOMPARE(dialogs->shown[0].buttons, Dialogs::Buttons::Ok);
        QCOMPARE(dialogs->beeps, 1);
        QVERIFY(failures->shown.isEmpty());
        // The list appears only once the handshake has succeeded; threeRecords checks the opposite
        // case.
        QVERIFY(!record.listShown);
        QVERIFY(!link->isOpen());
    }

    void wrongHandshakeReply_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reply");
        // The second row shows that the handshake reply is compared with regard to case: a small s
        // is refused just like an unrelated letter.
        QTest::newRow("X") << "reply=X"
                           << "X";
        QTest::newRow("lower-case s") << "lowercase"
                                      << "s";
    }
    void wrongHandshakeReply() {
        QFETCH(QString, fault);
        QFETCH(QString, reply);
        QVERIFY(startSim({"--fault", fault}));
        const QString path = cnc(ThreeRecords);
        // Twice on the same unit: each message holds only its own texts.
        QCOMPARE(upload->run(path), Upload::Result::HandshakeFailed);
        // The simulator is not restarted in between, so this also shows that a refused handshake
        // leaves the port and the unit fit for another try.
        QCOMPARE(upload->run(path), Upload::Result::HandshakeFailed);
        const QString expected = QStringLiteral("An error occured - \r\n") + Question + reply;
        QCOMPARE(dialogs->shown.size(), 2);
        QCOMPARE(dialogs->shown[0].text, expected);
        QCOMPARE(dialogs->shown[1].text, expected);
        QCOMPARE(dialogs->beeps, 2);
        QVERIFY(record.traces.isEmpty());
    }

    void stopPartWay() {
        const QByteArray data = countingBytes(300);
        QVERIFY(startSim());
        // What a click on Stop Send does while the upload lets the window handle its events.
        connect(upload.get(), &Upload::traced, this, [&] {
            // Relies on the fixture having stored the current trace before this slot runs, so that
            // a size of 10 means the tenth reply has just been reported. Were this slot called
            // first, the stop would come one byte later.
            if (record.traces.size() == 10) {
                // The port is closed under the running upload before the stop is asked for. The
                // run must still end as Stopped, with no link failure shown for the closed port.
                ClosePort(*link);
                upload->requestStop();
            }
        });
        QCOMPARE(upload->run(cnc(cncLines(data))), Upload::Result::Stopped);
        QCOMPARE(record.traces.size(), 10);
        QCOMPARE(sim->finish().last(), QStringLiteral("received 10 bytes"));
        // Looks one byte past the ten that arrived: the eleventh is still FF, so nothing more was
        // stored after the stop.
        QCOMPARE(sim->image().left(11), data.left(10) + char(0xFF));
        QVERIFY(dialogs->shown.isEmpty());
        QVERIFY(failures->shown.isEmpty());
    }

    // Stops asked for as the window would: while a reply is traced (nothing on the line then), or
    // while the window handles its events with the next byte on the line, which is still answered.
    // The port is closed and usable: a second upload sends the whole theme.
    void stopAtPoints_data() {
        QTest::addColumn<int>("at");
        QTest::addColumn<bool>("inFlight");
        QTest::addColumn<int>("reached");
        // "at" is the number of replies traced when the stop is asked for, "reached" the number of
        // bytes the unit ends up with. In flight, one more byte is already on the line and gets
        // its answer, so reached is at + 1.
        QTest::newRow("first reply") << 1 << false << 1;
        QTest::newRow("first byte in flight") << 1 << true << 2;
        QTest::newRow("half way, in flight") << 150 << true << 151;
        QTest::newRow("last but one reply") << 299 << false << 299;
        // The stop comes while byte 300 is on the line. Its answer completes the theme, so the run
        // counts as Sent although a stop was asked for.
        QTest::newRow("last byte in flight") << 299 << true << 300;
    }
    void stopAtPoints() {
        QFETCH(int, at);
        QFETCH(bool, inFlight);
        QFETCH(int, reached);
        const QByteArray data = countingBytes(300);
        const QString path = cnc(cncLines(data));
        QVERIFY(startSim());
        if (inFlight)
            upload->setEventPump([&] {
                // The pump can run many times while the count stays at the same value, so
                // requestStop() may be called repeatedly for one byte and must bear that.
                if (record.traces.size() == at) upload->requestStop();
            });
        else
            connect(upload.get(), &Upload::traced, this, [&] {
                if (record.traces.size() == at) upload->requestStop();
            });
        const Upload::Result result = upload->run(path);
        // The result depends on what reached the unit, not on whether a stop was requested: 299
        // gives Stopped, 300 gives Sent.
        QCOMPARE(result, reached < 300 ? Upload::Result::Stopped : Upload::Result::Sent);
        QCOMPARE(upload->bytesConfirmed(), reached);
        QCOMPARE(record.traces.size(), reached);
        QCOMPARE(sim->finish().last(), QStringLiteral("received %1 bytes").arg(reached));
        QCOMPARE(sim->image().left(reached + 1), data.left(reached) + char(0xFF));
        QVERIFY(!link->isOpen());
        if (reached < 300)
            QCOMPARE(
                Upload::endText(result, upload->progress()),
                QStringLiteral("Stopped after %1 of 300 bytes reached the unit: it holds a partial theme. "
                               "Send Data again to send all of it.")
                    .arg(reached));
        QVERIFY(dialogs->shown.isEmpty());
        QVERIFY(failures->shown.isEmpty());

        // Both hooks are removed, whichever one this row used, so that neither can stop the second
        // upload. The disconnect drops every connection from traced to this test object, so the
        // checks that follow do not look at the traces.
        upload->setEventPump({});
        disconnect(upload.get(), &Upload::traced, this, nullptr);
        // Starts a fresh simulator on the same eeprom.bin, which still holds the partial theme
        // from the stopped run.
        QVERIFY(startSim());
        QCOMPARE(upload->run(path), Upload::Result::Sent);
        QCOMPARE(sim->finish().last(), QStringLiteral("received 300 bytes"));
        QCOMPARE(upload->bytesConfirmed(), 300);
    }

    // The figures the progress shows, against the unit paced at the line's rate of 480 bytes a second.
    void progressFollowsThePacedLine() {
        // At 480 bytes a second, 600 bytes take about 1.25 seconds: long enough for several
        // reports, short enough to stay within the rate's window.
        const int n = 600;
        QVERIFY(startSim({"--pace"}));
        QList<Upload::Progress> shown;
        connect(upload.get(), &Upload::transferProgress, this,
                [&](const Upload::Progress& p) { shown.append(p); });
        QCOMPARE(upload->run(cnc(cncLines(countingBytes(n)))), Upload::Result::Sent);
        QVERIFY(shown.size() >= 2);
        QCOMPARE(shown.first().sent, 0);
        QCOMPARE(shown.last().sent, n);
        const double lineRate = 9600 / 20.0;
        for (qsizetype i = 1; i < shown.size(); ++i) {
            const Upload::Progress& p = shown[i];
            QCOMPARE(p.total, n);
            QVERIFY(p.sent >= shown[i - 1].sent);
            // At least four times a second, unless the gap is one slow byte of the terminal's.
            const qint64 gap = p.elapsedMs - shown[i - 1].elapsedMs;
            // A gap of 250 ms or more is accepted only when at most one byte was sent in it,
            // because then no earlier byte could have triggered a report.
            QVERIFY2(gap < 250 || p.sent - shown[i - 1].sent <= 1, qPrintable(QString::number(gap)));
            // In the first moments a few bytes more or less change the rate a lot, so the
            // comparisons below wait until 300 ms have passed.
            if (p.elapsedMs < 300) continue;
            // Younger than the rate's window: the rate is the bytes over the time so far.
            const double measured = p.sent * 1000.0 / p.elapsedMs;
            QVERIFY2(qAbs(p.bytesPerSecond - measured) < 0.1 * measured,
                     qPrintable(QStringLiteral("%1 against %2").arg(p.bytesPerSecond).arg(measured)));
            // Never faster than the line; on a busy machine somewhat slower.
            QVERIFY2(p.bytesPerSecond < 1.02 * lineRate && p.bytesPerSecond > 0.5 * lineRate,
                     qPrintable(QString::number(p.bytesPerSecond)));
            // The time left must fit the rate in the same report: with 360 bytes to go at 480
            // bytes a second it is 0.75 seconds. The check above has already ruled out a rate of
            // zero, so the division is sound.
            QVERIFY(qAbs(p.secondsLeft - (n - p.sent) / p.bytesPerSecond) < 0.05);
        }
        // Takes a report from the middle, where a rate is known and bytes are still to come. Fewer
        // than ten seconds remain there, hence the fixed "0:0" in the pattern.
        const QString text = Upload::progressText(shown[shown.size() / 2]);
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d+ of 600 bytes, \\d+ bytes/s, 0:0\\d left$"))
                     .match(text)
                     .hasMatch(),
                 qPrintable(text));
    }

    void progressText_data() {
        QTest::addColumn<int>("sent");
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("left");
        QTest::addColumn<QString>("text");
        QTest::newRow("no rate yet") << 0 << 0.0 << -1.0 << "0 of 8192 bytes";
        // Rate and time are rounded, not cut off: 480.4 becomes 480 and 14.5 seconds become 0:15.
        // In the next row 62.5 becomes 63, and 129.5 seconds become 130, shown as 2:10.
        QTest::newRow("paced") << 1234 << 480.4 << 14.5 << "1234 of 8192 bytes, 480 bytes/s, 0:15 left";
        QTest::newRow("behind a slow adapter")
            << 100 << 62.5 << 129.5 << "100 of 8192 bytes, 63 bytes/s, 2:10 left";
        // A time left of -1 means unknown. Here bytes have been sent and a small rate remains, so
        // dashes stand in for the time; in the first row, with nothing sent and a rate of zero,
        // both figures are left out.
        QTest::newRow("stalled") << 100 << 0.2 << -1.0 << "100 of 8192 bytes, 0 bytes/s, -:-- left";
    }
    void progressText() {
        QFETCH(int, sent);
        QFETCH(double, rate);
        QFETCH(double, left);
        QFETCH(QString, text);
        // The values are the bytes sent, the total, the rate, the seconds left and the elapsed
        // milliseconds. The elapsed time does not appear in the text.
        QCOMPARE(Upload::progressText({sent, 8192, rate, left, 1000}), text);
    }

    // The unit hangs up part way: the message window says how many bytes reached it, and once it is
    // back on the same device the next upload sends the whole theme.
    void hangUpThenSendAgain() {
        const QByteArray data = countingBytes(300);
        const QString path = cnc(cncLines(data));
        const QString device =
            dir->filePath(QStringLiteral("ttyUnit%1").arg(QCoreApplication::applicationPid()));
        // Does not use startSim(), because that would point port 1 at the simulator's own device.
        // Here the port must name the link, which can be moved to another simulator later.
        sim = std::make_unique<PlayerSim>(dir->filePath(QStringLiteral("eeprom.bin")));
        QVERIFY(sim->start({"--fault", "hangup=20"}));
        QVERIFY(QFile::link(sim->device(), device));
        qputenv("CANTORIX_COM1", device.toLocal8Bit());
        QCOMPARE(upload->run(path), Upload::Result::Failed);
        QCOMPARE(sim->finish().last(), QStringLiteral("received 20 bytes"));
        const int reached = upload->bytesConfirmed();
        // The unit counted 20 bytes, but the answer to the last one can be lost when the line
        // drops, so the upload may know of only 19. The texts below are checked against the number
        // the upload confirmed.
        QVERIFY(reached == 20 || reached == 19);
        QCOMPARE(failures->shown.size(), 1);
        QCOMPARE(failures->shown[0].number, int(Failure::DeviceIO));
        QCOMPARE(failures->shown[0].context, QStringLiteral("%1 of 300 bytes reached the unit").arg(reached));
        QCOMPARE(Upload::endText(Upload::Result::Failed, upload->progress()),
                 QStringLiteral(
                     "The link failed after %1 of 300 bytes reached the unit: it holds a partial theme. "
                     "Send Data again once the unit is back.")
                     .arg(reached));

        // Plugged in again: the same device name, a new terminal behind it.
        sim = std::make_unique<PlayerSim>(dir->filePath(QStringLiteral("eeprom.bin")));
        QVERIFY(sim->start());
        // QFile::link() does not replace an existing name, so the old link has to go first. Only
        // the link is removed, not the device it points to.
        QVERIFY(QFile::remove(device));
        QVERIFY(QFile::link(sim->device(), device));
        QCOMPARE(upload->run(path), Upload::Result::Sent);
        QCOMPARE(sim->finish().last(), QStringLiteral("received 300 bytes"));
        QCOMPARE(sim->image(), erasedImage(data));
        // Still the one failure from the first run: the second upload added none.
        QCOMPARE(failures->shown.size(), 1);
    }

    void unitHangsUpPartWay_data() {
        QTest::addColumn<int>("after");
        QTest::newRow("right after the handshake") << 0;
        QTest::newRow("after 20 bytes") << 20;
    }
    void unitHangsUpPartWay() {
        QFETCH(int, after);
        const QByteArray data = countingBytes(300);
        QVERIFY(startSim({"--fault", QStringLiteral("hangup=%1").arg(after)}));
        QCOMPARE(upload->run(cnc(cncLines(data))), Upload::Result::Failed);
        QCOMPARE(failures->shown.size(), 1);
        QCOMPARE(failures->shown[0].number, int(Failure::DeviceIO));
        // The last reply may be lost in the hang-up.
        QVERIFY(record.traces.size() == after || record.traces.size() == qMax(0, after - 1));
        QVERIFY(dialogs->shown.isEmpty());
        QCOMPARE(sim->finish().last(), QStringLiteral("received %1 bytes").arg(after));
    }

    // The unit answers the handshake and some data bytes, then hangs with the line still open: the
    // upload ends as with a silent unit, after its time-out rather than never, and says how many bytes
    // reached the unit.
    void unitFallsSilentPartWay_data() {
        QTest::addColumn<int>("after");
        QTest::newRow("right after the handshake") << 0;
        QTest::newRow("after 20 bytes") << 20;
        // 299 bytes are answered and the last one is sent without a reply. An upload is complete
        // only when its final byte is confirmed, so this is still a partial theme.
        QTest::newRow("the last byte unanswered") << 299;
    }
    void unitFallsSilentPartWay() {
        QFETCH(int, after);
        const QByteArray data = countingBytes(300);
        QVERIFY(startSim({"--fault", QStringLiteral("mute=%1").arg(after)}));
        const Upload::Result result = upload->run(cnc(cncLines(data)));
        // A line that stays open but silent ends as Unanswered with the time-out dialog, whereas a
        // hang-up ends as Failed and goes to failures. The dialog matches that of silentUnit, but
        // there the result is HandshakeFailed.
        QCOMPARE(result, Upload::Result::Unanswered);
        // Exact here, unlike after a hang-up: the line stays open, so no answer that was given
        // gets lost.
        QCOMPARE(upload->bytesConfirmed(), after);
        QCOMPARE(dialogs->shown.size(), 1);
        QCOMPARE(dialogs->shown[0].text,
                 QStringLiteral("An error occured - \r\nTimeout exceeded\r\n") + Question);
        QVERIFY(failures->shown.isEmpty());
        QVERIFY(!link->isOpen());
        QCOMPARE(Upload::endText(result, upload->progress()),
                 QStringLiteral("The unit stopped answering after %1 of 300 bytes reached it: it holds a "
                                "partial theme. Send Data again once it answers.")
                     .arg(after));
        // The port closed is the unit's hang-up: it stored what it answered and nothing more.
        QCOMPARE(sim->finish().last(), QStringLiteral("received %1 bytes").arg(after));
        QCOMPARE(sim->image(), erasedImage(data.left(after)));
    }

    void portThatDoesNotExist() {
        qputenv("CANTORIX_COM1", dir->filePath(QStringLiteral("no-such-tty")).toLocal8Bit());
        QCOMPARE(upload->run(cnc(ThreeRecords)), Upload::Result::Failed);
        QCOMPARE(failures->shown.size(), 1);
        QCOMPARE(failures->shown[0].number, int(Failure::DeviceUnavailable));
        // The upload sets no context of its own for the port.
        QCOMPARE(failures->shown[0].context, QString());
        // The size is already shown although the port could not be opened, so the file is read and
        // counted before the port is tried.
        QCOMPARE(record.fileSize, QStringLiteral("File size 9 bytes"));
        QVERIFY(dialogs->shown.isEmpty());
    }

    void missingFile() {
        // Builds the path without calling cnc(), so no file is written. The test needs a directory
        // without a WALTZ.CNC from another test.
        const QString path = dir->filePath(QStringLiteral("WALTZ.CNC"));
        QCOMPARE(upload->run(path), Upload::Result::Failed);
        QCOMPARE(failures->shown.size(), 1);
        QCOMPARE(failures->shown[0].number, int(Failure::FileNotFound));
        QCOMPARE(failures->shown[0].context, path);
        QVERIFY(record.progress.isEmpty());
    }

    // A file whose count cannot be sent as it stands is refused before the port is touched: the
    // port names a device that does not exist, so reaching it would report 68 instead.
    void unusableCountRefused_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("number");
        const QStringList records = ThreeRecords.mid(0, 3);
        QTest::newRow("count above data") << (records + QStringList{"#12"}) << 380;
        QTest::newRow("count below data") << (records + QStringList{"#6"}) << 380;
        // The count agrees with the data here, as both are zero, yet an upload of nothing is
        // refused too.
        QTest::newRow("zero") << QStringList{"#0"} << 380;
        QTest::newRow("no number") << (records + QStringList{"#nine"}) << 380;
        QTest::newRow("no count line") << records << 380;
        QTest::newRow("only comments") << QStringList{"*WALTZ01.TXT"} << 380;
        QTest::newRow("fraction") << (records + QStringList{"#9.5"}) << 380;
        // Two bytes can carry at most 65535. This count also disagrees with the nine data bytes,
        // but the error is 6 and not 380, so the range takes precedence over the mismatch.
        QTest::newRow("beyond two bytes") << (records + QStringList{"#65536"}) << 6;
    }
    void unusableCountRefused() {
        QFETCH(QStringList, lines);
        QFETCH(int, number);
        qputenv("CANTORIX_COM1", dir->filePath(QStringLiteral("no-such-tty")).toLocal8Bit());
        const QString path = cnc(lines);
        QCOMPARE(upload->run(path), Upload::Result::Failed);
        QCOMPARE(failures->shown.size(), 1);
        QCOMPARE(failures->shown[0].number, number);
        QCOMPARE(failures->shown[0].context, path);
        // No traces and the file's path as context: the refusal comes from the file's contents,
        // before any byte is sent.
        QVERIFY(record.traces.isEmpty());
        QVERIFY(dialogs->shown.isEmpty());
    }

    void largestCountAccepted() {
        const QByteArray data = countingBytes(65535);
        const Upload::Contents c = Upload::parse(cncLines(data));
        QCOMPARE(c.count, 65535);
        QCOMPARE(c.data, data);
        // One entry for each record line: 65535 / 3 = 21845.
        QCOMPARE(c.lineEnds.size(), 21845);
    }

    void dataBytesOfLine_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("record") << "H'C8', H'44', H'55'" << QByteArray::fromHex("C84455");
        QTest::newRow("lower case") << "H'c8', H'0a', H'ff'" << QByteArray::fromHex("C80AFF");
        // Digits are read up to the first character that is not hexadecimal: "C " gives 0C, "4Z"
        // gives 04, and "ZZ" has no digit and gives 00. Bad digits yield a value and not an error.
        QTest::newRow("one digit") << "H'C ', H'4Z', H'ZZ'" << QByteArray::fromHex("0C0400");
        // The line breaks off inside the second field. That field still gives a byte, 00, while
        // the third, which never begins, gives none; an empty line likewise gives no bytes.
        QTest::newRow("short") << "H'C8', H" << QByteArray::fromHex("C800");
        QTest::newRow("empty") << "" << QByteArray();
    }
    void dataBytesOfLine() {
        QFETCH(QString, line);
        QFETCH(QByteArray, bytes);
        QCOMPARE(Upload::dataBytesOf(line), bytes);
    }

    void cncPathOfPage_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("cncName");
        QTest::newRow("page") << "WALTZ01.TXT"
                              << "WALTZ.CNC";
        // "WALTZ01.TXT" loses its page number and extension, six characters, before .CNC is added.
        // A name of just those six leaves an empty stem, so the result is ".CNC".
        QTest::newRow("short name") << "01.TXT"
                                    << ".CNC";
    }
    void cncPathOfPage() {
        QFETCH(QString, page);
        QFETCH(QString, cncName);
        QCOMPARE(Upload::cncPathOf(FileAccess::join(dir->path(), page)),
                 FileAccess::join(dir->path(), cncName));
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the moc output has to be included below, after
// the full class definition.
CANTORIX_TEST(TestUpload)
#include "test_upload.moc"
