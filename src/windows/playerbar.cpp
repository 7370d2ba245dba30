/*
 * Builds the play buttons, the Hear notes box and the sounding label as children of the editor
 * window, and gives each its rectangle through the window's placeControl. The bar is itself a
 * child of the window, so Qt deletes it and its controls with the window. No click is connected
 * here: users of the bar connect to the public pointers, and report back through showPlaying and
 * showSounding.
 */
#include "windows/playerbar.h"

#include "windows/drawscreen.h"

namespace {

// The strip under the palette is low: a small face, and no focus, so that the keys stay with the
// staves when a button is clicked.
QFont smallFont() {
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(7);
    return f;
}

// The face is a colour in style sheet syntax, put in the place of %1. The separate disabled rule
// is needed because the plain QPushButton rule holds in every state: without it a disabled Stop
// would stay as yellow as a working one.
QPushButton* makeButton(QWidget* window, const QString& name, const QString& text, const char* face,
                        const QString& tip) {
    auto* b = new QPushButton(text, window);
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: black; border: 1px solid "
                                    "#707070; padding: 0px; }"
                                    "QPushButton:disabled { background-color: #e0e0e0; color: #909090; }")
                         .arg(QLatin1String(face)));
    b->setFont(smallFont());
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

PlayerBar::PlayerBar(DrawScreen& window) : QObject(&window) {
    PlayPage = makeButton(&window, QStringLiteral("PlayPage"), QStringLiteral("Play"), "rgb(0, 255, 0)",
                          QStringLiteral("Plays the page as it stands (Space); from the cursor's column: "
                                         "Shift+Space"));
    PlayTheme = makeButton(&window, QStringLiteral("PlayTheme"), QStringLiteral("Theme"), "rgb(0, 255, 0)",
                           QStringLiteral("Plays every page of the theme in order: this one as it stands, "
                                          "the others as saved"));
    StopPlay = makeButton(&window, QStringLiteral("StopPlay"), QStringLiteral("Stop"), "rgb(255, 255, 0)",
                          QStringLiteral("Stops playing (Escape)"));
    HearNotes = new QCheckBox(QStringLiteral("Hear notes"), &window);
    HearNotes->setObjectName(QStringLiteral("HearNotes"));
    HearNotes->setToolTip(QStringLiteral("Hear notes: each note sounds as it is placed"));
    HearNotes->setFont(smallFont());
    HearNotes->setFocusPolicy(Qt::NoFocus);
    HearNotes->setStyleSheet(QStringLiteral("QCheckBox { spacing: 2px; }"));
    // Set before the constructor returns, so code that connects to the box later gets no signal
    // for this first state and has to read it.
    HearNotes->setChecked(true);
    PlayerSetup =
        makeButton(&window, QStringLiteral("PlayerSetup"), QStringLiteral("Player"), "rgb(0, 255, 255)",
                   QStringLiteral("Tempo, rest length, tuning time and voice limit of the player"));
    Playing = new QLabel(&window);
    Playing->setObjectName(QStringLiteral("Playing"));
    Playing->setFont(smallFont());
    Playing->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // It lies over the empty strip of the picture below the last staff.
    Playing->setAttribute(Qt::WA_TransparentForMouseEvents);

    // Each rectangle is x, y, width and height. Play ends at 750 + 390 = 1140 and Theme begins at
    // 1170, Theme ends at 1740 and Stop begins at 1770: 30 twips between neighbours.
    window.placeControl(PlayPage, QRect(750, 990, 390, 210));
    window.placeControl(PlayTheme, QRect(1170, 990, 570, 210));
    window.placeControl(StopPlay, QRect(1770, 990, 390, 210));
    window.placeControl(HearNotes, QRect(8940, 990, 1350, 210));
    window.placeControl(PlayerSetup, QRect(8295, 975, 570, 225));
    window.placeControl(Playing, QRect(780, 8445, 9000, 150));
    showPlaying(false);
}

// Only Stop changes; Play and Theme are left as they are, so this call does not keep their clicks
// from arriving while something plays.
void PlayerBar::showPlaying(bool playing) {
    StopPlay->setEnabled(playing);
}
