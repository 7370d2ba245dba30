#pragma once

#include <QString>

#include <array>
#include <cstdint>

class Dialogs;
class FailureReporter;

// The application values that start-up, the settings and history files and the message window work
// on. The whole application state (score/cantorixmodule.h) builds on these.

struct ShellSettings {
    std::int16_t ComPort = 0;
    double BaudRate = 0; // as the settings file holds it, fraction and all
    QString StartFolder;
    QString HistoryFolder;
    std::array<QString, 101> FolderHistory{}; // entries 1..HistoryCount used; entry 0 stays empty
    int HistoryCount = 0;
};

struct ShellMessages {
    QString ErrorContext;
    QString SystemMessage;
};

struct ShellState : ShellSettings, ShellMessages {
    // Ports to the desktop, set by whoever owns the state (main, a tool, a test).
    Dialogs* dialogs = nullptr;
    FailureReporter* failures = nullptr;
};
