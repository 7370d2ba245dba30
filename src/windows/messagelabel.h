#pragma once

#include <QLabel>

// A word-wrapped label whose text is never cut at its sides: a word wider than the label (a long file
// name, a path without separators) is broken where it reaches the edge, as a plain label would
// let it run off. Texts whose words fit are laid out and drawn as by QLabel.
class MessageLabel : public QLabel {
    Q_OBJECT
public:
    explicit MessageLabel(const QString& text, QWidget* parent = nullptr);

    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool wordsFit(int width) const;
    // The text broken into lines of at most width pixels, each line's left edge as aligned.
    struct Line {
        QString text;
        int x = 0;
    };
    QList<Line> brokenLines(int width) const;
};
