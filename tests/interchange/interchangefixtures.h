#pragma once

// Bytes written out in hexadecimal, and MIDI files made by mido for the tests.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace InterchangeFixtures {

// "4D54 6864" gives the four bytes; blanks are for reading only.
inline QByteArray hexBytes(const QString& hex) {
    QString digits = hex;
    digits.remove(u' ');
    return QByteArray::fromHex(digits.toLatin1());
}

inline QByteArray be16(int v) {
    return QByteArray(1, char(v >> 8)) + char(v);
}
inline QByteArray be32(quint32 v) {
    return be16(int(v >> 16)) + be16(int(v & 0xFFFF));
}

// The system's Python, which has mido (python3 on PATH may be another one).
inline QString runPython(const QString& script, const QStringList& args, const QByteArray& input = {},
                         int* exitCode = nullptr) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + args);
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    if (exitCode) *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    const QByteArray err = p.readAllStandardError();
    if (!err.isEmpty()) qWarning("python: %s", err.constData());
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Writes a MIDI file with mido from a description (see makemidi.py); false when mido failed.
inline bool makeMidi(const QString& path, const QString& description) {
    int status = -1;
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(CANTORIX_SOURCE_DIR "/tests/interchange/makemidi.py"), path});
    p.write(description.toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(60000);
    status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    if (status != 0) qWarning("makemidi: %s", p.readAllStandardError().constData());
    return status == 0;
}

} // namespace InterchangeFixtures
