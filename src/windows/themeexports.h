#pragma once

#include <QObject>
#include <QString>

#include <functional>

struct CantorixModule;
class QWidget;

// Export WAV and Export PDF of the staff editor: the theme of the page on screen, that page as it
// stands (saved or not) and the others as their files hold them. WAV is the theme as the unit plays
// it, with the player settings of the working folder; PDF is one sheet a page, as Print makes them.
class ThemeExports : public QObject {
    Q_OBJECT
public:
    ThemeExports(CantorixModule& module, QWidget* window);

    // Where the file goes, asked with a title, a suggestion (the theme's name in its folder) and a
    // filter. Empty to give up. Tests answer it in place of the file dialog.
    std::function<QString(const QString& title, const QString& suggested, const QString& filter)> askFile;

    // The longest sound written without a question: a day.
    static constexpr double LongestSeconds = 24 * 3600;

public slots:
    void exportWav();
    void exportPdf();

private:
    // The theme's name and the file the user names for it; empty when there is none to write.
    QString askPath(const QString& title, const QString& extension, const QString& filter, QString& theme);

    CantorixModule& m_module;
    QWidget* m_window;
};
