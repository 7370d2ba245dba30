/*
 * Draws a horizontal bar of page segments from a stored use of the chip. setUse and clear replace
 * that stored use, rebuild the tool tip and ask for a repaint; paintEvent later works from the
 * stored copy alone, scaling the segments to the bar and taking their colour from the use's level.
 */
#include "windows/capacitymeter.h"

#include <QPainter>

CapacityMeter::CapacityMeter(QWidget* parent) : QWidget(parent) {
    // Qt does not erase the widget before painting it, so paintEvent must cover every pixel, which
    // its first fillRect does.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CapacityMeter::setUse(const CapacityUse& use) {
    m_use = use;
    m_has = true;
    QStringList tip{m_use.usageText() + QStringLiteral(" of the ") + Eeprom::label(m_use.chip)};
    for (const PageShare& s : m_use.shares)
        tip.append(s.repeatBytes > 0 ? QStringLiteral("%1: %2 bytes and %3 more from its repeats")
                                           .arg(s.page)
                                           .arg(s.bytes)
                                           .arg(s.repeatBytes)
                                     : QStringLiteral("%1: %2 bytes").arg(s.page).arg(s.bytes));
    setToolTip(tip.join(u'\n'));
    update();
}

void CapacityMeter::clear() {
    m_has = false;
    m_use = CapacityUse{};
    setToolTip(QString());
    update();
}

QColor CapacityMeter::colourOf(CapacityUse::Level level) {
    switch (level) {
    case CapacityUse::Level::Green:
        return QColor(0x20, 0xB0, 0x20);
    case CapacityUse::Level::Amber:
        return QColor(0xFF, 0xB0, 0x00);
    case CapacityUse::Level::Red:
        return QColor(0xE0, 0x10, 0x10);
    }
    return {};
}

QColor CapacityMeter::fillColour() const {
    return colourOf(m_use.level());
}

void CapacityMeter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // drawRect outlines one pixel past the width and height, so the frame is a pixel smaller to
    // stay inside.
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    p.fillRect(rect(), palette().color(QPalette::Base));
    if (m_has && m_use.used > 0) {
        // A theme beyond the chip is drawn to its own length, the chip's end marked inside it.
        const double scale = qMax(m_use.used, m_use.capacity());
        const double width = frame.width() - 1;
        // At 202 pixels wide, width is 200; with a scale of 8192, 4096 bytes end at x = 101.
        auto xOf = [&](double bytes) { return 1 + bytes / scale * width; };
        const QColor fill = fillColour();
        QList<PageShare> shares = m_use.shares;
        // Without page shares the whole use becomes one segment with no hatched part.
        if (shares.isEmpty()) shares.append({QString(), m_use.used, 0});
        double at = 0;
        for (qsizetype i = 0; i < shares.size(); ++i) {
            const PageShare& s = shares[i];
            // Neighbouring pages in two shades of the same colour.
            const QColor shade = i % 2 ? fill.darker(125) : fill;
            const double own = s.bytes;
            const double all = s.bytes + s.repeatBytes;
            const QRectF ownRect(xOf(at), 1, xOf(at + own) - xOf(at), frame.height() - 1);
            p.fillRect(ownRect, shade);
            const QRectF repeatRect(xOf(at + own), 1, xOf(at + all) - xOf(at + own), frame.height() - 1);
            p.fillRect(repeatRect, shade.lighter(140));
            // The pattern brush leaves its gaps unpainted, so the lighter fill beneath shows
            // between the strokes.
            p.fillRect(repeatRect, QBrush(shade.darker(150), Qt::BDiagPattern));
            at += all;
            if (i + 1 < shares.size()) {
                p.setPen(QPen(palette().color(QPalette::Base), 1));
                p.drawLine(QPointF(xOf(at), 1), QPointF(xOf(at), frame.height()));
            }
        }
        if (m_use.used > m_use.capacity()) {
            p.setPen(QPen(Qt::black, 2));
            const double x = xOf(m_use.capacity());
            p.drawLine(QPointF(x, 0), QPointF(x, frame.height() + 1));
        }
    }
    p.setPen(palette().color(QPalette::Dark));
    p.drawRect(frame);
}
