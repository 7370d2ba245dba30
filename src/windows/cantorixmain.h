#pragma once

#include <QWidget>

// The start window: a plain grey screen, up only while the first-run welcome is shown.
class CantorixMain : public QWidget {
    Q_OBJECT
public:
    explicit CantorixMain(QWidget* parent = nullptr);

    void showStartWindow();
    void hideStartWindow();
};
