#include "windows/playerbar.h"

#include "windows/controlplacer.h"
#include "windows/formkit.h"

#include <QProxyStyle>

namespace {

// The strip under the palette is low: a small face, and no focus, so that the keys stay with the
// staves when a button is clicked.
QFont smallFont() {
    return FormKit::windowFont(7);
}

// The check box's label close to its box, the strip being narrow.
class CloseLabelStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_CheckBoxLabelSpacing) return 3;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

} // namespace

PlayerBar::PlayerBar(ControlPlacer& window) : QObject(window.host()) {
    PlayPage = FormKit::button(window.host(), QStringLiteral("PlayPage"), QStringLiteral("Play"),
                               QColor(0, 255, 0), FormKit::Look::Flat, 7);
    PlayPage->setToolTip(QStringLiteral("Plays the page as it stands (Space); from the cursor's column: "
                                        "Shift+Space"));
    PlayTheme = FormKit::button(window.host(), QStringLiteral("PlayTheme"), QStringLiteral("Theme"),
                                QColor(0, 255, 0), FormKit::Look::Flat, 7);
    PlayTheme->setToolTip(QStringLiteral("Plays every page of the theme in order: this one as it stands, "
                                         "the others as saved"));
    StopPlay = FormKit::button(window.host(), QStringLiteral("StopPlay"), QStringLiteral("Stop"),
                               QColor(255, 255, 0), FormKit::Look::Flat, 7);
    StopPlay->setToolTip(QStringLiteral("Stops playing (Escape)"));
    HearNotes = new QCheckBox(QStringLiteral("Hear notes"), window.host());
    HearNotes->setObjectName(QStringLiteral("HearNotes"));
    HearNotes->setToolTip(QStringLiteral("Hear notes: each note sounds as it is placed"));
    HearNotes->setFont(smallFont());
    HearNotes->setFocusPolicy(Qt::NoFocus);
    auto* style = new CloseLabelStyle;
    style->setParent(HearNotes);
    HearNotes->setStyle(style);
    HearNotes->setChecked(true);
    PlayerSetup = FormKit::button(window.host(), QStringLiteral("PlayerSetup"), QStringLiteral("Player"),
                                  QColor(0, 255, 255), FormKit::Look::Flat, 7);
    PlayerSetup->setToolTip(QStringLiteral("Tempo, rest length, tuning time and voice limit of the player"));
    Playing = FormKit::label(window.host(), QStringLiteral("Playing"), QString(), smallFont(), QColor(),
                             Qt::AlignLeft | Qt::AlignVCenter);
    // It lies over the empty strip of the picture below the last staff.
    Playing->setAttribute(Qt::WA_TransparentForMouseEvents);

    window.placeControl(PlayPage, QRect(750, 990, 390, 210));
    window.placeControl(PlayTheme, QRect(1170, 990, 570, 210));
    window.placeControl(StopPlay, QRect(1770, 990, 390, 210));
    // Right of the placed row's number in Label9 (three digits at most), which it would cover.
    window.placeControl(HearNotes, QRect(9300, 990, 1020, 210));
    window.placeControl(PlayerSetup, QRect(8295, 975, 570, 225));
    window.placeControl(Playing, QRect(780, 8445, 9000, 150));
    showPlaying(false);
    connect(PlayTheme, &QPushButton::clicked, this, &PlayerBar::playThemeClicked);
    connect(PlayerSetup, &QPushButton::clicked, this, &PlayerBar::setupClicked);
    connect(HearNotes, &QCheckBox::toggled, this, &PlayerBar::hearNotesToggled);
}

void PlayerBar::showHearNotes(bool on) {
    const QSignalBlocker quiet(HearNotes);
    HearNotes->setChecked(on);
}

// Only Stop changes; Play and Theme are left as they are, so this call does not keep their clicks
// from arriving while something plays.
void PlayerBar::showPlaying(bool playing) {
    StopPlay->setEnabled(playing);
}
