#include "picture/musicfont.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QResource>

#include <map>

static void initMusicFontResource() {
    Q_INIT_RESOURCE(musicfont);
}

namespace {

// Glyph paths are taken at this many units to the em and scaled down when painted.
constexpr double kUnitsPerEm = 1000;

struct Glyph {
    char32_t codePoint;
    // Where the glyph's baseline lies below the text position, in twips at the design size.
    double baseline;
    // The point size at which the glyph's em is four staff spaces. The rest is drawn at 36 points and
    // is then as tall as the other symbols are at 20.25.
    double designSize;
    // Shift of the glyph's origin from the text position, in twips at the design size, when it starts
    // the text. A note's head then centres on the ledger lines of its column (x - 60 to x + 180) and
    // the longer values leave room for the dot rectangles, which were laid out for narrower heads.
    // After an accidental the note follows at the pen position.
    double shiftX;
};

// Text position to baseline, worked out from the positions the drawing prints each symbol at:
// - note heads, accidentals and the dot: 560 (row r's text position 73.5 r - 520, its staff
//   position 73.5 r + 40);
// - G clef printed at the top line y of a treble staff: its origin sits on the G line, three spaces
//   lower (3 x 147 = 441);
// - F clef printed one space above a bass staff's top line plus 40: its origin sits on the F line,
//   one space below the top line (147 - 40 + 147 = 254);
// - repeat marks printed at 73.5 v + 40 for v = 9, 57, 81 (four spaces and a half above the bottom
//   line): the glyph stands on the bottom line, 661.5 lower;
// - the rest printed at 36 points at 73.5 v + 40 for v = 3, 51, 75: its origin is the middle line,
//   11 rows lower (808.5);
// - the bar line glyph (palette only) stands like the repeat marks.
const std::map<char16_t, Glyph>& glyphs() {
    static const std::map<char16_t, Glyph> table = {
        {u'&', {0xE050, 441, 20.25, 0}},    {u'?', {0xE062, 254, 20.25, 0}},
        {u'W', {0xE1D0, 560, 20.25, -130}}, {u'w', {0xE1D2, 560, 20.25, -90}},
        {u'h', {0xE1D3, 560, 20.25, -60}},  {u'q', {0xE1D5, 560, 20.25, -25}},
        {u'e', {0xE1D7, 560, 20.25, -25}},  {u'y', {0xE1D9, 560, 20.25, -25}},
        {u'r', {0xE1DB, 560, 20.25, -25}},  {u'#', {0xE262, 560, 20.25, 0}},
        {u'b', {0xE260, 560, 20.25, 0}},    {u'n', {0xE261, 560, 20.25, 0}},
        {u']', {0xE040, 661.5, 20.25, 0}},  {u'}', {0xE041, 661.5, 20.25, 0}},
        {u'g', {0xE4E5, 808.5, 36, 0}},     {u'l', {0xE030, 661.5, 20.25, 0}},
        {u'.', {0xE1E7, 560, 20.25, 0}},
    };
    return table;
}

const Glyph* glyphOf(QChar c) {
    const auto& t = glyphs();
    const auto it = t.find(c.unicode());
    return it == t.end() ? nullptr : &it->second;
}

double shiftOf(const Glyph& g, bool first, double pointSize) {
    return first ? g.shiftX * pointSize / g.designSize : 0;
}

struct FontCache {
    bool loaded = false;
    QRawFont raw;
    std::map<char32_t, std::pair<QPainterPath, double>> paths; // outline and advance, in units
};

FontCache& cache() {
    static FontCache c;
    return c;
}

const std::pair<QPainterPath, double>& outline(char32_t cp) {
    FontCache& c = cache();
    auto it = c.paths.find(cp);
    if (it != c.paths.end()) return it->second;
    std::pair<QPainterPath, double> entry;
    if (c.raw.isValid()) {
        const QString s = QString::fromUcs4(&cp, 1);
        const QList<quint32> idx = c.raw.glyphIndexesForString(s);
        if (!idx.isEmpty()) {
            entry.first = c.raw.pathForGlyph(idx.first());
            const QList<QPointF> adv = c.raw.advancesForGlyphIndexes(idx, QRawFont::UseDesignMetrics);
            entry.second = adv.isEmpty() ? 0 : adv.first().x();
        }
    }
    return c.paths.emplace(cp, std::move(entry)).first->second;
}

// The window font at a size in twips (one point is 20 twips).
QFont windowFont(double pointSize) {
    QFont f = QGuiApplication::font();
    f.setPixelSize(std::max(1, static_cast<int>(pointSize * 20 + 0.5)));
    return f;
}

} // namespace

bool MusicFont::ensureLoaded() {
    FontCache& c = cache();
    if (c.loaded) return c.raw.isValid();
    c.loaded = true;
    initMusicFontResource();
    // Stored uncompressed in the program: the font is read in place, not copied out.
    const QResource resource(QStringLiteral(":/fonts/bravura.otf"));
    if (!resource.isValid()) return false;
    const QByteArray data =
        resource.compressionAlgorithm() == QResource::NoCompression
            ? QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), resource.size())
            : resource.uncompressedData();
    c.raw = QRawFont(data, kUnitsPerEm, QFont::PreferNoHinting);
    return c.raw.isValid();
}

char32_t MusicFont::codePoint(QChar c) {
    const Glyph* g = glyphOf(c);
    return g ? g->codePoint : 0;
}

double MusicFont::emTwips(QChar c, double pointSize) {
    const Glyph* g = glyphOf(c);
    return BaseEmTwips * pointSize / (g ? g->designSize : BasePointSize);
}

double MusicFont::baselineTwips(QChar c, double pointSize) {
    if (const Glyph* g = glyphOf(c)) return g->baseline * pointSize / g->designSize;
    return QFontMetricsF(windowFont(pointSize)).ascent();
}

double MusicFont::advanceTwips(QChar c, double pointSize) {
    if (const Glyph* g = glyphOf(c)) {
        ensureLoaded();
        return outline(g->codePoint).second / kUnitsPerEm * emTwips(c, pointSize);
    }
    return QFontMetricsF(windowFont(pointSize)).horizontalAdvance(c);
}

double MusicFont::widthTwips(const QString& glyphText, double pointSize) {
    double w = 0;
    for (QChar c : glyphText)
        w += advanceTwips(c, pointSize);
    return w;
}

QRectF MusicFont::inkRectTwips(const QString& glyphText, double pointSize) {
    ensureLoaded();
    QRectF ink;
    double penX = 0;
    bool first = true;
    for (QChar c : glyphText) {
        QRectF r;
        if (const Glyph* g = glyphOf(c)) {
            const double k = emTwips(c, pointSize) / kUnitsPerEm;
            const QRectF b = outline(g->codePoint).first.boundingRect();
            r = QRectF(penX + shiftOf(*g, first, pointSize) + b.left() * k,
                       baselineTwips(c, pointSize) + b.top() * k, b.width() * k, b.height() * k);
        } else if (c != u' ') {
            const QFontMetricsF fm(windowFont(pointSize));
            r = fm.boundingRect(c).translated(penX, fm.ascent());
        }
        if (!r.isEmpty()) ink = ink.isNull() ? r : ink.united(r);
        penX += advanceTwips(c, pointSize);
        first = false;
    }
    return ink;
}

void MusicFont::drawText(QPainter& painter, QPointF topLeftPx, const QString& glyphText, double pointSize,
                         double scale) {
    ensureLoaded();
    const QColor colour = painter.pen().color();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate(topLeftPx);
    painter.scale(scale / 15, scale / 15); // from here on the units are twips
    double penX = 0;
    bool first = true;
    for (QChar c : glyphText) {
        if (const Glyph* g = glyphOf(c)) {
            const double k = emTwips(c, pointSize) / kUnitsPerEm;
            painter.save();
            painter.translate(penX + shiftOf(*g, first, pointSize), baselineTwips(c, pointSize));
            painter.scale(k, k);
            painter.fillPath(outline(g->codePoint).first, colour);
            painter.restore();
        } else {
            const QFont f = windowFont(pointSize);
            painter.setFont(f);
            painter.setPen(colour);
            painter.drawText(QPointF(penX, QFontMetricsF(f).ascent()), QString(c));
        }
        penX += advanceTwips(c, pointSize);
        first = false;
    }
    painter.restore();
}
