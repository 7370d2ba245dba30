/*
 * Turns one page grid into compiled records: it enters the page in the output, has its events
 * listed, and hands them to the record writer one staff pair at a time.
 */
#include "compiler/noteallocation.h"

#include "compiler/recordformat.h"
#include "score/cantorixmodule.h"
#include "score/pageevents.h"

#include <algorithm>

namespace NoteAllocation {

void ConvertPage(CantorixModule& module, CompileOutput& out, const PageGrid& page) {
    out.writeLine(u'*' + module.WorkFilePath);
    out.shares.append({module.WorkFilePath, 0, 0});
    out.trace.append(QStringLiteral("**") + module.WorkFilePath);
    QList<NoteEvent> events = pageEvents(page, module.PageCounter);
    // The events come pair by pair: the second pair's begin where the first pair's end.
    const auto second = std::find_if(events.begin(), events.end(),
                                     [](const NoteEvent& event) { return event.at.staffPair == 1; });
    // Without events of pair 1 the search gives end(), so the split is the full size and rest is
    // empty.
    const qsizetype split = second - events.begin();
    QList<NoteEvent> rest = events.sliced(split);
    events.resize(split);
    RecordFormat::WritePairRecords(module, out, events);
    RecordFormat::WritePairRecords(module, out, rest);
}

} // namespace NoteAllocation
