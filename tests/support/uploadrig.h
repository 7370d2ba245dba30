#pragma once

// One upload with everything it reports recorded: the module with scripted dialogs, the failures
// that reached the message window (with the context they were shown with), and the signals.
#include "link/upload.h"
#include "score/cantorixmodule.h"
#include "shell/dialogs.h"
#include "shell/failure.h"
#include "shell/failurereporter.h"
#include "shell/fileaccess.h"

#include <QList>
#include <QStringList>
#include <QTemporaryDir>

struct ShownFailure {
    int number;
    QString context;
};

class RecordingReporter : public FailureReporter {
public:
    explicit RecordingReporter(CantorixModule& module) : m_module(module) {}
    void showFailure(const Failure& failure) override {
        shown.append({failure.number(), m_module.ErrorContext});
        m_module.ErrorContext.clear();
    }
    QList<ShownFailure> shown;

private:
    CantorixModule& m_module;
};

struct UploadRecord {
    QList<int> progress;
    int maximum = -1;
    QString fileSize;
    bool listShown = false;
    QStringList traces;

    void attach(Upload& upload) {
        QObject::connect(&upload, &Upload::progressSet, [this](int v) { progress.append(v); });
        QObject::connect(&upload, &Upload::progressMaximumSet, [this](int m) { maximum = m; });
        QObject::connect(&upload, &Upload::fileSizeShown, [this](const QString& t) { fileSize = t; });
        QObject::connect(&upload, &Upload::listShown, [this] { listShown = true; });
        QObject::connect(&upload, &Upload::traced, [this](const QString& t) { traces.append(t); });
    }
};

// A compiled file of record lines (three bytes each) and its count line.
inline QStringList cncLines(const QByteArray& data) {
    QStringList lines;
    for (qsizetype i = 0; i < data.size(); i += 3) {
        QStringList fields;
        for (qsizetype j = i; j < i + 3; ++j)
            fields.append(
                QStringLiteral("H'%1'")
                    .arg(j < data.size() ? static_cast<unsigned char>(data[j]) : 0, 2, 16, QLatin1Char('0'))
                    .toUpper());
        lines.append(fields.join(QStringLiteral(", ")));
    }
    lines.append(QStringLiteral("#%1").arg(data.size()));
    return lines;
}

inline QByteArray countingBytes(int n) {
    QByteArray data;
    for (int i = 0; i < n; ++i)
        data.append(static_cast<char>((i * 7 + 3) & 0xFF));
    return data;
}
