#pragma once

#include "compiler/compiledrecord.h"
#include "score/pagegrid.h"
#include "shell/failurereporter.h"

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

// The compile of a theme's pages into its .CNC file. The compile itself keeps no application state:
// it is given the theme, the range of pages and where its failures go, and hands back the records and
// figures. The functions on a CantorixModule are the window's entry points: they take the theme from
// the selected page and report into the message window.
namespace CompileDriver {

// Names built from SelectedName by dropping characters from its end (throw Failure 5 when the name
// is too short to drop them): "WALTZ03.TXT" -> stem "WALTZ03", theme "WALTZ".
QString themeFileStem(const QString& selectedName);
QString themeName(const QString& selectedName);
// The folder of the selected page (empty: the working folder) and a file of the theme in it.
QString themeFolder(const CantorixModule& module);
QString inThemeFolder(const CantorixModule& module, const QString& name);

// A theme's files: the folder its pages stand in and its name.
struct ThemeFiles {
    QString folder; // empty: the working folder
    QString name;   // "WALTZ"

    // The theme of a page file, by its path. Throws Failure 5 for a name too short to name one.
    static ThemeFiles ofPage(const QString& pagePath);
    // The theme of the selected page (throws as ofPage does).
    static ThemeFiles selected(const CantorixModule& module);
    QString pageName(int page) const;        // "WALTZ03.TXT"
    QString path(const QString& name) const; // a file in the theme's folder
    QString cncName() const;                 // "WALTZ.CNC"
};

// The pages of a compile, by number.
struct PageRange {
    int from = 1;
    int to = 99;
    // The range of the window's two range texts: their leading numbers, taken as whole numbers.
    static PageRange ofTexts(const QString& fromText, const QString& toText);
};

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
std::optional<PageQuantity> pageCount(const ThemeFiles& theme, const FailureSink& report);
// The same for the selected theme, reported into the message window. The work file is left naming
// the first page number that has no file, as the count's last step.
std::optional<PageQuantity> GetFileQty(CantorixModule& module);

// A page as the compile reads it: its file's name, as its comment line shows it, and its text.
struct PageSource {
    QString name;
    QString text;
};
// The page of a number, by its file's name; nothing for a page that does not exist (the end of the
// theme). Throws Failure for a page that cannot be read.
using PageReader = std::function<std::optional<PageSource>(int page, const QString& fileName)>;
// The reader of the theme's own folder.
PageReader folderReader(const ThemeFiles& theme);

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
    int pagesCompiled = 0;
    QMap<int, QString> pageTexts; // each page read, by its number: exports need what the records lost
};

// The compile of pages `pages` of a theme, each read by `read` (by default from the theme's
// folder); failures go to `report` as Comp Data reports them. A missing page ends the range.
CompiledTheme compileTheme(const ThemeFiles& theme, const PageRange& pages, const FailureSink& report,
                           const PageReader& read = {});
// Pages given as texts, in order, compiled as pages 1.. of a theme.
CompiledTheme compilePages(const QList<PageSource>& pages, const FailureSink& report = {});

struct CompileResult {
    bool compiled = false; // the .CNC file was written; nothing failed
    QString sizeText;      // the size text, when compiled (FileBytesQty)
    int byteCount = 0;     // the .CNC file's bytes, when compiled
    QStringList trace;     // the trace list (List1)
    int pagesCompiled = 0;
    QList<PageShare> shares; // what each page read added to the records
    QString lastPageTried;   // the name of the last page the compile looked for
};
// Progress bar: value and maximum.
using Progress = std::function<void(int value, int maximum)>;

// Compiles pages `pages` of a theme: StoreTMP.TXT in the working folder, the .CNC file in the theme
// folder. A range of which no page exists is a failure (53, naming its first page), as is any other,
// reported and leaving the .CNC file as it was.
CompileResult compileToFiles(const ThemeFiles& theme, const PageRange& pages, const FailureSink& report,
                             const Progress& progress = {});
// Comp Data: pages fromText .. toText (the leading numbers of the two range texts) of the selected
// theme, reported into the message window; the work file is left naming the last page looked for.
CompileResult CompileTheme(CantorixModule& module, const QString& fromText, const QString& toText,
                           const Progress& progress = {});

// The selected theme's pages fromText .. toText read from its folder, but for the pages whose numbers
// are keys of replacedPages, whose texts are taken from there (the page in the editor as it stands);
// failures are reported into the message window.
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
