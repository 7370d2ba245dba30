#pragma once

#include "sound/liveplayer.h"
#include "sound/playersettingsfile.h"

#include <QObject>
#include <QPointer>

struct ShellState;

// The program's one player, shared by its windows: the live output, the player settings, and which
// window is playing. A window's play stops whatever another window was playing, and every window hears
// about every play through the signals, each knowing its own by the owner it played for.
class ProgramPlayer : public QObject {
    Q_OBJECT
public:
    // Failures go to the state's message window; the settings file is read at the first need of it.
    explicit ProgramPlayer(ShellState& state, QString settingsPath = PlayerSettingsFile::FileName,
                           QObject* parent = nullptr);
    ~ProgramPlayer() override;

    // The settings as the file holds them; a damaged file is reported at the first call.
    const PlayerSettings& settings();
    // The new settings for this run, written to the file when they differ. False when the write failed:
    // the message window has said why, and the values are used all the same until the program ends.
    bool changeSettings(const PlayerSettings& settings);

    // How a failure of the output is told: in the message window, or not at all (a note heard as it
    // is placed, which must never bring up a window).
    enum class Failures { Reported, Quiet };
    // Plays a timeline from a moment on for a window; `what` names it in the message window ("Playing
    // WALTZ01.TXT"). False when nothing plays: nothing to play, or the output failed (told as asked).
    bool play(const QObject* owner, const PlayTimeline& timeline, double from, const QString& what,
              Failures failures = Failures::Reported);
    void stop();
    bool isPlaying() const { return m_live.isPlaying(); }
    enum class End { Finished, Stopped, Failed };
    Q_ENUM(End)
    // The moment of the timeline the last play ended at: its duration when it played to the end.
    double endedAt() const { return m_endedAt; }
    // The window playing now; null when nothing plays.
    const QObject* owner() const { return m_owner; }
    bool isPlayingFor(const QObject* owner) const { return owner && m_owner == owner && isPlaying(); }

    LivePlayer& output() { return m_live; }

    // Whether a play has started the sound system in this process, whose teardown at the end of the
    // process may abort (see main()).
    bool soundSystemStarted() const { return m_started; }

signals:
    void started(const QObject* owner);
    // The sound of the owner's play has reached another step (-1: none, between steps and at the end).
    void stepChanged(const QObject* owner, int step, const SourcePosition& at);
    // The owner's play is over: played to the end, stopped (also by another play), or failed.
    void ended(const QObject* owner, ProgramPlayer::End how);
    // The settings were read or changed.
    void settingsChanged(const PlayerSettings& settings);

private:
    void end(End how);

    ShellState& m_state;
    PlayerSettingsFile m_file;
    bool m_settingsRead = false;
    LivePlayer m_live;
    const QObject* m_owner = nullptr;
    QString m_what;
    Failures m_failures = Failures::Reported;
    bool m_started = false;
    double m_endedAt = 0;
};
