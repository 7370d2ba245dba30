#pragma once

#include <QListWidget>

// The chooser's file list: the files of one folder that match a wildcard pattern, ignoring case.
class FileList : public QListWidget {
    Q_OBJECT
public:
    explicit FileList(QWidget* parent = nullptr);

    QString path() const { return m_path; }
    QString pattern() const { return m_pattern; }
    // Each setting reads the folder again; a pattern naming a missing folder fails with 76.
    void setPath(const QString& folder);
    void setPattern(const QString& pattern);
    void reload();

signals:
    void fileClicked(const QString& name);
    void fileDoubleClicked(const QString& name);

private:
    QString m_path;
    QString m_pattern = QStringLiteral("*.*");
};
