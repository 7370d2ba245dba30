#include "testmain.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The program starts with the editor alone: the sound system's libraries are loaded at the first play,
// not with the program.
class TestProgramStart : public QObject {
    Q_OBJECT

private slots:
    void soundSystemIsNotLoadedAtStart() {
        QTemporaryDir work;
        QVERIFY(work.isValid());
        // A working folder after its first run, so that no welcome message waits.
        auto write = [&](const char* name, const QByteArray& line) {
            QFile f(work.filePath(QLatin1String(name)));
            return f.open(QIODevice::WriteOnly) && f.write(line + "\r\n") > 0;
        };
        QVERIFY(write("CantorixClear.txt", "Cantorix first loaded 01-01-2026 00:00:00"));
        QVERIFY(write("CantorixHistory.txt", work.path().toLocal8Bit()));

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("CANTORIX_QUIT_WHEN_UP"), QStringLiteral("1"));
        // The dynamic loader names every library it opens.
        env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(work.path());
        p.start(QStringLiteral(CANTORIX_BIN_DIR "/cantorix"), {});
        QVERIFY(p.waitForFinished(30000));
        const QString trace = QString::fromLocal8Bit(p.readAllStandardError());
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QVERIFY2(trace.contains(QLatin1String("libQt6Widgets")), "the loader's trace is not there");
        for (const char* library : {"libQt6Multimedia", "libpulse", "libcantorix-audio"})
            QVERIFY2(!trace.contains(QLatin1String(library)), library);
        QVERIFY(QFile::exists(work.filePath(QStringLiteral("CantorixSettings.txt"))));
    }
};

CANTORIX_TEST(TestProgramStart)
#include "test_programstart.moc"
