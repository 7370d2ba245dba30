/*
 * Turns columns of the page grid into text for the clipboard and back. copy collects the cells of
 * a selection into a Clip and write spells it out; read parses such a text into a Clip again, and
 * paste works out which cells change when that Clip is put on a page. The grid is only read here:
 * paste returns a list of changes that its caller has to apply. copy and read share the check in
 * misplaced, so a code refused at a row when reading is also left out when copying.
 */
#include "score/clipboardtext.h"

#include "score/columnedits.h"
#include "score/mouseediting.h"
#include "score/pagegrid.h"
#include "score/staffgeometry.h"
#include "score/symbolcodes.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace ClipboardText {
namespace {

const QString kStaffRow = QStringLiteral("staff");
const QString kEnd = QStringLiteral("end");

bool keptAtStaffRow(int code) {
    return code == SymbolCodes::BarLine || code == SymbolCodes::SectionStart ||
           code == SymbolCodes::SectionEnd || code == SymbolCodes::Rest;
}

bool isUnlabelledRow(const QString& row) {
    return row == QLatin1String("row0") || row == QLatin1String("row1") || row == QLatin1String("row2");
}

// Why a code cannot stand at a row of the text, or an empty text when it can: a row of a pitch takes
// notes, "staff" and the rows above staff 0 (where a press leaves them) take the symbols kept at a
// staff's own row. Key signs live in column 1, which is never copied.
QString misplaced(const QString& row, int code) {
    // This test comes first so that below it a code is either a note or a symbol of the staff's
    // own row, and one test is enough for each kind of row.
    if (!SymbolCodes::isNote(code) && !keptAtStaffRow(code))
        return QStringLiteral("%1 is no symbol of a music column").arg(code);
    if (row == kStaffRow || isUnlabelledRow(row)) {
        if (!keptAtStaffRow(code))
            return QStringLiteral("only a bar line, repeat mark or rest stands at \"%1\"").arg(row);
    } else if (!SymbolCodes::isNote(code)) {
        return QStringLiteral("only a note stands on row %1").arg(row);
    }
    return QString();
}

// The spaces around a label have to go: the anchored labelPattern and the comparison with a clip's
// row name would both fail on them.
QString trimmedLabel(const PageGrid& grid, int row) {
    return grid.label(row).trimmed();
}

// One letter, an optional sign and one digit, so "G0" and "A+1" match while "staff" and "row1" do
// not; the three kinds of row name cannot be mistaken for each other.
const QRegularExpression& labelPattern() {
    static const QRegularExpression pattern(QStringLiteral("^[A-G][+-]?[0-9]$"));
    return pattern;
}

// Letter and octave of a label; "A+1" and "A1" name the same pitch.
bool samePitch(const QString& a, const QString& b) {
    // The test for empty texts guards the access to the first character. toInt reads "+1" as 1 and
    // "-1" as -1, so "A+1" equals "A1" but not "A-1".
    if (a.isEmpty() || b.isEmpty() || a[0] != b[0]) return false;
    bool okA = false;
    bool okB = false;
    const int octaveA = a.mid(1).toInt(&okA);
    const int octaveB = b.mid(1).toInt(&okB);
    return okA && okB && octaveA == octaveB;
}

// The row of the staff's block a clip cell goes to, or -1.
int targetRow(const PageGrid& grid, const Cell& cell, int staff) {
    const int first = StaffGeometry::staff(staff).block.first;
    const int last = StaffGeometry::staff(staff).block.last;
    // The row is worked out afresh from the middle line of the staff pasted onto, so a bar line
    // copied from one staff lands where the other staff keeps it.
    if (cell.row == kStaffRow)
        return MouseEditing::snappedRow(cell.code, StaffGeometry::staff(staff).lineRows[2]);
    // The number is a row of the whole page, not of the staff: "row1" gives 1, which lies only in
    // the block of staff 0, so on another staff the cell has no target.
    if (cell.row.startsWith(QLatin1String("row"))) {
        const int row = cell.row.mid(3).toInt();
        return row >= first && row <= last ? row : -1;
    }
    // The exact spelling is looked for over the whole block before an equal pitch spelled
    // differently is accepted.
    for (int r = first; r <= last; ++r)
        if (trimmedLabel(grid, r) == cell.row) return r;
    for (int r = first; r <= last; ++r)
        if (samePitch(trimmedLabel(grid, r), cell.row)) return r;
    return -1;
}

// The position in the text and the first fault found, handed through the reading functions. Each
// of them returns false after a fault, and the caller must stop there.
struct Reader {
    QStringList lines;
    int at = 0; // index of the next line
    QString fault;

    // The next line that is not blank, trimmed; false at the end of the text.
    bool next(QString& line) {
        while (at < lines.size()) {
            line = lines[at++].trimmed();
            if (!line.isEmpty()) return true;
        }
        return false;
    }
    // The index already points past the line last read, so it serves as a line number counted from
    // 1: after lines[0] was read it is 1. Returning false lets a caller report and leave in one
    // statement.
    bool fail(const QString& what) {
        fault = QStringLiteral("line %1: %2").arg(at).arg(what);
        return false;
    }
};

bool readCell(Reader& in, const QString& text, QList<Cell>& column) {
    const qsizetype equals = text.indexOf(u'=');
    // Refuses a text without "=" (-1) and one with nothing before it (0).
    if (equals <= 0) return in.fail(QStringLiteral("\"%1\" is not ROW=CODE").arg(text));
    Cell cell;
    cell.row = text.left(equals);
    const QString code = text.mid(equals + 1);
    // A leading zero is accepted, so "07" is code 7, while "0" and "00" are refused below: an
    // empty cell is expressed by leaving it out.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,2}$"));
    if (!digits.match(code).hasMatch() || code.toInt() == 0)
        return in.fail(QStringLiteral("\"%1\" is no symbol code from 1 to 99").arg(code));
    cell.code = code.toInt();
    if (cell.row != kStaffRow && !isUnlabelledRow(cell.row) && !labelPattern().match(cell.row).hasMatch())
        return in.fail(QStringLiteral("\"%1\" names no row").arg(cell.row));
    if (const QString why = misplaced(cell.row, cell.code); !why.isEmpty()) return in.fail(why);
    // Rows are compared by spelling here, so "A1" and "A+1" may both stand in one column; if they
    // reach the same row, paste keeps the first.
    for (const Cell& other : std::as_const(column))
        if (other.row == cell.row) return in.fail(QStringLiteral("row %1 is given twice").arg(cell.row));
    column.append(cell);
    return true;
}

// Reads exactly columnCount lines, numbered from 1 without gaps. An empty column needs its line
// too, such as "2:", and becomes an empty list.
bool readStaff(Reader& in, int columnCount, Staff& staff) {
    for (int k = 1; k <= columnCount; ++k) {
        QString line;
        if (!in.next(line)) return in.fail(QStringLiteral("the text ends before column %1").arg(k));
        // The colon belongs to the comparison: without it "1" would also accept a line beginning
        // "12:".
        const QString head = QStringLiteral("%1:").arg(k);
        if (!line.startsWith(head)) return in.fail(QStringLiteral("column %1 was expected").arg(k));
        QList<Cell> column;
        const QStringList cells = line.mid(head.size()).split(u' ', Qt::SkipEmptyParts);
        for (const QString& text : cells)
            if (!readCell(in, text.trimmed(), column)) return false;
        staff.columns.append(column);
    }
    return true;
}

} // namespace

Clip copy(const PageGrid& grid, const EditCursor::Selection& columns) {
    Clip clip;
    const int first = std::max(columns.firstColumn, int(EditCursor::FirstColumn));
    const int last = std::min(columns.lastColumn, int(EditCursor::LastColumn));
    // A selection of columns 36 to 40 is cut to 36 and 37 and counts 2; one wholly outside the
    // music columns counts 0 instead of a negative number.
    clip.columnCount = std::max(0, last - first + 1);
    for (int s = std::max(columns.firstStaff, 0);
         s <= std::min(columns.lastStaff, EditCursor::StaffCount - 1); ++s) {
        Staff staff;
        staff.index = s;
        for (int c = first; c <= last; ++c) {
            QList<Cell> column;
            for (int r = StaffGeometry::staff(s).block.first; r <= StaffGeometry::staff(s).block.last; ++r) {
                const int code = grid.code(r, c);
                if (code == 0) continue;
                QString row = trimmedLabel(grid, r);
                // True when a press with this code on this row would leave it there. A bar line
                // standing elsewhere is not written as "staff", since pasting would move it.
                const bool atStaffRow =
                    StaffGeometry::staffOfNoteRow(r) >= 0 && MouseEditing::snappedRow(code, r) == r;
                if (keptAtStaffRow(code) && atStaffRow)
                    row = kStaffRow;
                else if (!labelPattern().match(row).hasMatch())
                    row = QStringLiteral("row%1").arg(r);
                // What a pasted text may not hold is left out, so that every copy pastes: codes a
                // page file brought that are no symbol there, a rest left on a row of a pitch.
                if (!misplaced(row, code).isEmpty()) continue;
                column.append({row, code});
            }
            // Empty columns are kept as well, because write and paste take a column's place from
            // its index in this list.
            staff.columns.append(column);
        }
        clip.staves.append(staff);
    }
    return clip;
}

// The header takes its number from columnCount, the lines come from each staff's own list. The two
// must agree, or read refuses the text.
QString write(const Clip& clip) {
    QString text = FirstLine + u'\n';
    text += QStringLiteral("columns %1\n").arg(clip.columnCount);
    for (const Staff& staff : clip.staves) {
        text += QStringLiteral("staff %1\n").arg(staff.index);
        for (int k = 0; k < staff.columns.size(); ++k) {
            text += QStringLiteral("%1:").arg(k + 1);
            for (const Cell& cell : staff.columns[k])
                text += QStringLiteral(" %1=%2").arg(cell.row).arg(cell.code);
            text += u'\n';
        }
    }
    return text + kEnd + u'\n';
}

// Stops at the first fault and returns no partial clip. On success the caller's fault text is left
// untouched.
std::optional<Clip> read(const QString& text, QString* fault) {
    Reader in;
    QString normal = text;
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    in.lines = normal.split(u'\n');
    const auto failed = [&]() -> std::optional<Clip> {
        if (fault) *fault = in.fault;
        return std::nullopt;
    };

    QString line;
    if (!in.next(line) || line != FirstLine) {
        in.fail(QStringLiteral("the text does not begin with \"%1\"").arg(FirstLine));
        return failed();
    }
    Clip clip;
    static const QRegularExpression columnsLine(QStringLiteral("^columns ([0-9]{1,2})$"));
    // A text that ends here gives an empty match, so it takes the same way out as a malformed
    // line. The limit of 36 is the number of music columns, 2 to 37.
    const auto columns = in.next(line) ? columnsLine.match(line) : QRegularExpressionMatch();
    if (!columns.hasMatch() || columns.captured(1).toInt() < 1 || columns.captured(1).toInt() > 36) {
        in.fail(QStringLiteral("\"columns N\" with N from 1 to 36 was expected"));
        return failed();
    }
    clip.columnCount = columns.captured(1).toInt();

    static const QRegularExpression staffLine(QStringLiteral("^staff ([0-3])$"));
    while (true) {
        if (!in.next(line)) {
            in.fail(QStringLiteral("the text ends without \"end\""));
            return failed();
        }
        if (line == kEnd) break;
        const auto staffMatch = staffLine.match(line);
        if (!staffMatch.hasMatch()) {
            in.fail(QStringLiteral("\"staff N\" with N from 0 to 3, or \"end\", was expected"));
            return failed();
        }
        Staff staff;
        staff.index = staffMatch.captured(1).toInt();
        // Comparing with the last staff alone is enough: indexes that always rise can neither
        // repeat nor go back.
        if (!clip.staves.isEmpty() && staff.index <= clip.staves.last().index) {
            in.fail(QStringLiteral("staff %1 comes out of order").arg(staff.index));
            return failed();
        }
        if (!readStaff(in, clip.columnCount, staff)) return failed();
        clip.staves.append(staff);
    }
    if (clip.staves.isEmpty()) {
        in.fail(QStringLiteral("no staff is given"));
        return failed();
    }
    // Blank lines after "end" are skipped by next and do no harm.
    if (in.next(line)) {
        in.fail(QStringLiteral("text follows \"end\""));
        return failed();
    }
    return clip;
}

Pasted paste(const PageGrid& grid, const Clip& clip, int staff, int column) {
    Pasted pasted;
    const int first = std::clamp(column, int(EditCursor::FirstColumn), int(EditCursor::LastColumn));
    for (const Staff& from : clip.staves) {
        // A clip of one staff follows the staff asked for, whatever index it carries; with several
        // staves that argument is not used.
        const int onto = clip.staves.size() == 1 ? staff : from.index;
        if (onto < 0 || onto >= EditCursor::StaffCount) continue;
        // The covered columns are replaced as a whole: what the clip does not fill there is emptied.
        QSet<int> written;
        for (int k = 0; k < from.columns.size(); ++k) {
            const int c = first + k;
            for (const Cell& cell : from.columns[k]) {
                // With first at 36 and a clip of three columns, the cells of the third would go to
                // column 38; they get no target and are counted as lost.
                const int r = c <= EditCursor::LastColumn ? targetRow(grid, cell, onto) : -1;
                const int key = r * PageGrid::Columns + c;
                if (r < 0 || written.contains(key)) {
                    ++pasted.lost;
                    continue;
                }
                // The cell is noted even if its code stays the same; otherwise the loop below
                // would take it for unfilled and empty it.
                written.insert(key);
                pasted.changes.append({r, c, grid.code(r, c), cell.code});
            }
        }
        // Runs after all cells of the staff are placed, when the set of written cells is complete.
        for (int c = first; c < first + clip.columnCount && c <= EditCursor::LastColumn; ++c)
            for (int r = StaffGeometry::staff(onto).block.first; r <= StaffGeometry::staff(onto).block.last;
                 ++r)
                if (!written.contains(r * PageGrid::Columns + c) && grid.code(r, c) != 0)
                    pasted.changes.append({r, c, grid.code(r, c), 0});
    }
    pasted.changes.removeIf([](const GridEdit::Change& c) { return c.before == c.after; });
    return pasted;
}

} // namespace ClipboardText
