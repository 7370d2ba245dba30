#pragma once

#include "shell/failure.h"

#include <QString>

// MAKE FILE's rules for the name of a new page file.
namespace NewThemeFile {

// The file name made from a typed name: a ".txt" ending (any case) is dropped, "01" is added when
// the last two characters do not read as a page number of 1 or more, and ".txt" is appended
// (Minuet -> Minuet01.txt, Minuet07.txt -> Minuet07.txt, Minuet00 -> Minuet0001.txt).
QString madeFileName(const QString& typed);

// The failure for a page name too short to hold a theme's name, the two page digits and ".TXT".
Failure nameTooShort(const QString& pageName);

// The new file's path in a folder, with one separator also when the folder is a drive root.
QString newFilePath(const QString& folder, const QString& fileName);

// Writes the new page: the empty page with its row labels and clefs, as the page writer writes it.
// Throws Failure; nothing is left at the path then.
void writeEmptyPage(const QString& path);

} // namespace NewThemeFile
