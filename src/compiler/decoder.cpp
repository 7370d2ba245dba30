#include "compiler/decoder.h"

#include "compiler/compiledriver.h"
#include "picture/staffdrawing.h"
#include "score/pagefile.h"
#include "score/cantorixmodule.h"
#include "shell/dialogs.h"
#include "shell/failure.h"
#include "shell/failurereporter.h"
#include "shell/fileaccess.h"
#include "shell/numbers.h"

void DecodeHooks::DrawGclef(CantorixModule& module) {
    m_surface.clear();
    StaffDrawing::DrawGclef(m_surface, module);
}

void DecodeHooks::savePage(CantorixModule& module) {
    PageFile::write(CompileDriver::inThemeFolder(module, module.selectedName()), module.PageGrid,
                    module.StaffClef);
    module.ChangesUnsaved = 0;
}

namespace Decoder {

namespace {

constexpr int kFirstColumn = 2;
constexpr int kLastColumn = 37;

QString dropRight(const QString& text, int count) {
    if (text.size() < count) throw Failure(5, QStringLiteral("Invalid procedure call or argument"));
    return text.left(text.size() - count);
}

enum class Placed { Skipped, Stored, PageFull, NoRow };

// Why decoding could not go on: shown in the message window.
struct Stop {
    bool stopped = false;
    int number = 0;
    QString reason;  // the failure's description
    QString context; // which record line stopped it
};

constexpr int kSubscriptOutOfRange = 9; // no staff row for the note
constexpr int kInputPastEnd = 62;       // the file ends without its count line

} // namespace

QString cncFileName(const QString& selectedName) {
    return dropRight(selectedName, 6) + QStringLiteral(".CNC");
}

QString decodedPageName(const QString& selectedName, double page) {
    return QStringLiteral("Decode") + dropRight(selectedName, 6) + Numbers::twoDigit(page) +
           QStringLiteral(".TXT");
}

QString rowLabel(int noteByte) {
    static const char kLetters[] = " AABCCDDEFFGG";
    const int semitone = noteByte & 15;
    if (semitone < 1 || semitone > 12) return QString();
    int high = (noteByte >> 4) & 15;
    if (high > 7) high -= 8;
    QString label = QLatin1Char(kLetters[semitone]) + QString::number(high - 3);
    if (label.size() == 2) label += u' ';
    return label;
}

int findRow(const PageGrid& grid, const QString& label) {
    for (int row = 3; row <= 22; ++row)
        if (grid.label(row) == label) return row;
    for (int row = 35; row <= 50; ++row)
        if (grid.label(row) == label) return row;
    return -1;
}

int fieldByte(const QString& line, int position) {
    return static_cast<int>(Numbers::leadingNumber(QStringLiteral("&H") + line.mid(position - 1, 2)));
}

namespace {

// The steps after the .CNC file has been read: its lines become the decoded pages.
DecodeResult decodeLines(CantorixModule& module, DecodeHooks& hooks, const QString& theme,
                         const QStringList& lines) {
    DecodeResult result;
    const QString themeFolder = CompileDriver::themeFolder(module);
    int next = 0; // the next line to read
    Stop stop;
    try {
        for (;;) {
            module.PageGrid.clear(1, PageGrid::Rows - 1, 0, PageGrid::Columns - 1);
            hooks.DrawGclef(module);
            int column = kFirstColumn;
            // Places one event; a chord event leaves the column for the next one.
            auto place = [&](int noteByte, int duration) {
                const int semitone = noteByte & 15;
                if (duration == 0 || semitone == 0 || semitone >= 13) return Placed::Skipped;
                const QString label = rowLabel(noteByte);
                const int row = findRow(module.PageGrid, label);
                if (row < 0) {
                    stop.number = kSubscriptOutOfRange;
                    stop.reason = QStringLiteral("No staff row holds the note ") + label.trimmed();
                    return Placed::NoRow;
                }
                const bool sharp =
                    semitone == 2 || semitone == 5 || semitone == 7 || semitone == 10 || semitone == 12;
                module.PageGrid.set(row, column, sharp ? duration + 64 : duration);
                if (((noteByte >> 4) & 15) <= 7) {
                    ++column;
                    if (column > kLastColumn) return Placed::PageFull;
                }
                return Placed::Stored;
            };
            for (;;) {
                if (next >= lines.size()) {
                    stop.stopped = true;
                    stop.number = kInputPastEnd;
                    stop.reason = QStringLiteral("The file ends without its # count line");
                    stop.context = QStringLiteral("Decode stopped after line ") + QString::number(next) +
                                   QStringLiteral(" of ") + module.CncFilePath;
                    break;
                }
                const QString& line = lines[next++];
                if (line.startsWith(u'*')) continue;
                if (line.startsWith(u'#')) break;
                const int byte1 = fieldByte(line, 3);
                const int byte2 = fieldByte(line, 10);
                const int byte3 = fieldByte(line, 17);
                Placed placed = place(byte1, byte3 >> 4);
                if (placed == Placed::Stored || placed == Placed::Skipped) placed = place(byte2, byte3 & 15);
                if (placed == Placed::NoRow) {
                    stop.stopped = true;
                    stop.context = QStringLiteral("Decode stopped at line ") + QString::number(next) +
                                   QStringLiteral(" of ") + module.CncFilePath + QStringLiteral(": ") + line;
                    break;
                }
                if (placed == Placed::PageFull) break;
            }
            // The page in hand is saved, also when decoding stops on it.
            module.NextPageNumberText = Numbers::twoDigit(module.PageCounter);
            module.PageFileName =
                QStringLiteral("Decode") + theme + module.NextPageNumberText + QStringLiteral(".TXT");
            module.PageNumberText = module.NextPageNumberText;
            module.selectedName() = module.PageFileName;
            hooks.showLoadedFile(module.selectedName());
            module.ErrorContext = CompileDriver::inThemeFolder(module, module.PageFileName);
            try {
                hooks.savePage(module);
            } catch (const Failure&) {
                // The page in hand exists only in memory now: it stays there, unsaved.
                module.ChangesUnsaved = 1;
                throw;
            }
            module.ErrorContext.clear();
            result.pages.append(module.PageFileName);
            hooks.clearSurface();
            hooks.showPage(module);
            if (stop.stopped || next >= lines.size()) break;
            module.PageCounter += 1;
        }
    } catch (const Failure& failure) {
        if (module.failures) module.failures->showFailure(failure);
        return result;
    }
    hooks.showLoadedFile(module.selectedName());
    result.selected = true;
    module.selectedPath() =
        themeFolder.isEmpty() ? module.selectedName() : FileAccess::join(themeFolder, module.selectedName());
    if (stop.stopped) {
        module.ErrorContext = stop.context;
        module.SystemMessage = QStringLiteral("The pages decoded until then are saved.");
        if (module.failures) module.failures->showFailure(Failure(stop.number, stop.reason));
        return result;
    }
    result.finished = true;
    return result;
}

// The names of the decode, built from SelectedName; false (reported) when it is too short for them.
bool setNames(CantorixModule& module, QString& theme) {
    try {
        module.PageCounter = 1;
        module.CncFilePath = cncFileName(module.selectedName());
        theme = dropRight(module.selectedName(), 6);
        return true;
    } catch (const Failure& failure) {
        if (module.failures) module.failures->showFailure(failure);
        return false;
    }
}

} // namespace

DecodeResult Decode(CantorixModule& module, DecodeHooks& hooks) {
    hooks.clearSurface();
    QString theme;
    if (!setNames(module, theme)) return DecodeResult();
    QStringList lines;
    try {
        module.ErrorContext = CompileDriver::inThemeFolder(module, module.CncFilePath);
        lines = FileAccess::readLines(module.ErrorContext);
        module.ErrorContext.clear();
    } catch (const Failure& failure) {
        if (failure.number() == Failure::FileNotFound) {
            module.ErrorContext.clear();
            if (module.dialogs) {
                QString stem = module.selectedName();
                stem.chop(4);
                module.dialogs->message(stem + QStringLiteral("\n\rDecode finished"),
                                        Dialogs::Icon::Information, Dialogs::Buttons::Ok);
            }
        } else if (module.failures) {
            module.failures->showFailure(failure);
        }
        return DecodeResult();
    }
    return decodeLines(module, hooks, theme, lines);
}

DecodeResult Decode(CantorixModule& module, DecodeHooks& hooks, const QStringList& cncLines) {
    hooks.clearSurface();
    QString theme;
    if (!setNames(module, theme)) return DecodeResult();
    return decodeLines(module, hooks, theme, cncLines);
}

} // namespace Decoder
