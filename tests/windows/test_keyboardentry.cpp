// Writing a page from the keyboard of the real window: keys typed, cells written.
#include "keyfixture.h"

#include "score/pageedits.h"
#include "score/pagefile.h"

#include "testmain.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

namespace {

struct Cell {
    int row;
    int column;
    int code;
    friend bool operator==(const Cell&, const Cell&) = default;
};
using Cells = QList<Cell>;

Cells filledCells(const PageGrid& grid) {
    Cells cells;
    for (int c = 1; c < PageGrid::Columns; ++c)
        for (int r = 0; r < PageGrid::Rows; ++r)
            if (grid.code(r, c) != 0) cells.append({r, c, grid.code(r, c)});
    return cells;
}

QString shown(const Cells& cells) {
    QStringList out;
    for (const Cell& c : cells)
        out << QStringLiteral("(%1,%2)=%3").arg(c.row).arg(c.column).arg(c.code);
    return out.join(u' ');
}

} // namespace

Q_DECLARE_METATYPE(Cells)

class TestKeyboardEntry : public QObject {
    Q_OBJECT
private slots:
    void keysWriteCells_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<Cells>("cells");
        QTest::addColumn<int>("beeps");

        // The cursor starts on staff 0's middle line (row 14, B1) in column 2, the crotchet chosen.
        QTest::newRow("a scale: each letter on the row nearest the last")
            << "C D E F G A B C" << Cells{{13, 2, 5}, {12, 3, 5}, {11, 4, 5}, {10, 5, 5},
                                          {9, 6, 5},  {8, 7, 5},  {7, 8, 5},  {6, 9, 5}}
            << 0;
        QTest::newRow("down again: the nearest row is below")
            << "C B A G" << Cells{{13, 2, 5}, {14, 3, 5}, {15, 4, 5}, {16, 5, 5}} << 0;
        QTest::newRow("values, a dot kept until the value changes")
            << "4 C 6 D . E F 2 G" << Cells{{13, 2, 3}, {12, 3, 4}, {11, 4, 12}, {10, 5, 12}, {9, 6, 1}} << 0;
        QTest::newRow("every value key")
            << "2 C 3 C 4 C 5 C 6 C 7 C 8 C"
            << Cells{{13, 2, 1}, {13, 3, 2}, {13, 4, 3}, {13, 5, 5}, {13, 6, 4}, {13, 7, 6}, {13, 8, 7}} << 0;
        QTest::newRow("an accidental is for the next note only")
            << "+ C C - E = F" << Cells{{13, 2, 69}, {13, 3, 5}, {11, 4, 37}, {10, 5, 84}} << 0;
        QTest::newRow("an accidental asked for twice goes") << "+ + C" << Cells{{13, 2, 5}} << 0;
        QTest::newRow("a dotted flat minim") << "6 . - D" << Cells{{12, 2, 44}} << 0;
        QTest::newRow("a chord: Shift adds to the column without moving")
            << "Shift+C Shift+E G A" << Cells{{9, 2, 5}, {11, 2, 5}, {13, 2, 5}, {8, 3, 5}} << 0;
        QTest::newRow("rest and bar line on their staff's rows")
            << "R | C" << Cells{{14, 2, 27}, {4, 3, 23}, {13, 4, 5}} << 0;
        QTest::newRow("Tab to the bass staff, Shift+Tab round to staff 3")
            << "Tab C Shift+Tab Shift+Tab C" << Cells{{39, 2, 5}, {87, 3, 5}} << 0;
        QTest::newRow("Tab round from staff 3 to staff 0") << "Tab Tab Tab Tab C" << Cells{{13, 2, 5}} << 0;
        QTest::newRow("End: the last column, where the cursor stays")
            << "End C D" << Cells{{12, 37, 5}, {13, 37, 5}} << 0;
        QTest::newRow("arrows") << "Right Right Down Down Down C Home Up F" << Cells{{17, 2, 5}, {20, 4, 5}}
                                << 0;
        QTest::newRow("the cursor stops at the staff's top row")
            << "Up Up Up Up Up Up Up Up Up Up Up Up Up F" << Cells{{3, 2, 5}} << 0;
        QTest::newRow("Delete and Backspace erase the cell under the cursor")
            << "C D Left Delete Left Down Backspace" << Cells{} << 0;
        QTest::newRow("a note a row up and an octave down")
            << "C Left Alt+Up Ctrl+Down" << Cells{{19, 2, 5}} << 0;
        QTest::newRow("a note that would leave its staff stays, with a beep")
            << "C Left Ctrl+Up Ctrl+Up" << Cells{{6, 2, 5}} << 1;
        QTest::newRow("a note does not move onto another")
            << "Shift+C D Left Down Alt+Up" << Cells{{12, 2, 5}, {13, 2, 5}} << 1;
        QTest::newRow("no note under the cursor to move") << "Alt+Down" << Cells{} << 1;
        QTest::newRow("undo and both redo keys")
            << "C D E Ctrl+Z Ctrl+Z Ctrl+Y Ctrl+Z Ctrl+Shift+Z" << Cells{{13, 2, 5}, {12, 3, 5}} << 0;
        QTest::newRow("after undo, typing goes on where the undone note was")
            << "C D Ctrl+Z E" << Cells{{13, 2, 5}, {11, 3, 5}} << 0;
        QTest::newRow("Insert: an empty column on the cursor's staff")
            << "Tab C Shift+Tab Left C Home Insert" << Cells{{13, 3, 5}, {39, 2, 5}} << 0;
        QTest::newRow("Ctrl+Insert: on all four staves")
            << "Tab C Shift+Tab Left C Home Ctrl+Insert" << Cells{{13, 3, 5}, {39, 3, 5}} << 0;
        QTest::newRow("Ctrl+Delete takes the cursor's column out")
            << "C D E Home Ctrl+Delete" << Cells{{12, 2, 5}, {11, 3, 5}} << 0;
        QTest::newRow("a semitone up twice, an octave down")
            << "C Left Ctrl+Shift+Up Ctrl+Shift+Up Ctrl+Alt+Down" << Cells{{19, 2, 5}} << 0;
        QTest::newRow("a semitone down from C is B") << "C Left Ctrl+Shift+Down" << Cells{{14, 2, 5}} << 0;
        QTest::newRow("transposing the selection, one staff")
            << "Tab C Shift+Tab Left C D Home Shift+Right Ctrl+Shift+Up"
            << Cells{{13, 2, 69}, {39, 2, 5}, {12, 3, 69}} << 0;
        QTest::newRow("transposing all four staves")
            << "Tab C Shift+Tab Left C Ctrl+A Ctrl+Shift+Down" << Cells{{14, 2, 5}, {40, 2, 5}} << 0;
        QTest::newRow("copy and paste at the cursor")
            << "C D Home Shift+Right Ctrl+C End Left Ctrl+V"
            << Cells{{13, 2, 5}, {12, 3, 5}, {13, 36, 5}, {12, 37, 5}} << 0;
        QTest::newRow("cut") << "C D E Home Shift+Right Ctrl+X" << Cells{{11, 4, 5}} << 0;
        QTest::newRow("cut, then paste on the bass staff at the same pitch")
            << "Down Down Down E Home Shift+Right Ctrl+X Tab Ctrl+V" << Cells{{30, 3, 5}} << 0;
        QTest::newRow("Delete empties a selection")
            << "C D E Home Shift+Right Delete" << Cells{{11, 4, 5}} << 0;
        QTest::newRow("copy with nothing selected beeps") << "C Ctrl+C" << Cells{{13, 2, 5}} << 1;
    }
    void keysWriteCells() {
        QFETCH(QString, keys);
        QFETCH(Cells, cells);
        QFETCH(int, beeps);
        KeyFixture f;
        f.type(keys);
        const Cells written = filledCells(f.module.PageGrid);
        QVERIFY2(written.size() == cells.size() &&
                     std::is_permutation(written.begin(), written.end(), cells.begin()),
                 qPrintable(shown(written)));
        QCOMPARE(f.dialogs.beeps, beeps);
        QVERIFY(f.dialogs.shown.isEmpty());
    }

    // Pages typed on a selected page and saved: the file, byte for byte.
    void savedPages_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("stored");
        QTest::newRow("a tune on staff 0 and its bass") << "4 C D . E 3 F 5 G | 6 - A R Tab Left Left Left "
                                                           "Left Left Left Left Left 7 C + F Shift+Tab End |"
                                                        << "keys/TUNE01.TXT";
        QTest::newRow("a bar copied to the other staff pair, transposed")
            << "5 Shift+C Shift+E G 4 F E | Home Shift+Right Shift+Right Shift+Right Ctrl+C Tab Tab Ctrl+V "
               "Shift+Right Shift+Right Shift+Right Ctrl+Shift+Up Ctrl+Shift+Up Ctrl+A Ctrl+Alt+Down"
            << "keys/COPIED01.TXT";
    }
    void savedPages() {
        QFETCH(QString, keys);
        QFETCH(QString, stored);
        QTemporaryDir dir;
        KeyFixture f;
        const QString path = dir.filePath(QStringLiteral("TYPED01.TXT"));
        f.selectPage(path);
        f.type(keys);
        f.screen->SavePage();
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QFile expected(QStringLiteral(CANTORIX_TEST_DATA "/") + stored);
        QVERIFY2(expected.open(QIODevice::ReadOnly), qPrintable(expected.fileName()));
        const QByteArray bytes = written.readAll();
        if (bytes != expected.readAll()) {
            QFile::remove(QDir::temp().filePath(QFileInfo(stored).fileName()));
            QFile::copy(path, QDir::temp().filePath(QFileInfo(stored).fileName()));
            QFAIL(qPrintable(QStringLiteral("%1 differs; the page written is in %2")
                                 .arg(stored, QDir::temp().filePath(QFileInfo(stored).fileName()))));
        }
        QCOMPARE(f.module.ChangesUnsaved, false);
        QCOMPARE(f.dialogs.beeps, 0);
        QVERIFY(f.dialogs.shown.isEmpty());
    }
};

CANTORIX_TEST(TestKeyboardEntry)
#include "test_keyboardentry.moc"
