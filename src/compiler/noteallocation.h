#pragma once

class PageGrid;
struct CompileRun;
struct CompileOutput;

// Turns the symbols of one page into note events, staff pair by staff pair, and hands each pair's
// events to the record writer.
namespace NoteAllocation {

// Writes the page's comment line and trace entry, then the records of staves 0+1 and of staves 2+3
// from the page's events. The page is the run's page: its name and number.
void ConvertPage(CompileRun& run, CompileOutput& out, const PageGrid& page);

} // namespace NoteAllocation
