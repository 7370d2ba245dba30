/*
 * Checks FileAccess::resolve by comparing the spelling it returns for a path with the one expected
 * from a small tree on disk. initTestCase builds that tree once and makes it the current folder,
 * against which the relative paths in the rows are resolved, and cleanupTestCase goes back to the
 * folder before. Tune.txt and TUNE.TXT must exist side by side, so the temporary folder has to be
 * on a file system that tells letter case apart.
 */
#include "shell/fileaccess.h"

#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Paths matched to what is on disk without regard to letter case, in a folder of
//   Songs/Waltz01.TXT, Songs/Old/, Tune.txt and TUNE.TXT.
class TestFileAccessResolve : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_previous;

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QDir d(m_dir.path());
        QVERIFY(d.mkpath(QStringLiteral("Songs/Old")));
        for (const char* name : {"Songs/Waltz01.TXT", "Tune.txt", "TUNE.TXT"}) {
            QFile f(d.filePath(QLatin1String(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        m_previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir.path()));
    }
    // Leaves the folder before m_dir's destructor removes it.
    void cleanupTestCase() { QDir::setCurrent(m_previous); }

    void resolve_data() {
        QTest::addColumn<QString>("path"); // @ stands for the folder's absolute path
        QTest::addColumn<QString>("resolved");
        QTest::newRow("there as written") << "Songs/Waltz01.TXT" << "Songs/Waltz01.TXT";
        QTest::newRow("every part in other letters") << "songs/waltz01.txt" << "Songs/Waltz01.TXT";
        QTest::newRow("one part in other letters") << "SONGS/Waltz01.TXT" << "Songs/Waltz01.TXT";
        // A part that is found takes the disk's spelling and one that is not stays as given: songs
        // becomes Songs, Missing.txt is left.
        QTest::newRow("missing file kept as given") << "songs/Missing.txt" << "Songs/Missing.txt";
        QTest::newRow("missing folder and what follows") << "gone/songs/x.txt" << "gone/songs/x.txt";
        QTest::newRow("double slash, other letters") << "songs//waltz01.txt" << "Songs/Waltz01.TXT";
        QTest::newRow("double slash, as written") << "Songs//Waltz01.TXT" << "Songs/Waltz01.TXT";
        QTest::newRow("folder with its slash") << "songs/old/" << "Songs/Old/";
        QTest::newRow("from the current folder") << "./songs/waltz01.txt" << "./Songs/Waltz01.TXT";
        QTest::newRow("absolute") << "@/songs/WALTZ01.txt" << "@/Songs/Waltz01.TXT";
        QTest::newRow("absolute, as written") << "@/Songs/Waltz01.TXT" << "@/Songs/Waltz01.TXT";
        QTest::newRow("exact match wins") << "Tune.txt" << "Tune.txt";
        QTest::newRow("exact match wins, capitals") << "TUNE.TXT" << "TUNE.TXT";
        QTest::newRow("empty") << "" << "";
    }
    void resolve() {
        QFETCH(QString, path);
        QFETCH(QString, resolved);
        // @ becomes the same absolute path, links resolved, in the input and in the expected
        // result, so only the letters after it can differ.
        const QString root = QDir(m_dir.path()).canonicalPath();
        path.replace(u'@', root);
        resolved.replace(u'@', root);
        QCOMPARE(FileAccess::resolve(path), QDir::toNativeSeparators(resolved));
    }
};

CANTORIX_TEST(TestFileAccessResolve)
#include "test_fileaccessresolve.moc"
