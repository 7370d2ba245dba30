#pragma once

#include <QRect>

class QWidget;

// What a part of a window asks of the window it stands on: its controls are made on host() and
// placed there in twips, at the window's scale (1.0 is 15 twips to a pixel), now and whenever the
// window is rescaled.
class ControlPlacer {
public:
    virtual QWidget* host() = 0;
    virtual void placeControl(QWidget* control, const QRect& twips) = 0;
    virtual double scale() const = 0;

protected:
    ~ControlPlacer() = default;
};
