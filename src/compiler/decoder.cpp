/*
 * Turns the record lines of a compiled file back into page files. The work has two halves:
 * decodeRecords lays the events out in memory, touching neither module nor disk, and decodeLines
 * then builds one page after another in the module's grid and stages each as a file, committing
 * them together at the end. The public entry points differ in where the names and lines come from
 * and in whether the selected page follows the decode. Names are built before the first page,
 * because the decode itself changes the selected name they may come from.
 */
#include "compiler/decoder.h"

#include <algorithm>

#include "compiler/compiledrecord.h"
#include "compiler/compiledriver.h"
#include "picture/staffdrawing.h"
#include "score/cantorixmodule.h"
#include "score/newthemefile.h"
#include "score/pagefile.h"
#include "score/pitch.h"
#include "score/staffgeometry.h"
#include "score/symbolcodes.h"
#include "shell/dialogs.h"
#include "shell/errorcontextscope.h"
#include "shell/failure.h"
#include "shell/failurereporter.h"
#include "shell/fileaccess.h"
#include "shell/fileset.h"
#include "shell/numbers.h"

void DecodeHooks::DrawGclef(CantorixModule& module) {
    m_surface.clear();
    StaffDrawing::DrawGclef(m_surface, module);
}

namespace Decoder {

namespace {

// Both ends are inclusive, so a page holds kLastColumn - kFirstColumn + 1 time steps.
constexpr int kFirstColumn = StaffGeometry::FirstMusicColumn;
constexpr int kLastColumn = StaffGeometry::LastMusicColumn;
// Page names have two digits.
constexpr int kLastPage = 99;

// Throws instead of returning a shortened rest; a text of exactly `count` characters gives an
// empty one. Dropping 6 from "WALTZ03.TXT" (11 characters) leaves "WALTZ".
QString dropRight(const QString& text, int count) {
    if (text.size() < count) throw NewThemeFile::nameTooShort(text);
    return text.left(text.size() - count);
}

// What became of one event. After Skipped or Stored the page goes on, PageFull ends the page with
// the event kept on it, and NoRow ends the whole decode.
enum class Placed { Skipped, Stored, PageFull, NoRow };

} // namespace

QString decodedPageName(const QString& selectedName, double page) {
    return QStringLiteral("Decode") + dropRight(selectedName, 6) + Numbers::twoDigit(page) +
           QStringLiteral(".TXT");
}

QString rowLabel(int noteByte) {
    return Pitch::fromNoteByte(noteByte).label();
}

// The comparison is exact, blanks included, so the label has to be in the padded form that
// Pitch::label() gives ("E1 ").
int findRow(const PageGrid& grid, const QString& label) {
    for (const StaffGeometry::Rows& rows : StaffGeometry::decodedRows())
        for (int row = rows.first; row <= rows.last; ++row)
            if (grid.label(row) == label) return row;
    return -1;
}

// Positions count from 1 and QString::mid from 0, hence the - 1: position 3 takes the characters
// at indexes 2 and 3. The "&H" prefix makes the number hexadecimal, so a field "1F" gives 31.
int fieldByte(const QString& line, int position) {
    return static_cast<int>(Numbers::leadingNumber(QStringLiteral("&H") + line.mid(position - 1, 2)));
}

DecodedEvents decodeRecords(const QStringList& lines, const QString& cncName) {
    DecodedEvents decoded;
    DecodeStop& stop = decoded.stop;
    // The rows are found by their labels, as the clef drawing writes them on every decoded page.
    PageGrid labels;
    labels.writeRowLabels();
    int next = 0; // the next line to read
    // Each round adds its page before reading a line, which is why the result holds at least one.
    // `next` runs on across the rounds, so a new page starts at the line after the one that filled
    // the last.
    for (int page = 1;; ++page) {
        // This reference stays valid only while decoded.pages does not grow; it is taken anew for
        // each page.
        QList<NoteEvent>& events = decoded.pages.emplace_back();
        int column = kFirstColumn;
        // Places one event; a chord event leaves the column for the next one.
        auto place = [&](int noteByte, int duration) {
            const Pitch pitch = Pitch::fromNoteByte(noteByte);
            const int semitone = pitch.semitone();
            // Only semitones 1 to 12 have a place on the staff. Leaving before the column moves
            // means that a rest makes no gap: the next note takes the column the rest would have
            // had. It also keeps such events from reaching the row search and stopping the decode.
            if (duration == 0 || semitone == 0 || semitone >= 13) return Placed::Skipped;
            const QString label = pitch.label();
            const int row = findRow(labels, label);
            if (row < 0) {
                // Only the number and reason are known here; the record loop adds the line and
                // sets `stopped`.
                stop.number = Failure::SubscriptOutOfRange;
                stop.reason = QStringLiteral("No staff row holds the note ") + label.trimmed();
                return Placed::NoRow;
            }
            const int staff = StaffGeometry::staffOfCompiledRow(row);
            events.append({noteByte, duration, column, {page, 0, staff, column, row}});
            // A chord event at column 5 leaves the column at 5, so the following event shares it;
            // the first event that is no chord moves on to 6.
            if (!RecordView::isChord(noteByte)) {
                ++column;
                // Tested after the append, so the note in the last column is already stored when
                // the page counts as full.
                if (column > kLastColumn) return Placed::PageFull;
            }
            return Placed::Stored;
        };
        for (;;) {
            if (next >= lines.size()) {
                stop.stopped = true;
                stop.number = Failure::InputPastEnd;
                stop.reason = QStringLiteral("The file ends without its # count line");
                stop.context = QStringLiteral("Decode stopped after line ") + QString::number(next) +
                               QStringLiteral(" of ") + cncName;
                break;
            }
            // `next` moves past the line at once. From here on it equals the line's number counted
            // from 1, as the stop's context shows it, and a record that fills the page is not read
            // again for the next one.
            const QString& line = lines[next++];
            if (line.startsWith(u'*')) continue;
            if (line.startsWith(u'#')) break;
            const RecordView record(fieldByte(line, 3), fieldByte(line, 10), fieldByte(line, 17));
            // Unlike the player, the decoder reads both events of every record.
            Placed placed = place(record.noteByte(0), record.durationCode(0));
            // The second event is tried only while the page has room and the first one found its
            // row.
            if (placed == Placed::Stored || placed == Placed::Skipped)
                placed = place(record.noteByte(1), record.durationCode(1));
            if (placed == Placed::NoRow) {
                stop.stopped = true;
                stop.context = QStringLiteral("Decode stopped at line ") + QString::number(next) +
                               QStringLiteral(" of ") + cncName + QStringLiteral(": ") + line;
                break;
            }
            if (placed == Placed::PageFull) break;
        }
        // A # line ends the decode when no line follows it; a full page followed by more lines
        // goes on to another page.
        if (stop.stopped || next >= lines.size()) break;
    }
    return decoded;
}

int cellCode(const NoteEvent& event) {
    const bool sharp = Pitch::fromNoteByte(event.noteByte).alteration() == Pitch::Accidental::Sharp;
    return sharp ? event.duration + SymbolCodes::SharpOffset : event.duration;
}

// Writes only the cells that have events, so the grid must have been cleared and labelled
// beforehand.
void placeEvents(PageGrid& grid, const QList<NoteEvent>& events) {
    for (const NoteEvent& event : events)
        grid.set(event.at.row, event.at.column, cellCode(event));
}

namespace {

// The steps after the .CNC file has been read: its lines become the decoded pages.
DecodeResult decodeLines(CantorixModule& module, DecodeHooks& hooks, const DecodeTheme& names,
                         const QStringList& lines, bool select) {
    // Returned as it stands on a failed write: no pages, not finished, not selected.
    DecodeResult result;
    const QString& themeFolder = names.folder;
    const DecodedEvents decoded = decodeRecords(lines, names.cnc);
    const DecodeStop& stop = decoded.stop;
    // Pages past the 99th would be written over the first ones: they are not written at all.
    const qsizetype held = decoded.pages.size();
    const qsizetype count = std::min<qsizetype>(held, kLastPage);
    QStringList written;
    try {
        // The decoded pages replace the old ones all together or not at all.
        FileAccess::FileSet pages(themeFolder);
        for (qsizetype page = 0; page < count; ++page) {
            // The order matters: the previous page is wiped, the clef drawing puts back the labels
            // and clef flags, and the events go in last, before the grid is formatted as text.
            module.PageGrid.clear(1, PageGrid::Rows - 1, 0, PageGrid::Columns - 1);
            hooks.DrawGclef(module);
            placeEvents(module.PageGrid, decoded.pages[page]);
            // The page in hand is saved, also when decoding stops on it.
            const QString pageName = QStringLiteral("Decode") + names.theme +
                                     Numbers::twoDigit(int(page) + 1) + QStringLiteral(".TXT");
            // `names` holds its own copies, so this does not shift the later page names. Built
            // again from "DecodeWALTZ01.TXT", the theme would come out as "DecodeWALTZ".
            if (select) module.selectedName() = pageName;
            hooks.showLoadedFile(pageName);
            {
                ErrorContextScope context(module, names.path(pageName));
                // The hook is told here and the failure passed on; the outer catch reports it,
                // once.
                try {
                    pages.stage(context.context(), PageFile::format(module.PageGrid, module.StaffClef));
                } catch (const Failure&) {
                    // The page in hand exists only in memory now: it stays there, unsaved.
                    hooks.pageLeftUnsaved(module);
                    throw;
                }
            }
            written.append(pageName);
            hooks.clearSurface();
            hooks.showPage(module);
        }
        try {
            pages.commit(module.ErrorContext);
        } catch (const Failure&) {
            hooks.pageLeftUnsaved(module);
            throw;
        }
        // Reached only after a successful commit; on a failure the context is still there for the
        // report.
        module.ErrorContext.clear();
        hooks.pageSaved(module);
    } catch (const Failure& failure) {
        reportFailure(module, failure);
        return result;
    }
    // The pages are on disk from here on, so the early returns below still list them and only
    // leave `finished` false.
    result.pages = written;
    if (select) {
        hooks.showLoadedFile(module.selectedName());
        result.selected = true;
        // The path follows only after the commit, whereas the selected name already changed page
        // by page.
        module.selectedPath() = names.path(module.selectedName());
    }
    // Tested before the stop, so data that has both too many pages and a bad line is reported for
    // its pages only. With 120 pages held, 1 to 99 are saved and 100 to 120 are named as not
    // written.
    if (held > kLastPage) {
        module.ErrorContext = QStringLiteral("Decode of ") + names.path(names.cnc);
        reportFailure(
            module,
            Failure(
                Failure::SubscriptOutOfRange,
                QStringLiteral("The data holds %1 pages; a theme has at most %2").arg(held).arg(kLastPage))
                .explained(QStringLiteral("Pages 1 to %1 are saved; pages %2 to %3 were not written.")
                               .arg(kLastPage)
                               .arg(kLastPage + 1)
                               .arg(held)));
        return result;
    }
    if (stop.stopped) {
        module.ErrorContext = stop.context;
        module.SystemMessage = QStringLiteral("The pages decoded until then are saved.");
        reportFailure(module, Failure(stop.number, stop.reason));
        return result;
    }
    result.finished = true;
    return result;
}

// The names of the decode, built from SelectedName; false (reported) when it is too short for them.
bool setNames(CantorixModule& module, DecodeTheme& names) {
    try {
        names = DecodeTheme::of(CompileDriver::themeFolder(module), module.selectedName());
        return true;
    } catch (const Failure& failure) {
        reportFailure(module, failure);
        return false;
    }
}

DecodeResult decodeFile(CantorixModule& module, DecodeHooks& hooks, const DecodeTheme& names, bool select) {
    QStringList lines;
    try {
        ErrorContextScope context(module, names.path(names.cnc));
        lines = FileAccess::readLines(context.context(), FileAccess::CompiledInput);
    } catch (const Failure& failure) {
        // A missing compiled file counts as an ordinary end: the context is dropped and a message
        // shown in place of a failure. Both ports may be null, and then the empty result is the
        // only sign.
        if (failure.number() == Failure::FileNotFound) {
            module.ErrorContext.clear();
            if (module.dialogs) {
                module.dialogs->message(names.stem + QStringLiteral("\n\rDecode finished"),
                                        Dialogs::Icon::Information, Dialogs::Buttons::Ok);
            }
        } else if (module.failures) {
            module.failures->showFailure(failure);
        }
        return DecodeResult();
    }
    return decodeLines(module, hooks, names, lines, select);
}

} // namespace

// The two calls that can throw come before the stem is cut, so the name has at least 6 characters
// by then and dropping 4 needs no check of its own.
DecodeTheme DecodeTheme::of(const QString& folder, const QString& pageName) {
    DecodeTheme t;
    t.folder = folder;
    t.cnc = CompileDriver::cncPath(pageName);
    t.theme = dropRight(pageName, 6);
    t.stem = pageName.left(pageName.size() - 4);
    return t;
}

DecodeTheme DecodeTheme::ofPage(const QString& pagePath) {
    return of(FileAccess::folderOf(pagePath), FileAccess::nameOf(pagePath));
}

QString DecodeTheme::path(const QString& name) const {
    return folder.isEmpty() ? name : FileAccess::join(folder, name);
}

// The drawing is cleared first, so it is empty even when the names cannot be built.
DecodeResult Decode(CantorixModule& module, DecodeHooks& hooks) {
    hooks.clearSurface();
    DecodeTheme names;
    if (!setNames(module, names)) return DecodeResult();
    return decodeFile(module, hooks, names, true);
}

// Passing false for `select` is what keeps the selected name and path untouched; the grid of
// `page` is still overwritten.
DecodeResult decodeTheme(CantorixModule& page, DecodeHooks& hooks, const DecodeTheme& theme) {
    hooks.clearSurface();
    return decodeFile(page, hooks, theme, false);
}

// With the lines at hand no file is read, so the missing-file message cannot appear on this way.
DecodeResult Decode(CantorixModule& module, DecodeHooks& hooks, const QStringList& cncLines) {
    hooks.clearSurface();
    DecodeTheme names;
    if (!setNames(module, names)) return DecodeResult();
    return decodeLines(module, hooks, names, cncLines, true);
}

} // namespace Decoder
