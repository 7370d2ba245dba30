#pragma once

#include <QDir>
#include <QTemporaryDir>

// A fresh temporary folder that is the working folder for as long as this lives.
class TemporaryWorkingFolder {
public:
    TemporaryWorkingFolder() : m_previous(QDir::currentPath()) {
        m_valid = m_dir.isValid() && QDir::setCurrent(m_dir.path());
    }
    ~TemporaryWorkingFolder() { QDir::setCurrent(m_previous); }
    TemporaryWorkingFolder(const TemporaryWorkingFolder&) = delete;
    TemporaryWorkingFolder& operator=(const TemporaryWorkingFolder&) = delete;

    bool isValid() const { return m_valid; }
    QString path() const { return m_dir.path(); }

private:
    QString m_previous;
    QTemporaryDir m_dir;
    bool m_valid = false;
};
