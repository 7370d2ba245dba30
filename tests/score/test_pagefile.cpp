/*
 * Pins down the text form of a score page, byte by byte, and the way such text is read back into a
 * grid. PageFile::format turns a PageGrid and four clef numbers into bytes, PageFile::fill puts
 * text into a grid, and write and read go through a file on disk. Reading brings back cell codes
 * but neither row labels nor clefs, so a test that formats a grid it has read starts from
 * labelledGrid and passes kClefs again. The tests build their own grids and share no state.
 */
#include "score/pagefile.h"

#include "score/pagegrid.h"
#include "shell/failure.h"
#include "shell/fileaccess.h"

#include "testmain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// 1 is written as G and 2 as C; clefLine shows that 0 and 3 come out as C too.
const std::array<int, 4> kClefs = {1, 2, 1, 2};

// Expected lines begin with a row name such as F1 or B+1. Since fill does not take these from the
// text, a grid that is to be formatted gets them here first.
PageGrid labelledGrid() {
    PageGrid g;
    g.writeRowLabels();
    return g;
}

QStringList linesOf(const QByteArray& bytes) {
    QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast(); // after the final line end
    return lines;
}

QString writeTemp(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

} // namespace

class TestPageFile : public QObject {
    Q_OBJECT
private slots:
    void emptyPage() {
        const QByteArray bytes = PageFile::format(labelledGrid(), kClefs);
        // The clef line has 10 characters, rows 0 to 9 have 83, rows 10 to 98 have 84, and 106
        // line ends take 2 bytes each: 10 + 830 + 7476 + 212 = 8528.
        QCOMPARE(bytes.size(), 8528);
        QVERIFY(bytes.endsWith("\r\n\r\n"));
        // Equal counts of the pair and of each character alone show that no bare carriage return
        // or line feed slips in.
        QCOMPARE(bytes.count("\r\n"), 106);
        QCOMPARE(bytes.count('\n'), 106);
        QCOMPARE(bytes.count('\r'), 106);
        const QStringList lines = linesOf(bytes);
        QCOMPARE(lines.size(), 106);
        QCOMPARE(lines[0], QStringLiteral("Clefs=GCGC"));
        // These numbers count from 1. The empty lines stand after the clefs and after rows 26, 50,
        // 74 and 98, two of them after the last.
        for (int n : {2, 30, 55, 80, 105, 106})
            QVERIFY2(lines[n - 1].isEmpty(), qPrintable(QString::number(n)));
        const QString zeros = QStringLiteral("0 ").repeated(37);
        // Row r is at index 2 + r up to row 26. Each empty line passed adds one, so row 27 is at
        // 30 and row 98 at 103.
        QCOMPARE(lines[2], QStringLiteral("   ") + zeros + QStringLiteral("#   0 "));
        QCOMPARE(lines[12], QStringLiteral("F1 ") + zeros + QStringLiteral("#   10 "));
        QCOMPARE(lines[28], QStringLiteral("B+1") + zeros + QStringLiteral("#   26 "));
        QCOMPARE(lines[30], QStringLiteral("A+1") + zeros + QStringLiteral("#   27 "));
        QCOMPARE(lines[103], QStringLiteral("F-3") + zeros + QStringLiteral("#   98 "));
        QStringList rows;
        for (const QString& l : lines.mid(2))
            if (!l.isEmpty()) rows += l;
        QCOMPARE(rows.size(), 99);
        // Label 3, fields 37 x 2, the hash with three blanks 4, row number 1 and a blank 1 make
        // 83; a two-digit row number adds one.
        for (int r = 0; r < 99; ++r)
            QCOMPARE(rows[r].size(), r < 10 ? 83 : 84);
    }

    void clefLine() {
        QCOMPARE(linesOf(PageFile::format(labelledGrid(), {1, 1, 1, 1}))[0], QStringLiteral("Clefs=GGGG"));
        QCOMPARE(linesOf(PageFile::format(labelledGrid(), {0, 2, 1, 3}))[0], QStringLiteral("Clefs=CCGC"));
    }

    void workedExample() {
        PageGrid g = labelledGrid();
        g.set(16, 1, 28);
        g.set(16, 2, 5);
        g.set(16, 3, 69);
        g.set(16, 4, 11);
        // Fields have no separator, so 28, 5 with its blank, 69 and 11 run together after the
        // label. These four and 33 zeros make up the 37 fields.
        const QString expected =
            QStringLiteral("G0 285 6911") + QStringLiteral("0 ").repeated(33) + QStringLiteral("#   16 ");
        QCOMPARE(expected.size(), 84);
        QCOMPARE(PageFile::rowLine(g, 16), expected);
        QCOMPARE(linesOf(PageFile::format(g, kClefs))[2 + 16], expected);
    }

    // A field is the number's text cut or filled to two characters, so a longer number loses its
    // tail. Without the cut, the later fields of the line would shift.
    void cellFields_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("field");
        QTest::newRow("empty") << 0 << "0 ";
        QTest::newRow("digit") << 5 << "5 ";
        QTest::newRow("two digits") << 93 << "93";
        QTest::newRow("three digits") << 123 << "12";
        QTest::newRow("negative") << -1 << "-1";
        QTest::newRow("negative two digits") << -15 << "-1";
    }
    void cellFields() {
        QFETCH(int, value);
        QFETCH(QString, field);
        QCOMPARE(PageFile::cellField(value), field);
    }

    // A bar line in the last column and one in a row with a blank label keep their positions.
    void fieldPositions() {
        // Column c starts at character 2c + 1, behind the three of the label: column 37 at 75,
        // column 5 at 11.
        PageGrid g = labelledGrid();
        g.set(4, 37, 23);
        g.set(1, 5, 23);
        const QStringList lines = linesOf(PageFile::format(g, kClefs));
        QCOMPARE(lines[2 + 4].mid(75, 2), QStringLiteral("23"));
        QCOMPARE(lines[2 + 1].mid(11, 2), QStringLiteral("23"));
        PageGrid back;
        PageFile::fill(QString::fromLatin1(PageFile::format(g, kClefs)), back);
        QCOMPARE(back.code(4, 37), 23);
        QCOMPARE(back.code(1, 5), 23);
        QCOMPARE(back.code(4, 36), 0);
        QCOMPARE(back.code(4, 38), 0); // the "# " field
    }

    // Every value a cell can hold, written, read back and written again.
    void roundTripEveryCode() {
        PageGrid g = labelledGrid();
        // Thirteen cells a row, in steps of three columns, put code 99 in row 7, column 25. The
        // check on the count shows that the codes ran out before the rows did.
        int code = 0;
        for (int r = 0; r < 99 && code < 100; ++r)
            for (int c = 1; c <= 37 && code < 100; c += 3)
                g.set(r, c, code++);
        QCOMPARE(code, 100);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ROUND01.TXT"));
        PageFile::write(path, g, kClefs);
        PageGrid back = labelledGrid();
        QCOMPARE(PageFile::read(path, back), 99);
        for (int r = 0; r < 99; ++r)
            for (int c = 1; c <= 38; ++c)
                QCOMPARE(back.code(r, c), g.code(r, c));
        QCOMPARE(PageFile::format(back, kClefs), FileAccess::readBytes(path));
    }

    // The committed fixture was made by the writer: reading and writing it again gives the same bytes.
    void fixtureRoundTrip() {
        const QString path = QStringLiteral(CANTORIX_TEST_DATA "/ALLSYM01.TXT");
        const QByteArray bytes = FileAccess::readBytes(path);
        QCOMPARE(bytes.size(), 8528);
        PageGrid g = labelledGrid();
        PageFile::read(path, g);
        // Equal only while the fixture's clef line is GCGC, since the clefs come from kClefs and
        // not from the file.
        QCOMPARE(PageFile::format(g, kClefs), bytes);
    }

    // A short file leaves nothing of the page read before it; column 0 keeps its labels.
    void shortFileClearsEarlierPage() {
        PageGrid g = labelledGrid();
        g.set(3, 2, 5);
        g.set(90, 37, 27);
        // Row 110 lies past the 99 rows that format writes, yet reading has to clear it as well.
        g.set(110, 4, 7);
        const QStringList full = linesOf(PageFile::format(g, kClefs));
        const QString shortText =
            full.mid(0, 2 + 10).join(QStringLiteral("\r\n")); // rows 0..9, no final line end
        PageGrid grid = g;
        // Set after the text was made, so the 0 in the file has to overwrite it; rows 90 and 110
        // are cleared for having no line.
        grid.set(5, 6, 12);
        QCOMPARE(PageFile::fill(shortText, grid), 10);
        QCOMPARE(grid.code(3, 2), 5);
        QCOMPARE(grid.code(5, 6), 0);
        QCOMPARE(grid.code(90, 37), 0);
        QCOMPARE(grid.code(110, 4), 0);
        QCOMPARE(grid.label(90), QStringLiteral("G-2"));
    }

    // Rows follow the non-blank lines, wherever the blank lines are; short lines give 0 beyond their end.
    void blankLinesAnywhere() {
        PageGrid g = labelledGrid();
        g.set(26, 3, 23);
        g.set(27, 3, 29);
        g.set(28, 1, 28);
        QStringList lines = linesOf(PageFile::format(g, kClefs));
        // The edits run from the highest index down, so each index still fits when it is used. The
        // blank lines go in before row 8 and before row 1; after that rows 1 to 7 sit at 3 + r,
        // which puts row 7 at 10.
        lines.removeAt(29);                       // no empty line after row 26
        lines.insert(10, QStringLiteral("    ")); // blanks only
        lines.insert(3, QString());
        lines[2 + 3 + 5] = lines[2 + 3 + 5].left(9); // row 7 ends after field 3
        PageGrid back;
        back.set(7, 20, 9);
        QCOMPARE(PageFile::fill(lines.join(QStringLiteral("\r\n")), back), 99);
        QCOMPARE(back.code(26, 3), 23);
        QCOMPARE(back.code(27, 3), 29);
        QCOMPARE(back.code(28, 1), 28);
        QCOMPARE(back.code(7, 20), 0);
    }

    // Lines beyond row 98 fill rows 99 upwards, up to row 122, and are not written again.
    void moreThan99Lines() {
        QStringList lines = {QStringLiteral("Clefs=GCGC"), QString()};
        // Row r holds r % 90 + 1, which stays within two digits. The number after the hash is 1 on
        // each line, so rows must come from the order of the lines.
        for (int r = 0; r < 130; ++r)
            lines += QStringLiteral("X  ") + PageFile::cellField(r % 90 + 1).repeated(37) +
                     QStringLiteral("#   1 ");
        PageGrid g = labelledGrid();
        g.set(123, 1, 44);
        QCOMPARE(PageFile::fill(lines.join(QStringLiteral("\r\n")), g), 123);
        QCOMPARE(g.code(98, 1), 99 % 90);
        QCOMPARE(g.code(99, 37), 100 % 90);
        QCOMPARE(g.code(122, 5), 123 % 90);
        QCOMPARE(g.code(123, 1), 44); // beyond the reader's reach
        QCOMPARE(g.label(99), QString());
        QCOMPARE(PageFile::format(g, kClefs).size(), 8528);
    }

    // The clef line and the line after it are dropped as two items; a comma splits an item.
    void firstTwoItems() {
        const QString row0 =
            QStringLiteral("   5 ") + QStringLiteral("0 ").repeated(36) + QStringLiteral("#   0 ");
        const QString row1 =
            QStringLiteral("   7 ") + QStringLiteral("0 ").repeated(36) + QStringLiteral("#   1 ");
        PageGrid g;
        // No empty line follows the clefs here, so row0 is dropped in its place and row1 lands in
        // grid row 0.
        PageFile::fill(QStringLiteral("Clefs=GCGC\r\n") + row0 + QStringLiteral("\r\n") + row1, g);
        QCOMPARE(g.code(0, 1), 7); // line 2 is dropped whatever it holds
        PageGrid h;
        // Split at the comma, the clef line alone makes up the two dropped items, so row0
        // survives.
        PageFile::fill(QStringLiteral("Clefs=G,CGC\r\n") + row0 + QStringLiteral("\r\n") + row1, h);
        QCOMPARE(h.code(0, 1), 5);
    }

    // Text that is no number gives 0 instead of a failure, and a number ends at the first
    // character that does not fit. The hash behind column 37 relies on this: it is read as column
    // 38 and leaves 0 there.
    void fields_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("value");
        QTest::newRow("digit and blank") << "5 " << 5;
        QTest::newRow("blank and digit") << " 7" << 7;
        QTest::newRow("two digits") << "93" << 93;
        QTest::newRow("hash") << "# " << 0;
        QTest::newRow("letters") << "ab" << 0;
        QTest::newRow("digit then letter") << "2x" << 2;
        QTest::newRow("negative") << "-1" << -1;
        QTest::newRow("half rounds to even") << ".5" << 0;
        QTest::newRow("point") << "1." << 1;
        QTest::newRow("bare exponent") << "9e" << 9;
        QTest::newRow("hex prefix only") << "&H" << 0;
        QTest::newRow("blanks") << "  " << 0;
        QTest::newRow("tab") << "\t4" << 4;
    }
    void fields() {
        QFETCH(QString, field);
        QFETCH(int, value);
        QCOMPARE(PageFile::fieldValue(field), value);
    }

    void missingFile() {
        QTemporaryDir dir;
        PageGrid g;
        try {
            PageFile::read(dir.filePath(QStringLiteral("NONE01.TXT")), g);
            // Reached when read returns normally; without it a read that reports nothing would
            // pass.
            QFAIL("no failure");
        } catch (const Failure& f) {
            QCOMPARE(f.number(), int(Failure::FileNotFound));
        }
    }
};

// Q_OBJECT is used in a .cpp here, so the moc output has to be included after the class.
CANTORIX_TEST(TestPageFile)
#include "test_pagefile.moc"
