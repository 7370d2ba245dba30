/*
 * Keeps the two port choices and the chip as three "key=value" lines and reads them back strictly.
 * load checks that the file exists and its size before fromLines parses it, and save writes what
 * toLines gives. One problem discards the whole file: the caller gets default settings and a
 * reason, which damagedText puts into a message. A missing file gives the defaults without a
 * problem.
 */
#include "link/portsettings.h"

#include "shell/failure.h"
#include "shell/fileaccess.h"

namespace {

// Three short lines; anything much larger was not written by the program.
constexpr qint64 MaxFileBytes = 4096;

// The order counts: entries 0 and 1 are also the indexes into chosen, and entry 2 is the chip.
const std::array<QString, 3> Keys = {QStringLiteral("Com1"), QStringLiteral("Com2"), QStringLiteral("Chip")};

// The line as the user is shown it: control characters as "?", a long line cut short.
QString quoted(QString line) {
    for (QChar& c : line)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = u'?';
    return u'"' + (line.size() > 40 ? line.left(40) + QStringLiteral("...") : line) + u'"';
}

} // namespace

QStringList PortSettings::toLines() const {
    return {Keys[0] + u'=' + chosen[0], Keys[1] + u'=' + chosen[1], Keys[2] + u'=' + Eeprom::name(chip)};
}

PortSettings PortSettings::fromLines(const QStringList& lines, QString* problem) {
    PortSettings read;
    std::array<bool, 3> seen{};
    QString why;
    // Stops at the first problem, so the reason names the earliest bad line.
    for (qsizetype i = 0; i < lines.size() && why.isEmpty(); ++i) {
        const QString& line = lines[i];
        const QString at = QStringLiteral("line %1, %2, ").arg(i + 1).arg(quoted(line));
        // Blank lines are allowed but still counted, so the number in a message matches the line
        // in the file.
        if (line.isEmpty()) continue;
        // Only the first "=" divides the line: "Com1=a=b" has the value "a=b".
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) {
            why = at + QStringLiteral("holds no setting");
            break;
        }
        const QString key = line.left(eq);
        const QString value = line.mid(eq + 1);
        int k = 0;
        while (k < 3 && key.compare(Keys[k], Qt::CaseInsensitive) != 0)
            ++k;
        if (k == 3) {
            why = at + QStringLiteral("names no setting of this file");
            break;
        }
        // Keys match in any letter case, so "com1" after "Com1" is a repeat, refused even when the
        // value is the same.
        if (seen[k]) {
            why = at + QStringLiteral("sets %1 a second time").arg(Keys[k]);
        } else if (k == 2) {
            const auto chip = Eeprom::fromText(value);
            if (!chip)
                why = at + QStringLiteral("names no chip the unit takes (24LC64 or 24LC256)");
            else
                read.chip = *chip;
        } else {
            // An empty value passes this check and is stored as it is.
            for (const QChar c : value)
                if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
                    why = at + QStringLiteral("holds a character that no device name has");
                    break;
                }
            read.chosen[k] = value;
        }
        seen[k] = true;
    }
    // All three keys must be present; an empty list of lines is reported as lacking Com1.
    for (int k = 0; k < 3 && why.isEmpty(); ++k)
        if (!seen[k]) why = QStringLiteral("it has no %1 line").arg(Keys[k]);
    if (problem) *problem = why;
    // Values read before the problem are dropped too, so good and default settings are never
    // mixed.
    return why.isEmpty() ? read : PortSettings{};
}

PortSettings PortSettings::load(const QString& path, QString* problem) {
    QString why;
    PortSettings loaded;
    if (FileAccess::exists(path)) {
        try {
            // The size is tested before reading, so an oversized file is not loaded into memory.
            if (FileAccess::size(path) > MaxFileBytes)
                why = QStringLiteral("it is larger than a port choice can be");
            else
                loaded = fromLines(FileAccess::readLines(path, FileAccess::SettingsInput), &why);
        } catch (const Failure& f) {
            // A read failure becomes a problem text like any other instead of reaching the caller
            // as an exception.
            why = QStringLiteral("it cannot be read (%1)").arg(f.description());
        }
    }
    if (problem) *problem = why;
    return why.isEmpty() ? loaded : PortSettings{};
}

void PortSettings::save(const QString& path) const {
    FileAccess::writeLines(path, toLines());
}

QString PortSettings::path() {
    return FileAccess::join(FileAccess::workingFolder(), FileName);
}

// The chip is taken from a default PortSettings, so the message names the one that fromLines and
// load fall back to.
QString PortSettings::damagedText(const QString& problem) {
    return FileName + QStringLiteral(" is damaged and was not used: ") + problem +
           QStringLiteral(".\r\nCom1 and Com2 are the platform's own ports and the chip is the ") +
           Eeprom::label(PortSettings{}.chip) + QStringLiteral(" until a choice is made again.");
}
