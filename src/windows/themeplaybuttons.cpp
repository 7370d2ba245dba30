/*
 * Drives one theme's playback on a player shared with others, from one or two buttons. A click
 * fetches the theme from m_source, turns it into a timeline and hands that to the player with this
 * object as owner. The buttons follow the player's started and ended signals, which carry the
 * owner, so each object reacts to its own plays alone. Between the two signals a timer refreshes
 * the time label.
 */
#include "windows/themeplaybuttons.h"

#include "sound/playermodel.h"
#include "sound/programplayer.h"

ThemePlayButtons::ThemePlayButtons(ProgramPlayer& player, QPushButton* playButton, QPushButton* stopButton,
                                   QLabel* time, Source source, QObject* parent)
    : QObject(parent), m_player(player), m_play(playButton), m_stop(stopButton), m_time(time),
      m_source(std::move(source)), m_playCaption(playButton->text()) {
    m_ticks.setInterval(TimeMilliseconds);
    connect(&m_ticks, &QTimer::timeout, this, &ThemePlayButtons::showTime);
    connect(m_play, &QPushButton::clicked, this, [this] {
        // With a separate Stop button a click here always plays, even during a play; without one
        // the same click toggles.
        if (!m_stop && isPlaying())
            stop();
        else
            play();
    });
    if (m_stop) {
        connect(m_stop, &QPushButton::clicked, this, &ThemePlayButtons::stop);
        m_stop->setEnabled(false);
    }
    connect(&player, &ProgramPlayer::started, this, &ThemePlayButtons::onStarted);
    connect(&player, &ProgramPlayer::ended, this, &ThemePlayButtons::onEnded);
}

bool ThemePlayButtons::isPlaying() const {
    return m_player.isPlayingFor(this);
}

void ThemePlayButtons::play() {
    const std::optional<Theme> theme = m_source();
    if (!theme) return;
    const PlayTimeline timeline = PlayerModel::timeline(theme->records, m_player.settings());
    // Set before the player is asked to play, because onStarted shows the total at once.
    m_total = timeline.duration;
    if (!m_player.play(this, timeline, 0, theme->what) && m_time && timeline.notes.isEmpty())
        m_time->setText(QStringLiteral("Nothing to play"));
}

void ThemePlayButtons::stop() {
    if (isPlaying()) m_player.stop();
}

void ThemePlayButtons::showTime() {
    if (!m_time || !isPlaying()) return;
    m_time->setText(
        QStringLiteral("%1 / %2").arg(clockText(m_player.output().position()), clockText(m_total)));
}

void ThemePlayButtons::onStarted(const QObject* owner) {
    // A play begun by another owner is announced here too and must not alter these buttons.
    if (owner != this) return;
    if (m_stop)
        m_stop->setEnabled(true);
    else
        m_play->setText(QStringLiteral("Stop"));
    showTime();
    m_ticks.start();
}

void ThemePlayButtons::onEnded(const QObject* owner, ProgramPlayer::End how) {
    if (owner != this) return;
    m_ticks.stop();
    if (m_stop)
        m_stop->setEnabled(false);
    else
        m_play->setText(m_playCaption);
    if (!m_time) return;
    switch (how) {
    case ProgramPlayer::End::Finished:
        // One arg() fills both %1 marks, so a finished play shows the total on each side of the
        // slash.
        m_time->setText(QStringLiteral("%1 / %1").arg(clockText(m_total)));
        break;
    case ProgramPlayer::End::Stopped:
        m_time->setText(
            QStringLiteral("Stopped at %1 / %2").arg(clockText(m_player.endedAt()), clockText(m_total)));
        break;
    case ProgramPlayer::End::Failed:
        m_time->setText(QStringLiteral("Not played / %1").arg(clockText(m_total)));
        break;
    }
}
