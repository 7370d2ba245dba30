#pragma once

#include "windows/shapebox.h"
#include "shell/waitresponse.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>

// The message window for trapped failures. It is not modal: the operation that shows it carries on
// at once, and OK only hides it. Its labels keep their last texts while it is hidden.
class CantorixShowError : public QWidget {
    Q_OBJECT
public:
    static constexpr int WidthTwips = 4680;
    static constexpr int HeightTwips = 4590;

    explicit CantorixShowError(QWidget* parent = nullptr);

    // Puts WaitResponse's texts into the labels.
    void fill(const ErrorTexts& texts);
    // Brings the window up on top, centred on its screen the first time, and returns at once.
    void bringUp();

public slots:
    void onExitClicked();

public:
    QPushButton* Exit = nullptr;
    QLabel* Label6 = nullptr;
    ShapeBox* Shape1 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    ShapeBox* Shape2 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label1 = nullptr;

private:
    bool m_placed = false;
};
