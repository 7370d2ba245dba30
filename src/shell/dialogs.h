#pragma once

#include <QList>
#include <QString>

// What the program asks of the desktop: message boxes, the beep and the text viewer.
class Dialogs {
public:
    enum class Icon { Information, Exclamation, Critical };
    enum class Buttons { Ok, YesNo, YesNoCancel, RetryCancel };
    enum class Answer { Ok, Yes, No, Cancel, Retry };

    virtual ~Dialogs() = default;
    // Shows a modal message box and returns the button pressed. CR, CR LF and LF CR in the text
    // are line breaks on screen; the text itself is kept as given.
    virtual Answer message(const QString& text, Icon icon, Buttons buttons) = 0;
    // A question whose default button (the one Enter presses) is defaultAnswer; a port without
    // default buttons asks as message does.
    virtual Answer ask(const QString& text, Icon icon, Buttons buttons, Answer defaultAnswer) {
        (void)defaultAnswer;
        return message(text, icon, buttons);
    }
    virtual void beep() = 0;
    // Opens a file in the text viewer without waiting for it; false when no viewer could be started.
    virtual bool openInViewer(const QString& path) = 0;
};
