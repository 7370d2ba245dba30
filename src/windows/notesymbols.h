#pragma once

#include <QWidget>

// The font viewer: every character of the music font that the symbols are drawn with, each with the
// key that types it and the symbol's name. For information only.
class NoteSymbols : public QWidget {
    Q_OBJECT
public:
    struct Entry {
        QChar key;
        const char* name;
    };
    static const QList<Entry>& entries();

    explicit NoteSymbols(QWidget* parent = nullptr);

    QSize sizeHint() const override;

signals:
    // The window was closed by the user; it is hidden, not destroyed.
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};
