#pragma once

#include <QListWidget>

// The chooser's folder list: the chain of folders from the drive down to the current folder, then
// the current folder's subfolders. Double-clicking a folder opens it.
class FolderList : public QListWidget {
    Q_OBJECT
public:
    explicit FolderList(QWidget* parent = nullptr);

    QString path() const { return m_path; }
    // Opens a folder (resolved ignoring case). Empty leaves the list where it is; a folder that does
    // not exist fails with 76 and leaves it too. True when the folder changed.
    bool setPath(const QString& folder);
    // The folder setPath(folder) opens, resolved; fails with 76 as it does. Empty for empty.
    static QString resolvedFolder(const QString& folder);
    // Reads the current folder again.
    void reload();

signals:
    // The user opened a folder of the list.
    void folderChosen(const QString& folder);

private:
    QString m_path;
};
