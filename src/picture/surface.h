#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>

#include <map>

// The record of what has been drawn on the staff editor's picture, in twips (real numbers, origin top
// left, y downwards). What is drawn stays until the surface is cleared; the picture widget paints the
// record, and tests read it back.
//
// What is drawn between beginItem(key) and endItem() belongs to that item (one cell of the page, a
// clef, the mark of a picked-up symbol). Drawing an item again replaces what it drew before, so a cell
// drawn again from the grid shows only what the grid holds. The record lists first what was drawn
// outside any item, in drawing order, then the items in the order of their keys.
class Surface : public QObject {
    Q_OBJECT
public:
    struct Op {
        enum class Kind { Point, Text, Line, Rect };
        Kind kind = Kind::Point;
        QPointF from;        // point, text position, line start or rectangle corner
        QPointF to;          // line end or opposite rectangle corner
        QString text;        // glyph text of a print
        double fontSize = 0; // font size in points of a print
        QColor colour;       // drawing colour (the outline of a rectangle; its fill is black)
        friend bool operator==(const Op&, const Op&) = default;
    };

    static constexpr double InitialFontSize = 20.25;

    explicit Surface(QObject* parent = nullptr);

    // Marks one point in a colour and moves the text position there.
    void plotPoint(QPointF at, QColor colour);
    // Moves the text position without marking anything.
    void moveTo(QPointF at) { m_textPosition = at; }
    // Prints a glyph text in the drawing colour and the current font size, its character cell's top
    // left corner at the text position.
    void print(const QString& glyphText);
    void line(QPointF from, QPointF to, QColor colour);
    // A rectangle outlined in the drawing colour and filled black.
    void filledRect(QPointF from, QPointF to);
    // Removes everything drawn, items included.
    void clear();

    // Items: keys are chosen by whoever draws (0 is no item). Items do not nest.
    void beginItem(quint32 key);
    void endItem();
    void removeItem(quint32 key);
    bool hasItem(quint32 key) const { return m_items.count(key) != 0; }
    QList<quint32> itemKeys() const;

    void setDrawingColour(QColor c) { m_colour = c; }
    QColor drawingColour() const { return m_colour; }
    void setFontSize(double points) { m_fontSize = points; }
    double fontSize() const { return m_fontSize; }
    QPointF textPosition() const { return m_textPosition; }

    // Everything drawn and not removed: loose operations first, then the items by key.
    const QList<Op>& ops() const;
    // The same, as it is kept: the loose operations, and each item's operations by key.
    const QList<Op>& looseOps() const { return m_loose; }
    const std::map<quint32, QList<Op>>& items() const { return m_items; }
    int clearCount() const { return m_clears; }

signals:
    // Operations went and others came (either list may be empty), those of an item (0 for loose
    // ones): the picture shows them where they lie. An item drawn again exactly as it was sends
    // nothing.
    void changed(quint32 item, const QList<Surface::Op>& removed, const QList<Surface::Op>& added);
    // Everything went.
    void cleared();

private:
    void add(Op op);

    QList<Op> m_loose;
    std::map<quint32, QList<Op>> m_items;
    quint32 m_open = 0;
    QList<Op> m_drawing; // the open item's operations so far

    mutable QList<Op> m_all;
    mutable bool m_allKnown = true;

    QColor m_colour = Qt::black;
    double m_fontSize = InitialFontSize;
    QPointF m_textPosition;
    int m_clears = 0;
};
