// Every file cantorix-cli writes, on a disk that refuses it: the command ends with status 1 and a
// message that names the file as the user gave its folder, prints nothing that claims success, and
// leaves every old file byte for byte with nothing new beside it.
#include "shell/fileaccess.h"
#include "support/writefaults.h"

#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <memory>

using WriteFaults::Kind;

namespace {

enum class Folder { Work, Theme };

// One file the tool writes. "{theme}" in the arguments and in the name stands for the theme folder
// as the user types it: relative to the working folder.
struct CliCase {
    QStringList arguments;
    Folder faulty;        // where the file is that is to fail
    QString named;        // the file the message names
    QStringList previous; // output files there beforehand, "previous NAME"
};

} // namespace

Q_DECLARE_METATYPE(CliCase)

class TestFaultsCliWrites : public QObject {
    Q_OBJECT

    std::unique_ptr<WriteFaults::SmallDisk> m_disk;

    struct Run {
        int status = -1;
        QString out, err;
    };
    static Run cli(const QString& work, const QStringList& arguments, bool limited) {
        QProcess p;
        p.setWorkingDirectory(work);
        if (limited) WriteFaults::limitFileSize(p);
        p.start(QStringLiteral(CANTORIX_BIN_DIR "/cantorix-cli"), arguments);
        Run r;
        if (!p.waitForFinished(60000)) return r;
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }

    static void add(const char* name, const CliCase& c, const QList<Kind>& kinds) {
        WriteFaults::addRows(name, c, kinds);
    }

private slots:
    void initTestCase() { m_disk = std::make_unique<WriteFaults::SmallDisk>(); }
    void cleanupTestCase() { m_disk.reset(); }

    void failedWriteChangesNothing_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<CliCase>("c");
        // A case: the command line, the folder whose write is to fail, the file the message names,
        // and output files to put there beforehand.
        const QStringList compile{"compile", "{theme}/DENSE01.TXT"};
        add("compile, StoreTMP.TXT", {compile, Folder::Work, "StoreTMP.TXT"},
            {Kind::FileTooLarge, Kind::DiskFull});
        // StoreTMP.TXT is larger than the .CNC file, so a size limit never lets the compile reach it.
        add("compile, .CNC", {compile, Folder::Theme, "{theme}/DENSE.CNC"}, {Kind::DiskFull});
        add("decode",
            {{"decode", "{theme}/DENSE01.TXT"},
             Folder::Theme,
             "{theme}/DecodeDENSE01.TXT",
             {"DecodeDENSE01.TXT", "DecodeDENSE02.TXT"}},
            {Kind::FileTooLarge, Kind::DiskFull});
        add("import-midi",
            {{"import-midi", "{theme}/tune.mid", "{theme}/TUNE"}, Folder::Theme, "{theme}/TUNE01.TXT", {}},
            {Kind::FileTooLarge, Kind::DiskFull});
        // One page, quickly: the sound must fit the small disk once it is free again.
        add("render",
            {{"render", "{theme}/DENSE01.TXT", "{theme}/DENSE.WAV", "--to", "1", "--tempo", "6000"},
             Folder::Theme,
             "{theme}/DENSE.WAV",
             {"DENSE.WAV"}},
            {Kind::FileTooLarge, Kind::DiskFull});
        add("export-pdf",
            {{"export-pdf", "{theme}/DENSE01.TXT", "{theme}/DENSE.pdf", "--all"},
             Folder::Theme,
             "{theme}/DENSE.pdf",
             {"DENSE.pdf"}},
            {Kind::FileTooLarge, Kind::DiskFull});
        // One page: the score must fit the small disk once it is free again.
        add("export-musicxml",
            {{"export-musicxml", "{theme}/DENSE01.TXT", "{theme}/DENSE.musicxml", "--to", "1"},
             Folder::Theme,
             "{theme}/DENSE.musicxml",
             {"DENSE.musicxml"}},
            {Kind::FileTooLarge, Kind::DiskFull});
    }
    void failedWriteChangesNothing() {
        QFETCH(Kind, kind);
        QFETCH(CliCase, c);
        if (kind == Kind::DiskFull && !m_disk->isMounted()) QSKIP(qPrintable(m_disk->whyNot()));
        auto folder = [&](Folder which) {
            return kind == Kind::DiskFull && which == c.faulty
                       ? std::make_unique<QTemporaryDir>(m_disk->path() + QStringLiteral("/folder-XXXXXX"))
                       : std::make_unique<QTemporaryDir>();
        };
        const auto work = folder(Folder::Work);
        const auto theme = folder(Folder::Theme);
        const QString typedTheme = QDir(work->path()).relativeFilePath(theme->path());
        auto typed = [&](QString text) { return text.replace(QStringLiteral("{theme}"), typedTheme); };
        for (const char* name : {"DENSE01.TXT", "DENSE02.TXT", "DENSE03.TXT"})
            QVERIFY(QFile::copy(QStringLiteral(CANTORIX_TEST_DATA "/themes/") + QLatin1String(name),
                                theme->filePath(QLatin1String(name))));
        QVERIFY(QFile::copy(QStringLiteral(CANTORIX_TEST_DATA "/compiled/DENSE.CNC"),
                            theme->filePath("DENSE.CNC")));
        QVERIFY(
            QFile::copy(QStringLiteral(CANTORIX_TEST_DATA "/midi/tune.mid"), theme->filePath("tune.mid")));
        const QString faulty = c.faulty == Folder::Work ? work->path() : theme->path();
        for (const QString& name : c.previous) {
            QFile out(QDir(faulty).filePath(name));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(WriteFaults::previousContents(name));
        }
        QStringList arguments;
        for (const QString& a : c.arguments)
            arguments << typed(a);

        // The compiler's scratch file is rewritten in place by design.
        const QStringList scratch{QStringLiteral("StoreTMP.TXT")};
        const WriteFaults::Snapshot workBefore = WriteFaults::snapshot(work->path(), scratch);
        const WriteFaults::Snapshot themeBefore = WriteFaults::snapshot(theme->path(), scratch);
        if (kind == Kind::DiskFull) QVERIFY(m_disk->fill());
        const Run r = cli(work->path(), arguments, kind == Kind::FileTooLarge);
        m_disk->free();

        QCOMPARE(r.status, 1);
        QCOMPARE(r.out, QString());
        const QString number = QStringLiteral("(Error number %1)").arg(WriteFaults::failureNumber(kind));
        QVERIFY2(r.err.contains(WriteFaults::description(kind) + u' ' + number), qPrintable(r.err));
        QVERIFY2(r.err.contains(u' ' + QDir::toNativeSeparators(typed(c.named)) + u'\n'), qPrintable(r.err));
        QCOMPARE(WriteFaults::differences(workBefore, WriteFaults::snapshot(work->path(), scratch)),
                 QStringList{});
        QCOMPARE(WriteFaults::differences(themeBefore, WriteFaults::snapshot(theme->path(), scratch)),
                 QStringList{});

        // The same command on a disk that takes the writes works and writes the file, so the fault was
        // what stopped it.
        const Run again = cli(work->path(), arguments, false);
        QCOMPARE(again.err, QString());
        QCOMPARE(again.status, 0);
        const QString written = QDir(work->path()).filePath(typed(c.named));
        QVERIFY2(QFile::exists(written), qPrintable(written));
        QFile file(written);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll() != WriteFaults::previousContents(QFileInfo(written).fileName()));
    }
};

CANTORIX_TEST(TestFaultsCliWrites)
#include "test_faults_cliwrites.moc"
