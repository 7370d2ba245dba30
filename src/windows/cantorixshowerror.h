#pragma once

#include "shell/waitresponse.h"
#include "windows/shapebox.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>

// The message window for trapped failures. It is not modal: the operation that shows it carries on
// at once, and OK only hides it. Its labels keep their last texts while it is hidden. A text longer
// than its label's box makes the label taller, moves what lies below it down and the window grows
// with it; short texts leave every control where the window's table puts it.
class CantorixShowError : public QWidget {
    Q_OBJECT
public:
    static constexpr int WidthTwips = 4680;
    static constexpr int HeightTwips = 4590;

    explicit CantorixShowError(QWidget* parent = nullptr);

    // Puts WaitResponse's texts into the labels.
    void fill(const ErrorTexts& texts);
    // Brings the window up in front of owner, centred on its screen the first time, and returns at
    // once. It is made transient for owner (when there is one), so that it stays in front of it.
    void bringUp(QWidget* owner);

public slots:
    void onExitClicked();

private:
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

    // Label heights from their texts, and everything below them moved to make room.
    void placeTexts();

    bool m_placed = false;
};
