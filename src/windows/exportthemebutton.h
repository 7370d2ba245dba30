#pragma once

#include "windows/captionbutton.h"

#include "compiler/compiledrecord.h"
#include "sound/playersettings.h"

#include <QMap>

#include <functional>
#include <optional>
#include <utility>

struct CantorixModule;

// A button that writes the selected page's theme as the unit plays it (the player settings of the
// working folder), compiled in memory, into a file the user names. On the staff editor the page on
// screen counts as it stands, saved or not; on the PIC interface window the pages of its range count
// as their files hold them. What the file holds is the subclass's.
class ExportThemeButton : public CaptionButton {
    Q_OBJECT
public:
    // Where the file goes, asked with a suggestion: the theme's name in its folder. Empty to give up.
    // Tests answer it in place of the file dialog.
    std::function<QString(const QString& suggested)> askFile;
    // The first and last pages as range texts ("1", "3"); unset: every page of the theme.
    std::function<std::pair<QString, QString>()> pageRange;
    // The page in memory is written in place of its file.
    bool pageOnScreen = false;

    struct Theme {
        QString name;
        QList<CompiledRecord> records;
        QMap<int, QString> pageTexts; // each page as the compile read it, by its number
        PlayerSettings settings;
    };
    // The selected page's theme compiled in memory as Comp Data compiles it, with the player settings
    // of the working folder: the pages of the range (every page when unset), the page on screen as it
    // stands when asked. Nothing when it cannot be had; what went wrong has been shown.
    static std::optional<Theme> compiledTheme(CantorixModule& module, bool pageOnScreen,
                                              const std::function<std::pair<QString, QString>()>& pageRange);

protected:
    // extension: with its dot (".mid"); filter: the file dialog's.
    ExportThemeButton(CantorixModule& module, const QString& caption, const QString& extension,
                      const QString& filter, QWidget* parent);
    // The file's bytes, and what the message says was written ("12 notes").
    virtual std::pair<QByteArray, QString> fileOf(const Theme& theme) const = 0;

    void exportTheme();

private:
    CantorixModule& m_module;
    QString m_extension;
};
