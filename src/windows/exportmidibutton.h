#pragma once

#include "windows/captionbutton.h"

#include <functional>
#include <utility>

struct CantorixModule;

// Export MIDI: the selected page's theme as the unit plays it (the player settings of the working
// folder), compiled in memory and written as a MIDI file the user names, one track a staff. On the
// staff editor the page on screen counts as it stands, saved or not; on the PIC interface window the
// pages of its range count as their files hold them.
class ExportMidiButton : public CaptionButton {
    Q_OBJECT
public:
    ExportMidiButton(CantorixModule& module, QWidget* parent);

    // Where the file goes, asked with a suggestion: the theme's name in its folder. Empty to give up.
    // Tests answer it in place of the file dialog.
    std::function<QString(const QString& suggested)> askFile;
    // The first and last pages as range texts ("1", "3"); unset: every page of the theme.
    std::function<std::pair<QString, QString>()> pageRange;
    // The page in memory is written in place of its file.
    bool pageOnScreen = false;

public slots:
    void onExportMidiClicked();

private:
    CantorixModule& m_module;
};
