#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>

// The record of what has been drawn on the staff editor's picture, in twips (real numbers, origin top
// left, y downwards). What is drawn stays until the surface is cleared; the picture widget paints the
// record, and tests read it back.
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
    // Removes everything drawn.
    void clear();

    void setDrawingColour(QColor c) { m_colour = c; }
    QColor drawingColour() const { return m_colour; }
    void setFontSize(double points) { m_fontSize = points; }
    double fontSize() const { return m_fontSize; }
    QPointF textPosition() const { return m_textPosition; }

    const QList<Op>& ops() const { return m_ops; }
    int clearCount() const { return m_clears; }

signals:
    void changed();

private:
    void add(Op op);

    QList<Op> m_ops;
    QColor m_colour = Qt::black;
    double m_fontSize = InitialFontSize;
    QPointF m_textPosition;
    int m_clears = 0;
};
