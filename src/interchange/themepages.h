#pragma once

#include "score/pagegrid.h"

#include <QList>
#include <QString>
#include <QStringList>

// The page files of a theme written as a whole: NAME01.TXT, NAME02.TXT, ... in one folder.
namespace ThemePages {

// The theme a typed name stands for: a ".TXT" ending (any case) goes, and the two page digits before
// it with it ("WALTZ01.TXT" and "WALTZ" both name the theme WALTZ).
QString themeName(const QString& typed);
// "WALTZ" and 3 give "WALTZ03.TXT".
QString pageFileName(const QString& theme, int page);
// A theme whose name begins with TUNING compiles every note to the tuning time.
bool isTuningName(const QString& theme);

// The names of the theme's page files (01..99) that exist in the folder, matched ignoring case.
QStringList existingPages(const QString& folder, const QString& theme);

// Writes the pages as pages 01, 02, ... of the theme in the folder (the working folder when empty)
// and returns their names. Pages of the theme after the last one written are removed, so that the
// folder holds the new theme alone. All or nothing: a failure (Failure, thrown on) leaves every old
// page as it was, and a program stopped half-way leaves a swap that the next look at the folder
// finishes (FileAccess::FileSet). errorContext is set to each file before it is touched.
QStringList write(const QString& folder, const QString& theme, const QList<PageGrid>& pages,
                  QString& errorContext);

} // namespace ThemePages
