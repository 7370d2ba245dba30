/*
 * Lets the user edit the player's settings in a window-modal dialog. The settings belong to the
 * player, which the dialog holds by reference, so the player must outlive it. Each showing copies
 * the values in use into the boxes; OK reads them back, restores the precision that rounding took
 * away and hands the result to the player. The player's answer decides whether the dialog closes
 * or stays up with its red notice.
 */
#include "windows/playersettingsdialog.h"

#include "sound/programplayer.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QVBoxLayout>

namespace {

QDoubleSpinBox* number(QWidget* parent, const char* name, double minimum, double maximum, int decimals,
                       double step) {
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    // The file takes any value above 0 up to the maximum.
    box->setRange(minimum, maximum);
    // The decimals limit what value() returns as well as what is shown, so a finer setting comes
    // back rounded; onOkClicked allows for that.
    box->setDecimals(decimals);
    box->setSingleStep(step);
    return box;
}

} // namespace

PlayerSettingsDialog::PlayerSettingsDialog(ProgramPlayer& player, QWidget* parent)
    : QDialog(parent), m_player(player) {
    setWindowTitle(QStringLiteral("Player settings"));
    setWindowModality(Qt::WindowModal);

    Tempo = number(this, "Tempo", 0.1, 6000, 1, 5);
    RestLength = number(this, "RestLength", 0.001, 64, 3, 0.25);
    TuningTime = number(this, "TuningTime", 0.01, 600, 2, 0.5);
    VoiceLimit = new QSpinBox(this);
    VoiceLimit->setObjectName(QStringLiteral("VoiceLimit"));
    VoiceLimit->setRange(0, 999);
    // The special text replaces the number at the box's minimum, so the minimum has to stay 0 for
    // "none" to mean 0.
    VoiceLimit->setSpecialValueText(QStringLiteral("none"));
    HearNotes = new QCheckBox(QStringLiteral("Hear notes as they are placed"), this);
    HearNotes->setObjectName(QStringLiteral("HearNotes"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Tempo (crotchets a minute)"), Tempo);
    form->addRow(QStringLiteral("Rest length (crotchets)"), RestLength);
    form->addRow(QStringLiteral("Tuning time (seconds a note)"), TuningTime);
    form->addRow(QStringLiteral("Voice limit (notes at once)"), VoiceLimit);
    form->addRow(HearNotes);

    NotWritten = new QLabel(
        QStringLiteral("Not written to CantorixPlayer.txt: these values are used until Cantorix ends."),
        this);
    NotWritten->setObjectName(QStringLiteral("NotWritten"));
    NotWritten->setWordWrap(true);
    NotWritten->setStyleSheet(QStringLiteral("QLabel { color: rgb(200, 0, 0); }"));
    NotWritten->hide();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Ok = buttons->button(QDialogButtonBox::Ok);
    Ok->setObjectName(QStringLiteral("Ok"));
    Cancel = buttons->button(QDialogButtonBox::Cancel);
    Cancel->setObjectName(QStringLiteral("Cancel"));
    // OK is not tied to accept(), because the dialog has to stay open when the settings could not
    // be written.
    connect(Ok, &QPushButton::clicked, this, &PlayerSettingsDialog::onOkClicked);
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(NotWritten);
    layout->addWidget(buttons);
}

// Refills every box, so edits dropped by an earlier Cancel do not come back, and hides a notice
// left from an earlier failure before the size is fitted. open() returns at once; raising and
// activating bring forward a dialog that is already up.
void PlayerSettingsDialog::showSettings() {
    const PlayerSettings& s = m_player.settings();
    Tempo->setValue(s.tempo);
    RestLength->setValue(s.restLength);
    TuningTime->setValue(s.tuningTime);
    VoiceLimit->setValue(s.voiceLimit);
    HearNotes->setChecked(s.hearNotes);
    NotWritten->hide();
    adjustSize();
    open();
    raise();
    activateWindow();
}

PlayerSettings PlayerSettingsDialog::shown() const {
    PlayerSettings s;
    s.tempo = Tempo->value();
    s.restLength = RestLength->value();
    s.tuningTime = TuningTime->value();
    s.voiceLimit = VoiceLimit->value();
    s.hearNotes = HearNotes->isChecked();
    return s;
}

void PlayerSettingsDialog::onOkClicked() {
    PlayerSettings s = shown();
    // A value the boxes show as it was is kept as the file holds it, not as rounded for showing.
    const PlayerSettings& now = m_player.settings();
    // Compares the two values as text at the box's own decimals. A held tempo of 92.34 shows as
    // 92.3; left alone, both give "92.3" and 92.34 is kept, while 92.4 differs and is taken as
    // typed.
    auto same = [](double shownValue, double held, int decimals) {
        return QString::number(shownValue, 'f', decimals) == QString::number(held, 'f', decimals);
    };
    if (same(s.tempo, now.tempo, Tempo->decimals())) s.tempo = now.tempo;
    if (same(s.restLength, now.restLength, RestLength->decimals())) s.restLength = now.restLength;
    if (same(s.tuningTime, now.tuningTime, TuningTime->decimals())) s.tuningTime = now.tuningTime;
    if (m_player.changeSettings(s)) {
        accept();
        return;
    }
    NotWritten->show();
    // The notice takes room only once it is visible, so the dialog is fitted again after showing
    // it.
    adjustSize();
}
