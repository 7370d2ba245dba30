#include "windows/picture1.h"

#include "picture/musicfont.h"

#include <QMouseEvent>
#include <QPainter>

Picture1::Picture1(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::CrossCursor);
    setMouseTracking(true);
    setAutoFillBackground(true);
    // The picture has no colour of its own: it shows the standard control face.
    QPalette p = palette();
    p.setColor(QPalette::Window, p.color(QPalette::Button));
    setPalette(p);
    resize(qRound(toPixels(WidthTwips)), qRound(toPixels(HeightTwips)));
    connect(&m_surface, &Surface::changed, this, qOverload<>(&QWidget::update));
}

void Picture1::setScale(double scale) {
    if (scale <= 0) return;
    m_scale = scale;
    update();
}

void Picture1::repaintLine6(int i) {
    if (i < 1 || i >= static_cast<int>(Line6.size())) return;
    const QPointF a = pixelsOf(Line6[i].p1);
    const QPointF b = pixelsOf(Line6[i].p2);
    update(QRectF(a, b).normalized().adjusted(-2, -2, 2, 2).toAlignedRect());
}

void Picture1::paintLine(QPainter& painter, const LineObject& line) const {
    if (!line.visible) return;
    painter.setPen(QPen(line.colour, 0));
    painter.drawLine(pixelsOf(line.p1), pixelsOf(line.p2));
}

void Picture1::paintOp(QPainter& painter, const Surface::Op& op) const {
    switch (op.kind) {
    case Surface::Op::Kind::Point:
        // The point only moves the text position; marked, it would leave specks beside symbols.
        break;
    case Surface::Op::Kind::Text:
        painter.setPen(op.colour);
        MusicFont::drawText(painter, pixelsOf(op.from), op.text, op.fontSize, m_scale);
        break;
    case Surface::Op::Kind::Line:
        painter.setPen(QPen(op.colour, 0));
        painter.drawLine(pixelsOf(op.from), pixelsOf(op.to));
        break;
    case Surface::Op::Kind::Rect:
        painter.setPen(QPen(op.colour, 0));
        painter.setBrush(Qt::black);
        painter.drawRect(QRectF(pixelsOf(op.from), pixelsOf(op.to)).normalized());
        painter.setBrush(Qt::NoBrush);
        break;
    }
}

void Picture1::updateCache() {
    const QList<Surface::Op>& ops = m_surface.ops();
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    const bool fresh = m_cache.size() != pixels || m_cache.devicePixelRatio() != ratio ||
                       m_cachedClears != m_surface.clearCount() || m_cachedOps > ops.size() ||
                       m_cachedScale != m_scale;
    if (fresh) {
        m_cache = QPixmap(pixels);
        m_cache.setDevicePixelRatio(ratio);
        m_cache.fill(Qt::transparent);
        m_cachedOps = 0;
        m_cachedClears = m_surface.clearCount();
        m_cachedScale = m_scale;
    }
    if (m_cachedOps == ops.size()) return;
    QPainter painter(&m_cache);
    for (qsizetype i = m_cachedOps; i < ops.size(); ++i)
        paintOp(painter, ops[i]);
    m_cachedOps = ops.size();
}

void Picture1::paintEvent(QPaintEvent*) {
    updateCache();
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_cache);
    for (const LineObject& l : Line1)
        paintLine(painter, l);
    paintLine(painter, Line2[0]);
    paintLine(painter, Line3[0]);
    for (std::size_t i = 1; i < Line6.size(); ++i)
        paintLine(painter, Line6[i]);
}

namespace {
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
    const QPointF t = twipsOf(event->position());
    emit mousePressed(buttonNumber(event->button()), t.x(), t.y());
}

void Picture1::mouseMoveEvent(QMouseEvent* event) {
    const QPointF t = twipsOf(event->position());
    emit mouseMoved(t.x(), t.y());
}

void Picture1::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt turns the second press of a double click into this event and, by default, into one more
    // press. The editor acts once per click: a second right press would find the cell the first one
    // just emptied and drop the symbol it picked up.
    event->accept();
}
