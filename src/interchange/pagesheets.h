#pragma once

#include "score/pagegrid.h"

#include <QByteArray>
#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QString>

class QPagedPaintDevice;
class QPainter;
class Surface;

// Pages on paper: one page a sheet, the staff area as the editor shows a loaded page, drawn on a
// surface of its own and painted by the screen's surface painter, with the theme's name and the page
// number in the margin above it. The same painting makes a PDF file and feeds a printer.
namespace PageSheets {

struct Sheet {
    QString theme;    // "WALTZ"
    int page = 0;     // its number in the theme; 0 for a file name without page digits
    QString fileName; // "WALTZ03.TXT"
    PageGrid grid;
};

// The theme and page number a page file's name gives: "WALTZ03.TXT" is page 3 of WALTZ.
Sheet sheetNamed(const QString& fileName);
// A page file read as the editor's page reader reads it. Throws Failure; errorContext names the file
// before it is touched.
Sheet readSheet(const QString& path, QString& errorContext);
// The page, or with wholeTheme every page of its theme (01 to 99, those that exist) in its folder.
QList<Sheet> readSheets(const QString& pagePath, bool wholeTheme, QString& errorContext);

// The page's picture as the staff editor draws a page it has loaded: the four clefs, then every
// symbol of the grid, on the surface given (which is cleared first).
void drawPage(Surface& surface, const PageGrid& grid);

// The staff area of a sheet in a printable area of the device (pixels of the device): under the
// margin line of text, as large as fits, in the picture's proportions.
QRectF staffArea(const QRectF& printable, double textLineHeight);
// Paints one sheet into the printable area of the painter's device.
void paintSheet(QPainter& painter, const QRectF& printable, const Sheet& sheet);
// Every sheet onto a paged device, a device page each; false when the device cannot be painted on.
bool print(QPagedPaintDevice& device, const QList<Sheet>& sheets);

// The sheet layout every device starts from: A4 landscape, margins of 12 mm.
QPageLayout sheetLayout();
// A PDF file of the sheets, made in memory: vector, the glyphs as the font's outlines, on sheets of
// the layout given.
QByteArray pdf(const QList<Sheet>& sheets, const QString& title, const QPageLayout& layout = sheetLayout());

} // namespace PageSheets
