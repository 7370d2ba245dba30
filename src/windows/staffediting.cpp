#include "windows/staffediting.h"

#include "windows/formkit.h"

#include "picture/pagepicture.h"
#include "score/cantorixmodule.h"
#include "score/keyboardediting.h"
#include "score/pitchdisplay.h"
#include "score/staffgeometry.h"
#include "windows/controlplacer.h"
#include "windows/notesymbols.h"
#include "windows/picture1.h"
#include "windows/symbolpalette.h"

#include <QLabel>
#include <QPushButton>

namespace {
QLabel* rowLabel(ControlPlacer& window, const char* name, QRect twips, bool bold) {
    QLabel* l = FormKit::label(window.host(), QString::fromLatin1(name), QString(),
                               FormKit::windowFont(8.25, bold), QColor(), Qt::AlignLeft | Qt::AlignVCenter);
    window.placeControl(l, twips);
    return l;
}
} // namespace

StaffEditing::StaffEditing(CantorixModule& module, Window window)
    : QObject(window.placer.host()), m_module(module), m_window(std::move(window)) {
    ControlPlacer& placer = m_window.placer;
    m_palette = new SymbolPalette(module, placer);

    Label4 = rowLabel(placer, "Label4", QRect(5760, 8400, 495, 375), false);
    Label4->hide();
    Label8 = rowLabel(placer, "Label8", QRect(10320, 960, 1575, 255), true);
    Label9 = rowLabel(placer, "Label9", QRect(8880, 960, 1335, 255), false);

    RefreshIt = FormKit::button(placer.host(), QStringLiteral("RefreshIt"), QStringLiteral("Redo"),
                                QColor(255, 255, 0), FormKit::Look::Filled, 8.25);
    RefreshIt->setToolTip(QStringLiteral("Redraw screen data"));
    placer.placeControl(RefreshIt, QRect(10800, 0, 615, 495));

    connect(RefreshIt, &QPushButton::clicked, this, &StaffEditing::onRefreshItClicked);
    connect(m_palette, &SymbolPalette::showFontsClicked, this, &StaffEditing::onShowFontsClicked);
    connect(&m_window.picture1, &Picture1::mousePressed, this, &StaffEditing::onPicture1MouseDown);
    connect(&m_window.picture1, &Picture1::mouseDoubleClicked, this, &StaffEditing::onPicture1DoubleClick);
    connect(&m_window.picture1, &Picture1::mouseMoved, this, &StaffEditing::onPicture1MouseMove);
    connect(&m_window.picture1, &Picture1::mouseShiftPressed, this, &StaffEditing::onPicture1ShiftPress);
}

void StaffEditing::onRefreshItClicked() {
    MouseEditing::redrawPage(m_module, *this);
}

void StaffEditing::onShowFontsClicked() {
    if (!noteSymbols) {
        noteSymbols = new NoteSymbols(m_window.placer.host());
        connect(noteSymbols, &NoteSymbols::closed, this, [this] { m_window.fontViewerClosed(); });
    }
    noteSymbols->show();
    noteSymbols->raise();
}

void StaffEditing::onPicture1MouseMove(double xTwips, double yTwips) {
    showHover(cellAt(xTwips, yTwips));
}

void StaffEditing::onPicture1MouseDown(int button, double xTwips, double yTwips) {
    press(button, xTwips, cellAt(xTwips, yTwips));
}

void StaffEditing::onPicture1ShiftPress(double xTwips, double yTwips) {
    const StaffGeometry::Cell cell = cellAt(xTwips, yTwips);
    m_window.shiftClicked(cell.row, cell.column);
}

void StaffEditing::onPicture1DoubleClick(int button, double xTwips, double yTwips) {
    // A double click on one cell is one press: a second right press there would find the cell the
    // first one emptied and drop the symbol it picked up. On any other cell, such as the next row of
    // a chord, it is the press it looks like.
    const StaffGeometry::Cell cell = cellAt(xTwips, yTwips);
    if (cell == m_pressed) return;
    press(button, xTwips, cell);
}

StaffGeometry::Cell StaffEditing::cellAt(double xTwips, double yTwips) const {
    return StaffGeometry::cellAt(xTwips, yTwips, m_module.RowHeight);
}

void StaffEditing::showHover(StaffGeometry::Cell cell) {
    m_palette->showHover(PitchDisplay::mouseMove(m_module, cell));
}

void StaffEditing::press(int button, double xTwips, StaffGeometry::Cell cell) {
    // The press works on the cell under the pointer; a press that no move led to (a window shown
    // under a still pointer) would otherwise act on the cell of an older move.
    if (cell.column != m_module.MouseColumn || cell.row != m_module.MouseRow) showHover(cell);
    m_pressed = cell;
    const MouseEditing::PressResult result =
        MouseEditing::press(m_module, m_window.edits, *this, button, xTwips, cell);
    // The keyboard goes on from the click: on the next column after a symbol placed, as typing does.
    m_window.clicked(result.row, result.column, result.placed);
    if (result.note) m_window.notePlaced(result.placedRow, result.column);
}

void StaffEditing::showNoteName(const QString& text) {
    m_palette->showNoteName(text);
}

void StaffEditing::showPressedRow(int row) {
    Label4->setText(QString::number(row));
    Label8->setText(QString::number(row));
}

void StaffEditing::showPlacedRow(int row) {
    Label9->setText(QString::number(row));
    m_window.pageChanged();
}

void StaffEditing::clearCommand() {
    m_window.clearPicture();
}

void StaffEditing::clearHighlights() {
    m_palette->clearHighlights();
}

void StaffEditing::showSelection(int code) {
    m_palette->ShowSelection(code);
}

void StaffEditing::redrawNotes() {
    m_window.redrawNotes();
}

void StaffEditing::redrawPage() {
    m_window.redrawPage();
}

void StaffEditing::showPickedUp(int code, int row, int column) {
    m_window.picture.showPickedUp(code, row, column);
}
