#pragma once

#include <QString>
#include <QStringView>

#include "score/sourceposition.h"

struct CantorixModule;
struct CompileOutput;

// Turns the symbols of one page, read into PageRowLabels and PageRowCells, into note events, staff
// pair by staff pair, and hands each pair's events to the record writer.
namespace NoteAllocation {

// The cell at character position p (1, 3, 5, ...) of a row's cell text: the leading number of the two
// characters at p and p+1; 0 beyond the end of the text.
double cellValue(QStringView cells, int position);

// Semitone number of a label's first character (A 1, B 3, C 4, D 6, E 8, F 9, G 11); 0 for others.
int semitoneOf(QChar letter);

// A cell code that gives events: a note value (plain or with an accidental), a repeat sign or a rest.
// Everything else, including values that are no symbol, gives none.
bool givesEvents(double code);

// The key-signature step for one cell: a key sharp (28) turns a plain note into its sharp form, a key
// flat (29) into its flat form. A note with its own accidental keeps it.
double withKeySignature(double code, double key);

// Appends the event of one symbol (label, code after the key step, column position) to EventTable.
void AllocateNotes(CantorixModule& module, const QString& label, double code, double column,
                   const SourcePosition& at = {});

// Writes the page's comment line and trace entry, then scans staves 0+1 and 2+3 and writes each
// pair's records.
void ConvertPage(CantorixModule& module, CompileOutput& out);

} // namespace NoteAllocation
