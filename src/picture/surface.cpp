/*
 * Records drawing operations in two stores, a loose list and one list per item key. Drawing calls
 * go through add, which picks the open item or, with none open, the loose list. An item's
 * operations wait in m_drawing until endItem compares them with the stored ones and signals a
 * difference. ops joins both stores when asked.
 */
#include "picture/surface.h"

Surface::Surface(QObject* parent) : QObject(parent) {}

void Surface::add(Op op) {
    if (m_open != 0) {
        m_drawing.append(std::move(op));
        return;
    }
    m_loose.append(op);
    // Marked stale before the signal, so a slot that calls ops() sees the new operation.
    m_allKnown = false;
    emit changed(0, {}, {op});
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

// An open item stays open, and colour, font size and text position are kept.
void Surface::clear() {
    m_loose.clear();
    m_items.clear();
    m_drawing.clear();
    m_all.clear();
    m_allKnown = true;
    ++m_clears;
    emit cleared();
}

void Surface::beginItem(quint32 key) {
    if (m_open != 0) endItem();
    m_open = key;
    m_drawing.clear();
}

void Surface::endItem() {
    if (m_open == 0) return;
    const quint32 key = m_open;
    m_open = 0;
    QList<Op> added = std::move(m_drawing);
    m_drawing.clear();
    const auto it = m_items.find(key);
    QList<Op> removed = it == m_items.end() ? QList<Op>() : it->second;
    if (removed == added) return;
    // Empty items are not stored, so hasItem and itemKeys report only items with operations.
    if (added.isEmpty())
        m_items.erase(key);
    else
        m_items[key] = added;
    m_allKnown = false;
    emit changed(key, removed, added);
}

// An empty drawing replaces the stored one. For an unknown key both are empty, so endItem returns
// without a signal.
void Surface::removeItem(quint32 key) {
    beginItem(key);
    endItem();
}

QList<quint32> Surface::itemKeys() const {
    QList<quint32> keys;
    for (const auto& [key, ops] : m_items)
        keys.append(key);
    return keys;
}

const QList<Surface::Op>& Surface::ops() const {
    if (!m_allKnown) {
        qsizetype size = m_loose.size();
        for (const auto& [key, ops] : m_items)
            size += ops.size();
        m_all.clear();
        m_all.reserve(size);
        m_all += m_loose;
        for (const auto& [key, ops] : m_items)
            m_all += ops;
        m_allKnown = true;
    }
    return m_all;
}
