/*
 * Holds the list of the editor's keys and shows it as a two-column table in a dialog. rows is the
 * single source: window copies its texts into table items when it first builds the dialog, and
 * later calls return that same dialog. Showing it is left to the caller.
 */
#include "windows/keyhelp.h"

#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace KeyHelp {

const QList<Row>& rows() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The order here is the order on screen. Where a row names several keys, its
    // description takes them in the same order: of the seven digits, 2 is the demisemiquaver, 5
    // the crotchet and 8 the breve.
    static const QList<Row> table = {
        {"Left, Right", "the cursor one column left or right (music columns 2 to 37)"},
        {"Up, Down", "the cursor one row up or down, within its staff"},
        {"Tab, Shift+Tab", "the same place on the next or the previous staff (from staff 3 round to staff 0)"},
        {"Home, End", "the first or the last music column"},
        {"2 3 4 5 6 7 8", "demisemiquaver, semiquaver, quaver, crotchet, minim, semibreve, breve; a sharp, "
                          "flat or natural asked for is kept"},
        {".", "the dot on or off"},
        {"+ - =", "sharp, flat, natural for the next note; the same key again takes it off"},
        {"A to G", "the chosen note on the row of that letter nearest the cursor in its staff; the cursor "
                   "goes to that row and one column right (with a rest, bar line or key sign chosen in the "
                   "palette, the last note chosen)"},
        {"Shift+A to Shift+G", "the same, added to the cursor's column as a chord note: the cursor stays in "
                               "the column (Shift+C, Shift+E, G types the chord C E G)"},
        {"R", "a rest on the cursor's staff, then one column right"},
        {"|", "a bar line on the cursor's staff, then one column right"},
        {"Delete, Backspace", "erase the cell under the cursor (or the selected columns)"},
        {"Alt+Up, Alt+Down", "the note under the cursor one row up or down"},
        {"Ctrl+Up, Ctrl+Down", "the note under the cursor one octave (seven rows) up or down"},
        {"Shift+Left, Shift+Right, Shift+Home, Shift+End, Shift+click",
         "select columns of the cursor's staff, from where the cursor was"},
        {"Ctrl+A", "select every music column of the four staves"},
        {"Ctrl+C, Ctrl+X, Ctrl+V", "copy, cut, paste the selection through the system clipboard, as text; the "
                                   "paste's first column goes to the cursor"},
        {"Insert", "an empty column at the cursor on its staff, the columns after it one to the right"},
        {"Ctrl+Insert", "the same on all four staves"},
        {"Ctrl+Delete", "the cursor's column taken out of its staff, the columns after it one to the left"},
        {"Ctrl+Shift+Delete", "the same on all four staves"},
        {"Ctrl+Shift+Up, Ctrl+Shift+Down", "the selected notes (or the note under the cursor) one semitone up "
                                           "or down"},
        {"Ctrl+Alt+Up, Ctrl+Alt+Down", "the same by an octave"},
        {"Ctrl+Z", "undo the last edit"},
        {"Ctrl+Shift+Z, Ctrl+Y", "redo it"},
        {"Space, Shift+Space", "play the page as it stands, from its first column or from the cursor's"},
        {"Escape", "stop playing"},
        {"Ctrl+S", "save the page (Save It)"},
        {"Ctrl+Q", "quit, after the question about unsaved changes"},
    };
    return table;
}

QWidget* window(QWidget* editor) {
    // The object name is what finds the dialog again, so it must match the name set below; with a
    // different one, each call would add another dialog to the editor.
    if (auto* made = editor->findChild<QDialog*>(QStringLiteral("KeysHelp"))) return made;
    // As a child of the editor the dialog is deleted with it, and closing the dialog merely hides
    // it, ready for the next call.
    auto* dialog = new QDialog(editor);
    dialog->setObjectName(QStringLiteral("KeysHelp"));
    dialog->setWindowTitle(QStringLiteral("Keys - PIC Cantorix"));
    auto* layout = new QVBoxLayout(dialog);
    auto* intro = new QLabel(QStringLiteral("The staff editor's keys. A cell cursor, outlined in purple, shows "
                                            "where typing goes; a click moves it. Every key that changes the "
                                            "page can be undone."),
                             dialog);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    // The row count is fixed up front because setItem fills existing cells and adds no rows.
    auto* table = new QTableWidget(int(rows().size()), 2, dialog);
    table->setObjectName(QStringLiteral("KeysTable"));
    table->setHorizontalHeaderLabels({QStringLiteral("Keys"), QStringLiteral("What they do")});
    // Hidden, the vertical header still governs the row heights, so the resize mode set on it
    // takes effect.
    table->verticalHeader()->hide();
    // Rows as tall as their wrapped text, at whatever width the window is given.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The three settings make the table something to read only: no cell can be edited or selected,
    // and the table does not take the keyboard focus.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    table->setWordWrap(true);
    for (int i = 0; i < rows().size(); ++i) {
        // The table takes ownership of the items.
        table->setItem(i, 0, new QTableWidgetItem(rows()[i].keys));
        table->setItem(i, 1, new QTableWidgetItem(rows()[i].does));
    }
    // The keys keep a fixed width and the descriptions take what is left, so widening the window
    // gives the longer texts more room.
    table->setColumnWidth(0, 230);
    table->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table);
    dialog->resize(820, 720);
    return dialog;
}

} // namespace KeyHelp
