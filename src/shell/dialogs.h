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
    virtual void beep() = 0;
    // Opens a file in the text viewer without waiting for it; false when no viewer could be started.
    virtual bool openInViewer(const QString& path) = 0;
};

// For tests: answers queued in advance; every message, beep and viewer request recorded.
class ScriptedDialogs : public Dialogs {
public:
    struct Shown {
        QString text;
        Icon icon;
        Buttons buttons;
    };

    QList<Answer> answers;   // taken from the front; when empty, the first button of the set is pressed
    QList<Shown> shown;
    QStringList viewed;
    int beeps = 0;
    bool viewerWorks = true;

    Answer message(const QString& text, Icon icon, Buttons buttons) override {
        shown.append({text, icon, buttons});
        if (!answers.isEmpty()) return answers.takeFirst();
        switch (buttons) {
        case Buttons::Ok: return Answer::Ok;
        case Buttons::YesNo:
        case Buttons::YesNoCancel: return Answer::Yes;
        case Buttons::RetryCancel: return Answer::Retry;
        }
        return Answer::Ok;
    }
    void beep() override { ++beeps; }
    bool openInViewer(const QString& path) override {
        viewed.append(path);
        return viewerWorks;
    }
};
