#pragma once

#include <QComboBox>

// The chooser's drive list: the platform's drives, or the one root where there are none.
class DriveList : public QComboBox {
    Q_OBJECT
public:
    explicit DriveList(QWidget* parent = nullptr);

    QString drive() const { return m_drive; }
    // Points the list at the drive of a path; true when the drive changed. A drive that is not in
    // the list fails with 68 (device unavailable).
    bool setDrive(const QString& path);
    // What setDrive(path) checks, without a list: fails with 68 when the path's drive is not one of
    // the drives the list would show.
    static void checkDrive(const QString& path);

signals:
    // The user chose another drive in the list.
    void driveChosen(const QString& drive);

private:
    QString m_drive;
};
