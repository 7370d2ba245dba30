#pragma once

#include "windows/exportthemebutton.h"

// Export MIDI: the theme as a MIDI file, one track a staff.
class ExportMidiButton : public ExportThemeButton {
    Q_OBJECT
public:
    ExportMidiButton(CantorixModule& module, QWidget* parent);

public slots:
    void onExportMidiClicked();

protected:
    std::pair<QByteArray, QString> fileOf(const Theme& theme) const override;
};
