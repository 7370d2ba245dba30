#pragma once

#include <QChar>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

// The music symbol font: the glyph characters of the symbol codes ("q", "#", "&", ...) drawn with the
// embedded SMuFL font. Sizes are given as the point sizes the windows ask for; at the base size of
// 20.25 points one em is four staff spaces of 147 twips. Each character is placed from the text
// position (the top left of its character cell) so that a note head printed at a row's text position
// stands on that row's line or space, clefs and repeat marks on their staff, rests inside it.
class MusicFont {
public:
    static constexpr double BasePointSize = 20.25;
    static constexpr double StaffSpaceTwips = 147;
    static constexpr double BaseEmTwips = 4 * StaffSpaceTwips;
    // A note glyph's baseline (its head's staff position) lies this far below its text position at the
    // base size: the text position of row r is 73.5 r - 520, its staff position 73.5 r + 40.
    static constexpr double NoteBaselineTwips = 560;

    // Makes the embedded font available; safe to call more than once. False if it cannot be loaded.
    // Its glyphs are drawn from their outlines: the font is not made one of the application's fonts.
    static bool ensureLoaded();

    // The SMuFL code point of a glyph character, 0 for a character with no music meaning.
    static char32_t codePoint(QChar c);
    static bool isMusic(QChar c) { return codePoint(c) != 0; }

    // Layout of one character printed at the text position, in twips relative to that position.
    static double emTwips(QChar c, double pointSize);
    static double baselineTwips(QChar c, double pointSize);
    static double advanceTwips(QChar c, double pointSize);
    // The inked area of a whole glyph text, relative to the text position, in twips.
    static QRectF inkRectTwips(const QString& glyphText, double pointSize);
    static double widthTwips(const QString& glyphText, double pointSize);

    // Paints a glyph text in the painter's pen colour, the text position at topLeftPx (pixels);
    // scale 1.0 is 15 twips to a pixel. Characters without a music meaning use the window font.
    static void drawText(QPainter& painter, QPointF topLeftPx, const QString& glyphText, double pointSize,
                         double scale);
};
