// The terminal's messages: each names the file, and none gives advice that only the windows can
// follow (the chooser's filter, a button to press).
#include "shell/fileaccess.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestCliMessages : public QObject {
    Q_OBJECT

private slots:
    // Each row is a command line that has to fail, the folder to make beforehand (empty for none)
    // and the texts standard error must hold.
    void noWindowAdvice_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("folder"); // a folder made in the working folder first
        QTest::addColumn<QStringList>("words");
        const QString missing = QStringLiteral("A folder of the path does not exist");
        QTest::newRow("compile, missing folder")
            << QStringList{"compile", "nofolder/X01.TXT"} << "" << QStringList{"(Error number 76)", missing};
        // The message names the .CNC file that belongs to the typed page: X01.TXT gives X.CNC. The
        // two leading spaces and the line end pin the whole path, so an absolute path or a longer
        // name would not match.
        QTest::newRow("decode, missing folder")
            << QStringList{"decode", "nofolder/X01.TXT"} << ""
            << QStringList{"(Error number 76)", "  nofolder/X.CNC\n", missing};
        QTest::newRow("export-midi into a missing folder")
            << QStringList{"export-midi", "SAMPLE01.TXT", "nofolder/x.mid"} << ""
            << QStringList{"(Error number 76)", "  nofolder/x.mid\n", missing};
        // X.CNC is there, but as a folder, so number 75 is expected and not 76. X01.TXT is not
        // made, and the error must still be about X.CNC.
        QTest::newRow("decode, the .CNC is a folder")
            << QStringList{"decode", "X01.TXT"} << "X.CNC"
            << QStringList{"(Error number 75)", "  X.CNC\n", "This path is a folder, not a file"};
    }
    void noWindowAdvice() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, folder);
        QFETCH(QStringList, words);
        QTemporaryDir dir;
        QVERIFY(QFile::copy(QStringLiteral(CANTORIX_SOURCE_DIR "/examples/SAMPLE01.TXT"),
                            dir.filePath(QStringLiteral("SAMPLE01.TXT"))));
        if (!folder.isEmpty()) QVERIFY(QDir(dir.path()).mkdir(folder));
        // Listed after the folder is made, so that X.CNC counts as old. Hidden entries are
        // included to catch a leftover temporary file. The list holds names only, which is why the
        // page's bytes are kept separately.
        const QStringList before =
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        const QByteArray page = FileAccess::readBytes(dir.filePath(QStringLiteral("SAMPLE01.TXT")));
        QProcess cli;
        cli.setWorkingDirectory(dir.path());
        cli.start(QStringLiteral(CANTORIX_BIN_DIR "/cantorix-cli"), arguments);
        QVERIFY(cli.waitForFinished(30000));
        const QString err = QString::fromLocal8Bit(cli.readAllStandardError());
        // Checked before the exit code, which means nothing after a crash.
        QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
        QCOMPARE(cli.exitCode(), 1);
        for (const QString& w : words)
            QVERIFY2(err.contains(w), qPrintable(w + " not in: " + err));
        // The search minds capitals: "Directory" is refused, while "directory" would pass.
        for (const char* advice :
             {"Directory", "filter", "click", "Send Data", "Drive not ready", "Read-Only"})
            QVERIFY2(!err.contains(QLatin1String(advice)), qPrintable(err));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
        QCOMPARE(FileAccess::readBytes(dir.filePath(QStringLiteral("SAMPLE01.TXT"))), page);
    }
};

CANTORIX_TEST(TestCliMessages)
#include "test_climessages.moc"
