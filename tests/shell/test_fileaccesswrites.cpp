/*
 * Saves through FileAccess::writeBytes and then looks at the disk with plain system and Qt calls,
 * so the checks do not lean on the code they judge. The tests cover what a replacement must carry
 * over, which failure an unusable path gives, and a read-only page that must survive a save. Three
 * of them also list the folder, hidden files included, which would show a temporary file left
 * behind.
 */
#include "shell/failure.h"
#include "shell/fileaccess.h"
#include "support/writefaults.h"

#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gives "<missing>" when the file cannot be opened, so a lost file is not mistaken for an empty
// one.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Uses lstat, which describes a link itself where stat would follow it, as linkStaysALink needs.
// If the call fails, the zeroed struct gives mode 0, which matches no mode expected here.
mode_t modeOf(const QString& path) {
    struct stat s {};
    ::lstat(QFile::encodeName(path).constData(), &s);
    return s.st_mode;
}

} // namespace

// What an atomic save keeps of the file it replaces: its permissions, a link that leads to it, and
// the user's protection of it.
class TestFileAccessWrites : public QObject {
    Q_OBJECT
private slots:
    void replacedFileKeepsItsPermissions() {
        QTemporaryDir dir;
        const QString page = dir.filePath("WALTZ01.TXT");
        FileAccess::writeBytes(page, "old\r\n");
        // A new file created with 0666 under a umask of 022 would get 0644, so 0604 lets the check
        // below tell kept permissions from fresh ones.
        QVERIFY(::chmod(QFile::encodeName(page).constData(), 0604) == 0);
        FileAccess::writeBytes(page, "new\r\n");
        QCOMPARE(bytesOf(page), QByteArray("new\r\n"));
        QCOMPARE(modeOf(page) & 07777, mode_t(0604));
    }

    void linkStaysALink() {
        QTemporaryDir dir;
        QDir(dir.path()).mkdir("pages");
        const QString target = dir.filePath("pages/WALTZ01.TXT");
        const QString link = dir.filePath("WALTZ01.TXT");
        FileAccess::writeBytes(target, "old\r\n");
        QVERIFY(QFile::link(target, link));
        FileAccess::writeBytes(link, "new\r\n");
        // Had the save renamed its new file onto the link's path, the link would be gone here and
        // the target would still hold the old text.
        QVERIFY(S_ISLNK(modeOf(link)));
        QCOMPARE(bytesOf(target), QByteArray("new\r\n"));
        QCOMPARE(QDir(dir.filePath("pages")).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"WALTZ01.TXT"});
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList{"WALTZ01.TXT"});
    }

    // A folder where a file is read, and a name the file system cannot take, are said to be so, with
    // the number that their kind of failure has always had.
    void unusablePathSaysWhy_data() {
        QTest::addColumn<QString>("name"); // made a folder when it ends in "/"
        QTest::addColumn<bool>("write");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("explanation");
        // 300 letters and the 6 characters of 01.TXT make the 306 bytes named in the expected
        // explanations.
        const QString tooLong = QString(300, u'W') + QStringLiteral("01.TXT");
        QTest::newRow("page read, folder") << "WALTZ01.TXT/" << false << 75 << "Path/File access error"
                                           << "This path is a folder, not a page file";
        // Neither folder read passes a kind of input, so the words follow from the name:
        // WALTZ01.TXT is called a page file, tune.mid just a file.
        QTest::newRow("other read, folder") << "tune.mid/" << false << 75 << "Path/File access error"
                                            << "This path is a folder, not a file";
        QTest::newRow("page write, folder") << "WALTZ01.TXT/" << true << 75 << "Path/File access error"
                                            << "";
        QTest::newRow("write, name too long") << tooLong << true << 75 << "File name too long"
                                              << "A file name holds at most 255 bytes; this one holds 306";
        QTest::newRow("read, name too long") << tooLong << false << 75 << "File name too long"
                                             << "A file name holds at most 255 bytes; this one holds 306";
    }
    void unusablePathSaysWhy() {
        QFETCH(QString, name);
        QFETCH(bool, write);
        QFETCH(int, number);
        QFETCH(QString, description);
        QFETCH(QString, explanation);
        QTemporaryDir dir;
        if (name.endsWith(u'/')) {
            name.chop(1);
            QVERIFY(QDir(dir.path()).mkpath(name + QStringLiteral("/inside")));
        }
        const QString path = dir.filePath(name);
        std::optional<Failure> failure;
        try {
            if (write)
                FileAccess::writeBytes(path, "page\r\n");
            else
                FileAccess::readBytes(path);
        } catch (const Failure& f) {
            failure = f;
        }
        QVERIFY(failure.has_value());
        QCOMPARE(failure->number(), number);
        QCOMPARE(failure->description(), description);
        QCOMPARE(failure->explanation(), explanation);
        // A refused folder is still there and alone; the name of 306 characters was never created,
        // so nothing is listed.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 name.size() > 255 ? QStringList() : QStringList{name});
    }

    // A page the user made read-only, in a folder anyone may write: the save is refused, not done by
    // replacing the file behind the protection.
    void readOnlyFileIsNotReplaced() {
        QTemporaryDir dir;
        // Lets the ordinary user create and rename files here, so that a refusal comes from the
        // page's own mode and not from the folder's.
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0777) == 0);
        const QString page = dir.filePath("WALTZ01.TXT");
        FileAccess::writeBytes(page, "old\r\n");
        QVERIFY(::chmod(QFile::encodeName(page).constData(), 0444) == 0);
        // Permission bits do not stop root: an ordinary user tries it.
        const bool root = ::geteuid() == 0;
        // The saved id stays 0, which lets the process become root again below. Until then nothing
        // may return early, so the number is compared only after the switch back.
        if (root) QVERIFY(::setresuid(WriteFaults::OrdinaryUser, WriteFaults::OrdinaryUser, 0) == 0);
        int number = 0;
        try {
            FileAccess::writeBytes(page, "new\r\n");
        } catch (const Failure& f) {
            number = f.number();
        }
        if (root) QVERIFY(::setresuid(0, 0, 0) == 0);
        QCOMPARE(number, int(Failure::PermissionDenied));
        QCOMPARE(bytesOf(page), QByteArray("old\r\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList{"WALTZ01.TXT"});
    }
};

CANTORIX_TEST(TestFileAccessWrites)
#include "test_fileaccesswrites.moc"
