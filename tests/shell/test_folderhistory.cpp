/*
 * Checks the folder history that a CantorixModule carries: which folders are worth recording, how
 * record() puts them in capitals and refuses repeats, how the oldest makes room, and how the list
 * is sorted and written to disk. Entries sit in FolderHistory[1] up to
 * FolderHistory[HistoryCount], and slot 0 has to stay empty. record() filters what it is given,
 * while append() stores the text as it stands, so tests use append() to plant lower-case or
 * repeated entries.
 */
#include "shell/folderhistory.h"

#include "score/cantorixmodule.h"
#include "shell/failure.h"

#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
QString native(const char* path) {
    return QDir::toNativeSeparators(QString::fromLatin1(path));
}

// Collects the used slots in order. Counting starts at 1 because slot 0 holds no entry, and the
// cast is there because HistoryCount is a floating-point number.
QStringList entries(const CantorixModule& m) {
    QStringList list;
    for (int i = 1; i <= static_cast<int>(m.HistoryCount); ++i)
        list.append(m.FolderHistory[i]);
    return list;
}
} // namespace

class TestFolderHistory : public QObject {
    Q_OBJECT
private slots:
    void qualifies_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("recorded");
        QTest::newRow("folder") << native("/music/themes") << true;
        // The folder equals the start folder passed by the test, and it still qualifies: being the
        // start folder is no reason to leave it out.
        QTest::newRow("start folder") << native("/work/cantorix") << true;
        QTest::newRow("root") << native("/") << false;
        QTest::newRow("relative") << "themes" << false;
        QTest::newRow("empty") << "" << false;
    }
    void qualifies() {
        QFETCH(QString, folder);
        QFETCH(bool, recorded);
        QCOMPARE(FolderHistory::qualifies(folder, native("/work/cantorix")), recorded);
    }

    void drivesOfWindowsPaths_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("recorded");
        // Drive letters are compared without regard to case, so C: and c: are one drive. A folder
        // on D: is refused when the start folder is on C:, even though its path is complete.
        QTest::newRow("same drive") << "C:/MUSIC"
                                    << "c:/cantorix" << true;
        QTest::newRow("drive root") << "C:/"
                                    << "C:/cantorix" << false;
        QTest::newRow("bare drive") << "C:"
                                    << "C:/cantorix" << false;
        QTest::newRow("other drive") << "D:/MUSIC"
                                     << "C:/cantorix" << false;
    }
    void drivesOfWindowsPaths() {
        QFETCH(QString, folder);
        QFETCH(QString, start);
        QFETCH(bool, recorded);
        QCOMPARE(FolderHistory::qualifies(folder, start), recorded);
    }

    void recordsOnceInCapitals() {
        CantorixModule m;
        auto first = FolderHistory::record(m, native("/music/Themes"));
        QVERIFY(first.added);
        QCOMPARE(first.entry, native("/MUSIC/THEMES"));
        QVERIFY(!FolderHistory::record(m, native("/MUSIC/THEMES")).added);
        QVERIFY(!FolderHistory::record(m, native("/music/themes")).added);
        // A parent of a recorded folder counts as new: entries are compared as whole paths, not by
        // their beginnings.
        QVERIFY(FolderHistory::record(m, native("/music")).added);
        QCOMPARE(entries(m), (QStringList{native("/MUSIC/THEMES"), native("/MUSIC")}));
        QVERIFY(m.FolderHistory[0].isEmpty());
    }

    // An entry read at start-up in lower case still counts as the same folder.
    void recordingMatchesEntriesIgnoringCase() {
        CantorixModule m;
        // Planted with append() because record() would store capitals, and then the stored entry
        // would no longer differ in case from a plain upper-case comparison.
        FolderHistory::append(m, native("/music/themes"));
        QVERIFY(!FolderHistory::record(m, native("/Music/Themes")).added);
        QCOMPARE(m.HistoryCount, 1.0);
    }

    void moreThanAHundredFoldersDropTheOldest() {
        CantorixModule m;
        for (int i = 1; i <= 100; ++i)
            QVERIFY(FolderHistory::record(m, native("/f") + QString::number(i)).added);
        QCOMPARE(m.HistoryCount, 100.0);
        // The list is full with /F1 to /F100. Recording one more moves each entry down a slot, so
        // /F2 lands in slot 1 and /F101 in slot 100, while the count stays at 100.
        const auto r = FolderHistory::record(m, native("/f101"));
        QVERIFY(r.added);
        QCOMPARE(r.dropped, native("/F1"));
        QCOMPARE(m.HistoryCount, 100.0);
        QCOMPARE(m.FolderHistory[1], native("/F2"));
        QCOMPARE(m.FolderHistory[100], native("/F101"));
        QVERIFY(m.FolderHistory[0].isEmpty());
        // The dropped folder is new again.
        QVERIFY(FolderHistory::record(m, native("/f1")).added);
        QCOMPARE(m.FolderHistory[100], native("/F1"));
        // Two folders have been pushed out by now, /F1 and then /F2, which leaves /F3 as the
        // oldest.
        QCOMPARE(m.FolderHistory[1], native("/F3"));
    }

    void shellSort_data() {
        QTest::addColumn<QStringList>("in");
        QTest::newRow("one") << QStringList{"B"};
        QTest::newRow("two reversed") << QStringList{"B", "A"};
        QTest::newRow("three") << QStringList{"C", "A", "B"};
        QTest::newRow("repeats") << QStringList{"B", "A", "B", "A", "C"};
        QTest::newRow("capitals before small") << QStringList{"b", "B", "a", "A"};
        QTest::newRow("seven reversed") << QStringList{"G", "F", "E", "D", "C", "B", "A"};
        QStringList many;
        // 101 is prime, so the hundred products leave a hundred different remainders in scattered
        // order: 0, 37, 74, 10, 47 and so on. They are sorted as text, which puts "10" before "2".
        for (int i = 0; i < 100; ++i)
            many.append(QString::number((i * 37) % 101));
        QTest::newRow("a hundred") << many;
    }
    void shellSort() {
        QFETCH(QStringList, in);
        // The sort works on slots 1 to the given count, so the input is shifted up by one. A
        // hundred items reach the last slot, and slot 0 stays empty to show whether the sort
        // touches it.
        std::array<QString, 101> e{};
        for (int i = 0; i < in.size(); ++i)
            e[i + 1] = in[i];
        FolderHistory::shellSort(e, in.size());
        QStringList expected = in;
        // Case-sensitive comparison goes by character code, which puts all capitals before small
        // letters: b, B, a, A becomes A, B, a, b.
        std::sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) {
            return QString::compare(a, b, Qt::CaseSensitive) < 0;
        });
        QCOMPARE(QStringList(e.begin() + 1, e.begin() + 1 + in.size()), expected);
        QVERIFY(e[0].isEmpty());
    }

    void rewriteWritesSortedOnceEach() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        CantorixModule m;
        m.StartFolder = QDir::toNativeSeparators(dir.path());
        // /MUSIC/THEMES and /WALTZ come twice and are written once. /ABC and /abc differ in case,
        // so both survive, one at each end of the sorted list.
        for (const char* f : {"/WALTZ", "/MUSIC/THEMES", "/ABC", "/MUSIC/THEMES", "/WALTZ", "/abc"})
            FolderHistory::append(m, native(f));
        const QStringList written = FolderHistory::sortAndRewrite(m);
        const QStringList expected{native("/ABC"), native("/MUSIC/THEMES"), native("/WALTZ"), native("/abc")};
        QCOMPARE(written, expected);
        QCOMPARE(entries(m), expected);
        QFile f(dir.filePath("CantorixHistory.txt"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), (expected.join("\r\n") + "\r\n").toLatin1());
    }

    void rewriteFailureKeepsTheHistory() {
        CantorixModule m;
        m.StartFolder = native("/no/such/folder/anywhere");
        FolderHistory::append(m, native("/B"));
        FolderHistory::append(m, native("/A"));
        // The start folder does not exist, so the write throws. The entries must then still stand
        // in the order they were appended, neither sorted nor lost.
        QVERIFY_THROWS_EXCEPTION(Failure, FolderHistory::sortAndRewrite(m));
        QCOMPARE(entries(m), (QStringList{native("/B"), native("/A")}));
    }
};

CANTORIX_TEST(TestFolderHistory)
#include "test_folderhistory.moc"
