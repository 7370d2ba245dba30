#pragma once

#include "shell/dialogs.h"

#include <QStringList>

// For tests: answers queued in advance; every message, beep and viewer request recorded.
class ScriptedDialogs : public Dialogs {
public:
    struct Shown {
        QString text;
        Icon icon;
        Buttons buttons;
        Answer defaultAnswer = Answer::Ok; // of a question asked with one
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
    // With no answer queued the default button is pressed.
    Answer ask(const QString& text, Icon icon, Buttons buttons, Answer defaultAnswer) override {
        shown.append({text, icon, buttons, defaultAnswer});
        return answers.isEmpty() ? defaultAnswer : answers.takeFirst();
    }
    void beep() override { ++beeps; }
    bool openInViewer(const QString& path) override {
        viewed.append(path);
        return viewerWorks;
    }
};
