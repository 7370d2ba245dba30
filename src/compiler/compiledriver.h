#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct CantorixModule;
struct CompileOutput;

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

// What GetFileQty puts into Label8, Text1(0) and Text1(1).
struct PageQuantity {
    int count = 0;
    QString Label8;
    QString From;
    QString To;
};
// Counts the consecutive page files from 01 on (at most 99). A failure other than a missing page is
// reported and gives nothing, so that the window keeps its old texts.
std::optional<PageQuantity> GetFileQty(CantorixModule& module);

struct CompileResult {
    bool compiled = false; // the .CNC file was written; nothing failed
    QString FileBytesQty;  // the size text, when compiled
    QStringList List1;     // the trace list
    int pagesCompiled = 0;
};
// Progress bar: value and maximum.
using Progress = std::function<void(int value, int maximum)>;

// Compiles the pages fromText .. toText (the leading numbers of the two range texts) of the selected
// theme: StoreTMP.TXT in the working folder, the .CNC file in the theme folder. A missing page ends
// the range; any other failure is reported and leaves the .CNC file as it was.
CompileResult CompileTheme(CantorixModule& module, const QString& fromText, const QString& toText,
                           const Progress& progress = {});

// Reads the page file named by WorkFilePath (in the theme folder) into PageRowLabels and PageRowCells
// and converts it. Throws Failure; the caller reports it.
void ReadPageForCompile(CantorixModule& module, CompileOutput& out);
// The same over the page file's text, already read.
void ReadPageForCompile(CantorixModule& module, CompileOutput& out, const QString& text);

// The .CNC path that View CNC opens: SelectedPath without its page digits and ".TXT".
QString viewCncPath(const QString& selectedPath);

} // namespace CompileDriver
