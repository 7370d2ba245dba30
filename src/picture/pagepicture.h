#pragma once

#include "score/pagegrid.h"

#include <QRectF>

class Surface;
struct CantorixModule;

// The page grid's picture on the staff editor's surface. It watches the grid: every cell that changes
// is drawn again from the grid, so the picture shows what the grid holds after any edit, undo or load.
// The red mark of a picked-up symbol stays until the page next changes or is drawn anew.
class PagePicture : private PageGrid::Observer {
public:
    PagePicture(Surface& surface, CantorixModule& module);
    ~PagePicture() override;
    PagePicture(const PagePicture&) = delete;
    PagePicture& operator=(const PagePicture&) = delete;

    // While held, changed cells are not drawn: the page reader fills the whole grid and then draws
    // the page as RedrawNotes does.
    class Pause {
    public:
        explicit Pause(PagePicture& picture) : m_picture(picture) { ++m_picture.m_paused; }
        ~Pause() { --m_picture.m_paused; }
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;

    private:
        PagePicture& m_picture;
    };

    // The clefs (DrawGclef) and the page's symbols (RedrawNotes) drawn again: what the grid holds and
    // nothing else, as a freshly loaded page shows it.
    void redrawPage();
    // The red mark of a symbol just picked up from (row, column).
    void showPickedUp(int code, int row, int column);

    // Where the keyboard's marks stand over the page, in twips: the outline of a cell, a column wide
    // and a note head high, centred on the row's staff position; the shade of columns first..last of
    // a staff's note rows, from the separator line above them to the one below.
    static QRectF cursorOutline(int row, int column);
    static QRectF selectionShade(int staff, int firstColumn, int lastColumn);

private:
    void cellsChanged(const QList<PageGrid::Cell>& cells) override;

    Surface& m_surface;
    CantorixModule& m_module;
    int m_paused = 0;
};
