#pragma once

#include "picture/surface.h"
#include "score/pageevents.h"

#include <QString>
#include <QStringList>

struct CantorixModule;
class PageGrid;

// What the decoder asks of the staff editor while it rebuilds pages. The defaults serve a run without
// a window: row labels and clefs in the module, pages written by the page writer.
class DecodeHooks {
public:
    virtual ~DecodeHooks() = default;
    virtual void clearSurface() {}
    // Clef flags and row labels (and, on screen, the staves and clefs).
    virtual void DrawGclef(CantorixModule& module);
    // The staff editor's LoadedFile caption.
    virtual void showLoadedFile(const QString&) {}
    // The decoded pages, the one in hand (the selected page) among them, have reached the disk. The
    // page in hand is the editor's page: its document is marked saved (without a window there is none).
    virtual void pageSaved(CantorixModule&) {}
    // The page in hand did not reach the disk: it is in the grid only, unsaved.
    virtual void pageLeftUnsaved(CantorixModule&) {}
    // Clears the drawing and draws the page just saved.
    virtual void showPage(CantorixModule&) {}

private:
    Surface m_surface;
};

// Compiled data back into page files: every note on the upper two staves by its pitch, one column a
// time step, "Decode" + theme name + two-digit page + ".TXT" in the theme folder.
namespace Decoder {

// "WALTZ03.TXT" -> "DecodeWALTZ01.TXT" for page 1. Throws Failure 5 for a name too short to drop the
// page digits and ".TXT".
QString decodedPageName(const QString& selectedName, double page);

// The label text of a note byte's octave and semitone ("E1 ", "C0 ", "G-1"); empty for semitones that
// stand for no note (0, 13, 14, 15).
QString rowLabel(int noteByte);
// The first row of 3..22, then of 35..50, whose label is the text; -1 when there is none.
int findRow(const PageGrid& grid, const QString& label);

// The value of a record field: the two characters at a position (3, 10, 17) read as hexadecimal;
// 0 where the line is too short or they are no number.
int fieldByte(const QString& line, int position);

// Why decoding could not go on: shown in the message window.
struct DecodeStop {
    bool stopped = false;
    int number = 0;
    QString reason;  // the failure's description
    QString context; // which record line stopped it
};

// The notes of a .CNC file's lines as the decoder lays them out, page by page: each event with the
// position it takes on its decoded page (page from 1, staff 0 or 1, column, row). Rests, repeat
// markers, A flats, events of duration 0 and the events after a full page's last one in its line
// take no position and are left out. `cncName` names the file in the stop's context.
struct DecodedEvents {
    QList<QList<NoteEvent>> pages; // at least one, also when the file holds no note
    DecodeStop stop;
};
DecodedEvents decodeRecords(const QStringList& lines, const QString& cncName);
// The cell an event is written as: its duration as a plain note value, the sharp form for a sharp.
int cellCode(const NoteEvent& event);
// Writes the events into the cells of their positions.
void placeEvents(PageGrid& grid, const QList<NoteEvent>& events);

struct DecodeResult {
    QStringList pages;     // the decoded page files written, in order
    bool finished = false; // the whole .CNC file was decoded
    bool selected = false; // the last decoded page became the selected page
};

// The theme a decode reads and writes: its folder, its name, its compiled file's name and the stem of
// the page that names it ("WALTZ", "WALTZ.CNC", "WALTZ03").
struct DecodeTheme {
    QString folder; // empty: the working folder
    QString theme;
    QString cnc;
    QString stem;
    // Throw Failure 5 for a name too short to drop the page digits and ".TXT".
    static DecodeTheme of(const QString& folder, const QString& pageName);
    static DecodeTheme ofPage(const QString& pagePath);
    QString path(const QString& name) const; // a file in the theme's folder
};

// The Click of Decode without the window: reads the selected theme's .CNC file and writes its pages,
// all of them or, on a failure, none (the old pages stay as they were). A missing file shows the
// "Decode finished" message; decoding that cannot go on saves the pages up to the one in hand and
// says which line stopped it; data of more than 99 pages gives pages 1 to 99 and says how many it
// holds (not finished); other failures go to module.failures.
DecodeResult Decode(CantorixModule& module, DecodeHooks& hooks);
// The decode of a theme given by its files: the pages are built in `page`'s grid and written as the
// Click of Decode writes them, and messages go to its ports; the selected page stays as it is.
DecodeResult decodeTheme(CantorixModule& page, DecodeHooks& hooks, const DecodeTheme& theme);
// The same over the lines of a .CNC file already read; the names still come from SelectedName.
DecodeResult Decode(CantorixModule& module, DecodeHooks& hooks, const QStringList& cncLines);

} // namespace Decoder
