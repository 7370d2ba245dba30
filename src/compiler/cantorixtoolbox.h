#pragma once

#include "shell/shapebox.h"

#include <QRadioButton>
#include <QWidget>

#include <array>

struct CantorixModule;

// The PIC interface window. It is not modal; the staff editor stays usable beside it.
class CantorixToolbox : public QWidget {
    Q_OBJECT
public:
    static constexpr int WidthTwips = 5850;
    static constexpr int HeightTwips = 2910;

    explicit CantorixToolbox(CantorixModule& module, QWidget* parent = nullptr);

    // Selects Port(index) as a click does (a selection by program counts as a click).
    void selectPort(int index);

public slots:
    // ComPort := index + 1 and the settings rewritten; a failed write shows the message window and
    // the program goes on with the new port in use.
    void onPortClicked(int index);

public:
    QWidget* Frame1 = nullptr;
    ShapeBox* Shape1 = nullptr;
    std::array<QRadioButton*, 2> Port{};

private:
    CantorixModule& m_module;
};
