#include "score/pagefile.h"

#include "score/pagegrid.h"
#include "shell/fileaccess.h"
#include "shell/numbers.h"

namespace PageFile {
namespace {

bool separatorRow(int row) {
    return row == 26 || row == 50 || row == 74 || row == 98;
}

// The comma-separated item reading of the first two items: text up to a comma or a line end. A line
// end after the item is consumed with it; a comma leaves the rest of the line for the next read.
void skipItem(const QString& text, qsizetype& pos) {
    while (pos < text.size()) {
        const QChar c = text[pos];
        if (c == u',') {
            ++pos;
            return;
        }
        if (c == u'\r' || c == u'\n') {
            ++pos;
            if (c == u'\r' && pos < text.size() && text[pos] == u'\n') ++pos;
            return;
        }
        ++pos;
    }
}

QString nextLine(const QString& text, qsizetype& pos) {
    qsizetype end = pos;
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
        ++end;
    const QString line = text.mid(pos, end - pos);
    pos = end;
    if (pos < text.size()) {
        const QChar c = text[pos++];
        if (c == u'\r' && pos < text.size() && text[pos] == u'\n') ++pos;
    }
    return line;
}

bool blankOnly(const QString& line) {
    for (QChar c : line)
        if (c != u' ') return false;
    return true;
}

} // namespace

QString cellField(int value) {
    return (QString::number(value) + u' ').left(2);
}

QString rowLine(const PageGrid& grid, int row) {
    QString line = grid.label(row);
    line.reserve(84);
    for (int c = 1; c <= PageGrid::LastPageColumn; ++c)
        line += cellField(grid.code(row, c));
    line += QStringLiteral("#  ");
    line += Numbers::printedNumber(row);
    return line;
}

QByteArray format(const PageGrid& grid, const std::array<int, 4>& staffClef) {
    QString text = QStringLiteral("Clefs=");
    for (double clef : staffClef)
        text += clef == 1 ? u'G' : u'C';
    text += QStringLiteral("\r\n\r\n");
    for (int r = 0; r < PageGrid::PageRows; ++r) {
        text += rowLine(grid, r);
        text += QStringLiteral("\r\n");
        if (separatorRow(r)) text += QStringLiteral("\r\n");
    }
    text += QStringLiteral("\r\n");
    return FileAccess::toFileBytes(text);
}

void write(const QString& path, const PageGrid& grid, const std::array<int, 4>& staffClef) {
    FileAccess::writeBytes(path, format(grid, staffClef));
}

int fieldValue(QStringView field) {
    const double v = Numbers::roundHalfEven(Numbers::leadingNumber(field));
    // A field holds two characters, so anything it can spell fits an int comfortably; the clamp only
    // guards against exponent forms such as "9e".
    if (v > 1e9) return 1000000000;
    if (v < -1e9) return -1000000000;
    return static_cast<int>(v);
}

int fill(const QString& text, PageGrid& grid) {
    grid.clear(0, LastReadRow, 1, ReadFields);
    qsizetype pos = 0;
    skipItem(text, pos); // the clef line: the clefs are fixed by the staff layout
    skipItem(text, pos); // the empty line after it
    int row = 0;
    for (; row <= LastReadRow; ++row) {
        QString line;
        bool found = false;
        while (pos < text.size()) {
            line = nextLine(text, pos);
            if (!blankOnly(line)) {
                found = true;
                break;
            }
        }
        if (!found) break;
        for (int f = 1; f <= ReadFields; ++f) {
            const qsizetype at = 3 + 2 * (f - 1);
            grid.set(row, f, at < line.size() ? fieldValue(QStringView(line).mid(at, 2)) : 0);
        }
    }
    return row;
}

int read(const QString& path, PageGrid& grid) {
    return fill(FileAccess::readText(path, FileAccess::PageInput), grid);
}

} // namespace PageFile
