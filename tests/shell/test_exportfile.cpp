/*
 * Checks how an export treats files whose names differ from the chosen one only in case.
 * FileAccess::caseTwinsOf finds them, ExportFile::replaceQuestion and askToReplace turn them into
 * a question, and ExportFile::write refuses or replaces according to the Twins value it is given.
 * Each test works on real files in a temporary folder of its own and looks at what is left there,
 * at the failure thrown or at the dialogs shown.
 */
#include "shell/exportfile.h"
#include "shell/failure.h"
#include "shell/fileaccess.h"

#include "support/scripteddialogs.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Maps each file name directly in the folder to its bytes. Hidden files are included, so a
// leftover of that kind would show up in a comparison; a file that cannot be opened is left out.
// The map keeps its keys sorted, so they can be compared with a fixed list.
QMap<QString, QByteArray> contents(const QString& folder) {
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        QFile f(QDir(folder).filePath(name));
        if (f.open(QIODevice::ReadOnly)) files.insert(name, f.readAll());
    }
    return files;
}

// False when the file cannot be opened or takes fewer bytes than given, so a failed setup stops
// the test at once.
bool put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

// A file the user names for an export is written under exactly that name; a file whose name differs
// only in case is another file, replaced only when that is asked for.
class TestExportFile : public QObject {
    Q_OBJECT

private slots:
    void caseTwins_data() {
        QTest::addColumn<QStringList>("present"); // in the folder "Tunes"
        QTest::addColumn<QString>("named");       // the path the user gives
        QTest::addColumn<QStringList>("twins");
        QTest::newRow("none") << QStringList{"other.mid"} << "Tunes/GREENSLEEVES.mid" << QStringList{};
        QTest::newRow("the very name")
            << QStringList{"greensleeves.mid"} << "Tunes/greensleeves.mid" << QStringList{};
        QTest::newRow("other letters") << QStringList{"greensleeves.mid"} << "Tunes/GREENSLEEVES.mid"
                                       << QStringList{"Tunes/greensleeves.mid"};
        // Needs a file system that tells case apart; elsewhere the two present names would be one
        // file. The file with the very name is not its own twin.
        QTest::newRow("other letters beside the very name")
            << QStringList{"GREENSLEEVES.mid", "greensleeves.mid"} << "Tunes/GREENSLEEVES.mid"
            << QStringList{"Tunes/greensleeves.mid"};
        // The trailing slash makes the test create a folder instead of a file, and a folder is no
        // twin.
        QTest::newRow("a folder in other letters")
            << QStringList{"greensleeves.mid/"} << "Tunes/GREENSLEEVES.mid" << QStringList{};
        // The folder is matched ignoring case as well, and the twins come back with its spelling
        // on disk, Tunes, not the tunes that was asked for.
        QTest::newRow("two, the folder in other letters")
            << QStringList{"Greensleeves.MID", "greensleeves.mid"} << "tunes/GREENSLEEVES.mid"
            << QStringList{"Tunes/Greensleeves.MID", "Tunes/greensleeves.mid"};
    }
    void caseTwins() {
        QFETCH(QStringList, present);
        QFETCH(QString, named);
        QFETCH(QStringList, twins);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("Tunes"));
        for (const QString& name : present)
            QVERIFY(name.endsWith(u'/') ? QDir(dir.filePath("Tunes")).mkdir(name.chopped(1))
                                        : put(dir.filePath("Tunes/" + name), "old " + name.toLatin1()));
        QStringList expected;
        for (const QString& t : twins)
            expected << QDir::toNativeSeparators(dir.filePath(t));
        QStringList found = FileAccess::caseTwinsOf(dir.filePath(named));
        // Only the found list is sorted, so a row must name its twins in sorted order, capitals
        // first: Greensleeves.MID before greensleeves.mid.
        found.sort();
        QCOMPARE(found, expected);
        // An empty question means there is nothing to ask, which must hold exactly when there are
        // no twins.
        QCOMPARE(ExportFile::replaceQuestion(dir.filePath(named)).isEmpty(), twins.isEmpty());
    }

    // Refused: nothing written and the twin as it was. Replaced: the new file under its own name and
    // the twin gone. A page write still finds its file ignoring case.
    void writes_data() {
        QTest::addColumn<int>("how"); // 0 refuse, 1 replace, 2 a page's write
        QTest::addColumn<int>("number");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("refused") << 0 << int(Failure::FileExists) << QStringList{"greensleeves.mid"};
        QTest::newRow("replaced") << 1 << 0 << QStringList{"GREENSLEEVES.mid"};
        // writeBytes puts the new bytes into the existing file and keeps its spelling, where an
        // export that replaces takes the new spelling.
        QTest::newRow("a page's write, as always") << 2 << 0 << QStringList{"greensleeves.mid"};
    }
    void writes() {
        QFETCH(int, how);
        QFETCH(int, number);
        QFETCH(QStringList, after);
        QTemporaryDir dir;
        QVERIFY(put(dir.filePath("greensleeves.mid"), "old"));
        const QString named = dir.filePath("GREENSLEEVES.mid");
        // 0 stands for no failure, matching the rows that expect the write to succeed.
        int thrown = 0;
        QString description;
        try {
            if (how == 2)
                FileAccess::writeBytes(named, "new");
            else
                ExportFile::write(named, "new", how ? ExportFile::Twins::Replace : ExportFile::Twins::Refuse);
        } catch (const Failure& f) {
            thrown = f.number();
            description = f.description();
        }
        QCOMPARE(thrown, number);
        const auto files = contents(dir.path());
        QCOMPARE(files.keys(), after);
        // The keys were compared first, so there is exactly one file here: the untouched twin
        // after a refusal, otherwise the one with the new bytes.
        QCOMPARE(files.first(), QByteArray(number ? "old" : "new"));
        if (number) {
            QVERIFY2(description.contains(QDir::toNativeSeparators(dir.filePath("greensleeves.mid"))),
                     qPrintable(description));
            // The search minds case, so the twin's own path in the text cannot satisfy it; the
            // message has to give the requested name as well.
            QVERIFY2(description.contains("GREENSLEEVES.mid"), qPrintable(description));
        }
    }

    // The window's question names the other file; only Yes lets it be replaced, No is the default.
    void asksNamingTheOtherFile_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("replace");
        QTest::newRow("yes") << int(Dialogs::Answer::Yes) << true;
        QTest::newRow("no") << int(Dialogs::Answer::No) << false;
    }
    void asksNamingTheOtherFile() {
        QFETCH(int, answer);
        QFETCH(bool, replace);
        QTemporaryDir dir;
        QVERIFY(put(dir.filePath("greensleeves.mid"), "old"));
        ScriptedDialogs dialogs;
        // A single answer is queued, since one question is expected in the whole test.
        dialogs.answers << Dialogs::Answer(answer);
        QCOMPARE(ExportFile::askToReplace(dialogs, dir.filePath("GREENSLEEVES.mid")), replace);
        QCOMPARE(dialogs.shown.size(), 1);
        const QString text = dialogs.shown.first().text;
        QVERIFY2(text.startsWith("greensleeves.mid already exists"), qPrintable(text));
        QVERIFY2(text.contains("GREENSLEEVES.mid") && text.contains("Do you want to replace it?"),
                 qPrintable(text));
        QCOMPARE(dialogs.shown.first().defaultAnswer, Dialogs::Answer::No);
        // Nothing to ask: no question at all.
        QVERIFY(ExportFile::askToReplace(dialogs, dir.filePath("other.mid")));
        // Still 1: without a twin askToReplace returns true, meaning go ahead, and shows no
        // dialog.
        QCOMPARE(dialogs.shown.size(), 1);
    }
};

CANTORIX_TEST(TestExportFile)
#include "test_exportfile.moc"
