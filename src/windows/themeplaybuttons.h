#pragma once

#include "compiler/compiledrecord.h"
#include "sound/programplayer.h"

#include <QLabel>
#include <QList>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

struct CantorixModule;

// Play and Stop of a window that plays a whole theme on the program's player: the PIC interface
// window its compiled file, the chooser the theme of the page selected in it. While it plays, the time
// played and the total are shown. Without a Stop button, Play says Stop while it plays and stops.
class ThemePlayButtons : public QObject {
    Q_OBJECT
public:
    // The records to play and what the message window calls them ("Playing WALTZ.CNC"); nothing when
    // they could not be had (the window has said why).
    struct Theme {
        QList<CompiledRecord> records;
        QString what;
    };
    using Source = std::function<std::optional<Theme>()>;

    ThemePlayButtons(ProgramPlayer& player, QPushButton* playButton, QPushButton* stopButton, QLabel* time,
                     Source source, QObject* parent);

    void play();
    void stop();
    bool isPlaying() const;

    // How often the time played is shown again while playing.
    static constexpr int TimeMilliseconds = 100;

private:
    void showTime();
    void onStarted(const QObject* owner);
    void onEnded(const QObject* owner, ProgramPlayer::End how);

    ProgramPlayer& m_player;
    QPushButton* m_play;
    QPushButton* m_stop;
    QLabel* m_time;
    Source m_source;
    QString m_playCaption;
    QTimer m_ticks;
    double m_total = 0;
};
