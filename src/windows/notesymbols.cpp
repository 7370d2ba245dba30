/*
 * Draws a fixed table of music font characters as a grid, each cell pairing the glyph with its key
 * and name. The table alone sets the number of rows: sizeHint derives the window's height from it
 * and paintEvent walks it in the same order, so a new entry needs no other change here. Closing
 * only hides the window and emits closed.
 */
#include "windows/notesymbols.h"

#include "picture/musicfont.h"

#include <QCloseEvent>
#include <QPainter>

namespace {
constexpr int kColumns = 3;
constexpr int kCellWidth = 240; // pixels
constexpr int kCellHeight = 96;
constexpr int kGlyphBox = 72;
constexpr double kGlyphPoints = 20.25;
constexpr int kTitleHeight = 36;
} // namespace

const QList<NoteSymbols::Entry>& NoteSymbols::entries() {
    static const QList<Entry> list = {
        {u'&', "G clef"},       {u'?', "F clef"},     {u'W', "breve"},
        {u'w', "semibreve"},    {u'h', "minim"},      {u'q', "crotchet"},
        {u'e', "quaver"},       {u'y', "semiquaver"}, {u'r', "demisemiquaver"},
        {u'#', "sharp"},        {u'b', "flat"},       {u'n', "natural"},
        {u']', "start repeat"}, {u'}', "end repeat"}, {u'g', "rest"},
        {u'l', "bar line"},     {u'.', "dot"},
    };
    return list;
}

NoteSymbols::NoteSymbols(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("NoteSymbols"));
    setWindowTitle(QStringLiteral("Music Font Characters"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    // The font is loaded before the first paint, which both measures and draws with it.
    MusicFont::ensureLoaded();
    resize(sizeHint());
}

QSize NoteSymbols::sizeHint() const {
    // Rounds up so that a part-filled last row gets its height: 17 entries in 3 columns make (17 +
    // 2) / 3 = 6 rows, and the window 720 by 36 + 6 * 96 = 612 pixels.
    const int rows = (static_cast<int>(entries().size()) + kColumns - 1) / kColumns;
    return QSize(kColumns * kCellWidth, kTitleHeight + rows * kCellHeight);
}

void NoteSymbols::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::black);
    QFont title = font();
    title.setBold(true);
    painter.setFont(title);
    painter.drawText(QRect(8, 0, width() - 16, kTitleHeight), Qt::AlignVCenter | Qt::AlignLeft,
                     QStringLiteral("Key typed  -  symbol drawn"));

    const double scale = 1.0; // the glyphs at their size on the staves
    const double k = scale / 15;
    QFont text = font();
    for (int i = 0; i < entries().size(); ++i) {
        const Entry& e = entries()[i];
        // Cells fill row by row: entry 4 falls in column 1 of row 1, at x 240 and y 36 + 96 = 132.
        const QRect cell((i % kColumns) * kCellWidth, kTitleHeight + (i / kColumns) * kCellHeight, kCellWidth,
                         kCellHeight);
        painter.setPen(QColor(192, 192, 192));
        // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so this
        // keeps the frame inside the cell.
        painter.drawRect(cell.adjusted(0, 0, -1, -1));

        // The glyph, its ink centred in a box at the left of the cell.
        const QRect box(cell.x() + 8, cell.y() + (kCellHeight - kGlyphBox) / 2, kGlyphBox, kGlyphBox);
        painter.fillRect(box, QColor(0, 255, 255));
        const QString glyph(e.key);
        const QRectF ink = MusicFont::inkRectTwips(glyph, kGlyphPoints);
        // The ink is measured in twips from the text position, and k turns twips into pixels. Ink
        // starting at 60 twips and 240 wide has its middle at 180 twips, or 12 pixels, so the text
        // starts 12 pixels left of the box's centre.
        const QPointF topLeft(box.center().x() - (ink.x() + ink.width() / 2) * k,
                              box.center().y() - (ink.y() + ink.height() / 2) * k);
        painter.setPen(Qt::black);
        // The clip holds a large glyph to its box; without the restore it would also cut off the
        // key, the name and the cells that follow.
        painter.save();
        painter.setClipRect(box);
        MusicFont::drawText(painter, topLeft, glyph, kGlyphPoints, scale);
        painter.restore();

        painter.setFont(title);
        painter.drawText(QRect(box.right() + 12, cell.y() + 12, cell.width() - kGlyphBox - 28, 30),
                         Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Key  %1").arg(e.key));
        painter.setFont(text);
        painter.drawText(QRect(box.right() + 12, cell.y() + 46, cell.width() - kGlyphBox - 28, 30),
                         Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(e.name));
    }
}

void NoteSymbols::closeEvent(QCloseEvent* event) {
    // The window is kept for the next Font click.
    event->ignore();
    hide();
    emit closed();
}
