// Messages of cantorix-cli that say what is wrong with the file they name: the status, the words, and
// every file of the folder as it was, with nothing new beside it.
#include "testmain.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs cantorix-cli as a separate process on input it must refuse, and checks both the message and
// the folder afterwards. Each data row picks a Setup, which prepare() turns into files in a fresh
// temporary folder, together with the arguments, the wanted words and the unwanted ones.
// contents() is taken after prepare() and again after the run, so the prepared files belong to the
// expected state and a changed, missing or added file shows up as a difference.
enum class Setup { PageIsFolder, ShortName, LargeCnc, None };

// Every file and folder under root with a hash of its bytes.
QMap<QString, QByteArray> contents(const QString& root) {
    // Keys are paths relative to root and values are SHA-256 hashes. An entry that is no regular
    // file, or that can't be opened, keeps the plain marker "folder".
    QMap<QString, QByteArray> all;
    // Hidden and System entries are included so that a leftover dotfile or broken link is noticed
    // too.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QByteArray hash("folder");
        QFile file(path);
        if (it.fileInfo().isFile() && file.open(QIODevice::ReadOnly))
            hash = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
        all.insert(QDir(root).relativeFilePath(path), hash);
    }
    return all;
}

void prepare(Setup setup, const QString& work) {
    const QString sample = QStringLiteral(CANTORIX_SOURCE_DIR "/examples/SAMPLE01.TXT");
    switch (setup) {
    case Setup::PageIsFolder:
        // mkpath makes both levels, so the page's name belongs to a folder that isn't empty.
        QDir(work).mkpath(QStringLiteral("WALTZ01.TXT/inside"));
        break;
    case Setup::ShortName:
        QFile::copy(sample, QDir(work).filePath(QStringLiteral("A.TXT")));
        break;
    case Setup::LargeCnc: {
        QFile::copy(sample, QDir(work).filePath(QStringLiteral("BIG01.TXT")));
        QFile cnc(QDir(work).filePath(QStringLiteral("BIG.CNC")));
        QVERIFY(cnc.open(QIODevice::WriteOnly));
        // Each line holds three bytes, so 23334 lines give 70002, the count the closing # line
        // states. That is above both limits the message quotes, 32768 and 65535.
        for (int i = 0; i < 70002; i += 3)
            cnc.write("H'01', H'02', H'03'\r\n");
        cnc.write("#70002\r\n");
        break;
    }
    case Setup::None:
        break;
    }
}

} // namespace

// Needed for Setup to travel through addColumn and QFETCH; it specialises a Qt template, so it
// stands outside the unnamed namespace.
Q_DECLARE_METATYPE(Setup)

class TestCliFileMessages : public QObject {
    Q_OBJECT

private slots:
    void messageSaysWhatIsWrong_data() {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("words");   // in the message, in this order
        QTest::addColumn<QStringList>("notSaid"); // the old wording that misled
        // With the page suffix "01.TXT" the name comes to 300 + 6 = 306 bytes, the number the
        // message must give.
        const QString longName = QString(300, u'W');
        QTest::newRow("compile a page that is a folder")
            << Setup::PageIsFolder << QStringList{"compile", "WALTZ01.TXT"}
            << QStringList{"(Error number 75)", "WALTZ01.TXT", "This path is a folder, not a page file"}
            << QStringList{"Read-Only"};
        // out.mid must not be left behind either: the folder comparison would show it as a new
        // entry.
        QTest::newRow("export a page that is a folder")
            << Setup::PageIsFolder << QStringList{"export-midi", "WALTZ01.TXT", "out.mid"}
            << QStringList{"(Error number 75)", "WALTZ01.TXT", "This path is a folder, not a page file"}
            << QStringList{"Read-Only"};
        for (const char* command : {"compile", "decode"})
            QTest::addRow("%s a page name too short", command)
                << Setup::ShortName << QStringList{QString::fromLatin1(command), "A.TXT"}
                << QStringList{"The page name A.TXT is too short to name a theme (Error number 5)",
                               "a two-digit page number and .TXT, as in WALTZ01.TXT"}
                << QStringList{"Invalid procedure call"};
        // The command names the page, but the message must name BIG.CNC, the compiled file beside
        // it.
        QTest::newRow("send a compiled file no unit holds")
            << Setup::LargeCnc << QStringList{"send", "BIG01.TXT", "--device", "/dev/null"}
            << QStringList{"The compiled file holds 70002 bytes: no player unit holds it", "Error number 6",
                           "BIG.CNC", "holds 32K bytes (32768)", "at most 65535"}
            << QStringList{"Overflow", "excessively large"};
        QTest::newRow("import under a name too long")
            << Setup::None << QStringList{"import-midi", CANTORIX_TEST_DATA "/midi/tune.mid", longName}
            << QStringList{"File name too long (Error number 75)", longName + "01.TXT",
                           "A file name holds at most 255 bytes; this one holds 306"}
            << QStringList{"Device I/O", "wrong with your disk"};
    }
    void messageSaysWhatIsWrong() {
        QFETCH(Setup, setup);
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, words);
        QFETCH(QStringList, notSaid);
        QTemporaryDir work;
        prepare(setup, work.path());
        const auto before = contents(work.path());

        QProcess p;
        p.setWorkingDirectory(work.path());
        p.start(QStringLiteral(CANTORIX_BIN_DIR "/cantorix-cli"), arguments);
        QVERIFY(p.waitForFinished(60000));
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        // Checked before the exit code, which means something only after a normal exit.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QVERIFY2(p.exitCode() == 1, qPrintable(err));
        // The search resumes after the previous match, so the words must come in order and without
        // overlapping.
        qsizetype at = 0;
        for (const QString& word : words) {
            const qsizetype found = err.indexOf(word, at);
            QVERIFY2(found >= 0, qPrintable(word + QStringLiteral(" not in: ") + err));
            at = found + word.size();
        }
        for (const QString& word : notSaid)
            QVERIFY2(!err.contains(word), qPrintable(err));
        // The compiler's scratch file is the working folder's own; every other file is as it was.
        auto after = contents(work.path());
        // Removing a missing key does nothing, so rows that stop before the scratch file is
        // written pass as well.
        after.remove(QStringLiteral("StoreTMP.TXT"));
        QCOMPARE(after, before);
    }
};

CANTORIX_TEST(TestCliFileMessages)
#include "test_clifilemessages.moc"
