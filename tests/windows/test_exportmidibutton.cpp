// Export MIDI on the staff editor and on the PIC interface window, the file dialog answered by the
// test: the file written is the one the command line writes for the same pages.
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
        for (ExportMidiButton* b : {editor->ExportMidi, toolbox->ExportMidi})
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
        w.click(w.editor->ExportMidi);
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
        w.toolbox->openFromEditor(w.editor->LoadedFile->text());
        w.toolbox->Text1[0]->setText(QStringLiteral("2"));
        w.toolbox->Text1[1]->setText(QStringLiteral("3"));
        w.click(w.toolbox->ExportMidi);
        QCOMPARE(w.failures.numbers, QList<int>{});
        QCOMPARE(FileAccess::readBytes(w.out), cliExport(w.work.theme(), {"--from", "2", "--to", "3"}));
    }

    void cancelledDialogWritesNothing() {
        World w;
        w.out.clear();
        w.click(w.editor->ExportMidi);
        QCOMPARE(w.suggested.size(), 1);
        QCOMPARE(w.dialogs.shown.size(), 0);
        QVERIFY(!QFile::exists(w.work.path() + QStringLiteral("/dense.mid")));
    }

    // Without a page there is no theme: the editor says so, as Save It does.
    void noPageSelected() {
        Windows w;
        bool asked = false;
        w.editor->ExportMidi->askFile = [&](const QString&) {
            asked = true;
            return QString();
        };
        w.click(w.editor->ExportMidi);
        QVERIFY(!asked);
        QCOMPARE(w.dialogs.beeps, 1);
        QCOMPARE(w.dialogs.shown.size(), 1);
        QCOMPARE(w.dialogs.shown[0].text,
                 QStringLiteral("No File Selected Yet\r\nSelect one via DIR button"));
    }
};

CANTORIX_TEST(TestExportMidiButton)
#include "test_exportmidibutton.moc"
