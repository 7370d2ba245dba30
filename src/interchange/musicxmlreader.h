#pragma once

#include "interchange/scoremodel.h"

#include <QByteArray>

// MusicXML (partwise, or timewise turned partwise) read into the score model: pitches as spelled
// and sounding (a transposing part's <transpose> gives what it sounds), rests, chords, voices,
// backup and forward, ties, tuplets (in their durations), keys, times, repeats and endings (written
// out as played), tempo from <sound tempo> or the metronome mark. Grace notes are dropped and
// counted. Malformed XML throws Failure (FaultNumber) naming its line and column.
namespace MusicXmlReader {

constexpr int FaultNumber = 321;

Score::Model read(const QByteArray& xml);
// A compressed score (.mxl): the root file META-INF/container.xml names, read from the zip.
Score::Model readCompressed(const QByteArray& zip);

} // namespace MusicXmlReader
