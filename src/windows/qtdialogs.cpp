/*
 * Puts the program's questions and notices into Qt's message box and turns the button pressed back
 * into an Answer. message is ask with Ok as the default answer, so both take the same path. ask
 * runs the box modally and returns only when it is closed.
 */
#include "windows/qtdialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

// A break swallows the next character only when that is its partner, the other of CR and LF. So CR
// LF CR LF gives two line breaks and LF LF also two, while CR CR LF gives two: the first CR alone,
// then the pair.
QString QtDialogs::screenText(const QString& text) {
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n') {
            shown += c;
            continue;
        }
        shown += u'\n';
        const QChar partner = c == u'\r' ? u'\n' : u'\r';
        if (i + 1 < text.size() && text[i + 1] == partner) ++i;
    }
    return shown;
}

Dialogs::Answer QtDialogs::message(const QString& text, Icon icon, Buttons buttons) {
    return ask(text, icon, buttons, Answer::Ok);
}

Dialogs::Answer QtDialogs::ask(const QString& text, Icon icon, Buttons buttons, Answer defaultAnswer) {
    QMessageBox box;
    box.setWindowTitle(QStringLiteral("Cantorix"));
    box.setText(screenText(text));
    // Without this Qt guesses the format, and a text with tags in it could be shown as rich text.
    box.setTextFormat(Qt::PlainText);
    switch (icon) {
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    switch (buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case Buttons::RetryCancel:
        box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel);
        break;
    }
    switch (defaultAnswer) {
    case Answer::Yes:
        box.setDefaultButton(QMessageBox::Yes);
        break;
    case Answer::No:
        box.setDefaultButton(QMessageBox::No);
        break;
    case Answer::Cancel:
        box.setDefaultButton(QMessageBox::Cancel);
        break;
    case Answer::Retry:
        box.setDefaultButton(QMessageBox::Retry);
        break;
    // No default is set for Ok, which leaves the choice to QMessageBox, also when the box has no
    // Ok button.
    case Answer::Ok:
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    case QMessageBox::Retry:
        return Answer::Retry;
    // An Ok press comes here too. Only Buttons::Ok has that button, so the switch below still ends
    // in Answer::Ok for it.
    default:
        break;
    }
    // Closing the box without a button counts as its cancelling answer where it has one.
    switch (buttons) {
    case Buttons::YesNoCancel:
    case Buttons::RetryCancel:
        return Answer::Cancel;
    case Buttons::YesNo:
        return Answer::No;
    case Buttons::Ok:
        break;
    }
    return Answer::Ok;
}

void QtDialogs::beep() {
    QApplication::beep();
}

bool QtDialogs::openInViewer(const QString& path) {
    // fromLocalFile keeps characters such as # and % as parts of the path. True means that the
    // desktop took the request, not that the file was opened.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
