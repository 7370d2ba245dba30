#pragma once

#include "shell/failure.h"

#include "sound/playersettings.h"

#include <QString>
#include <QStringList>

#include <optional>

class FailureReporter;
struct ShellState;

// CantorixPlayer.txt in the working folder: one "name = value" line for each player setting.
//
//     tempo = 120
//     rest length = 1
//     tuning time = 2
//     voice limit = none
//     hear notes = on
//
// A missing file or line means the default. A damaged file (an unknown name, a value that is no number
// or out of range, a line without "=") is reported once and the defaults are used; it is left alone until
// a value is changed, and then written whole.
class PlayerSettingsFile {
public:
    static inline const QString FileName = QStringLiteral("CantorixPlayer.txt");
    // What the failure of a damaged file carries; no run-time number fits, so it is the one for a type
    // mismatch.
    static constexpr int DamagedNumber = Failure::TypeMismatch;

    // The file in the working folder, reporting through the state's FailureReporter.
    explicit PlayerSettingsFile(ShellState& state, QString path = FileName);

    // The settings as the file holds them, read at the first call. A damaged or unreadable file gives
    // the defaults and is reported the first time only.
    const PlayerSettings& settings();
    // Keeps the new settings and writes the file atomically. Throws Failure when it cannot be written;
    // the settings are kept all the same.
    void change(const PlayerSettings& settings);

    // The lines of a file and back; parse gives nothing for a damaged file and says why.
    static QStringList format(const PlayerSettings& settings);
    static std::optional<PlayerSettings> parse(const QStringList& lines, QString* problem = nullptr);

private:
    ShellState& m_state;
    QString m_path;
    PlayerSettings m_settings;
    bool m_loaded = false;
};
