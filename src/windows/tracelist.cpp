/*
 * Shows trace lines in a scrolling box whose text lives in a small list model. Each add goes to
 * the model first, then linesAdded brings the scroll bar up to date and repaints only if the new
 * rows can show. While the list is out of view, m_barStale puts that work off until the next
 * paint. Painting starts at the scroll bar's value, which counts lines, not pixels.
 */
#include "windows/tracelist.h"

#include <QEvent>
#include <QPainter>
#include <QScrollBar>

class TraceList::Lines : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(texts.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= texts.size()) return {};
        return texts[index.row()];
    }
    void append(const QStringList& lines) {
        if (lines.isEmpty()) return;
        const int first = int(texts.size());
        // The last row is inclusive: with 10 lines held and 3 added, rows 10 to 12 are announced,
        // before the list changes as Qt's model rules demand.
        beginInsertRows({}, first, first + int(lines.size()) - 1);
        texts += lines;
        endInsertRows();
    }
    void append(const QString& line) {
        const int row = int(texts.size());
        beginInsertRows({}, row, row);
        texts.append(line);
        endInsertRows();
    }
    void clear() {
        beginResetModel();
        texts.clear();
        endResetModel();
    }

    QStringList texts;
};

TraceList::TraceList(QWidget* parent) : QAbstractScrollArea(parent), m_lines(new Lines(this)) {
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(1);
}

void TraceList::addItem(const QString& line) {
    const int row = count();
    m_lines->append(line);
    linesAdded(row, row);
}

void TraceList::addItems(const QStringList& lines) {
    if (lines.isEmpty()) return;
    const int first = count();
    m_lines->append(lines);
    linesAdded(first, count() - 1);
}

void TraceList::clear() {
    m_lines->clear();
    verticalScrollBar()->setRange(0, 0);
    viewport()->update();
}

int TraceList::count() const {
    return int(m_lines->texts.size());
}
QString TraceList::text(int row) const {
    return row >= 0 && row < count() ? m_lines->texts[row] : QString();
}
QAbstractItemModel* TraceList::model() const {
    return m_lines;
}

int TraceList::rowHeight() const {
    // Measured once and kept; 0 means not yet measured, which a font change restores. The floor of
    // 1 keeps visibleRows from dividing by zero.
    if (m_rowHeight <= 0) m_rowHeight = qMax(1, fontMetrics().height());
    return m_rowHeight;
}
int TraceList::visibleRows() const {
    return qMax(1, viewport()->height() / rowHeight());
}

bool TraceList::inView() const {
    if (!isVisible()) return false;
    const QWidget* top = window();
    // isVisible() stays true for a widget lying outside its window's edges, so its rectangle is
    // also tested in window coordinates.
    return QRect(mapTo(top, QPoint(0, 0)), size()).intersects(top->rect());
}

void TraceList::linesAdded(int first, int last) {
    // An upload adds a line between two bytes on the line. Where the list cannot be seen (it lies
    // below the window's lower edge until the window is enlarged), its scroll bar waits for its
    // next paint.
    if (!inView()) {
        m_barStale = true;
        return;
    }
    updateBar();
    // The list does not follow what is added; a new line shows only when it lies in view.
    const int top = verticalScrollBar()->value();
    // The extra row covers one cut off at the bottom: at height 105 and 10 a row, visibleRows
    // gives 10, yet row 10 still shows its upper half.
    if (last >= top && first < top + visibleRows() + 1) viewport()->update();
}

void TraceList::updateBar() {
    m_barStale = false;
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(visibleRows());
    // 25 lines with 10 in view give a maximum of 15, so the last line rests at the bottom; fewer
    // lines than fit give 0.
    bar->setMaximum(qMax(0, count() - visibleRows()));
}

void TraceList::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateBar();
}

void TraceList::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) m_rowHeight = 0;
    QAbstractScrollArea::changeEvent(event);
}

void TraceList::paintEvent(QPaintEvent*) {
    // Must come before the bar's value is read, since a new range can clamp it.
    if (m_barStale) updateBar();
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    const int h = rowHeight();
    const int top = verticalScrollBar()->value();
    const int width = viewport()->width();
    for (int row = top, y = 0; row < count() && y < viewport()->height(); ++row, y += h)
        painter.drawText(QRect(2, y, width - 4, h), Qt::AlignLeft | Qt::AlignVCenter, m_lines->texts[row]);
}
