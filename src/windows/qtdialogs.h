#pragma once

#include "shell/dialogs.h"

// The desktop's own message boxes, beep and file opening.
class QtDialogs : public Dialogs {
public:
    Answer message(const QString& text, Icon icon, Buttons buttons) override;
    Answer ask(const QString& text, Icon icon, Buttons buttons, Answer defaultAnswer) override;
    void beep() override;
    // Hands the file to the desktop's handler for it; no shell is involved, so any path is safe.
    bool openInViewer(const QString& path) override;

    // The text as the box shows it: CR, CR LF, LF CR and LF each become one line break.
    static QString screenText(const QString& text);
};
