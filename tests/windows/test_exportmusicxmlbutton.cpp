// Export MusicXML on the staff editor and on the PIC interface window, the file dialog answered by the
// test: the score written is the one the command line writes for the same pages.
#include "support/controls.h"
#include "toolboxwindows.h"
#include "windows/exportmusicxmlbutton.h"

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
// saved; Export MusicXML answered with a file in the working folder.
struct World : Windows {
    QStringList suggested;
    QString out;
    World() {
        for (const char* name : {"DENSE01.TXT", "DENSE02.TXT", "DENSE03.TXT"})
            QFile::copy(kThemes + QLatin1String(name), work.theme(QLatin1String(name)));
        load(QStringLiteral("DENSE02.TXT"));
        out = work.path() + QStringLiteral("/dense.musicxml");
        for (ExportMusicXmlButton* b : {control<ExportMusicXmlButton>(editor, "ExportMusicXml"),
                                        control<ExportMusicXmlButton>(toolbox, "ExportMusicXml")})
            b->askFile = [this](const QString& s) {
                suggested << s;
                return out;
            };
    }
};

QByteArray cliExport(const QString& folder, const QStringList& options) {
    const CliRun run =
        runCli(folder, QStringList{"export-musicxml", "DENSE01.TXT", "cli.musicxml"} + options);
    if (run.exitCode != 0) qWarning("%s", qPrintable(run.err));
    return FileAccess::readBytes(QDir(folder).filePath(QStringLiteral("cli.musicxml")));
}

} // namespace

class TestExportMusicXmlButton : public QObject {
    Q_OBJECT
private slots:
    // The editor's page counts as it stands: the score is that of the theme with the page saved.
    void fromTheEditor() {
        World w;
        QCOMPARE(w.module.PageGrid.code(20, 30), 0);
        w.module.PageGrid.set(20, 30, 5);
        w.module.ChangesUnsaved = true;
        w.click(control<ExportMusicXmlButton>(w.editor, "ExportMusicXml"));
        QCOMPARE(w.failures.numbers, QList<int>{});
        QCOMPARE(w.suggested,
                 QStringList{QDir::toNativeSeparators(w.work.theme(QStringLiteral("DENSE.musicxml")))});
        QCOMPARE(w.dialogs.shown.size(), 1);
        QVERIFY2(w.dialogs.shown[0].text.startsWith(w.out + QStringLiteral(" written: ")),
                 qPrintable(w.dialogs.shown[0].text));
        QVERIFY(w.module.ChangesUnsaved);

        QTemporaryDir saved;
        for (const char* name : {"DENSE01.TXT", "DENSE03.TXT"})
            QFile::copy(kThemes + QLatin1String(name), saved.filePath(QLatin1String(name)));
        PageFile::write(saved.filePath(QStringLiteral("DENSE02.TXT")), w.module.PageGrid, w.module.StaffClef);
        const QByteArray expected = cliExport(saved.path(), {});
        QVERIFY(!expected.isEmpty());
        QCOMPARE(FileAccess::readBytes(w.out), expected);
        QVERIFY(cliExport(w.work.theme(), {}) != expected);
    }

    // The PIC interface window takes the pages of its range as their files hold them.
    void fromThePicWindow() {
        World w;
        w.toolbox->openFromEditor(control<QLabel>(w.editor, "LoadedFile")->text());
        control<QLineEdit>(w.toolbox, "Text1", 0)->setText(QStringLiteral("2"));
        control<QLineEdit>(w.toolbox, "Text1", 1)->setText(QStringLiteral("3"));
        w.click(control<ExportMusicXmlButton>(w.toolbox, "ExportMusicXml"));
        QCOMPARE(w.failures.numbers, QList<int>{});
        const QByteArray expected = cliExport(w.work.theme(), {"--from", "2", "--to", "3"});
        QVERIFY(!expected.isEmpty());
        QCOMPARE(FileAccess::readBytes(w.out), expected);
    }
};

CANTORIX_TEST(TestExportMusicXmlButton)
#include "test_exportmusicxmlbutton.moc"
