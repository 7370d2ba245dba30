#pragma once

#include <QDir>
#include <QString>
#include <QWidget>

// Pictures that tests leave for a person to look at, in the build folder's test-artefacts/.
namespace Artefacts {

inline QString path(const QString& folder, const QString& name) {
    const QString dir = QStringLiteral(CANTORIX_BIN_DIR "/../test-artefacts/") + folder;
    QDir().mkpath(dir);
    return QDir(dir).filePath(name);
}

// The widget as it would be on screen, written as a PNG; false when it could not be written.
inline bool savePicture(QWidget& widget, const QString& folder, const QString& name) {
    return widget.grab().save(path(folder, name + QStringLiteral(".png")));
}

} // namespace Artefacts
