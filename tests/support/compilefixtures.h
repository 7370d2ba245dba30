#pragma once

// Small themes built in temporary folders with the page writer, and the batch tool run over them.

#include "score/pagefile.h"
#include "score/pagegrid.h"
#include "score/cantorixmodule.h"
#include "shell/fileaccess.h"
#include "support/recordingfailurereporter.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <array>
#include <memory>
#include <utility>

namespace Fixtures {

constexpr std::array<int, 4> kClefs{1, 2, 1, 2};

// A page grid with the row labels the clef drawing writes, and cells set from (row, column, code).
inline PageGrid page(std::initializer_list<std::array<int, 3>> cells = {}) {
    PageGrid grid;
    grid.writeRowLabels();
    for (const auto& c : cells)
        grid.set(c[0], c[1], c[2]);
    return grid;
}

// A temporary working folder that is the current folder while the object lives, with a theme folder
// "theme" inside it.
class WorkFolder {
public:
    WorkFolder() : m_previous(QDir::currentPath()) {
        QDir(m_dir.path()).mkdir(QStringLiteral("theme"));
        QDir::setCurrent(m_dir.path());
    }
    ~WorkFolder() { QDir::setCurrent(m_previous); }
    QString path() const { return m_dir.path(); }
    QString theme(const QString& name = QString()) const {
        return m_dir.path() + QStringLiteral("/theme/") + name;
    }
    void writePage(const QString& name, const PageGrid& grid) const {
        PageFile::write(theme(name), grid, kClefs);
    }
    void writeText(const QString& name, const QString& text) const {
        FileAccess::writeText(theme(name), text);
    }
    QByteArray read(const QString& pathInWork) const {
        return FileAccess::readBytes(m_dir.path() + u'/' + pathInWork);
    }
    QStringList lines(const QString& pathInWork) const {
        return FileAccess::readLines(m_dir.path() + u'/' + pathInWork);
    }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// A module whose selected page is a file of the theme folder, with recording ports.
struct Session {
    CantorixModule module;
    RecordingFailureReporter failures{module};
    explicit Session(const QString& selectedPath) {
        module.failures = &failures;
        module.SelIndex = 1;
        module.selectedPath() = selectedPath;
        module.selectedName() = FileAccess::nameOf(selectedPath);
    }
};

struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

inline CliRun runCli(const QString& workFolder, const QStringList& args) {
    QProcess p;
    p.setWorkingDirectory(workFolder);
    p.start(QStringLiteral(CANTORIX_BIN_DIR "/cantorix-cli"), args);
    CliRun r;
    if (!p.waitForFinished(60000)) return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

// The bytes of lines each ended with CR LF.
inline QByteArray crlf(const QStringList& lines) {
    QByteArray b;
    for (const QString& l : lines)
        b += l.toLatin1() + "\r\n";
    return b;
}

} // namespace Fixtures
