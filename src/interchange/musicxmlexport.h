#pragma once

#include "score/pagegrid.h"
#include "sound/playersettings.h"
#include "sound/playtimeline.h"

#include <QByteArray>
#include <QMap>
#include <QString>

// A theme as the player plays it, written as a MusicXML 4.0 partwise score: one part on a grand staff
// (the upper and the lower staff of every staff pair), the pairs one after the other as they sound.
// Onsets and lengths are the player model's, so a notation program plays what the unit plays; the
// pages give what the records lost: spelling, key signs and bar lines.
namespace MusicXmlExport {

// The grids of the theme's pages by their numbers, as the compile read them. A note whose page is not
// here (a .CNC file's) is spelled from its key, and its stretch has no bar lines.
using Pages = QMap<int, PageGrid>;

struct Document {
    QByteArray xml;
    int notes = 0;    // as written, each once however many pieces it is tied into; a repeated section's once
    int measures = 0; // as written: a repeated section counts once
};

// Measures fall at the pages' bar lines, at the start of every staff pair, and at a repeated section's
// ends; between them they are four crotchets long. A section the records play again is written once
// between repeat signs when its copies sound alike and no note is held across its ends; otherwise it
// is written out as it sounds.
Document documentOf(const PlayTimeline& timeline, const Pages& pages, const PlayerSettings& settings,
                    const QString& theme);

// The grids of page texts as the compile reads them.
Pages pagesOf(const QMap<int, QString>& pageTexts);

} // namespace MusicXmlExport
