#pragma once

#include "windows/exportthemebutton.h"

// Export MusicXML: the theme as a score for notation programs, on a grand staff.
class ExportMusicXmlButton : public ExportThemeButton {
    Q_OBJECT
public:
    ExportMusicXmlButton(CantorixModule& module, QWidget* parent);

public slots:
    void onExportMusicXmlClicked();

protected:
    std::pair<QByteArray, QString> fileOf(const Theme& theme) const override;
};
