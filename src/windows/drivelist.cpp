/*
 * Fills a combo box with the platform's drives and keeps it in step with the folder in use. A pick
 * by the user is only announced through driveChosen. Once the list is built, m_drive changes in
 * setDrive alone, so whoever accepts the pick has to call that with the new path.
 */
#include "windows/drivelist.h"

#include "shell/folderhistory.h"
#include "shell/failure.h"

#include <QDir>

namespace {

QStringList driveNames() {
    QStringList names;
    for (const QFileInfo& d : QDir::drives())
        names.append(QDir::toNativeSeparators(d.absoluteFilePath()));
    // The list is never empty, so index 0 exists for the fallbacks below.
    if (names.isEmpty()) names.append(QDir::toNativeSeparators(QDir::rootPath()));
    return names;
}

} // namespace

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
    addItems(driveNames());
    m_drive = FolderHistory::driveOf(QDir::currentPath());
    const int at = findText(m_drive, Qt::MatchFixedString);
    setCurrentIndex(at >= 0 ? at : 0);
    // A current folder without a drive takes the entry shown.
    if (m_drive.isEmpty()) m_drive = currentText();
    connect(this, &QComboBox::activated, this, [this](int index) { emit driveChosen(itemText(index)); });
}

bool DriveList::setDrive(const QString& path) {
    const QString d = FolderHistory::driveOf(path);
    // No change to report, but the selection still returns to m_drive, which undoes a pick that
    // was not taken up.
    if (d.isEmpty() || d.compare(m_drive, Qt::CaseInsensitive) == 0) {
        setCurrentIndex(std::max(0, findText(m_drive, Qt::MatchFixedString)));
        return false;
    }
    const int at = findText(d, Qt::MatchFixedString);
    // Thrown before m_drive is assigned, so a failed call keeps the old drive.
    if (at < 0) throw Failure::of(Failure::DeviceUnavailable);
    m_drive = d;
    setCurrentIndex(at);
    return true;
}

void DriveList::checkDrive(const QString& path) {
    const QString d = FolderHistory::driveOf(path);
    // A new list starts at the drive of the current folder, which it takes as it is.
    if (d.isEmpty() || d.compare(FolderHistory::driveOf(QDir::currentPath()), Qt::CaseInsensitive) == 0) return;
    if (!driveNames().contains(d, Qt::CaseInsensitive)) throw Failure::of(Failure::DeviceUnavailable);
}
