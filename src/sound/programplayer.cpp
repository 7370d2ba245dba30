/*
 * Ties the one live output to the window that owns the current play. A play first stops the
 * previous one, then records its owner and starts the output; the output's signals come back
 * through the handlers connected here, which pass them on with the owner and end the play.
 * Settings go through the file object, and each change is announced.
 */
#include "sound/programplayer.h"

#include "shell/failure.h"
#include "shell/failurereporter.h"
#include "shell/shellstate.h"

ProgramPlayer::ProgramPlayer(ShellState& state, QString settingsPath, QObject* parent)
    : QObject(parent), m_state(state), m_file(state, std::move(settingsPath)) {
    connect(&m_live, &LivePlayer::stepChanged, this, [this](int step, const SourcePosition& at) {
        if (m_owner) emit stepChanged(m_owner, step, at);
    });
    connect(&m_live, &LivePlayer::finished, this, [this] {
        // Stored before end(), so a slot on ended() already reads the right moment.
        m_endedAt = m_live.timeline().duration;
        end(End::Finished);
    });
    connect(&m_live, &LivePlayer::stopped, this, [this] { end(End::Stopped); });
    connect(&m_live, &LivePlayer::failed, this, [this](int number, const QString& description) {
        if (m_failures == Failures::Reported) {
            m_state.ErrorContext = m_what;
            reportFailure(m_state, Failure(number, description).explained(LivePlayer::Explanation));
        }
        end(End::Failed);
    });
}

ProgramPlayer::~ProgramPlayer() {
    // The windows may be gone already; nobody is told.
    blockSignals(true);
    m_live.blockSignals(true);
}

const PlayerSettings& ProgramPlayer::settings() {
    const PlayerSettings& s = m_file.settings();
    if (!m_settingsRead) {
        // Set before the signal, so a slot that calls settings() doesn't set it off again.
        m_settingsRead = true;
        emit settingsChanged(s);
    }
    return s;
}

bool ProgramPlayer::changeSettings(const PlayerSettings& s) {
    if (s == settings()) return true;
    bool written = true;
    try {
        m_file.change(s);
    } catch (const Failure& failure) {
        reportFailure(m_state, failure);
        written = false;
    }
    emit settingsChanged(m_file.settings());
    return written;
}

bool ProgramPlayer::play(const QObject* owner, const PlayTimeline& timeline, double from, const QString& what,
                         Failures failures) {
    // Comes before the new owner is stored, so that ended() goes to the old one.
    stop();
    if (timeline.notes.isEmpty() || from >= timeline.duration) return false;
    // The output can fail inside its play call, and the failure handler needs these values.
    m_owner = owner;
    m_what = what;
    m_failures = failures;
    m_started = true;
    if (!m_live.play(timeline, from)) return false; // failed() has ended it
    emit started(owner);
    return true;
}

void ProgramPlayer::stop() {
    if (!m_live.isPlaying()) return;
    // Must be read before stopping, since the position is 0 once nothing plays.
    m_endedAt = m_live.position();
    m_live.stop();
}

void ProgramPlayer::end(End how) {
    const QObject* owner = m_owner;
    // Cleared before the signal, so a slot can start a new play without its owner being wiped
    // afterwards.
    m_owner = nullptr;
    if (owner) emit ended(owner, how);
}
