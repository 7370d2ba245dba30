#include "compilefixtures.h"

#include "compiler/cantorixtoolbox.h"
#include "editor/drawscreen.h"
#include "score/pagefile.h"
#include "score/pagegrid.h"
#include "shell/dialogs.h"
#include "shell/fileaccess.h"

#include "testmain.h"

#include <QTest>

// A .CNC file that is no compiled file, through the PIC interface window: Send Data refuses it before
// the port is touched, and De-code stops with a message, keeping the page in hand as a decoded page
// that holds only what the bytes spell under the decoding rules.
class TestFaultsCnc : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { qunsetenv("CANTORIX_COM2"); }

    void garbageSentAndDecoded_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<int>>("cells"); // row, column, value, ... of the decoded page
        QTest::newRow("NUL bytes") << QByteArray(4096, '\0') << QList<int>{};
        QByteArray high;
        for (int i = 0; i < 4096; ++i)
            high += char(0x80 + i % 128);
        QTest::newRow("high bytes") << high << QList<int>{};
        QTest::newRow("line ends only") << QByteArray(4096, '\n') << QList<int>{};
        // The first two records decode; the cut line reaches no duration and places nothing.
        QTest::newRow("copy cut off in a record line")
            << QByteArray("H'C8', H'44', H'55'\r\nH'C7', H'34', H'34'\r\nH'C7', H")
            << QList<int>{11, 2, 5, 13, 2, 5, 12, 3, 67, 20, 3, 4};
    }
    void garbageSentAndDecoded() {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<int>, cells);
        Fixtures::WorkFolder work;
        work.writePage(QStringLiteral("WALTZ01.TXT"), Fixtures::page());
        FileAccess::writeBytes(work.theme(QStringLiteral("WALTZ.CNC")), bytes);
        // Reaching the port would report 68: it names a device that does not exist.
        qputenv("CANTORIX_COM2", work.theme(QStringLiteral("no-such-tty")).toLocal8Bit());
        ScriptedDialogs dialogs;
        CantorixModule module;
        RecordingFailureReporter failures(module);
        module.dialogs = &dialogs;
        module.failures = &failures;
        module.ComPort = 2;
        module.SelIndex = 1;
        module.selectedPath() = work.theme(QStringLiteral("WALTZ01.TXT"));
        module.selectedName() = QStringLiteral("WALTZ01.TXT");
        DrawScreen editor(module);
        editor.AdjustLines();
        CantorixToolbox toolbox(module);
        toolbox.setEditor(&editor);
        editor.setToolbox(&toolbox);
        editor.LoadPage();

        toolbox.onSendDataClicked();
        QCOMPARE(failures.numbers, QList<int>{380});
        QVERIFY(toolbox.OK->isHidden());
        QVERIFY(toolbox.FileBytesQty->isHidden());
        QVERIFY(!toolbox.KVOSerial1->isOpen());
        QVERIFY(dialogs.shown.isEmpty());

        toolbox.onDecodeClicked();
        QCOMPARE(failures.numbers.size(), 1);
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].icon, Dialogs::Icon::Exclamation);
        QVERIFY2(dialogs.shown[0].text.contains(QStringLiteral("The file ends without its # count line.")),
                 qPrintable(dialogs.shown[0].text));
        // The page in hand was saved and is the page on screen.
        const QString decoded = work.theme(QStringLiteral("DecodeWALTZ01.TXT"));
        QCOMPARE(module.selectedPath(), decoded);
        QCOMPARE(editor.LoadedFile->text(), QStringLiteral("DecodeWALTZ01.TXT"));
        QCOMPARE(FileAccess::size(decoded), qint64(PageFile::FileBytes));
        QVERIFY(!FileAccess::exists(work.theme(QStringLiteral("DecodeWALTZ02.TXT"))));
        PageGrid grid;
        PageFile::read(decoded, grid);
        int filled = 0;
        for (int r = 0; r < PageGrid::PageRows; ++r)
            for (int c = 1; c <= PageGrid::LastPageColumn; ++c)
                filled += grid.code(r, c) != 0;
        QCOMPARE(filled, int(cells.size() / 3));
        for (qsizetype i = 0; i + 2 < cells.size(); i += 3)
            QCOMPARE(grid.code(cells[i], cells[i + 1]), cells[i + 2]);
    }
};

CANTORIX_TEST(TestFaultsCnc)
#include "test_faults_cnc.moc"
