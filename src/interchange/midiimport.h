#pragma once

#include "interchange/midinotes.h"
#include "interchange/scorelayout.h"
#include "interchange/scoremodel.h"

#include <QList>

// MIDI notes read into the score model and laid out: each track a part, the key from the file's
// key-signature event or, without one, found from the notes; the notes spelled by that key.
namespace MidiImport {

using ScoreLayout::Drop;
using ScoreLayout::DropKinds;
using ScoreLayout::durationSixteenths;
using ScoreLayout::isGrid;
using ScoreLayout::nearestDuration;
using ScoreLayout::Options;
using ScoreLayout::PlacedNote;
using ScoreLayout::Report;
using ScoreLayout::Sixteenths;
using ScoreLayout::Theme;
QString dropText(Drop reason);

// The score of MIDI notes: division is the ticks of a crotchet (above 0).
Score::Model modelOf(const QList<MidiNote>& notes, int division);
// The score of a file's notes, with its tracks' names, key, time and tempo events; throws Failure
// (MidiFile::FaultNumber) for a time division that counts SMPTE frames instead of crotchets.
Score::Model modelOf(const MidiNotes& notes);

// The notes laid out (a pure function: nothing is read or written).
Theme layout(const QList<MidiNote>& notes, int division, const Options& options);
Theme layout(const MidiNotes& notes, const Options& options);

} // namespace MidiImport
