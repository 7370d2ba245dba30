// The staff editor's keys, all in one table: the cell cursor, the note values and accidentals, the
// letters, whole columns, the clipboard, transposing, undo and redo with their two buttons, and
// playing the page and stopping it.
#include "windows/drawscreen.h"

#include "picture/pagepicture.h"
#include "score/cantorixmodule.h"
#include "score/gridedit.h"
#include "score/keyboardediting.h"
#include "score/pagedocument.h"
#include "score/pageedits.h"
#include "windows/staffediting.h"
#include "windows/symbolpalette.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

// Passes what KeyboardEditing reports on to the window: a choice to the symbol palette, a cursor
// change to showCursor, a placed note out as the window's own signal. It holds only a reference,
// so the window must outlive it.
class EditorKeyboardView : public KeyboardView {
public:
    explicit EditorKeyboardView(DrawScreen& editor) : m_editor(editor) {}
    void showChoice(int code) override { m_editor.editing->palette().ShowSelection(code); }
    // The flag becomes showCursor's pitch argument, so the palette is refreshed only for changes
    // reported with true.
    void cursorChanged(bool byKeys) override { m_editor.showCursor(byKeys); }
    void notePlaced(int row, int column) override { emit m_editor.notePlaced(row, column); }

private:
    DrawScreen& m_editor;
};

namespace {

// Wording for the tooltips only. The working shortcuts are in the table in buildKeys, so a changed
// key has to be changed in both places.
const QString kUndoKeys = QStringLiteral("Ctrl+Z");
const QString kRedoKeys = QStringLiteral("Ctrl+Shift+Z or Ctrl+Y");

// A bent arrow, pointing left for undo and right for redo, drawn so that it does not look like the
// "Redo" caption of the redraw button.
QIcon historyArrow(bool forward) {
    // The same 14 by 12 that buildKeys sets as the buttons' icon size, so the drawing needs no
    // scaling there.
    QPixmap pixmap(14, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    if (forward) {
        // Mirrors the left-pointing drawing by mapping x to 14 - x: the tip at 0.5 lands at 13.5.
        // The translation has to come first; with the two calls swapped the arrow would fall
        // outside the pixmap.
        painter.translate(14, 0);
        painter.scale(-1, 1);
    }
    QPainterPath bend;
    bend.moveTo(4, 4);
    bend.lineTo(8, 4);
    bend.cubicTo(12.5, 4, 12.5, 11, 8, 11);
    bend.lineTo(6, 11);
    painter.setPen(QPen(Qt::black, 1.6));
    painter.drawPath(bend);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // The head's base at x = 5 overlaps the shaft, which starts at x = 4, so no gap shows between
    // them. The pen is off by now, so the head keeps its exact size.
    painter.drawPolygon(QPolygonF{{0.5, 4}, {5, 0.5}, {5, 7.5}});
    return QIcon(pixmap);
}

// One row of the key table. The text names the action and is also how buildKeys recognises the
// undo and redo rows; the keys are alternatives that all trigger the same run.
struct KeyEntry {
    QString text;
    QList<QKeySequence> keys;
    std::function<void()> run;
};

// Takes a bare key as well as modifiers joined to a key, since Qt converts both to
// QKeyCombination.
QKeySequence key(QKeyCombination combination) {
    return QKeySequence(combination);
}

} // namespace

// Creates the keyboard editing, one action for each table row, and the two history buttons, then
// ties them to the undo stack. Meant to run once: a second run would add every action again, and
// Qt does not trigger an action whose shortcut is ambiguous.
void DrawScreen::buildKeys() {
    // The view comes first because KeyboardEditing is given a reference to it.
    m_keyView = std::make_unique<EditorKeyboardView>(*this);
    m_keys = std::make_unique<KeyboardEditing>(m_module, m_document->edits(), *m_keyView);
    // The table's lambdas keep referring to this object after the function returns, so m_keys must
    // not be replaced while the actions exist.
    KeyboardEditing& k = *m_keys;
    using Move = KeyboardEditing::Move;
    using Family = SymbolCodes::Family;
    const auto ctrl = Qt::ControlModifier;
    const auto shift = Qt::ShiftModifier;
    const auto alt = Qt::AltModifier;

    // Rows are counted downwards but transposing upwards: "note up a row" passes -1 and "transpose
    // up a semitone" passes 1. An octave is 7 rows, one for each letter name, so "note up an
    // octave" passes -7.
    QList<KeyEntry> table = {
        {QStringLiteral("cursor left"), {key(Qt::Key_Left)}, [&k] { k.move(Move::Left); }},
        {QStringLiteral("cursor right"), {key(Qt::Key_Right)}, [&k] { k.move(Move::Right); }},
        {QStringLiteral("cursor up"), {key(Qt::Key_Up)}, [&k] { k.move(Move::Up); }},
        {QStringLiteral("cursor down"), {key(Qt::Key_Down)}, [&k] { k.move(Move::Down); }},
        // Shift+Tab arrives as Backtab; the shortcut map tries it as Shift+Tab.
        {QStringLiteral("next staff"), {key(Qt::Key_Tab)}, [&k] { k.move(Move::NextStaff); }},
        {QStringLiteral("previous staff"), {key(shift | Qt::Key_Tab)}, [&k] { k.move(Move::PreviousStaff); }},
        {QStringLiteral("first music column"), {key(Qt::Key_Home)}, [&k] { k.move(Move::Home); }},
        {QStringLiteral("last music column"), {key(Qt::Key_End)}, [&k] { k.move(Move::End); }},
        {QStringLiteral("select left"), {key(shift | Qt::Key_Left)}, [&k] { k.extendSelection(Move::Left); }},
        {QStringLiteral("select right"),
         {key(shift | Qt::Key_Right)},
         [&k] { k.extendSelection(Move::Right); }},
        {QStringLiteral("select to the first column"),
         {key(shift | Qt::Key_Home)},
         [&k] { k.extendSelection(Move::Home); }},
        {QStringLiteral("select to the last column"),
         {key(shift | Qt::Key_End)},
         [&k] { k.extendSelection(Move::End); }},
        {QStringLiteral("select all"), {key(ctrl | Qt::Key_A)}, [&k] { k.selectAll(); }},
        {QStringLiteral("dot"), {key(Qt::Key_Period)}, [&k] { k.toggleDot(); }},
        // Shifted signs are matched by the sign itself: "+" is Shift+= on many layouts.
        {QStringLiteral("sharp"), {key(Qt::Key_Plus)}, [&k] { k.chooseAccidental(Family::Sharp); }},
        {QStringLiteral("flat"), {key(Qt::Key_Minus)}, [&k] { k.chooseAccidental(Family::Flat); }},
        {QStringLiteral("natural"), {key(Qt::Key_Equal)}, [&k] { k.chooseAccidental(Family::Natural); }},
        {QStringLiteral("rest"), {key(Qt::Key_R)}, [&k] { k.placeRest(); }},
        {QStringLiteral("bar line"), {key(Qt::Key_Bar)}, [&k] { k.placeBarLine(); }},
        {QStringLiteral("erase"), {key(Qt::Key_Delete), key(Qt::Key_Backspace)}, [&k] { k.erase(); }},
        {QStringLiteral("note up a row"), {key(alt | Qt::Key_Up)}, [&k] { k.moveNote(-1); }},
        {QStringLiteral("note down a row"), {key(alt | Qt::Key_Down)}, [&k] { k.moveNote(1); }},
        {QStringLiteral("note up an octave"), {key(ctrl | Qt::Key_Up)}, [&k] { k.moveNote(-7); }},
        {QStringLiteral("note down an octave"), {key(ctrl | Qt::Key_Down)}, [&k] { k.moveNote(7); }},
        {QStringLiteral("insert a column"), {key(Qt::Key_Insert)}, [&k] { k.insertColumn(false); }},
        {QStringLiteral("insert a column on all staves"),
         {key(ctrl | Qt::Key_Insert)},
         [&k] { k.insertColumn(true); }},
        {QStringLiteral("delete a column"), {key(ctrl | Qt::Key_Delete)}, [&k] { k.removeColumn(false); }},
        {QStringLiteral("delete a column on all staves"),
         {key(ctrl | shift | Qt::Key_Delete)},
         [&k] { k.removeColumn(true); }},
        {QStringLiteral("copy"),
         {key(ctrl | Qt::Key_C)},
         [&k] {
             // An empty result leaves the clipboard alone, so text copied earlier can still be
             // pasted.
             const QString text = k.copy();
             if (!text.isEmpty()) QGuiApplication::clipboard()->setText(text);
         }},
        {QStringLiteral("cut"),
         {key(ctrl | Qt::Key_X)},
         [&k] {
             // The same rule as for copy: the clipboard is replaced only when there is text to put
             // there.
             const QString text = k.cut();
             if (!text.isEmpty()) QGuiApplication::clipboard()->setText(text);
         }},
        {QStringLiteral("paste"),
         {key(ctrl | Qt::Key_V)},
         [&k] { k.paste(QGuiApplication::clipboard()->text()); }},
        {QStringLiteral("transpose up a semitone"),
         {key(ctrl | shift | Qt::Key_Up)},
         [&k] { k.transpose(1); }},
        {QStringLiteral("transpose down a semitone"),
         {key(ctrl | shift | Qt::Key_Down)},
         [&k] { k.transpose(-1); }},
        {QStringLiteral("transpose up an octave"),
         {key(ctrl | alt | Qt::Key_Up)},
         [&k] { k.transposeOctave(1); }},
        {QStringLiteral("transpose down an octave"),
         {key(ctrl | alt | Qt::Key_Down)},
         [&k] { k.transposeOctave(-1); }},
        {QStringLiteral("undo"), {key(ctrl | Qt::Key_Z)}, [this] { undo(); }},
        {QStringLiteral("redo"), {key(ctrl | shift | Qt::Key_Z), key(ctrl | Qt::Key_Y)}, [this] { redo(); }},
        {QStringLiteral("play the page"), {key(Qt::Key_Space)}, [this] { emit playWanted(false); }},
        {QStringLiteral("play from the cursor"),
         {key(shift | Qt::Key_Space)},
         [this] { emit playWanted(true); }},
        {QStringLiteral("stop playing"), {key(Qt::Key_Escape)}, [this] { emit stopWanted(); }},
    };
    // Ordered from short to long and indexed by digit - 2, so 2 is the demisemiquaver, 5 the
    // crotchet (index 3) and 8 the breve (index 6). The loop's limits must match the array's
    // length.
    static const char* const kValues[] = {"demisemiquaver", "semiquaver", "quaver", "crotchet",
                                          "minim",          "semibreve",  "breve"};
    // The digit is captured by value, because the loop variable is gone by the time the key is
    // pressed.
    for (int digit = 2; digit <= 8; ++digit)
        table.append({QLatin1String(kValues[digit - 2]), {key(Qt::Key(Qt::Key_0 + digit))}, [&k, digit] {
                          k.chooseValue(digit);
                      }});
    // Each letter gets two rows: C alone calls placeLetter with false, Shift+C with true for a
    // chord note. Ctrl+C and Ctrl+A are different sequences, so copy and select all do not clash
    // with these.
    for (char letter = 'A'; letter <= 'G'; ++letter) {
        const QChar l = QLatin1Char(letter);
        const auto code = Qt::Key(Qt::Key_A + (letter - 'A'));
        table.append({QStringLiteral("note %1").arg(l), {key(code)}, [&k, l] { k.placeLetter(l, false); }});
        table.append({QStringLiteral("chord note %1").arg(l), {key(shift | code)}, [&k, l] {
                          k.placeLetter(l, true);
                      }});
    }

    for (const KeyEntry& entry : std::as_const(table)) {
        auto* action = new QAction(entry.text, this);
        action->setShortcuts(entry.keys);
        // Works whichever child of the window has the focus, so the staves need not be clicked
        // first.
        action->setShortcutContext(Qt::WindowShortcut);
        // The connection stores its own copy of the function, so it outlives the local table.
        connect(action, &QAction::triggered, this, entry.run);
        addAction(action);
        m_keyActions.append(action);
        // Found by exact text: if the table row is renamed without this line, undoAction is not
        // set here. The same holds for redo below.
        if (entry.text == QLatin1String("undo")) undoAction = action;
        if (entry.text == QLatin1String("redo")) redoAction = action;
    }

    // Both buttons must exist before followHistory first runs at the end of this function, since
    // it uses them without a check.
    UndoEdit = new QPushButton(this);
    UndoEdit->setObjectName(QStringLiteral("UndoEdit"));
    UndoEdit->setIcon(historyArrow(false));
    RedoEdit = new QPushButton(this);
    RedoEdit->setObjectName(QStringLiteral("RedoEdit"));
    RedoEdit->setIcon(historyArrow(true));
    for (QPushButton* b : {UndoEdit, RedoEdit}) {
        // The keys stay with the staves when a button is clicked.
        b->setFocusPolicy(Qt::NoFocus);
        b->setIconSize(QSize(14, 12));
    }
    // At the right of the row-number line, under Redo and Clear.
    placeControl(UndoEdit, QRect(11040, 960, 420, 240));
    placeControl(RedoEdit, QRect(11460, 960, 420, 240));
    // A click on either triggers the key's action, as its menu entry does (buildMenus).

    QUndoStack& stack = m_document->edits().stack();
    // Both signals are needed: indexChanged covers new edits, undo and redo, while marking the
    // current position clean changes the clean state without moving the index.
    connect(&stack, &QUndoStack::indexChanged, this, &DrawScreen::followHistory);
    connect(&stack, &QUndoStack::cleanChanged, this, &DrawScreen::followHistory);
    connect(&m_document->edits(), &PageEdits::historyStarted, this, [this] {
        // A page of its own: whether it shows "Saved" is for the step that started it to say.
        m_savedAtClean = false;
        // The keyboard editing is told of the new page before the buttons and title are brought up
        // to date.
        m_keys->pageChanged();
        followHistory();
    });
    // No signal has arrived yet, so the buttons' first state and tooltips are set by hand.
    followHistory();
}

// Brings buttons, tooltips, labels and title mark into line with the undo stack. It reads
// everything afresh from the stack, so calling it twice for one change does no harm.
void DrawScreen::followHistory() {
    const QUndoStack& stack = m_document->edits().stack();
    // Gives "Undo (Ctrl+Z): nothing to undo" when there is nothing, otherwise "Undo: X (Ctrl+Z)"
    // for an edit named X. The single arg call fills all places at once, so a percent sign in an
    // edit's name is not taken for a placeholder.
    const auto tip = [](const QString& what, const QString& keys, bool can, const QString& edit) {
        if (!can) return QStringLiteral("%1 (%2): nothing to %3").arg(what, keys, what.toLower());
        return QStringLiteral("%1: %2 (%3)").arg(what, edit, keys);
    };
    UndoEdit->setEnabled(stack.canUndo());
    UndoEdit->setToolTip(tip(QStringLiteral("Undo"), kUndoKeys, stack.canUndo(), stack.undoText()));
    RedoEdit->setEnabled(stack.canRedo());
    RedoEdit->setToolTip(tip(QStringLiteral("Redo"), kRedoKeys, stack.canRedo(), stack.redoText()));
    // The page is no longer as saved.
    if (!stack.isClean()) {
        // Only hiding happens here; a return to the clean state does not show the labels again.
        // That is left to showSavedAgain.
        Label2->hide();
        Label7->hide();
    }
    // Qt prints a warning when a window is marked modified and its title has no "[*]" placeholder.
    if (windowTitle().contains(QLatin1String("[*]"))) setWindowModified(!stack.isClean());
}

namespace {
// Edits of a cell or two, after which typing goes on where the edit was.
bool followsCursor(const GridEdit* edit) {
    // Null stands for a command that is not a GridEdit. Ruling out an empty change list here is
    // what lets undo and redo take first() and last() unchecked.
    if (!edit || edit->changes().isEmpty()) return false;
    switch (edit->kind()) {
    case GridEdit::Kind::Place:
    case GridEdit::Kind::Erase:
    case GridEdit::Kind::PickUp:
    case GridEdit::Kind::MoveNote:
        return true;
    default:
        return false;
    }
}
} // namespace

// Has to run after the stack has moved, since it asks for the state reached. Hiding a label keeps
// its text, so the text test stops any other message from reappearing.
void DrawScreen::showSavedAgain() {
    // Undone or redone back to the page as saved, it is again, and "Saved" shows as it did.
    if (!m_document->isModified() && m_savedAtClean && Label2->text() == QLatin1String("Saved"))
        Label2->show();
}

void DrawScreen::undo() {
    QUndoStack& stack = m_document->edits().stack();
    if (!stack.canUndo()) return;
    // Fetched before undoing, because undoing moves the index: at index 3 the command to undo is
    // number 2, and afterwards the index is 2.
    const auto* edit = dynamic_cast<const GridEdit*>(stack.command(stack.index() - 1));
    stack.undo();
    showSavedAgain();
    // Undo goes to the first changed cell, where redo falls back on the last.
    if (followsCursor(edit)) m_keys->goTo(edit->changes().first().row, edit->changes().first().column);
    // Clear emptied the picture, clefs and all: the page comes back whole.
    if (edit && edit->kind() == GridEdit::Kind::Clear) redrawPage();
}

void DrawScreen::redo() {
    QUndoStack& stack = m_document->edits().stack();
    if (!stack.canRedo()) return;
    // The index itself names the next command to redo: at index 3 that is command 3, with no
    // subtraction as in undo.
    const auto* edit = dynamic_cast<const GridEdit*>(stack.command(stack.index()));
    stack.redo();
    showSavedAgain();
    // A cursor position recorded with the edit wins, whatever the edit's kind; the last changed
    // cell serves only for the kinds followsCursor accepts.
    if (edit && edit->cursorAfter())
        m_keys->goTo(edit->cursorAfter()->row, edit->cursorAfter()->column);
    else if (followsCursor(edit))
        m_keys->goTo(edit->changes().last().row, edit->changes().last().column);
}

// Draws the outline and selection from the cursor held by m_keys, which must therefore exist. The
// palette is touched only when pitch is true.
void DrawScreen::showCursor(bool pitch) {
    const EditCursor& cursor = m_keys->cursor();
    Picture1->setCursorOutline(PagePicture::cursorOutline(cursor.row(), cursor.column()));
    QList<QRectF> shade;
    // Both ends count: a selection from staff 1 to staff 2 gives two shades, each over the same
    // columns.
    if (const auto& selection = cursor.selection())
        for (int s = selection->firstStaff; s <= selection->lastStaff; ++s)
            shade.append(PagePicture::selectionShade(s, selection->firstColumn, selection->lastColumn));
    // Passed on even when empty, so that the picture also hears when there is no selection.
    Picture1->setSelectionShade(shade);
    if (pitch) editing->palette().showHover(m_keys->cursorView());
}
