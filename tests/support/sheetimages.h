#pragma once

// Pictures of pages compared as the eye sees them: the staff area of an editor snapshot against the
// staff area found on a rendered PDF sheet, both as ink (how far a pixel is from the paper or the
// picture's face), softened over a few pixels so that antialiasing and the rounding of positions to
// whole pixels do not count as differences.

#include <QFile>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace SheetImages {

// The editor's picture, in twips, and the first and last separator lines in it.
constexpr double PictureWidth = 11655;
constexpr double PictureHeight = 7455;
constexpr double TopSeparatorY = 40 + 147;
constexpr double BottomSeparatorY = 40 + 49 * 147;

// Ink in each colour channel: 0 for the background, 1 for none of the channel's light left, so that a
// blue line and a black one differ.
struct Ink {
    int width = 0, height = 0;
    std::array<std::vector<float>, 3> channels;

    float at(int channel, int x, int y) const { return channels[channel][size_t(y) * width + x]; }
};

inline Ink inkOf(const QImage& picture, QRgb background) {
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    Ink ink{image.width(), image.height(), {}};
    const int bg[3] = {qRed(background), qGreen(background), qBlue(background)};
    for (auto& c : ink.channels)
        c.resize(size_t(ink.width) * ink.height);
    for (int y = 0; y < ink.height; ++y)
        for (int x = 0; x < ink.width; ++x) {
            const QRgb p = reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];
            const int c[3] = {qRed(p), qGreen(p), qBlue(p)};
            for (int i = 0; i < 3; ++i)
                ink.channels[i][size_t(y) * ink.width + x] =
                    bg[i] > 0 ? std::clamp(float(bg[i] - c[i]) / float(bg[i]), 0.0f, 1.0f) : 0.0f;
        }
    return ink;
}

// The mean over a square of 2 radius + 1 pixels around each pixel.
inline Ink softened(const Ink& in, int radius) {
    Ink out = in;
    const int w = in.width, h = in.height;
    std::vector<float> rows(size_t(w) * h);
    for (int ch = 0; ch < 3; ++ch) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float s = 0;
                int n = 0;
                for (int dx = -radius; dx <= radius; ++dx)
                    if (x + dx >= 0 && x + dx < w) {
                        s += in.at(ch, x + dx, y);
                        ++n;
                    }
                rows[size_t(y) * w + x] = s / n;
            }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float s = 0;
                int n = 0;
                for (int dy = -radius; dy <= radius; ++dy)
                    if (y + dy >= 0 && y + dy < h) {
                        s += rows[size_t(y + dy) * w + x];
                        ++n;
                    }
                out.channels[ch][size_t(y) * w + x] = s / n;
            }
    }
    return out;
}

struct Difference {
    double largest = 0; // of one softened pixel, in its most different channel
    double mean = 0;
    int over = 0; // softened pixels differing by more than the threshold given
};

// Pixels left out of a comparison: true where left out.
using Mask = std::vector<bool>;

inline Difference differenceOf(const Ink& a, const Ink& b, double threshold, const Mask& skip = {}) {
    Difference d;
    double sum = 0;
    size_t counted = 0;
    const size_t n = a.channels[0].size();
    for (size_t i = 0; i < n; ++i) {
        if (!skip.empty() && skip[i]) continue;
        double v = 0;
        for (int ch = 0; ch < 3; ++ch)
            v = std::max(v, double(std::abs(a.channels[ch][i] - b.channels[ch][i])));
        sum += v;
        ++counted;
        d.largest = std::max(d.largest, v);
        if (v > threshold) ++d.over;
    }
    d.mean = counted ? sum / double(counted) : 0;
    return d;
}

// The editor's marks over the page that are no part of it: the keyboard's cell cursor, outlined in
// its own colour (200, 0, 200), and the pixels within `reach` of it.
inline Mask marksOf(const QImage& picture, int reach) {
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const int w = image.width(), h = image.height();
    Mask mask(size_t(w) * h, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (reinterpret_cast<const QRgb*>(image.constScanLine(y))[x] != qRgb(200, 0, 200)) continue;
            for (int dy = -reach; dy <= reach; ++dy)
                for (int dx = -reach; dx <= reach; ++dx)
                    if (x + dx >= 0 && x + dx < w && y + dy >= 0 && y + dy < h)
                        mask[size_t(y + dy) * w + x + dx] = true;
        }
    return mask;
}

inline bool isBlue(QRgb p) {
    return qBlue(p) > 160 && qRed(p) < 110 && qGreen(p) < 110;
}

// Where the picture lies on a rendered sheet: found from the blue separator lines, which run across
// the whole picture, the first along y = 187 twips and the last along y = 7243. The area in pixels,
// or nothing when the lines are not there.
inline std::optional<QRectF> pictureOnSheet(const QImage& rendered) {
    const QImage sheet = rendered.convertToFormat(QImage::Format_RGB32);
    QList<double> lineRows; // the centre of each band of rows that are mostly blue
    QList<int> band;
    int left = sheet.width(), right = -1;
    auto close = [&] {
        if (band.isEmpty()) return;
        double s = 0;
        for (int y : band)
            s += y;
        lineRows << s / band.size() + 0.5;
        band.clear();
    };
    for (int y = 0; y < sheet.height(); ++y) {
        int blue = 0, first = -1, last = -1;
        const auto* line = reinterpret_cast<const QRgb*>(sheet.constScanLine(y));
        for (int x = 0; x < sheet.width(); ++x)
            if (isBlue(line[x])) {
                ++blue;
                if (first < 0) first = x;
                last = x;
            }
        if (blue > sheet.width() / 2) {
            band << y;
            left = std::min(left, first);
            right = std::max(right, last + 1);
        } else {
            close();
        }
    }
    close();
    if (lineRows.size() < 2 || right <= left) return std::nullopt;
    const double perTwipY = (lineRows.last() - lineRows.first()) / (BottomSeparatorY - TopSeparatorY);
    const double top = lineRows.first() - TopSeparatorY * perTwipY;
    return QRectF(left, top, right - left, PictureHeight * perTwipY);
}

// The part of the picture the editor's window shows whole, in twips of the picture: the palette's
// labels reach 15 twips into its top, and the window ends 60 twips above its bottom and 15 twips
// left of its right edge; a pixel more is left out at each of those edges.
inline QRectF shownPart() {
    return QRectF(0, 30, PictureWidth - 30, PictureHeight - 60 - 30 - 30);
}

// The editor's picture at scale 1 against the picture found on a rendered sheet, scaled to the same
// pixels; both softened by the radius, the editor's cell cursor left out. Nothing when the sheet shows no
// picture, or one that is not in the picture's proportions.
inline std::optional<Difference> compare(const QImage& editorWindow, const QImage& sheet, int radius,
                                         double threshold) {
    const auto area = pictureOnSheet(sheet);
    if (!area) return std::nullopt;
    if (std::abs(area->width() / area->height() - PictureWidth / PictureHeight) > 0.005) return std::nullopt;
    // The picture stands at (240, 1200) twips in the window, 15 twips to a pixel.
    const QRectF part = shownPart();
    const QRect inWindow = QRectF((part.topLeft() + QPointF(240, 1200)) / 15, part.size() / 15).toRect();
    const QImage editor = editorWindow.copy(inWindow);
    const double k = area->width() / PictureWidth;
    const QRectF onSheet(area->topLeft() + part.topLeft() * k, part.size() * k);
    const QImage scaled =
        sheet.copy(onSheet.toRect()).scaled(editor.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The picture's face, where no line passes: left of the double line, between two staff lines' rows.
    const QRgb face = editor.pixel(10, 40);
    return differenceOf(softened(inkOf(editor, face), radius),
                        softened(inkOf(scaled, qRgb(255, 255, 255)), radius), threshold,
                        marksOf(editor, radius + 1));
}

// PDF files read back with poppler's tools.

// What a tool prints on standard output; empty when it failed.
inline QString toolOutput(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return {};
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// A field of pdfinfo's report ("Pages", "Page size").
inline QString pdfInfo(const QString& pdf, const QString& field) {
    const auto m =
        QRegularExpression(QStringLiteral("^%1:\\s+(.*)$").arg(field), QRegularExpression::MultilineOption)
            .match(toolOutput(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

// The words of each page's text.
inline QList<QStringList> pdfWords(const QString& pdf) {
    QList<QStringList> pages;
    for (const QString& page :
         toolOutput(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).split(u'\f', Qt::SkipEmptyParts))
        pages << page.simplified().split(u' ', Qt::SkipEmptyParts);
    return pages;
}

// Page n (from 1) of a PDF file rendered at a resolution; at 150 dots an inch the picture on an A4
// sheet is about twice as wide as on screen, and is scaled down to it.
inline QImage pdfPage(const QString& pdf, int n, int dpi = 150) {
    const QString stem = pdf + QStringLiteral("-page");
    QFile::remove(stem + QStringLiteral(".png"));
    toolOutput(QStringLiteral("pdftoppm"),
               {QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-r"),
                QString::number(dpi), QStringLiteral("-f"), QString::number(n), QStringLiteral("-l"),
                QString::number(n), pdf, stem});
    return QImage(stem + QStringLiteral(".png"));
}

// How a sheet may differ from the editor's picture. Both are softened over 3 x 3 pixels and compared
// channel by channel: the screen paints lines unsmoothed and snapped to whole pixels and glyphs
// smoothed, while the sheet is rendered smoothed throughout and scaled down, so an edge may stand half
// a pixel away and a glyph's edge pixels differ in shade. The test pages differ by at most 0.45 on a
// pixel and 0.021 on average; a crotchet left out or one row higher gives about ninety pixels a
// difference over 0.6, up to a full one. So no pixel may differ by more than 0.6, and the mean no more
// than 0.03.
constexpr int Radius = 1;
constexpr double Largest = 0.6;
constexpr double Mean = 0.03;

inline bool matches(const Difference& d) {
    return d.largest <= Largest && d.mean <= Mean;
}

// The editor's window at scale 1 against the sheet: empty when they match, else what differs.
inline QString sheetMismatch(const QImage& editorWindow, const QImage& sheet) {
    const auto d = compare(editorWindow, sheet, Radius, Largest);
    if (!d) return QStringLiteral("no picture in the page's proportions on the sheet");
    if (matches(*d)) return QString();
    return QStringLiteral("largest difference %1 (%2 pixels over %3), mean %4")
        .arg(d->largest)
        .arg(d->over)
        .arg(Largest)
        .arg(d->mean);
}

} // namespace SheetImages
