#include "compiler/decoder.h"

#include "compilefixtures.h"
#include "score/pagefile.h"
#include "score/pagegrid.h"
#include "shell/dialogs.h"
#include "shell/fileaccess.h"

#include "testmain.h"

#include <QTest>

// The decoder fed a .CNC file that is no compiled file: it stops with a message, keeps the page in
// hand as a decoded page, and places only what the bytes spell under the decoding rules.
class TestFaultsCnc : public QObject {
    Q_OBJECT
private slots:
    void garbageDecoded_data() {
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
    void garbageDecoded() {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<int>, cells);
        Fixtures::WorkFolder work;
        FileAccess::writeBytes(work.theme(QStringLiteral("WALTZ.CNC")), bytes);
        Fixtures::Session s(work.theme(QStringLiteral("WALTZ01.TXT")));
        ScriptedDialogs dialogs;
        s.module.dialogs = &dialogs;
        DecodeHooks hooks;
        const Decoder::DecodeResult result = Decoder::Decode(s.module, hooks);

        QVERIFY(!result.finished);
        QCOMPARE(result.pages, QStringList{"DecodeWALTZ01.TXT"});
        QVERIFY(s.failures.numbers.isEmpty());
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].icon, Dialogs::Icon::Exclamation);
        QVERIFY2(dialogs.shown[0].text.contains(QStringLiteral("The file ends without its # count line.")),
                 qPrintable(dialogs.shown[0].text));

        const QString decoded = work.theme(QStringLiteral("DecodeWALTZ01.TXT"));
        QCOMPARE(FileAccess::size(decoded), qint64(PageFile::FileBytes));
        PageGrid grid;
        PageFile::read(decoded, grid);
        int filled = 0;
        for (int r = 0; r < PageGrid::PageRows; ++r)
            for (int c = 1; c <= PageGrid::LastPageColumn; ++c)
                filled += grid.code(r, c) != 0;
        QCOMPARE(filled, int(cells.size() / 3));
        for (qsizetype i = 0; i + 2 < cells.size(); i += 3)
            QCOMPARE(grid.code(cells[i], cells[i + 1]), cells[i + 2]);
        // The decoded page is the selected page afterwards.
        QCOMPARE(s.module.selectedPath(), decoded);
    }
};

CANTORIX_TEST(TestFaultsCnc)
#include "test_faults_cnc.moc"
