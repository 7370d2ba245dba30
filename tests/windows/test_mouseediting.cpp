#include "editorfixture.h"
#include "support/controls.h"

#include "picture/surface.h"
#include "score/pagefile.h"

#include "testmain.h"

#include <QGuiApplication>
#include <QLabel>
#include <QStyleHints>
#include <QTemporaryDir>

using Rows = QList<int>;

namespace {

const QColor kRed(255, 0, 0);
const double kScales[] = {1.0, 1.5};

struct Printed {
    QString text;
    QPointF at;
    QColor colour;
};

QList<Printed> printed(const Surface& s) {
    QList<Printed> out;
    for (const Surface::Op& op : s.ops())
        if (op.kind == Surface::Op::Kind::Text) out.append({op.text, op.from, op.colour});
    return out;
}

// Rows of column 1 holding a code, over the page's rows.
Rows keyRows(const CantorixModule& m, int code) {
    Rows rows;
    for (int r = 0; r <= 98; ++r)
        if (m.PageGrid.code(r, 1) == code) rows.append(r);
    return rows;
}

// The second click of a double click as the window system delivers it: a double click event in
// place of the press, then the release.
void doubleClickAt(EditorFixture& f, Qt::MouseButton button, QPointF twips) {
    f.move(twips);
    const QPointF at = f.picturePixels(twips);
    QMouseEvent event(QEvent::MouseButtonDblClick, at,
                      control<Picture1>(f.screen, "Picture1")->mapToGlobal(at), button, button,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(control<Picture1>(f.screen, "Picture1"), &event);
    QTest::mouseRelease(control<Picture1>(f.screen, "Picture1"), button, {}, at.toPoint());
}

// A double click as the window system delivers it: press, release, double click, release.
void doubleClick(EditorFixture& f, Qt::MouseButton button, QPointF twips) {
    f.press(button, twips);
    const QPointF at = f.picturePixels(twips);
    QMouseEvent event(QEvent::MouseButtonDblClick, at,
                      control<Picture1>(f.screen, "Picture1")->mapToGlobal(at), button, button,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(control<Picture1>(f.screen, "Picture1"), &event);
    QTest::mouseRelease(control<Picture1>(f.screen, "Picture1"), button, {}, at.toPoint());
}

QString label(EditorFixture& f, const char* name) {
    return control<QLabel>(f.screen, name)->text();
}

} // namespace

class TestMouseEditing : public QObject {
    Q_OBJECT
private slots:
    void placeCrotchet() {
        for (double scale : kScales) {
            EditorFixture f(scale);
            f.selectPage("/nowhere/THEME01.TXT");
            control<QLabel>(f.screen, "Label2")->show();
            control<QLabel>(f.screen, "Label7")->show();
            const int before = f.surface().ops().size();
            f.press(Qt::LeftButton, QPointF(3000, 1180));
            QCOMPARE(f.module.PageGrid.code(16, 10), 5);
            QCOMPARE(f.module.ChangesUnsaved, true);
            QCOMPARE(label(f, "Label8"), QString("16"));
            QCOMPARE(label(f, "Label4"), QString("16"));
            QCOMPARE(label(f, "Label9"), QString("16"));
            QCOMPARE(control<PaletteLabel>(f.screen, "notesymbol", 101)->text(), QString("G"));
            QVERIFY(control<QLabel>(f.screen, "Label2")->isHidden());
            QVERIFY(control<QLabel>(f.screen, "Label7")->isHidden());
            QCOMPARE(f.module.SelectedSymbol, 5.0);
            QCOMPARE(f.module.SavedSymbol, 5.0);
            QVERIFY(f.surface().ops().size() > before);
            const Printed last = printed(f.surface()).last();
            QCOMPARE(last.text, QString("q"));
            QCOMPARE(last.at, QPointF(3050, 656));
            QCOMPARE(last.colour, QColor(Qt::black));
            // Only the pressed cell changed.
            int filled = 0;
            for (int r = 0; r < PageGrid::Rows; ++r)
                for (int c = 1; c < PageGrid::Columns; ++c)
                    filled += f.module.PageGrid.code(r, c) != 0;
            QCOMPARE(filled, 1);
        }
    }

    void noPageNoChange() {
        EditorFixture f;
        f.press(Qt::LeftButton, QPointF(3000, 1180));
        QCOMPARE(f.module.PageGrid.code(16, 10), 5);
        QCOMPARE(f.module.ChangesUnsaved, false);
    }

    void snapping_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("stored");
        QTest::newRow("bar line top of staff 0") << 23 << 3 << 4;
        QTest::newRow("bar line bottom of staff 0") << 23 << 25 << 4;
        QTest::newRow("bar line staff 1") << 23 << 40 << 30;
        QTest::newRow("bar line staff 2") << 23 << 51 << 54;
        QTest::newRow("bar line staff 3") << 23 << 97 << 78;
        QTest::newRow("bar line separator row") << 23 << 26 << 26;
        QTest::newRow("bar line above staves") << 23 << 1 << 1;
        QTest::newRow("start repeat staff 0") << 25 << 20 << 14;
        QTest::newRow("end repeat staff 1") << 26 << 27 << 37;
        QTest::newRow("rest staff 2") << 27 << 73 << 61;
        QTest::newRow("rest staff 3") << 27 << 75 << 85;
        QTest::newRow("rest separator row") << 27 << 74 << 74;
        QTest::newRow("rest below page") << 27 << 99 << 99;
    }
    void snapping() {
        QFETCH(int, code);
        QFETCH(int, row);
        QFETCH(int, stored);
        for (double scale : kScales) {
            EditorFixture f(scale);
            f.module.SelectedSymbol = code;
            f.press(Qt::LeftButton, cellCentre(row, 12));
            QCOMPARE(f.module.PageGrid.code(stored, 12), code);
            if (stored != row) QCOMPARE(f.module.PageGrid.code(row, 12), 0);
            QCOMPARE(label(f, "Label8"), QString::number(row));
            QCOMPARE(label(f, "Label9"), QString::number(stored));
        }
    }

    // No column test beyond the key-signature area: a bar line can go into column 1.
    void barLineInColumnOne() {
        EditorFixture f;
        f.module.SelectedSymbol = 23;
        f.press(Qt::LeftButton, QPointF(570, cellCentre(10, 1).y()));
        QCOMPARE(f.module.PageGrid.code(4, 1), 23);
    }

    void keySign_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("row");
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QString>("letter");
        QTest::newRow("flat on B1") << 29 << 14 << Rows{7, 14, 21, 26} << "B";
        QTest::newRow("flat on A in staff 1") << 29 << 34 << Rows{27, 34, 41, 48} << "A";
        QTest::newRow("sharp on F1") << 28 << 10 << Rows{3, 10, 17, 24} << "F";
        QTest::newRow("flat on F in staff 3") << 29 << 77 << Rows{77, 84, 91, 98} << "F";
        QTest::newRow("sharp on D-1 row 74") << 28 << 74 << Rows{53, 60, 67, 74} << "D";
        QTest::newRow("flat above staves") << 29 << 1 << Rows{0, 1, 2} << "";
    }
    void keySign() {
        QFETCH(int, code);
        QFETCH(int, row);
        QFETCH(Rows, rows);
        QFETCH(QString, letter);
        for (double scale : kScales) {
            EditorFixture f(scale);
            f.module.SelectedSymbol = code;
            control<PaletteLabel>(f.screen, "notesymbol", 101)->setText("x");
            // Anywhere in columns 0 and 1 while a key sign is chosen.
            f.press(Qt::LeftButton, QPointF(row % 2 ? 150 : 450, cellCentre(row, 1).y()));
            QCOMPARE(keyRows(f.module, code), rows);
            QCOMPARE(label(f, "Label9"), QString::number(row));
            if (row > 2) QCOMPARE(control<PaletteLabel>(f.screen, "notesymbol", 101)->text(), letter);
        }
    }

    // The key flat of B shows once, in the octave window of its staff, after the page is redrawn.
    void keyFlatDrawnOnce() {
        for (double scale : kScales) {
            EditorFixture f(scale);
            f.module.SelectedSymbol = 29;
            const int before = printed(f.surface()).size();
            f.press(Qt::LeftButton, QPointF(450, cellCentre(14, 1).y()));
            const QList<Printed> drawn = printed(f.surface()).mid(before);
            QVERIFY(!drawn.isEmpty());
            for (const Printed& p : drawn) {
                QCOMPARE(p.text, QString("b"));
                QCOMPARE(p.at, QPointF(400, 509));
            }
        }
    }

    void keySignOutsideItsColumns() {
        EditorFixture f;
        f.module.SelectedSymbol = 29;
        f.press(Qt::LeftButton, QPointF(650, cellCentre(14, 2).y()));
        QCOMPARE(keyRows(f.module, 29), Rows{});
        QCOMPARE(f.module.PageGrid.code(14, 2), 0);
    }

    void keySignatureArea() {
        for (double scale : kScales) {
            EditorFixture f(scale);
            f.selectPage("/nowhere/THEME01.TXT");
            f.move(cellCentre(16, 10));
            QCOMPARE(control<PaletteLabel>(f.screen, "notesymbol", 101)->text(), QString("G0"));

            // Left of x = 540 with a note chosen: only the note name goes, for either button.
            f.press(Qt::LeftButton, QPointF(320, cellCentre(16, 1).y()));
            QCOMPARE(control<PaletteLabel>(f.screen, "notesymbol", 101)->text(), QString());
            QCOMPARE(label(f, "Label8"), QString());
            QCOMPARE(f.module.ChangesUnsaved, false);
            f.module.PageGrid.set(16, 1, 29);
            f.press(Qt::RightButton, QPointF(320, cellCentre(16, 1).y()));
            QCOMPARE(f.module.PageGrid.code(16, 1), 29);
            QCOMPARE(f.module.SelectedSymbol, 5.0);
            f.module.PageGrid.set(16, 1, 0);

            // Column 1 from x = 540: a change of the page, a pressed row, but nothing stored.
            f.press(Qt::LeftButton, QPointF(560, cellCentre(20, 1).y()));
            QCOMPARE(f.module.ChangesUnsaved, true);
            QCOMPARE(label(f, "Label8"), QString("20"));
            QCOMPARE(label(f, "Label9"), QString());
            QCOMPARE(f.module.PageGrid.code(20, 1), 0);
        }
    }

    void notesAboveRowThreeStayOut() {
        EditorFixture f;
        f.press(Qt::LeftButton, cellCentre(2, 10));
        QCOMPARE(f.module.PageGrid.code(2, 10), 0);
        QCOMPARE(label(f, "Label9"), QString("2"));
    }

    // Outside the page: stored and drawn at once, but neither redrawn nor saved.
    void outsideThePage_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::newRow("column 38") << 16 << 38;
        QTest::newRow("row 99") << 99 << 10;
        QTest::newRow("row 100") << 100 << 10;
    }
    void outsideThePage() {
        QFETCH(int, row);
        QFETCH(int, column);
        for (double scale : kScales) {
            EditorFixture f(scale);
            f.press(Qt::LeftButton, cellCentre(row, column));
            QCOMPARE(f.module.PageGrid.code(row, column), 5);
            const QPointF at(300.0 * column + 50, 73.5 * row - 520);
            QCOMPARE(printed(f.surface()).last().at, at);
            f.surface().clear();
            QTest::mouseClick(control<QPushButton>(f.screen, "RefreshIt"), Qt::LeftButton);
            for (const Printed& p : printed(f.surface()))
                QVERIFY(p.at != at);
            PageGrid without = f.module.PageGrid;
            without.set(row, column, 0);
            QCOMPARE(PageFile::format(f.module.PageGrid, f.module.StaffClef),
                     PageFile::format(without, f.module.StaffClef));
        }
    }

    void pickUpNote() {
        for (double scale : kScales) {
            EditorFixture f(scale);
            f.module.PageGrid.set(16, 10, 37);
            f.screen->RedrawNotes();
            const int before = printed(f.surface()).size();

            f.press(Qt::RightButton, cellCentre(16, 10));
            QCOMPARE(f.module.PageGrid.code(16, 10), 0);
            QCOMPARE(f.module.SelectedSymbol, 37.0);
            QCOMPARE(f.module.SavedSymbol, 37.0);
            QCOMPARE(f.redLabels(), QSet<QString>({"notesymbol(5)", "FlatSymbol(5)"}));
            // The black flat crotchet went with its cell; the red mark of the picked-up symbol stands
            // in its place. (This used to check that one more glyph was drawn over the old one, which
            // stayed: the picture then no longer matched the grid.)
            QList<Printed> atCell;
            for (const Printed& p : printed(f.surface()))
                if (p.at == QPointF(2990, 656)) atCell.append(p);
            QCOMPARE(atCell.size(), 1);
            QCOMPARE(atCell[0].text, QString("bq"));
            QCOMPARE(atCell[0].colour, kRed);
            QCOMPARE(printed(f.surface()).size(), before);
            QCOMPARE(f.surface().drawingColour(), QColor(Qt::black));

            // The next left press puts it down elsewhere; the red mark goes with that change.
            f.press(Qt::LeftButton, cellCentre(20, 14));
            QCOMPARE(f.module.PageGrid.code(20, 14), 37);
            QCOMPARE(printed(f.surface()).last().colour, QColor(Qt::black));
            for (const Printed& p : printed(f.surface()))
                QCOMPARE(p.colour, QColor(Qt::black));
        }
    }

    // A press with no move before it works on the cell it lands on.
    void pickUpWithoutMove() {
        EditorFixture f;
        f.module.PageGrid.set(16, 10, 6);
        f.module.PageGrid.set(30, 20, 7);
        f.move(cellCentre(30, 20));
        QTest::mousePress(control<Picture1>(f.screen, "Picture1"), Qt::RightButton, {},
                          f.picturePixels(cellCentre(16, 10)));
        QTest::mouseRelease(control<Picture1>(f.screen, "Picture1"), Qt::RightButton, {},
                            f.picturePixels(cellCentre(16, 10)));
        QCOMPARE(f.module.SelectedSymbol, 6.0);
        QCOMPARE(f.module.PageGrid.code(16, 10), 0);
        QCOMPARE(f.module.PageGrid.code(30, 20), 7);
    }

    // A double click on one cell is one press: the symbol picked up by a right double click stays the
    // choice, and a left double click with it places it once.
    void doubleClickPressesOnce() {
        for (double scale : kScales) {
            EditorFixture f(scale);
            f.module.PageGrid.set(16, 10, 37);
            doubleClick(f, Qt::RightButton, cellCentre(16, 10));
            QCOMPARE(f.module.PageGrid.code(16, 10), 0);
            QCOMPARE(f.module.SelectedSymbol, 37.0);
            QCOMPARE(f.redLabels(), QSet<QString>({"notesymbol(5)", "FlatSymbol(5)"}));

            f.module.SelectedSymbol = 28;
            doubleClick(f, Qt::LeftButton, cellCentre(14, 1));
            QCOMPARE(keyRows(f.module, 28), Rows({7, 14, 21, 26}));
            int signs = 0;
            for (const Printed& p : printed(f.surface()))
                signs += p.text == QLatin1String("#");
            // The picture holds the sign once, as the grid does. (It used to count two: the sign drawn
            // by the press and again by a redraw over it.)
            QCOMPARE(signs, 1);
        }
    }

    // Rows lie about five pixels apart, inside the double-click distance: the second press of a chord
    // entered quickly reaches the picture as a double click, and is a press of its own.
    void quickSecondPressOnANeighbouringRow_data() {
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("secondRow");
        QTest::newRow("row below") << 1.0 << 17;
        QTest::newRow("row above") << 1.0 << 15;
    }
    void quickSecondPressOnANeighbouringRow() {
        QFETCH(double, scale);
        QFETCH(int, secondRow);
        EditorFixture f(scale);
        f.press(Qt::LeftButton, cellCentre(16, 10));
        const QPointF second = cellCentre(secondRow, 10);
        QVERIFY((f.picturePixels(second) - f.picturePixels(cellCentre(16, 10))).manhattanLength() <=
                QGuiApplication::styleHints()->mouseDoubleClickDistance());
        doubleClickAt(f, Qt::LeftButton, second);
        QCOMPARE(f.module.PageGrid.code(16, 10), 5);
        QCOMPARE(f.module.PageGrid.code(secondRow, 10), 5);
        QCOMPARE(label(f, "Label8"), QString::number(secondRow));
        int heads = 0;
        for (const Printed& p : printed(f.surface()))
            heads += p.text == QLatin1String("q");
        QCOMPARE(heads, 2);
    }

    void pickUpEmpty() {
        for (double scale : kScales) {
            EditorFixture f(scale);
            f.module.PageGrid.set(16, 10, 5);
            f.move(cellCentre(16, 10)); // the last symbol under the cursor is this crotchet
            f.press(Qt::RightButton, cellCentre(40, 20));
            QCOMPARE(f.module.SelectedSymbol, 0.0);
            QCOMPARE(f.module.SavedSymbol, 0.0);
            QCOMPARE(f.module.SymbolUnderCursor, 0.0);
            QCOMPARE(f.redLabels(), QSet<QString>());
            QCOMPARE(f.module.PageGrid.code(16, 10), 5);

            // With nothing chosen a left press empties the cell.
            f.press(Qt::LeftButton, cellCentre(16, 10));
            QCOMPARE(f.module.PageGrid.code(16, 10), 0);
        }
    }

    void pickUpInLabelColumn() {
        EditorFixture f;
        f.module.SelectedSymbol = 29;
        f.press(Qt::LeftButton, QPointF(450, cellCentre(14, 1).y()));
        const int ops = f.surface().ops().size();
        f.press(Qt::RightButton, QPointF(100, cellCentre(14, 0).y()));
        QCOMPARE(keyRows(f.module, 29), Rows({7, 14, 21, 26}));
        QCOMPARE(f.module.PageGrid.label(14), QString("B1 "));
        QCOMPARE(f.module.SelectedSymbol, 29.0);
        QCOMPARE(f.surface().ops().size(), ops);
    }

    void pickUpKeySign_data() {
        QTest::addColumn<int>("chosen"); // what is chosen when the right button is pressed
        QTest::addColumn<int>("row");
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("answer"); // Dialogs::Answer to the unsaved-changes question
        QTest::newRow("key sign chosen, no save") << 29 << 14 << 300.0 << int(Dialogs::Answer::No);
        QTest::newRow("note chosen, saved") << 5 << 14 << 570.0 << int(Dialogs::Answer::Yes);
        QTest::newRow("F in staff 3 down to row 98") << 5 << 77 << 570.0 << int(Dialogs::Answer::No);
    }
    void pickUpKeySign() {
        QFETCH(int, chosen);
        QFETCH(int, row);
        QFETCH(double, x);
        QFETCH(int, answer);
        for (double scale : kScales) {
            QTemporaryDir dir;
            EditorFixture f(scale);
            f.selectPage(dir.filePath("THEME01.TXT"));
            f.module.SelectedSymbol = 29;
            f.press(Qt::LeftButton, QPointF(450, cellCentre(row, 1).y()));
            const Rows placed = keyRows(f.module, 29);
            QCOMPARE(placed.size(), 4);
            f.module.SelectedSymbol = chosen;
            f.module.GridShown = true;
            f.dialogs.answers = {Dialogs::Answer(answer)};
            const int clears = f.surface().clearCount();

            f.press(Qt::RightButton, QPointF(x, cellCentre(row, 1).y()));
            QCOMPARE(keyRows(f.module, 29), Rows{});
            QCOMPARE(f.dialogs.shown.size(), 1);
            QCOMPARE(
                f.dialogs.shown[0].text,
                QString("Existing changes not saved -\r\r\n (You will lose those changes if you continue "
                        "without saving)\r\r\n Do you wish to save them now?"));
            QCOMPARE(f.dialogs.shown[0].icon, Dialogs::Icon::Exclamation);
            QCOMPARE(f.dialogs.shown[0].buttons, Dialogs::Buttons::YesNo);
            QCOMPARE(f.dialogs.beeps, 1);
            QVERIFY(f.surface().clearCount() > clears);
            QCOMPARE(f.module.GridShown, false);
            QCOMPARE(f.module.SelectedSymbol, 29.0);
            QCOMPARE(f.redLabels(), QSet<QString>{"notesymbol(29)"});

            // Drawn anew: the clefs are back, and the picked-up flat is the last glyph, in red,
            // where it was pressed.
            bool clef = false;
            for (const Printed& p : printed(f.surface()))
                clef |= p.text == "&" && p.at == QPointF(0, 775);
            QVERIFY(clef);
            const Printed last = printed(f.surface()).last();
            if (row == 14) {
                QCOMPARE(last.text, QString("b"));
                QCOMPARE(last.at, QPointF(400, 509));
                QCOMPARE(last.colour, kRed);
            }

            const bool saved = answer == int(Dialogs::Answer::Yes);
            QCOMPARE(QFile::exists(dir.filePath("THEME01.TXT")), saved);
            if (saved) {
                PageGrid back;
                PageFile::read(dir.filePath("THEME01.TXT"), back);
                for (int r : placed)
                    QCOMPARE(back.code(r, 1), 0);
            }
        }
    }

    void redo() {
        EditorFixture f;
        f.module.PageGrid.set(16, 10, 5);
        f.screen->RedrawNotes();
        f.press(Qt::RightButton, cellCentre(16, 10));
        f.module.PageGrid.set(30, 12, 6);
        f.screen->onDoGridClicked();
        QCOMPARE(f.module.GridShown, true);
        f.module.SavedSymbol = 0;
        const int clears = f.surface().clearCount();

        QTest::mouseClick(control<QPushButton>(f.screen, "RefreshIt"), Qt::LeftButton);
        QCOMPARE(f.surface().clearCount(), clears);
        QCOMPARE(f.module.GridShown, false);
        QVERIFY(control<Picture1>(f.screen, "Picture1")->Line6[1].visible);
        QCOMPARE(f.module.SavedSymbol, 5.0);
        // The clefs and the page are drawn again, and the picture then holds nothing else: the red
        // copy of the picked-up crotchet is gone. (This used to check that the red copy stayed, which
        // was the fault: Redo did not bring the picture back to the grid.)
        QStringList drawn;
        for (const Printed& p : printed(f.surface())) {
            drawn << p.text;
            QCOMPARE(p.colour, QColor(Qt::black));
        }
        QCOMPARE(drawn, QStringList({"&", "&", "?", "?", "w"}));
    }

    void hover() {
        for (double scale : kScales) {
            EditorFixture f(scale);
            f.module.PageGrid.set(15, 10, 69);
            f.move(cellCentre(15, 10));
            QCOMPARE(control<PaletteLabel>(f.screen, "notesymbol", 101)->text(), QString("A1"));
            QVERIFY(control<PaletteLabel>(f.screen, "NoteFreq")->isVisible());
            QCOMPARE(control<PaletteLabel>(f.screen, "NoteFreq")->text(), QString("466.164Hz"));
            QVERIFY(control<PaletteLabel>(f.screen, "notesymbol", 100)->isVisible());
            QCOMPARE(control<PaletteLabel>(f.screen, "notesymbol", 100)->text(), QString("#q"));
            QCOMPARE(f.module.SymbolUnderCursor, 69.0);

            f.move(cellCentre(15, 11));
            QCOMPARE(control<PaletteLabel>(f.screen, "notesymbol", 101)->text(), QString("A1"));
            QVERIFY(!control<PaletteLabel>(f.screen, "NoteFreq")->isVisible());
            QVERIFY(!control<PaletteLabel>(f.screen, "notesymbol", 100)->isVisible());
            QCOMPARE(control<PaletteLabel>(f.screen, "notesymbol", 100)->text(), QString("#q"));
        }
    }
};

CANTORIX_TEST(TestMouseEditing)
#include "test_mouseediting.moc"
