#pragma once

#include "score/cantorixmodule.h"
#include "shell/dialogs.h"
#include "shell/exportfile.h"
#include "shell/failure.h"
#include "shell/failurereporter.h"
#include "shell/fileaccess.h"
#include "shell/startup.h"
#include "shell/waitresponse.h"

#include <QTextStream>

// Message boxes of the compile and decode commands go to the terminal; line breaks in the system's
// texts (CR, CR LF, LF CR) become one newline each.
inline QString onTerminal(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

class CliDialogs : public Dialogs {
public:
    Answer message(const QString& text, Icon, Buttons) override {
        QTextStream(stderr) << onTerminal(text) << '\n';
        ++messages;
        return Answer::Ok;
    }
    void beep() override {}
    bool openInViewer(const QString&) override { return false; }
    int messages = 0;
};

// The explanation line on a terminal, for a failure that brings none of its own. The message window's
// lines by number speak of its own controls (the chooser's filter) or of drives where a terminal user
// has a file or a device in front of them; where they do, the terminal has its own. Empty: the
// window's line stands.
inline QString terminalExplanationFor(int number) {
    switch (number) {
    case Failure::DeviceUnavailable:
        return QStringLiteral("The device is not there, or another program is using it");
    case Failure::DiskNotReady:
        return QStringLiteral("The disk is not ready");
    case Failure::PermissionDenied:
        return QStringLiteral("Permission was refused");
    case Failure::PathFileAccess:
        return QStringLiteral("The path cannot be used: a folder stands where a file should, or the "
                              "system refuses the name");
    case Failure::PathNotFound:
        return QStringLiteral("A folder of the path does not exist");
    default:
        return QString();
    }
}

// The message window written to the terminal as each failure happens, and counted. Under a command
// name: "cantorix-cli compile: Disk full (Error number 57)" with the context and explanation indented
// below it; without one, the window's four texts a line each.
class TerminalFailureReporter : public FailureReporter {
public:
    TerminalFailureReporter(ShellState& state, QString command = QString())
        : m_state(state), m_command(std::move(command)) {}
    void showFailure(const Failure& failure) override {
        ++count;
        ErrorTexts t = WaitResponse(m_state, failure);
        if (failure.explanation().isEmpty() && !explanationFor(failure.number()).isEmpty()) {
            const QString own = terminalExplanationFor(failure.number());
            if (!own.isEmpty()) t.explanation = own;
        }
        QTextStream err(stderr);
        if (m_command.isEmpty()) {
            err << t.description << '\n' << t.number << '\n';
            if (!t.context.isEmpty()) err << onTerminal(t.context) << '\n';
            if (!t.explanation.isEmpty()) err << onTerminal(t.explanation) << '\n';
            return;
        }
        err << "cantorix-cli " << m_command << ": " << onTerminal(t.description) << " (" << t.number << ")\n";
        if (!t.context.isEmpty()) err << "  " << onTerminal(t.context) << '\n';
        if (!t.explanation.isEmpty()) err << "  " << onTerminal(t.explanation) << '\n';
    }
    int count = 0;

private:
    ShellState& m_state;
    QString m_command;
};

// What an export does about a file whose name differs from its output's only in case: with --force
// it is replaced, otherwise the command is refused before anything is made. True when refused.
inline bool refusesCaseTwin(ShellState& state, FailureReporter& failures, const QString& path, bool force) {
    try {
        ExportFile::check(path, force ? ExportFile::Twins::Replace : ExportFile::Twins::Refuse);
        return false;
    } catch (const Failure& failure) {
        state.ErrorContext = path;
        failures.showFailure(failure.explained(QStringLiteral("Add --force to replace it")));
        return true;
    }
}

// A command's state with the terminal's ports, and the general explanation line that start-up would
// have set.
inline void useTerminal(ShellState& state, Dialogs& dialogs, FailureReporter& failures) {
    state.dialogs = &dialogs;
    state.failures = &failures;
    state.SystemMessage = Startup::GeneralSystemMessage;
}

inline ExportFile::Twins twinsFor(bool force) {
    return force ? ExportFile::Twins::Replace : ExportFile::Twins::Refuse;
}
