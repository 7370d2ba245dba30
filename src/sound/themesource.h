#pragma once

#include "compiler/compiledrecord.h"
#include "shell/failurereporter.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// The records to play for a file: a compiled file as it stands, or the theme of a page compiled in
// memory with the same compile as Comp Data (nothing is written: no StoreTMP.TXT, no .CNC file).
// Nothing here reads or changes the application state: failures go to `report`, with the file they
// name.
namespace ThemeSource {

// A compiled file, by its extension.
bool isCompiledFile(const QString& path);

// The records of a .CNC file; a line that is no record line is reported with its number.
std::optional<QList<CompiledRecord>> readCompiledFile(const QString& path, const FailureSink& report);

// The records of pages fromText .. toText of the theme of this page file (every page from 01 when both
// are empty). The page file itself must exist, and so must the first page of the range.
// With pageTexts, each page's text as the compile read it goes there by its number.
std::optional<QList<CompiledRecord>> compileTheme(const QString& pagePath, const FailureSink& report,
                                                  const QString& fromText = {}, const QString& toText = {},
                                                  QMap<int, QString>* pageTexts = nullptr);

// The page shown in the staff editor as it stands: its text as the editor holds it (unsaved edits
// included) compiled in place of the page file at pagePath; with wholeTheme, together with the theme's
// other pages from 01 on as they are saved. Its events carry the page's number in its theme.
std::optional<QList<CompiledRecord>> compileShownPage(const QString& pagePath, const QString& text,
                                                      bool wholeTheme, const FailureSink& report);
// That number: the page digits of the file's name (0 when it has none).
int shownPageNumber(const QString& pagePath);

// What the file chooser plays for a page: the theme's .CNC file when it is newer than every page of
// the theme, else the pages compiled in memory.
std::optional<QList<CompiledRecord>> forPage(const QString& pagePath, const FailureSink& report);

} // namespace ThemeSource
