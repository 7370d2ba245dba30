// A command that writes a theme's pages killed at random moments of its writing, slowed down by
// strace so that the kills land inside it: once the program has looked at the folder again, the
// theme is wholly old or wholly new and nothing stray is left, every time.
#include "support/themefixtures.h"
#include "support/writefaults.h"

#include "testmain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <signal.h>

namespace {

const QString kStrace = QStringLiteral("/usr/bin/strace");
// Every write, wait for the disk and rename held up this long (microseconds).
const QString kDelays = QStringLiteral("inject=write,fsync,rename:delay_enter=5000");

enum class Command { ImportForce, DecodeOver };

} // namespace

Q_DECLARE_METATYPE(Command)

class TestKilledThemeWrites : public QObject {
    Q_OBJECT

    static constexpr int Rounds = 40;

    // The theme before the command: eight old pages of LONG and of DecodeDENSE, the theme DENSE with
    // its .CNC file of eight pages, and a MIDI file of five pages.
    static bool setUp(const QString& theme) {
        QDir().mkpath(theme);
        const QString data = QStringLiteral(CANTORIX_TEST_DATA);
        QFile dense(data + QStringLiteral("/themes/DENSE01.TXT"));
        if (!dense.open(QIODevice::ReadOnly)) return false;
        const QByteArray oldPage = dense.readAll();
        bool ok = true;
        for (const char* name : {"DENSE01.TXT", "DENSE02.TXT", "DENSE03.TXT"})
            ok = ok && QFile::copy(data + QStringLiteral("/themes/") + QLatin1String(name),
                                   QDir(theme).filePath(QLatin1String(name)));
        ok = ok &&
             QFile::copy(data + QStringLiteral("/compiled/DENSE.CNC"), QDir(theme).filePath("DENSE.CNC"));
        for (int page = 1; page <= 8; ++page) {
            const QString number = QStringLiteral("%1.TXT").arg(page, 2, 10, QChar(u'0'));
            ok = ok && ThemeFixtures::writeFile(QDir(theme).filePath("LONG" + number), oldPage);
            ok = ok && ThemeFixtures::writeFile(QDir(theme).filePath("DecodeDENSE" + number), oldPage);
        }
        return ok &&
               ThemeFixtures::writeFile(QDir(theme).filePath("long.mid"),
                                        ThemeFixtures::sixteenths(5 * ThemeFixtures::SixteenthsAPage, 62));
    }

    static QStringList arguments(Command command) {
        if (command == Command::ImportForce)
            return {"import-midi", "theme/long.mid", "theme/LONG", "--force"};
        return {"decode", "theme/DENSE01.TXT"};
    }
    // A command that only reads the theme's folder.
    static QStringList look(Command command) {
        return {"events", command == Command::ImportForce ? "theme/LONG01.TXT" : "theme/DecodeDENSE01.TXT"};
    }

    // The command under strace, in the shell that becomes it, so that its id is known: started, and
    // the id read.
    static qint64 startSlowed(QProcess& p, const QString& work, const QStringList& args) {
        p.setWorkingDirectory(work);
        // The leak checker of a sanitized build refuses to run under a tracer and fails the command.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
        p.setProcessEnvironment(env);
        p.start(kStrace, QStringList{"-f", "-qq", "-o", "/dev/null", "-e", kDelays, "/bin/sh", "-c",
                                     "echo $$; exec \"$0\" \"$@\"", CANTORIX_BIN_DIR "/cantorix-cli"} +
                             args);
        if (!p.waitForStarted()) return 0;
        QByteArray said;
        while (!said.contains('\n'))
            if (!p.waitForReadyRead(30000))
                return 0;
            else
                said += p.readAllStandardOutput();
        return said.left(said.indexOf('\n')).toLongLong();
    }

private slots:
    void initTestCase() {
        if (!QFile::exists(kStrace))
            QSKIP("strace is not installed at /usr/bin/strace: the writes cannot be slowed for the kills");
        QProcess probe;
        probe.start(kStrace, {"-f", "-o", "/dev/null", "-e", kDelays, "/bin/true"});
        if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit ||
            probe.exitCode() != 0)
            QSKIP(qPrintable(QStringLiteral("strace may not trace here (ptrace refused?): ") +
                             QString::fromLocal8Bit(probe.readAllStandardError()).trimmed()));
    }

    void killedWriteLeavesOldOrNew_data() {
        QTest::addColumn<Command>("command");
        QTest::newRow("import-midi --force") << Command::ImportForce;
        QTest::newRow("decode over an existing theme") << Command::DecodeOver;
    }
    void killedWriteLeavesOldOrNew() {
        QFETCH(Command, command);
        // The theme before and after a command that was not stopped, and how long that takes slowed.
        QTemporaryDir reference;
        const QString refTheme = reference.filePath("theme");
        QVERIFY(setUp(refTheme));
        const WriteFaults::Snapshot before = WriteFaults::snapshot(refTheme);
        QElapsedTimer clock;
        QProcess whole;
        clock.start();
        QVERIFY(startSlowed(whole, reference.path(), arguments(command)) > 0);
        // When the writing starts: the first hidden file of the swap in the theme's folder. A start-up
        // slower than the writing (a sanitized build) would otherwise take most of the kills.
        qint64 writing = -1;
        while (whole.state() != QProcess::NotRunning && clock.elapsed() < 60000) {
            whole.waitForFinished(1);
            if (writing < 0 &&
                !QDir(refTheme).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden).isEmpty())
                writing = clock.elapsed();
        }
        QCOMPARE(whole.state(), QProcess::NotRunning);
        const qint64 slowed = clock.elapsed();
        if (writing < 0) writing = 0;
        QCOMPARE(whole.exitCode(), 0);
        const WriteFaults::Snapshot after = WriteFaults::snapshot(refTheme);
        QVERIFY(WriteFaults::differences(before, after).size() >= 8);

        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        int killedInside = 0, old = 0, fresh = 0;
        for (int round = 0; round < Rounds; ++round) {
            QTemporaryDir work;
            const QString theme = work.filePath("theme");
            QVERIFY(setUp(theme));
            QProcess slow;
            const qint64 pid = startSlowed(slow, work.path(), arguments(command));
            QVERIFY(pid > 0);
            // From a little before the writing began to a fifth longer than the whole run took, so
            // that on a machine slower now than for the reference some rounds still end before their
            // kill.
            const qint64 from = writing * 8 / 10;
            QThread::usleep(quint32(from * 1000) + random.bounded(quint32((slowed * 6 / 5 - from) * 1000)));
            ::kill(pid, SIGKILL);
            QVERIFY(slow.waitForFinished(30000));
            // The kill landed inside the writing when it left something of it behind.
            const WriteFaults::Snapshot left = WriteFaults::snapshot(theme);
            for (auto it = left.begin(); it != left.end(); ++it)
                if (it.key().startsWith(u'.')) {
                    ++killedInside;
                    break;
                }

            ThemeFixtures::cli(work.path(), look(command));
            const WriteFaults::Snapshot now = WriteFaults::snapshot(theme);
            const QString where = QStringLiteral("round %1 (seed %2): ").arg(round).arg(seed);
            if (now == before)
                ++old;
            else if (now == after)
                ++fresh;
            else
                QFAIL(qPrintable(where + QStringLiteral("neither old nor new; against the old theme: ") +
                                 WriteFaults::differences(before, now).join(QStringLiteral("; ")) +
                                 QStringLiteral("; against the new one: ") +
                                 WriteFaults::differences(after, now).join(QStringLiteral("; "))));
        }
        qInfo("%d kills inside the writing; %d rounds left the old theme, %d the new one", killedInside, old,
              fresh);
        QVERIFY2(killedInside >= Rounds / 5, qPrintable(QString::number(killedInside)));
        QVERIFY(old > 0);
        QVERIFY(fresh > 0);
    }
};

CANTORIX_TEST(TestKilledThemeWrites)
#include "test_killedthemewrites.moc"
