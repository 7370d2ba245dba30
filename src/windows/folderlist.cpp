/*
 * Shows where a folder lies and what is below it, as indented rows that each carry their full path
 * as item data. setPath resolves and checks a folder, stores it and has reload rebuild the rows. A
 * double-click only emits folderChosen; the list itself moves when setPath is called.
 */
#include "windows/folderlist.h"

#include "shell/folderlisting.h"
#include "shell/failure.h"
#include "shell/fileaccess.h"

#include <QDir>
#include <QStyle>

FolderList::FolderList(QWidget* parent) : QListWidget(parent) {
    m_path = QDir::toNativeSeparators(QDir::currentPath());
    reload();
    // Opening takes a double-click, whatever the style's single-click activation.
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { emit folderChosen(item->data(Qt::UserRole).toString()); });
}

bool FolderList::setPath(const QString& folder) {
    if (folder.isEmpty()) return false;
    const QString resolved = resolvedFolder(folder);
    if (resolved == m_path) return false;
    m_path = resolved;
    reload();
    return true;
}

QString FolderList::resolvedFolder(const QString& folder) {
    if (folder.isEmpty()) return QString();
    const QString resolved =
        QDir::toNativeSeparators(QDir::cleanPath(QDir::fromNativeSeparators(FileAccess::resolve(folder))));
    // Thrown before setPath has stored anything, which is what keeps the old folder and its rows.
    if (!FileAccess::isDirectory(resolved)) throw Failure::of(Failure::PathNotFound);
    return resolved;
}

void FolderList::reload() {
    clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    const QStringList chain = FolderListing::pathChain(m_path);
    // Two spaces for each level: a chain of two folders is indented by 0 and 2, and the subfolders
    // after it by 4.
    int depth = 0;
    for (const QString& p : chain) {
        const QString name = depth == 0 ? p : FileAccess::nameOf(p);
        auto* item = new QListWidgetItem(open, QString(depth * 2, u' ') + name, this);
        item->setData(Qt::UserRole, p);
        ++depth;
    }
    // Selected before the subfolders are added, while the last row is still the current folder.
    if (count() > 0) setCurrentRow(count() - 1);
    for (const QString& p : FolderListing::subfolders(m_path)) {
        auto* item = new QListWidgetItem(closed, QString(depth * 2, u' ') + FileAccess::nameOf(p), this);
        item->setData(Qt::UserRole, p);
    }
}
