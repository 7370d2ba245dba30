#pragma once

#include "score/pagegrid.h"

#include <QString>
#include <QStringList>

#include <array>

// The working memory of one compile: the page being converted and what carries from one page of the
// theme to the next. A compile makes one and drops it when it ends; nothing of it is kept in the
// application state.
struct CompileRun {
    // The page being converted: its name, as its comment line shows it (a tuning theme is told by
    // it), and its number.
    QString pageName;
    int pageNumber = 0;

    // The repeated section: recording from a start marker, its lines kept from slot 1 (slot 0 stays
    // unused) to be written again at the end marker, which may stand on a later page. A run starts
    // with no section open, so that the same pages give the same bytes.
    bool sectionRecording = false;
    QStringList sectionLines;
    int sectionLineCount = 0;

    // The row labels last read: the pages of a theme share them, so a label read again costs no new
    // text.
    std::array<QString, PageGrid::Rows> lastLabels;
};
