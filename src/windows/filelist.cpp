/*
 * Keeps a list widget filled with the names FolderListing finds for a folder and a pattern. Either
 * setting refills the list through reload and is put back if that throws.
 */
#include "windows/filelist.h"

#include "shell/folderlisting.h"

#include <QDir>

FileList::FileList(QWidget* parent) : QListWidget(parent) {
    m_path = QDir::toNativeSeparators(QDir::currentPath());
    reload();
    connect(this, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { emit fileClicked(item->text()); });
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { emit fileDoubleClicked(item->text()); });
}

void FileList::setPath(const QString& folder) {
    const QString old = m_path;
    m_path = folder;
    try {
        reload();
    } catch (...) {
        m_path = old;
        throw;
    }
}

void FileList::setPattern(const QString& pattern) {
    const QString old = m_pattern;
    m_pattern = pattern;
    try {
        reload();
    } catch (...) {
        m_pattern = old;
        throw;
    }
}

void FileList::reload() {
    // The names are read before the rows are cleared, so a failed read leaves the old rows
    // standing.
    const QStringList names = FolderListing::matchingFiles(m_path, m_pattern);
    clear();
    addItems(names);
}
