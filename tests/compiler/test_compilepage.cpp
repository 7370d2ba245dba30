#include "support/compilefixtures.h"

#include "compiler/compiledriver.h"
#include "shell/failure.h"

#include "testmain.h"

#include <QTest>

using namespace Fixtures;
using Cells = QList<QList<int>>; // row, column, code

namespace {
// The lines of a page written by the page writer with a crotchet at (row, column 2) for each row
// given. Rows 0..26 stand on lines 2..28 (from 0); an empty line follows rows 26, 50, 74 and 98.
QStringList pageLines(const QList<int>& rows) {
    PageGrid grid = page();
    for (int r : rows)
        grid.set(r, 2, 5);
    return FileAccess::splitLines(QString::fromLatin1(PageFile::format(grid, kClefs)));
}
int lineOfRow(int row) {
    return 2 + row + (row >= 27) + (row >= 51) + (row >= 75);
}
} // namespace

// The compile's own reading of a page file into a grid, which counts lines where the editor skips
// empty ones.
class TestCompilePage : public QObject {
    Q_OBJECT
private slots:
    void reading_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<Cells>("cells");     // the filled cells of the music columns and column 1
        QTest::addColumn<QList<int>>("rows"); // rows whose label is checked
        QTest::addColumn<QStringList>("labels");
        const QStringList plain = pageLines({3, 26, 27, 98});
        QTest::newRow("as written") << plain << Cells{{3, 2, 5}, {26, 2, 5}, {27, 2, 5}, {98, 2, 5}}
                                    << QList<int>{0, 3, 26, 50, 98}
                                    << QStringList{"", "F2 ", "B+1", "F-3", "F-3"};

        QStringList lower = pageLines({13});
        lower[lineOfRow(13)] = QStringLiteral("   c1 5e") + lower[lineOfRow(13)].mid(5).toLower();
        lower[lineOfRow(12)].replace(0, 3, QStringLiteral("d\u00e91"));
        QTest::newRow("small letters and leading blanks")
            << lower << Cells{{13, 1, 5}, {13, 2, 5}} << QList<int>{12, 13} << QStringList{"D\u00c91", "C1 "};

        QStringList fields = pageLines({});
        fields[lineOfRow(20)].replace(3, 8, QStringLiteral(".5 7-3&H"));
        fields[lineOfRow(21)] = fields[lineOfRow(21)].left(8);
        QTest::newRow("fractions, signs, short lines")
            << fields << Cells{{20, 2, 7}, {20, 3, -3}} << QList<int>{21} << QStringList{"B0 "};

        // A comma ends an item: what follows it is read as the next row's line, and every row after
        // it moves down one; the staff's separator takes row 26's line, staff 1 the empty line.
        QStringList comma = pageLines({});
        comma[lineOfRow(22)] = QStringLiteral("A0 0 5 0,28 5 ");
        QTest::newRow("comma") << comma << Cells{{22, 2, 5}, {23, 1, 5}} << QList<int>{23, 24, 26, 27, 28}
                               << QStringList{"28 ", "G-1", "E-1", "", "A+1"};

        // Without the empty line after row 26, staff 1 begins one line later: its first row line is
        // taken as the separator and every later row moves up one.
        QStringList shifted = pageLines({28, 76});
        shifted.removeAt(lineOfRow(26) + 1);
        QTest::newRow("missing empty line")
            << shifted << Cells{{27, 2, 5}, {75, 2, 5}} << QList<int>{27, 50, 51, 98}
            << QStringList{"G0 ", "", "E2 ", ""};
    }
    void reading() {
        QFETCH(QStringList, lines);
        QFETCH(Cells, cells);
        QFETCH(QList<int>, rows);
        QFETCH(QStringList, labels);
        const PageGrid grid = CompileDriver::readCompilePage(lines.join(QStringLiteral("\r\n")) + "\r\n");
        Cells seen;
        for (int r = 0; r < PageGrid::Rows; ++r)
            for (int c = 1; c < PageGrid::Columns; ++c)
                if (grid.code(r, c)) seen.append({r, c, grid.code(r, c)});
        QCOMPARE(seen, cells);
        for (int i = 0; i < rows.size(); ++i)
            QCOMPARE(grid.label(rows[i]), labels[i]);
    }

    void endsTooEarly() {
        QStringList lines = pageLines({13});
        lines = lines.mid(0, lineOfRow(90));
        try {
            CompileDriver::readCompilePage(lines.join(QStringLiteral("\r\n")));
            QFAIL("a page without its last rows was read");
        } catch (const Failure& f) {
            QCOMPARE(f.number(), 62);
        }
    }
};

CANTORIX_TEST(TestCompilePage)
#include "test_compilepage.moc"
