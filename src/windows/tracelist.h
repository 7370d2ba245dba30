#pragma once

#include <QAbstractListModel>
#include <QAbstractScrollArea>
#include <QStringList>

// A one-column list box for trace lines. An upload adds a line for every byte it sends, and the list
// keeps them across uploads, so adding a line costs the same however many the list holds: lines are
// one text line high, and only the visible ones are ever measured or painted.
class TraceList : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TraceList(QWidget* parent = nullptr);

    void addItem(const QString& line);
    void addItems(const QStringList& lines);
    void clear();
    int count() const;
    QString text(int row) const;
    // The lines as a model: rowsInserted tells a watcher of every line added.
    QAbstractItemModel* model() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    class Lines;
    int rowHeight() const;
    int visibleRows() const;
    void linesAdded(int first, int last);
    void updateBar();
    bool inView() const;

    Lines* m_lines;
    mutable int m_rowHeight = 0;
    bool m_barStale = false;
};
