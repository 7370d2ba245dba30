#include "picture/surface.h"

Surface::Surface(QObject* parent) : QObject(parent) {}

void Surface::add(Op op) {
    m_ops.append(std::move(op));
    emit changed();
}

void Surface::plotPoint(QPointF at, QColor colour) {
    m_textPosition = at;
    add({Op::Kind::Point, at, at, QString(), 0, colour});
}

void Surface::print(const QString& glyphText) {
    add({Op::Kind::Text, m_textPosition, m_textPosition, glyphText, m_fontSize, m_colour});
}

void Surface::line(QPointF from, QPointF to, QColor colour) {
    add({Op::Kind::Line, from, to, QString(), 0, colour});
}

void Surface::filledRect(QPointF from, QPointF to) {
    add({Op::Kind::Rect, from, to, QString(), 0, m_colour});
}

void Surface::clear() {
    m_ops.clear();
    ++m_clears;
    emit changed();
}
