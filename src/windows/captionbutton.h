#pragma once

#include <QPushButton>

// A push button whose caption wraps onto several lines when the button is narrower than the text,
// as the window's small square buttons need ("Save It ", "PIC Link").
class CaptionButton : public QPushButton {
    Q_OBJECT
public:
    explicit CaptionButton(const QString& text, QWidget* parent = nullptr) : QPushButton(text, parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;
};
