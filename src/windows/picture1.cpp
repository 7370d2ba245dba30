/*
 * Paints a page from a cached pixmap, with the marks and line objects drawn over it afresh at each
 * paint. Changes in the surface reach onSurfaceChanged, which notes the pixels touched in m_dirty
 * and asks for an update; the next paintEvent has updateCache repair the pixmap before copying it.
 * A clear, a new scale, a new size or a new device pixel ratio makes the whole pixmap be painted
 * again. Marks never enter the pixmap, so moving one costs no repainting of operations. Mouse
 * events go out as signals in twips.
 */
#include "windows/picture1.h"

#include "picture/musicfont.h"
#include "picture/surfacepainter.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

Picture1::Picture1(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::CrossCursor);
    // Moves are then reported with no button held as well.
    setMouseTracking(true);
    // A click on the staves takes the keyboard from whichever button had it.
    setFocusPolicy(Qt::ClickFocus);
    setAutoFillBackground(true);
    // The picture has no colour of its own: it shows the standard control face.
    QPalette p = palette();
    p.setColor(QPalette::Window, p.color(QPalette::Button));
    setPalette(p);
    resize(qRound(toPixels(WidthTwips)), qRound(toPixels(HeightTwips)));
    connect(&m_surface, &Surface::changed, this, &Picture1::onSurfaceChanged);
    connect(&m_surface, &Surface::cleared, this, &Picture1::onSurfaceCleared);
}

void Picture1::setScale(double scale) {
    // The scale is a divisor in toTwips and twipsOf, so zero must never be stored.
    if (scale <= 0) return;
    m_scale = scale;
    // No flag is needed for the cache: updateCache sees that m_cachedScale differs from the new
    // scale.
    update();
}

QRect Picture1::pixelArea(const Surface::Op& op) const {
    QRectF twips;
    switch (op.kind) {
    case Surface::Op::Kind::Point:
        return QRect(); // the point only moves the text position; nothing is painted
    case Surface::Op::Kind::Text: {
        // A page holds few different glyph texts; their outlines are measured once.
        const auto key = std::make_pair(op.text, op.fontSize);
        auto it = m_inkRects.find(key);
        if (it == m_inkRects.end())
            it = m_inkRects.emplace(key, MusicFont::inkRectTwips(op.text, op.fontSize)).first;
        // The stored ink rectangle is relative to the text position, so one measurement serves the
        // same text and size anywhere on the page.
        twips = it->second.translated(op.from);
    } break;
    case Surface::Op::Kind::Line:
    case Surface::Op::Kind::Rect:
        // A line may run leftwards or upwards; normalizing gives its area a positive width and
        // height.
        twips = QRectF(op.from, op.to).normalized();
        break;
    }
    // Text without ink touches nothing. Lines are not dropped here, and a level line, whose area
    // has no height, gets some from the margin below.
    if (twips.isNull() && op.kind == Surface::Op::Kind::Text) return QRect();
    const QRectF pixels(pixelsOf(twips.topLeft()), pixelsOf(twips.bottomRight()));
    // Pens and smoothed edges reach a little beyond the shape.
    return pixels.adjusted(-2, -2, 2, 2).toAlignedRect();
}

QRect Picture1::areaOf(const QList<Surface::Op>& ops) const {
    QRect area;
    for (const Surface::Op& op : ops)
        area |= pixelArea(op);
    return area;
}

void Picture1::onSurfaceChanged(quint32 item, const QList<Surface::Op>& removed,
                                const QList<Surface::Op>& added) {
    const QRect now = areaOf(added);
    // The item's area is replaced, not enlarged, so this relies on added holding all the
    // operations the item now has. Item 0 gets no entry.
    if (item != 0) {
        if (added.isEmpty())
            m_itemAreas.erase(item);
        else
            m_itemAreas[item] = now;
    }
    // The old area must be emptied and the new one painted, so both count, even when an operation
    // merely moved.
    const QRect area = areaOf(removed) | now;
    if (area.isEmpty()) return;
    // While a whole paint is already due, separate areas need no record.
    if (m_cacheWhole) {
        m_dirty += area;
        // Past a few hundred separate areas one paint of the whole record costs less.
        if (m_dirty.rectCount() > 256) m_cacheWhole = false;
    }
    m_pending += area;
    // Too many pieces are merged into the whole widget, which keeps the region cheap to handle.
    if (m_pending.rectCount() > 256) m_pending = rect();
    update(area);
}

void Picture1::onSurfaceCleared() {
    m_cacheWhole = false;
    m_pending = rect();
    update();
}

bool Picture1::updateCache() {
    const qreal ratio = devicePixelRatioF();
    // The pixmap is sized in device pixels but painted in widget pixels: at scale 1 the page is
    // 777 by 497, and a ratio of 2 gives a pixmap of 1554 by 994.
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (m_cache.size() != pixels || m_cache.devicePixelRatio() != ratio || m_cachedScale != m_scale)
        m_cacheWhole = false;
    const QList<Surface::Op>& loose = m_surface.looseOps();
    const auto& items = m_surface.items();
    if (!m_cacheWhole) {
        m_cache = QPixmap(pixels);
        m_cache.setDevicePixelRatio(ratio);
        m_cache.fill(Qt::transparent);
        QPainter painter(&m_cache);
        const SurfacePainter surfacePainter(m_scale);
        qsizetype painted = 0;
        surfacePainter.paintOps(painter, loose);
        painted += loose.size();
        // The areas of the items are measured again, as the scale may be new.
        m_itemAreas.clear();
        for (const auto& [item, ops] : items) {
            surfacePainter.paintOps(painter, ops);
            painted += ops.size();
            m_itemAreas[item] = areaOf(ops);
        }
        m_cacheWhole = true;
        m_cachedScale = m_scale;
        m_dirty = QRegion();
        m_lastPaint = {true, rect(), painted, QRect()};
        return true;
    }
    if (m_dirty.isEmpty()) return false;
    // The dirty area is emptied and every operation reaching into it painted again in the record's
    // order, so what lies under and over a changed cell comes out as a whole paint would give it.
    QPainter painter(&m_cache);
    painter.setClipRegion(m_dirty);
    // Source mode replaces pixels. With the usual blending a transparent fill would change nothing
    // and removed operations would stay visible. The clip keeps the fill to the dirty region,
    // though its bounding rectangle is passed.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(m_dirty.boundingRect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const SurfacePainter surfacePainter(m_scale);
    qsizetype painted = 0;
    for (const Surface::Op& op : loose) {
        if (!m_dirty.intersects(pixelArea(op))) continue;
        surfacePainter.paintOp(painter, op);
        ++painted;
    }
    for (const auto& [item, ops] : items) {
        const auto area = m_itemAreas.find(item);
        // An item's stored area rules out all its operations with one test; an item without an
        // entry is still tested operation by operation.
        if (area != m_itemAreas.end() && !m_dirty.intersects(area->second)) continue;
        for (const Surface::Op& op : ops) {
            if (!m_dirty.intersects(pixelArea(op))) continue;
            surfacePainter.paintOp(painter, op);
            ++painted;
        }
    }
    // The shown part is left empty here and filled in by paintEvent, which knows the area being
    // painted.
    m_lastPaint = {false, m_dirty.boundingRect(), painted, QRect()};
    m_dirty = QRegion();
    return true;
}

QRect Picture1::markArea(const QRectF& twips) const {
    if (twips.isEmpty()) return QRect();
    // The margin takes in the half of the cursor outline's pen that falls outside the rectangle.
    return QRectF(pixelsOf(twips.topLeft()), pixelsOf(twips.bottomRight()))
        .adjusted(-3, -3, 3, 3)
        .toAlignedRect();
}

void Picture1::setCursorOutline(const QRectF& twips) {
    if (twips == m_cursorOutline) return;
    // The old place is updated along with the new one, or the former outline would stay on screen.
    update(markArea(m_cursorOutline) | markArea(twips));
    m_cursorOutline = twips;
}

void Picture1::setSelectionShade(const QList<QRectF>& twips) {
    if (twips == m_shade) return;
    // A region, not one rectangle, so that the space between distant marks is not repainted.
    QRegion area;
    for (const QRectF& r : std::as_const(m_shade))
        area += markArea(r);
    for (const QRectF& r : twips)
        area += markArea(r);
    m_shade = twips;
    update(area);
}

void Picture1::setPlayingBar(const QRectF& twips) {
    if (twips == m_playingBar) return;
    update(markArea(m_playingBar) | markArea(twips));
    m_playingBar = twips;
}

void Picture1::paintEvent(QPaintEvent* event) {
    if (updateCache()) m_lastPaint.shown = event->rect();
    // Only what this event covers is settled; pending areas outside it remain.
    m_pending -= event->region();
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_cache);
    // The order sets what lies on top: the page, the shade, the playing bar, the line objects, and
    // last the cursor outline.
    for (const QRectF& r : std::as_const(m_shade))
        painter.fillRect(QRectF(pixelsOf(r.topLeft()), pixelsOf(r.bottomRight())), ShadeColour);
    if (!m_playingBar.isEmpty()) {
        const QRectF bar(pixelsOf(m_playingBar.topLeft()), pixelsOf(m_playingBar.bottomRight()));
        QColor fill = PlayingColour;
        fill.setAlpha(60);
        painter.fillRect(bar, fill);
        // The edges grow with the page but never get thinner than 2 pixels: at scale 0.5 they stay
        // 2, at scale 1.5 they are 3.
        const double edge = std::max(2.0, m_scale * 2);
        painter.fillRect(QRectF(bar.left(), bar.top(), edge, bar.height()), PlayingColour);
        painter.fillRect(QRectF(bar.right() - edge, bar.top(), edge, bar.height()), PlayingColour);
    }
    paintLines(painter, SurfacePainter(m_scale));
    if (!m_cursorOutline.isEmpty()) {
        painter.setPen(QPen(CursorColour, std::max(2.0, m_scale * 2)));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(
            QRectF(pixelsOf(m_cursorOutline.topLeft()), pixelsOf(m_cursorOutline.bottomRight())));
    }
}

namespace {
// Other buttons give 0 and are still reported, so receivers must expect that number.
int buttonNumber(Qt::MouseButton b) {
    switch (b) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}
} // namespace

void Picture1::mousePressEvent(QMouseEvent* event) {
    // At scale 2 a press 300 pixels from the left is reported as 300 * 15 / 2 = 2250 twips.
    const QPointF t = twipsOf(event->position());
    // A Shift press is sent in place of mousePressed, not along with it, so one click cannot both
    // select and place.
    if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ShiftModifier))
        emit mouseShiftPressed(t.x(), t.y());
    else
        emit mousePressed(buttonNumber(event->button()), t.x(), t.y());
}

void Picture1::mouseMoveEvent(QMouseEvent* event) {
    const QPointF t = twipsOf(event->position());
    emit mouseMoved(t.x(), t.y());
}

void Picture1::mouseDoubleClickEvent(QMouseEvent* event) {
    // Rows lie about five pixels apart, inside the platform's double-click distance: the second press
    // of a quick chord arrives here and must not be lost.
    const QPointF t = twipsOf(event->position());
    // Shift is tested here too, so the second of two quick Shift clicks still selects.
    if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ShiftModifier))
        emit mouseShiftPressed(t.x(), t.y());
    else
        emit mouseDoubleClicked(buttonNumber(event->button()), t.x(), t.y());
}
