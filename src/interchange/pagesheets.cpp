/*
 * Turns page files into sheets and paints them on any paged device, so a printer and a PDF go
 * through the same code. A file name gives the theme and page number, and the file gives the grid.
 * Each sheet's grid is drawn on a surface of its own in the picture's twips, then scaled into the
 * device's printable area under a line of text. Nothing is shared between sheets except the
 * painter, whose state is put back after each one.
 */
#include "interchange/pagesheets.h"

#include "interchange/themepages.h"
#include "picture/pagelines.h"
#include "picture/staffdrawing.h"
#include "picture/surface.h"
#include "picture/surfacepainter.h"
#include "score/pagefile.h"
#include "shell/fileaccess.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace PageSheets {

namespace {

// The staff editor's picture, in twips.
constexpr double kPictureWidth = 11655;
constexpr double kPictureHeight = 7455;
// Lines as thick as the screen shows them at its natural size (one pixel), so that the sheet looks
// like the editor at any zoom.
constexpr double kLineWidthTwips = 15;
constexpr double kMarginMillimetres = 12;
constexpr double kTextPoints = 10;

QFont sheetFont(QPaintDevice* device) {
    QFont f = QGuiApplication::font();
    f.setPointSizeF(kTextPoints);
    // Point sizes count in the device's own dots.
    return QFont(f, device);
}

} // namespace

Sheet sheetNamed(const QString& fileName) {
    Sheet sheet;
    sheet.fileName = fileName;
    sheet.theme = ThemePages::themeName(fileName);
    QString stem = fileName;
    if (stem.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive)) stem.chop(4);
    if (stem.size() > sheet.theme.size()) sheet.page = stem.mid(sheet.theme.size()).toInt();
    return sheet;
}

Sheet readSheet(const QString& path, QString& errorContext) {
    Sheet sheet = sheetNamed(FileAccess::nameOf(FileAccess::resolve(path)));
    errorContext = path;
    PageFile::read(path, sheet.grid);
    return sheet;
}

QList<Sheet> readSheets(const QString& pagePath, bool wholeTheme, QString& errorContext) {
    if (!wholeTheme) return {readSheet(pagePath, errorContext)};
    const QString folder = FileAccess::folderOf(pagePath);
    const Sheet named = sheetNamed(FileAccess::nameOf(pagePath));
    // Page 0 leaves the list empty, so the test below falls through to reading the one file.
    const QStringList pages = named.page > 0 ? ThemePages::existingPages(folder, named.theme) : QStringList();
    // A page outside any theme, or one that is missing, is read alone and says what is wrong with it.
    const QString given = FileAccess::nameOf(FileAccess::resolve(pagePath));
    if (!pages.contains(given)) return {readSheet(pagePath, errorContext)};
    QList<Sheet> sheets;
    for (const QString& name : pages)
        sheets.append(readSheet(folder.isEmpty() ? name : FileAccess::join(folder, name), errorContext));
    // A Failure on one page leaves the loop and no list is returned; errorContext then names the
    // page being read.
    return sheets;
}

void drawPage(Surface& surface, const PageGrid& grid) {
    // As the editor shows a page: the clefs (with the row labels they give), then the symbols of
    // the page's cells.
    PageGrid page = grid;
    // The labels are written into the grid itself, hence the copy, and before the symbols are
    // drawn from it.
    page.writeRowLabels();
    surface.clear();
    StaffDrawing::DrawClefs(surface);
    StaffDrawing::RedrawNotes(surface, page);
}

// The tighter direction sets the scale. For 1165.5 by 1000 and a line height of 20, the room is
// 970 high, k is min(0.1, 0.130) = 0.1, and the area is 1165.5 by 745.5 at top 30. Spare width is
// split evenly; spare height stays at the bottom.
QRectF staffArea(const QRectF& printable, double textLineHeight) {
    const QRectF room = printable.adjusted(0, 1.5 * textLineHeight, 0, 0);
    const double k = std::min(room.width() / kPictureWidth, room.height() / kPictureHeight);
    QRectF area(0, 0, kPictureWidth * k, kPictureHeight * k);
    area.moveTopLeft(QPointF(room.left() + (room.width() - area.width()) / 2, room.top()));
    return area;
}

void paintSheet(QPainter& painter, const QRectF& printable, const Sheet& sheet) {
    painter.save();
    const QFont font = sheetFont(painter.device());
    const QFontMetricsF metrics(font);
    const QRectF area = staffArea(printable, metrics.height());

    QRectF textLine(area.left(), printable.top(), area.width(), metrics.height());
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(textLine, Qt::AlignLeft | Qt::AlignVCenter, sheet.theme);
    if (sheet.page > 0)
        painter.drawText(textLine, Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("page %1").arg(sheet.page));

    Surface surface;
    drawPage(surface, sheet.grid);
    PageLines lines;
    lines.layOut();
    // The scale is device pixels per 15 twips, one screen pixel: at k = 0.1 it is 1.5.
    const SurfacePainter surfacePainter(15 * area.width() / kPictureWidth, kLineWidthTwips);
    painter.translate(area.topLeft());
    // The picture shows nothing beyond its edges, as on screen.
    painter.setClipRect(QRectF(QPointF(0, 0), area.size()));
    surfacePainter.paint(painter, surface);
    lines.paintLines(painter, surfacePainter);
    // Without this the next sheet would inherit the shift and the clip.
    painter.restore();
}

bool print(QPagedPaintDevice& device, const QList<Sheet>& sheets) {
    QPainter painter;
    if (!painter.begin(&device)) return false;
    bool first = true;
    for (const Sheet& sheet : sheets) {
        // Beginning to paint already opens the first page, so three sheets need two new ones and
        // no blank page trails.
        if (!first && !device.newPage()) return false;
        first = false;
        paintSheet(painter, QRectF(0, 0, device.width(), device.height()), sheet);
    }
    return painter.end();
}

QPageLayout sheetLayout() {
    return QPageLayout(
        QPageSize(QPageSize::A4), QPageLayout::Landscape,
        QMarginsF(kMarginMillimetres, kMarginMillimetres, kMarginMillimetres, kMarginMillimetres),
        QPageLayout::Millimeter);
}

QByteArray pdf(const QList<Sheet>& sheets, const QString& title, const QPageLayout& layout) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Cantorix"));
        // Set before painting begins, since the first page takes its size from it.
        writer.setPageLayout(layout);
        print(writer, sheets);
    }
    return buffer.data();
}

} // namespace PageSheets
