#pragma once

#include "compiler/compiledrecord.h"
#include "score/pagegrid.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct CantorixModule;
struct CompileOutput;
struct CompileRun;

// The compile of a theme's pages into its .CNC file, and the names built from the selected page.
// Failures are reported through module.failures with ErrorContext set before each risky step.
namespace CompileDriver {

// Names built from SelectedName by dropping characters from its end (throw Failure 5 when the name
// is too short to drop them): "WALTZ03.TXT" -> stem "WALTZ03", theme "WALTZ".
QString themeFileStem(const QString& selectedName);
QString themeName(const QString& selectedName);
// The folder of the selected page (empty: the working folder) and a file of the theme in it.
QString themeFolder(const CantorixModule& module);
QString inThemeFolder(const CantorixModule& module, const QString& name);

// "3000 bytes ( 2.92 KB)": the kilobytes cut (not rounded) to two decimals.
QString kbText(double byteCount);
QString sizeText(double byteCount);

// The page count and the range that GetFileQty shows: Label8, Text1(0) and Text1(1).
struct PageQuantity {
    int count = 0;
    QString pagesText; // "5 Pages"
    QString fromText;  // the range's first page, "1"
    QString toText;    // its last page, the count
};
// Counts the consecutive page files from 01 on (at most 99). A failure other than a missing page is
// reported and gives nothing, so that the window keeps its old texts.
std::optional<PageQuantity> GetFileQty(CantorixModule& module);

struct CompileResult {
    bool compiled = false; // the .CNC file was written; nothing failed
    QString sizeText;      // the size text, when compiled (FileBytesQty)
    int byteCount = 0;     // the .CNC file's bytes, when compiled
    QStringList trace;     // the trace list (List1)
    int pagesCompiled = 0;
    QList<PageShare> shares; // what each page read added to the records
};
// Progress bar: value and maximum.
using Progress = std::function<void(int value, int maximum)>;

// Compiles the pages fromText .. toText (the leading numbers of the two range texts) of the selected
// theme: StoreTMP.TXT in the working folder, the .CNC file in the theme folder. A missing page ends
// the range; a range of which no page exists is a failure (53, naming its first page), as is any
// other, reported and leaving the .CNC file as it was.
CompileResult CompileTheme(CantorixModule& module, const QString& fromText, const QString& toText,
                           const Progress& progress = {});

// A compile that writes nothing: the records as the .CNC file would hold them, with the positions of
// their events.
struct CompiledTheme {
    bool compiled = false;         // every page compiled; nothing failed
    QList<CompiledRecord> records; // in the order of the .CNC file, repeated sections written out
    QList<PageShare> shares;
    QByteArray storeTmp; // what StoreTMP.TXT would hold
    QByteArray cnc;      // what the .CNC file would hold, when compiled
    int byteCount = 0;
    QStringList trace;
    QMap<int, QString> pageTexts; // each page read, by its number: exports need what the records lost
};
// The text of a page file by its name; nothing for a page that does not exist (the end of the
// theme). Throws Failure for a page that cannot be read.
using PageReader = std::function<std::optional<QString>(const QString& pageFileName)>;
// The compile of pages fromText .. toText of the selected theme (SelectedName names it), each read by
// read(); failures are reported as Comp Data reports them.
CompiledTheme compileWith(CantorixModule& module, const QString& fromText, const QString& toText,
                          const PageReader& read);
// Pages given as texts, in order, compiled as pages 1.. of the selected theme.
struct PageSource {
    QString name; // the page file's name, as its comment line shows it
    QString text;
};
CompiledTheme compilePages(CantorixModule& module, const QList<PageSource>& pages);
// The selected theme's pages fromText .. toText read from its folder, but for the pages whose numbers
// are keys of replacedPages, whose texts are taken from there (the page in the editor as it stands).
CompiledTheme compileThemeInMemory(CantorixModule& module, const QString& fromText, const QString& toText,
                                   const QHash<int, QString>& replacedPages = {});

// A page file's text as the compile reads it, which is not the editor's way: it counts lines. It skips
// the clef line, the empty line and rows 0 to 2, then takes each staff's 24 rows (its note rows and
// the separator below them) and one empty line after them. Of each row line, without its leading
// blanks, in capitals and cut to 77 characters, characters 1 to 3 are the row's label and the
// two-character fields after them the cells of columns 1 to 37, by the leading-number rule (a field
// that reads as no whole number holds no symbol). Throws Failure 62 when the text ends first.
PageGrid readCompilePage(const QString& text);
// The same, keeping the labels read in the run's cache.
PageGrid readCompilePage(const QString& text, CompileRun& run);

// Reads a page of the run from its file's text and converts it. Throws Failure; the caller reports
// it.
void ReadPageForCompile(CompileRun& run, CompileOutput& out, const QString& text);

// The theme's .CNC file of a page, by its name or its path: the page digits and ".TXT" replaced by
// ".CNC" (WALTZ03.TXT gives WALTZ.CNC). Throws Failure 5 for a name too short to drop them.
QString cncPath(const QString& page);

} // namespace CompileDriver
