/*
 * Offers the theme as a MusicXML score: a click runs the base class's exportTheme(), and fileOf()
 * supplies the document and a summary of its size.
 */
#include "windows/exportmusicxmlbutton.h"

#include "interchange/musicxmlexport.h"
#include "sound/playermodel.h"
#include "windows/formkit.h"

ExportMusicXmlButton::ExportMusicXmlButton(CantorixModule& module, QWidget* parent)
    : ExportThemeButton(module, QStringLiteral("Export MusicXML"), QStringLiteral(".musicxml"),
                        QStringLiteral("MusicXML files (*.musicxml)"), parent) {
    setObjectName(QStringLiteral("ExportMusicXml"));
    setToolTip(QStringLiteral("Writes the theme as the player plays it as a MusicXML score"));
    setButtonFace(this, QColor(0x00, 0xff, 0xff));
    setFont(FormKit::narrowFont(7.5));
    connect(this, &QPushButton::clicked, this, &ExportMusicXmlButton::onExportMusicXmlClicked);
}

void ExportMusicXmlButton::onExportMusicXmlClicked() {
    exportTheme();
}

std::pair<QByteArray, QString> ExportMusicXmlButton::fileOf(const Theme& theme) const {
    // The score needs two sources: the timeline made from the compiled records, and the pages read
    // from their texts.
    const MusicXmlExport::Document score =
        MusicXmlExport::documentOf(PlayerModel::timeline(theme.records, theme.settings),
                                   MusicXmlExport::pagesOf(theme.pageTexts), theme.settings, theme.name);
    // The counts come from the finished score, for example "120 notes, 16 measures", so nothing is
    // counted again here.
    return {score.xml, QStringLiteral("%1 notes, %2 measures").arg(score.notes).arg(score.measures)};
}
