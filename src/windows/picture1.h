#pragma once

#include "picture/pagelines.h"
#include "picture/surface.h"

#include <QColor>
#include <QPixmap>
#include <QPointF>
#include <QRegion>
#include <QWidget>

#include <array>
#include <map>
#include <utility>

// The staff editor's drawing surface: paints the surface's record scaled to its size, then the visible
// line objects over it, as line objects lie over a picture. Mouse positions are reported in twips of
// the surface as real numbers, at any size.
//
// The record is kept painted in a picture of its own; when operations come or go only the area they
// cover is painted again (and only that area of the widget is updated), so an edit repaints its cells,
// not the page.
class Picture1 : public QWidget, public PageLines {
    Q_OBJECT
public:
    static constexpr double WidthTwips = 11655;
    static constexpr double HeightTwips = 7455;

    explicit Picture1(QWidget* parent = nullptr);

    Surface& surface() { return m_surface; }
    const Surface& surface() const { return m_surface; }

    // 1.0 is 15 twips to a pixel. The owner sizes the widget to the surface at this scale.
    void setScale(double scale);
    double scale() const { return m_scale; }
    double toPixels(double twips) const { return twips * m_scale / 15; }
    double toTwips(double pixels) const { return pixels * 15 / m_scale; }
    QPointF pixelsOf(QPointF twips) const { return twips * (m_scale / 15); }
    QPointF twipsOf(QPointF pixels) const { return pixels * (15 / m_scale); }

    // Shows changed line objects.
    void repaintLines() { update(); }

    // Marks over the page that are no part of it, in twips: the keyboard's cell cursor, outlined, and
    // the selected columns, shaded. An empty rectangle or list shows none. They lie over the record
    // as the line objects do, so the record holds only the page.
    static inline const QColor CursorColour{200, 0, 200};
    static inline const QColor ShadeColour{0, 120, 255, 56};
    void setCursorOutline(const QRectF& twips);
    void setSelectionShade(const QList<QRectF>& twips);
    QRectF cursorOutline() const { return m_cursorOutline; }
    const QList<QRectF>& selectionShade() const { return m_shade; }
    // The column sounding while the page plays: a bar over its staff pair, edged in the full colour.
    static inline const QColor PlayingColour{255, 110, 0};
    void setPlayingBar(const QRectF& twips);
    QRectF playingBar() const { return m_playingBar; }

    // The area of the widget, in pixels, that an operation's painting can touch.
    QRect pixelArea(const Surface::Op& op) const;

    // What the last paint that painted recorded operations did, for the benchmark and the tests.
    struct PaintCount {
        bool whole = false;    // the whole record was painted afresh
        QRect area;            // the part of the record's picture painted again (pixels)
        qsizetype painted = 0; // operations painted
        QRect shown;           // the part of the widget that was painted
    };
    const PaintCount& lastPaint() const { return m_lastPaint; }
    // The part of the widget the changes of the record since the last paint want painted.
    const QRegion& pendingUpdate() const { return m_pending; }

signals:
    // button: 1 left, 2 right, 4 middle.
    void mousePressed(int button, double xTwips, double yTwips);
    // The second press of a double click, which the window system sends instead of a press.
    void mouseDoubleClicked(int button, double xTwips, double yTwips);
    void mouseMoved(double xTwips, double yTwips);
    // A press of the left button with Shift held: a selection, not a placing.
    void mouseShiftPressed(double xTwips, double yTwips);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // Nothing shows the focus: taking it repaints nothing.
    void focusInEvent(QFocusEvent*) override {}
    void focusOutEvent(QFocusEvent*) override {}

private:
    void onSurfaceChanged(quint32 item, const QList<Surface::Op>& removed, const QList<Surface::Op>& added);
    QRect areaOf(const QList<Surface::Op>& ops) const;
    QRect markArea(const QRectF& twips) const;
    void onSurfaceCleared();
    // Brings the picture of the recorded operations up to date: all of it after a clear or a new
    // scale, otherwise only the areas where operations came or went. False when nothing was painted.
    bool updateCache();

    Surface m_surface;
    double m_scale = 1.0;

    QPixmap m_cache;
    bool m_cacheWhole = false; // the cache holds the whole record, but for m_dirty
    QRegion m_dirty;           // pixels of the cache to paint again
    double m_cachedScale = 0;
    PaintCount m_lastPaint;
    QRegion m_pending;
    mutable std::map<std::pair<QString, double>, QRectF> m_inkRects; // twips from the text position
    std::map<quint32, QRect> m_itemAreas;                            // of the surface's items, in pixels
    QRectF m_cursorOutline;
    QList<QRectF> m_shade;
    QRectF m_playingBar;
};
