#pragma once

#include "compiler/compiledrecord.h"
#include "score/pageevents.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct CompileRun;

// What one compile writes besides the .CNC file: the bytes of StoreTMP.TXT, kept in memory and
// written as a whole, and the hidden trace list.
struct CompileOutput {
    QByteArray storeTmp; // every line followed by CR LF, Latin-1
    QStringList trace;
    QList<CompiledRecord> records;        // the record lines of storeTmp, with their events' positions
    QList<CompiledRecord> sectionRecords; // the records of the section being recorded, from slot 1
    QList<PageShare> shares;              // one a page read

    // A record line written for the page being read; replayed lines count as its repeats.
    void addRecord(const CompiledRecord& record, bool replayed);

    void writeLine(const QString& line);
    void writeLine(const char* latin1, qsizetype size);
};

// The three-byte note records and the files that hold them.
namespace RecordFormat {

// Two upper-case hexadecimal digits: a leading "0" where needed, the last two digits of a larger
// value. A fraction is rounded first, a half to the even neighbour.
QString hexByte(double value);
// "H'xx', H'yy', H'zz'": the digits stand at positions 3-4, 10-11 and 17-18.
QString recordLine(double byte1, double byte2, double byte3);

// A page of a tuning theme: its name, upper-cased, begins with "TUNING"; every record's byte 3 is FF.
bool isTuningTheme(const QString& pageFileName);

// The gaps of the sort: n / 2 rounded half to even (1 -> 0, 3 -> 2, 5 -> 2, 7 -> 4).
int halfGap(int n);
// The gapped insertion sort by column position over events 0..n-1. Events sharing a column come out
// in the order these exact steps leave them, which fixes the bytes written.
void sortEvents(QList<NoteEvent>& events, int n);
// Adds 128 to the note byte of every event whose successor has the same column; the slot after the
// last event reads as empty (column 0).
void setChordBits(QList<NoteEvent>& events, int n);

// Sorts a staff pair's events, sets the chord bits and appends the pair's records to StoreTMP, two
// events a record; repeat markers with the chord bit in byte 1 start recording a section or write the
// recorded lines out again. The run's page name tells a tuning theme; the section is the run's.
void WritePairRecords(CompileRun& run, CompileOutput& out, QList<NoteEvent>& events);

// The three bytes of a record line (no positions); fields that are no hexadecimal number read as 0.
CompiledRecord recordOf(const QString& line);
// A record line exactly as the compiler writes it: "H'xx', H'yy', H'zz'" with hexadecimal digits.
bool isRecordLine(const QString& line);
// The records of a compiled file's lines: comment lines skipped, up to the count line. A line that is
// no record line, or a file without its count line, throws Failure 380 naming the line.
QList<CompiledRecord> readRecords(const QStringList& cncLines);

// The merge: the .CNC file's record lines are the StoreTMP lines that do not begin with "*", each
// adding 3 to byteCount.
QByteArray mergedLines(const QByteArray& storeTmp, int& byteCount);

} // namespace RecordFormat
