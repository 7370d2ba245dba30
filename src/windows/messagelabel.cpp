/*
 * Draws wrapped text that would otherwise run past the label's side. wordsFit decides which way is
 * used: where it holds, QLabel measures and paints; where it fails, brokenLines supplies the lines
 * for both the height and the drawing. Both overrides must make the same choice, or the height
 * would not match what is painted.
 */
#include "windows/messagelabel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

#include <climits>

MessageLabel::MessageLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setWordWrap(true);
}

bool MessageLabel::wordsFit(int width) const {
    // The height is practically unlimited, so only the width can fail. A word that cannot wrap
    // makes the rectangle wider than asked.
    const QRect needed = fontMetrics().boundingRect(QRect(0, 0, width, INT_MAX / 4),
                                                    Qt::TextWordWrap | int(alignment()), text());
    return needed.width() <= width;
}

QList<MessageLabel::Line> MessageLabel::brokenLines(int width) const {
    QList<Line> lines;
    QTextOption option;
    // Breaks between words where it can, and inside a word only when that word alone is too wide.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString& paragraph : text().split(u'\n')) {
        QTextLayout layout(paragraph, font());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            const QString part = paragraph.mid(line.textStart(), line.textLength()).trimmed();
            const int used = fontMetrics().horizontalAdvance(part);
            int x = 0;
            // Text 150 wide in a width of 200 starts at 25 when centred, at 50 when right-aligned.
            if (alignment() & Qt::AlignHCenter)
                x = (width - used) / 2;
            else if (alignment() & Qt::AlignRight)
                x = width - used;
            lines.append({part, x});
        }
        layout.endLayout();
    }
    return lines;
}

int MessageLabel::heightForWidth(int width) const {
    if (wordsFit(width)) return QLabel::heightForWidth(width);
    return int(brokenLines(width).size()) * fontMetrics().lineSpacing();
}

void MessageLabel::paintEvent(QPaintEvent* event) {
    const QRect box = contentsRect();
    if (wordsFit(box.width())) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const QFontMetrics metrics = fontMetrics();
    // drawText takes the baseline, hence the ascent below the top.
    int y = box.top() + metrics.ascent();
    for (const Line& line : brokenLines(box.width())) {
        painter.drawText(box.left() + line.x, y, line.text);
        y += metrics.lineSpacing();
    }
}
