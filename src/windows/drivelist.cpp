/*
 * Fills a combo box with the platform's drives and remembers the current one apart from the row
 * shown, so that a failed or empty request can leave it unchanged.
 */
#include "windows/drivelist.h"

#include "shell/folderhistory.h"
#include "shell/failure.h"

#include <QDir>

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
    for (const QFileInfo& d : QDir::drives())
        addItem(QDir::toNativeSeparators(d.absoluteFilePath()));
    if (count() == 0) addItem(QDir::toNativeSeparators(QDir::rootPath()));
    m_drive = FolderHistory::driveOf(QDir::currentPath());
    const int at = findText(m_drive, Qt::MatchFixedString);
    setCurrentIndex(at >= 0 ? at : 0);
    if (m_drive.isEmpty()) m_drive = currentText();
    // Qt emits activated only for the user's choice, so setCurrentIndex in setDrive does not come
    // back as driveChosen.
    connect(this, &QComboBox::activated, this, [this](int index) { emit driveChosen(itemText(index)); });
}

bool DriveList::setDrive(const QString& path) {
    const QString d = FolderHistory::driveOf(path);
    if (d.isEmpty() || d.compare(m_drive, Qt::CaseInsensitive) == 0) {
        setCurrentIndex(std::max(0, findText(m_drive, Qt::MatchFixedString)));
        return false;
    }
    const int at = findText(d, Qt::MatchFixedString);
    // Thrown before m_drive changes, so the old drive stays remembered.
    if (at < 0) throw Failure::of(Failure::DeviceUnavailable);
    m_drive = d;
    setCurrentIndex(at);
    return true;
}
