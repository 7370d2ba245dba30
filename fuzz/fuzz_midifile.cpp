// The MIDI file reader fed with arbitrary bytes: a fault names its byte inside the file; what reads
// writes back and reads again as the same events; its notes lay out into pages the report accounts for.
#include "interchange/midifile.h"
#include "interchange/midiimport.h"
#include "interchange/midinotes.h"
#include "shell/failure.h"

#include <QRegularExpression>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    MidiFile file;
    try {
        file = MidiFile::parse(bytes);
    } catch (const Failure& f) {
        static const QRegularExpression fault(QStringLiteral("^MIDI file fault at byte (\\d+): .+$"));
        const auto m = fault.match(f.description());
        if (f.number() != MidiFile::FaultNumber || !m.hasMatch()) __builtin_trap();
        if (m.captured(1).toLongLong() > qint64(size)) __builtin_trap();
        return 0;
    }

    const MidiFile again = MidiFile::parse(file.toBytes());
    if (again.tracks.size() != file.tracks.size() || again.division != file.division) __builtin_trap();
    for (qsizetype t = 0; t < file.tracks.size(); ++t) {
        // Each track ends in one plain end-of-track event, whatever data a read one carried.
        QList<MidiEvent> expected = file.tracks[t].events;
        const qint64 end = expected.isEmpty() ? 0 : expected.last().tick;
        if (!expected.isEmpty() && expected.last().isMeta(MidiEvent::MetaEndOfTrack)) expected.removeLast();
        expected.append(MidiEvent::endOfTrack(end));
        if (again.tracks[t].events != expected) __builtin_trap();
    }

    const MidiNotes notes = MidiNotesReader::notesOf(file);
    if (file.hasSmpteDivision()) return 0;
    const MidiImport::Theme theme = MidiImport::layout(notes, {});
    const MidiImport::Report& r = theme.report;
    if (r.notesRead != notes.notes.size() || r.notesRead != r.notesWritten + r.notesDropped())
        __builtin_trap();
    if (r.pagesWritten != theme.pages.size() || r.pagesWritten > 99) __builtin_trap();
    for (const MidiImport::PlacedNote& n : theme.notes) {
        const PageGrid& page = theme.pages[n.at.page - 1];
        if (n.at.column < 2 || n.at.column > 37 || page.code(n.at.row, n.at.column) != n.code)
            __builtin_trap();
    }
    return 0;
}
