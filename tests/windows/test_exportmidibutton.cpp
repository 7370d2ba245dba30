// Export MIDI on the staff editor and on the PIC interface window, the file dialog answered by the
// test: the file written is the one the command line writes for the same pages.
#include "support/controls.h"
#include "toolboxwindows.h"
#include "windows/exportmidibutton.h"

#include "score/pagefile.h"
#include "shell/fileaccess.h"

#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace Fixtures;

namespace {

const QString kThemes = QStringLiteral(CANTORIX_TEST_DATA "/themes/");

// The DENSE theme in the theme folder, its second page in the editor with a crotchet placed and not
// saved; Export MIDI answered with a file in the working folder.
struct World : Windows {
    QStringList suggested;
    QString out;
    World() {
        for (const char* name : {"DENSE01.TXT", "DENSE02.TXT", "DENSE03.TXT"})
            QFile::copy(kThemes + QLatin1String(name), work.theme(QLatin1String(name)));
        load(QStringLiteral("DENSE02.TXT"));
        out = work.path() + QStringLiteral("/dense.mid");
        for (ExportMidiButton* b : {control<ExportMidiButton>(editor, "ExportMidi"),
                                    control<ExportMidiButton>(toolbox, "ExportMidi")})
            b->askFile = [this](const QString& s) {
                suggested << s;
                return out;
            };
    }
    // A crotchet where the page has none, as a click of the editor puts it.
    void placeCrotchet() {
        QCOMPARE(module.PageGrid.code(20, 30), 0);
        module.PageGrid.set(20, 30, 5);
        module.ChangesUnsaved = true;
    }
};

// The command line's file for a theme folder's pages.
QByteArray cliExport(const QString& folder, const QStringList& options) {
    const CliRun run = runCli(folder, QStringList{"export-midi", "DENSE01.TXT", "cli.mid"} + options);
    if (run.exitCode != 0) qWarning("%s", qPrintable(run.err));
    return FileAccess::readBytes(QDir(folder).filePath(QStringLiteral("cli.mid")));
}

} // namespace

class TestExportMidiButton : public QObject {
    Q_OBJECT
private slots:
    // The editor's page counts as it stands: the file is that of the theme with the page saved.
    void fromTheEditor() {
        World w;
        w.placeCrotchet();
        w.click(control<ExportMidiButton>(w.editor, "ExportMidi"));
        QCOMPARE(w.failures.numbers, QList<int>{});
        QCOMPARE(w.suggested,
                 QStringList{QDir::toNativeSeparators(w.work.theme(QStringLiteral("DENSE.mid")))});
        QCOMPARE(w.dialogs.shown.size(), 1);
        QVERIFY2(w.dialogs.shown[0].text.startsWith(w.out + QStringLiteral(" written: ")),
                 qPrintable(w.dialogs.shown[0].text));
        QVERIFY(w.module.ChangesUnsaved);
        QCOMPARE(w.module.WorkFilePath, w.work.theme(QStringLiteral("DENSE02.TXT")));

        QTemporaryDir saved;
        for (const char* name : {"DENSE01.TXT", "DENSE03.TXT"})
            QFile::copy(kThemes + QLatin1String(name), saved.filePath(QLatin1String(name)));
        PageFile::write(saved.filePath(QStringLiteral("DENSE02.TXT")), w.module.PageGrid, w.module.StaffClef);
        const QByteArray expected = cliExport(saved.path(), {});
        QVERIFY(!expected.isEmpty());
        QCOMPARE(FileAccess::readBytes(w.out), expected);
        // The crotchet is in it: the theme as its files hold it gives another file.
        QVERIFY(cliExport(w.work.theme(), {}) != expected);
    }

    // The PIC interface window takes the pages of its range as their files hold them.
    void fromThePicWindow() {
        World w;
        w.toolbox->openFromEditor(control<QLabel>(w.editor, "LoadedFile")->text());
        control<QLineEdit>(w.toolbox, "Text1", 0)->setText(QStringLiteral("2"));
        control<QLineEdit>(w.toolbox, "Text1", 1)->setText(QStringLiteral("3"));
        w.click(control<ExportMidiButton>(w.toolbox, "ExportMidi"));
        QCOMPARE(w.failures.numbers, QList<int>{});
        QCOMPARE(FileAccess::readBytes(w.out), cliExport(w.work.theme(), {"--from", "2", "--to", "3"}));
    }

    // greensleeves.mid is there and the dialog answers GREENSLEEVES.mid: the window asks, naming the
    // user's file. Yes writes the new file under its own name in the other's place; after a No the file
    // dialog comes back, and the user's file stays byte for byte.
    void caseTwinAskedAbout_data() {
        QTest::addColumn<bool>("picWindow");
        QTest::addColumn<QList<int>>("answers"); // to the questions
        QTest::addColumn<QStringList>("names");  // the file dialog's, one each time it opens
        QTest::addColumn<QStringList>("after");  // the .mid files of the working folder
        const QList<int> yes{int(Dialogs::Answer::Yes)}, no{int(Dialogs::Answer::No)};
        for (bool pic : {false, true}) {
            const char* where = pic ? "PIC window" : "editor";
            QTest::newRow(qPrintable(QStringLiteral("%1, yes").arg(QLatin1String(where))))
                << pic << yes << QStringList{"GREENSLEEVES.mid"} << QStringList{"GREENSLEEVES.mid"};
            QTest::newRow(qPrintable(QStringLiteral("%1, no, then cancelled").arg(QLatin1String(where))))
                << pic << no << QStringList{"GREENSLEEVES.mid", ""} << QStringList{"greensleeves.mid"};
            QTest::newRow(qPrintable(QStringLiteral("%1, no, then another name").arg(QLatin1String(where))))
                << pic << no << QStringList{"GREENSLEEVES.mid", "other.mid"}
                << QStringList{"greensleeves.mid", "other.mid"};
        }
    }
    void caseTwinAskedAbout() {
        QFETCH(bool, picWindow);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, names);
        QFETCH(QStringList, after);
        World w;
        const QString users = w.work.path() + QStringLiteral("/greensleeves.mid");
        FileAccess::writeBytes(users, "the user's own tune");
        QStringList offered;
        ExportMidiButton* button = picWindow ? control<ExportMidiButton>(w.toolbox, "ExportMidi")
                                             : control<ExportMidiButton>(w.editor, "ExportMidi");
        if (picWindow) w.toolbox->openFromEditor(control<QLabel>(w.editor, "LoadedFile")->text());
        button->askFile = [&](const QString& suggested) {
            offered << suggested;
            const QString name = names.value(offered.size() - 1);
            return name.isEmpty() ? QString() : w.work.path() + u'/' + name;
        };
        for (int a : answers)
            w.dialogs.answers << Dialogs::Answer(a);
        w.click(button);

        QCOMPARE(w.failures.numbers, QList<int>{});
        QCOMPARE(offered.size(), names.size());
        if (names.size() > 1) QCOMPARE(offered[1], w.work.path() + QStringLiteral("/GREENSLEEVES.mid"));
        QVERIFY(!w.dialogs.shown.isEmpty());
        const QString question = w.dialogs.shown[0].text;
        QVERIFY2(question.startsWith(QStringLiteral("greensleeves.mid already exists")),
                 qPrintable(question));
        QVERIFY2(question.contains(QStringLiteral("GREENSLEEVES.mid")) &&
                     question.endsWith(QStringLiteral("Do you want to replace it?")),
                 qPrintable(question));
        QCOMPARE(w.dialogs.shown[0].defaultAnswer, Dialogs::Answer::No);
        QCOMPARE(QDir(w.work.path()).entryList({QStringLiteral("*.mid")}, QDir::Files, QDir::Name), after);
        if (after.contains(QStringLiteral("greensleeves.mid")))
            QCOMPARE(FileAccess::readBytes(users), QByteArray("the user's own tune"));
        for (const QString& name : after)
            if (name != u"greensleeves.mid")
                QVERIFY(FileAccess::readBytes(w.work.path() + u'/' + name).startsWith("MThd"));
    }

    void cancelledDialogWritesNothing() {
        World w;
        w.out.clear();
        w.click(control<ExportMidiButton>(w.editor, "ExportMidi"));
        QCOMPARE(w.suggested.size(), 1);
        QCOMPARE(w.dialogs.shown.size(), 0);
        QVERIFY(!QFile::exists(w.work.path() + QStringLiteral("/dense.mid")));
    }

    // Without a page there is no theme: the editor says so, as Save It does.
    void noPageSelected() {
        Windows w;
        bool asked = false;
        control<ExportMidiButton>(w.editor, "ExportMidi")->askFile = [&](const QString&) {
            asked = true;
            return QString();
        };
        w.click(control<ExportMidiButton>(w.editor, "ExportMidi"));
        QVERIFY(!asked);
        QCOMPARE(w.dialogs.beeps, 1);
        QCOMPARE(w.dialogs.shown.size(), 1);
        QCOMPARE(w.dialogs.shown[0].text,
                 QStringLiteral("No File Selected Yet\r\nSelect one via DIR button"));
    }
};

CANTORIX_TEST(TestExportMidiButton)
#include "test_exportmidibutton.moc"
