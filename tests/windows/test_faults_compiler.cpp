#include "support/compilefixtures.h"
#include "support/controls.h"
#include "toolboxwindows.h"

#include "score/pagefile.h"
#include "score/pagegrid.h"
#include "shell/dialogs.h"
#include "shell/fileaccess.h"
#include "windows/cantorixtoolbox.h"
#include "windows/drawscreen.h"

#include "testmain.h"

#include <QTest>

// Files that no page writer or compile wrote, read through the PIC interface window.
class TestFaultsCompiler : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { qunsetenv("CANTORIX_COM2"); }

    // A .CNC file of binary garbage: Send Data refuses it before the port is touched, and De-code
    // stops with the message window, keeping the page in hand as a decoded page that holds only what the
    // bytes spell under the decoding rules.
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
        Windows w;
        w.work.writePage(QStringLiteral("WALTZ01.TXT"), Fixtures::page());
        FileAccess::writeBytes(w.work.theme(QStringLiteral("WALTZ.CNC")), bytes);
        // Reaching the port would report 68: it names a device that does not exist.
        qputenv("CANTORIX_COM2", w.work.theme(QStringLiteral("no-such-tty")).toLocal8Bit());
        w.load(QStringLiteral("WALTZ01.TXT"));
        w.toolbox->onSendDataClicked();
        QCOMPARE(w.failures.numbers, QList<int>{380});
        QVERIFY(control<QLabel>(w.toolbox, "OK")->isHidden());
        QVERIFY(control<QLabel>(w.toolbox, "FileBytesQty")->isHidden());
        QVERIFY(!w.toolbox->KVOSerial1->isOpen());
        QVERIFY(w.dialogs.shown.isEmpty());

        w.toolbox->onDecodeClicked();
        QCOMPARE(w.failures.numbers, (QList<int>{380, 62}));
        QVERIFY(w.dialogs.shown.isEmpty());
        QCOMPARE(w.failures.shown[1].description, QStringLiteral("The file ends without its # count line"));
        // The page in hand was saved and is the page on screen.
        const QString decoded = w.work.theme(QStringLiteral("DecodeWALTZ01.TXT"));
        QCOMPARE(w.module.selectedPath(), decoded);
        QCOMPARE(control<QLabel>(w.editor, "LoadedFile")->text(), QStringLiteral("DecodeWALTZ01.TXT"));
        QCOMPARE(FileAccess::size(decoded), qint64(PageFile::FileBytes));
        QVERIFY(!FileAccess::exists(w.work.theme(QStringLiteral("DecodeWALTZ02.TXT"))));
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

    // A 10 MB page file: the compile reads the page's 106 lines and nothing after them, so the theme
    // compiles to the bytes of the same page without the rest.
    void tenMegabytePageCompiles() {
        Windows w;
        const QByteArray page =
            FileAccess::readBytes(QStringLiteral(CANTORIX_SOURCE_DIR "/examples/SAMPLE01.TXT"));
        QCOMPARE(page.size(), PageFile::FileBytes);
        QByteArray big = page;
        while (big.size() < 10 * 1024 * 1024)
            big += page;
        FileAccess::writeBytes(w.work.theme(QStringLiteral("WALTZ01.TXT")), page);
        FileAccess::writeBytes(w.work.theme(QStringLiteral("HUGE01.TXT")), big);
        for (const QString& name : {QStringLiteral("WALTZ01.TXT"), QStringLiteral("HUGE01.TXT")}) {
            w.load(name);
            control<QLineEdit>(w.toolbox, "Text1", 0)->setText(QStringLiteral("1"));
            control<QLineEdit>(w.toolbox, "Text1", 1)->setText(QStringLiteral("1"));
            w.toolbox->onCompPICClicked();
            QVERIFY(control<QLabel>(w.toolbox, "Ok2")->isVisibleTo(w.toolbox.get()));
        }
        QVERIFY(w.failures.numbers.isEmpty());
        const QByteArray expected = FileAccess::readBytes(w.work.theme(QStringLiteral("WALTZ.CNC")));
        QVERIFY(expected.size() > 100);
        QCOMPARE(FileAccess::readBytes(w.work.theme(QStringLiteral("HUGE.CNC"))), expected);
    }
};

CANTORIX_TEST(TestFaultsCompiler)
#include "test_faults_compiler.moc"
