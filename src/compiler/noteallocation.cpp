/*
 * Writes a page in two batches after its comment line, one for each staff pair, so that
 * WritePairRecords never sorts or pairs events of different pairs together.
 */
#include "compiler/noteallocation.h"

#include "compiler/recordformat.h"
#include "compiler/compilerun.h"
#include "score/pageevents.h"

#include <algorithm>

namespace NoteAllocation {

void ConvertPage(CompileRun& run, CompileOutput& out, const PageGrid& page) {
    out.writeLine(u'*' + run.pageName);
    // Appended before any record, because addRecord counts its bytes on the last share.
    out.shares.append({run.pageName, 0, 0});
    out.trace.append(QStringLiteral("**") + run.pageName);
    QList<NoteEvent> events = pageEvents(page, run.pageNumber);
    // The events come pair by pair: the second pair's begin where the first pair's end.
    const auto second = std::find_if(events.begin(), events.end(),
                                     [](const NoteEvent& event) { return event.at.staffPair == 1; });
    // With no event on the second pair, split is the event count and rest stays empty.
    const qsizetype split = second - events.begin();
    QList<NoteEvent> rest = events.sliced(split);
    events.resize(split);
    RecordFormat::WritePairRecords(run, out, events);
    RecordFormat::WritePairRecords(run, out, rest);
}

} // namespace NoteAllocation
