#include "windows/playerbar.h"

#include "windows/drawscreen.h"

#include <QPainter>
#include <QProxyStyle>

namespace {

// The strip under the palette is low: a small face, and no focus, so that the keys stay with the
// staves when a button is clicked.
QFont smallFont() {
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(7);
    return f;
}

// A flat button for the low strip: the face colour in a thin grey border, greyed when disabled.
class FlatButton : public QPushButton {
public:
    FlatButton(const QString& text, const QColor& face, QWidget* parent) : QPushButton(text, parent), m_face(face) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const bool enabled = isEnabled();
        p.fillRect(rect(), enabled ? m_face : QColor(0xe0, 0xe0, 0xe0));
        p.setPen(QColor(0x70, 0x70, 0x70));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        p.setPen(enabled ? Qt::black : QColor(0x90, 0x90, 0x90));
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    QColor m_face;
};

// The check box's label close to its box, the strip being narrow.
class CloseLabelStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_CheckBoxLabelSpacing) return 3;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

QPushButton* makeButton(QWidget* window, const QString& name, const QString& text, const QColor& face,
                        const QString& tip) {
    auto* b = new FlatButton(text, face, window);
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setFont(smallFont());
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

PlayerBar::PlayerBar(DrawScreen& window) : QObject(&window) {
    PlayPage = makeButton(&window, QStringLiteral("PlayPage"), QStringLiteral("Play"), QColor(0, 255, 0),
                          QStringLiteral("Plays the page as it stands (Space); from the cursor's column: "
                                         "Shift+Space"));
    PlayTheme = makeButton(&window, QStringLiteral("PlayTheme"), QStringLiteral("Theme"), QColor(0, 255, 0),
                           QStringLiteral("Plays every page of the theme in order: this one as it stands, "
                                          "the others as saved"));
    StopPlay = makeButton(&window, QStringLiteral("StopPlay"), QStringLiteral("Stop"), QColor(255, 255, 0),
                          QStringLiteral("Stops playing (Escape)"));
    HearNotes = new QCheckBox(QStringLiteral("Hear notes"), &window);
    HearNotes->setObjectName(QStringLiteral("HearNotes"));
    HearNotes->setToolTip(QStringLiteral("Hear notes: each note sounds as it is placed"));
    HearNotes->setFont(smallFont());
    HearNotes->setFocusPolicy(Qt::NoFocus);
    auto* style = new CloseLabelStyle;
    style->setParent(HearNotes);
    HearNotes->setStyle(style);
    HearNotes->setChecked(true);
    PlayerSetup =
        makeButton(&window, QStringLiteral("PlayerSetup"), QStringLiteral("Player"), QColor(0, 255, 255),
                   QStringLiteral("Tempo, rest length, tuning time and voice limit of the player"));
    Playing = new QLabel(&window);
    Playing->setObjectName(QStringLiteral("Playing"));
    Playing->setFont(smallFont());
    Playing->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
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
}

void PlayerBar::showPlaying(bool playing) {
    StopPlay->setEnabled(playing);
}
