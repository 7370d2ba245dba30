// Start-up reading the settings and history files, fed with arbitrary file text, and the history
// rewritten by the chooser read again by the next start. The input is
// one flags byte (bit 0: the first-run marker exists, bit 1: the settings file exists, bit 2: the
// history file exists), then the settings text up to the first NUL byte, then the history text.
// Start-up runs in one temporary working folder made once.
#include "score/cantorixmodule.h"
#include "shell/dialogs.h"
#include "shell/fileaccess.h"
#include "shell/folderhistory.h"
#include "shell/numbers.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "support/scripteddialogs.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QTemporaryDir* folder = nullptr;

void put(const QString& name, bool present, const QByteArray& bytes) {
    if (present) {
        FileAccess::writeBytes(name, bytes);
    } else {
        QFile::remove(name);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    folder = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/cantorix-fuzz-startup-XXXXXX"));
    if (!folder->isValid() || !QDir::setCurrent(folder->path())) std::abort();
    std::atexit([] { delete folder; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const unsigned flags = data[0];
    const QByteArray rest(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const qsizetype cut = rest.indexOf('\0');
    const QByteArray settings = cut < 0 ? rest : rest.left(cut);
    const QByteArray history = cut < 0 ? QByteArray() : rest.mid(cut + 1);
    put(Startup::MarkerFileName, flags & 1,
        QByteArrayLiteral("Cantorix first loaded 01-01-2026 00:00:00\r\n"));
    put(Settings::FileName, flags & 2, settings);
    put(Startup::HistoryFileName, flags & 4, history);

    CantorixModule module;
    ScriptedDialogs dialogs;
    module.dialogs = &dialogs;
    QStringList box;
    StartupHooks hooks;
    hooks.startValues = [&] { module.setStartValues(); };
    hooks.addHistoryItem = [&](const QString& f) { box.append(f); };
    hooks.removeHistoryItem = [&](const QString& f) { box.removeOne(f); };
    hooks.now = [] { return QDateTime(QDate(2026, 1, 1), QTime(0, 0)); };

    if (Startup::run(module, hooks)) {
        // A start that goes on leaves a port that has an option, the history within its table and the
        // settings file rewritten in its two-line form.
        if (module.ComPort != 1 && module.ComPort != 2) __builtin_trap();
        if (module.HistoryCount < 0 || module.HistoryCount > Startup::HistoryLimit) __builtin_trap();
        if (box.size() != int(module.HistoryCount)) __builtin_trap();
        // The settings file written reads back as the values in use (the baud rate as printed, to
        // its 15 digits), so the settings do not drift from start to start.
        const QStringList written = FileAccess::readLines(Settings::FileName);
        if (written.size() != 2 || !written[1].endsWith(Settings::PortLabel)) __builtin_trap();
        if (Numbers::plainNumber(Numbers::leadingNumber(written[0])) != Numbers::plainNumber(module.BaudRate))
            __builtin_trap();
        if (Numbers::leadingNumber(written[1]) != module.ComPort) __builtin_trap();

        // The chooser's EXIT rewrites the history; the next start reads back exactly what it wrote.
        const QStringList kept = FolderHistory::sortAndRewrite(module);
        CantorixModule next;
        next.dialogs = &dialogs;
        QString boxText;
        StartupHooks nextHooks;
        nextHooks.startValues = [&] { next.setStartValues(); };
        nextHooks.setHistoryText = [&](const QString& t) { boxText = t; };
        nextHooks.now = hooks.now;
        if (!Startup::run(next, nextHooks)) __builtin_trap();
        if (int(next.HistoryCount) != kept.size()) __builtin_trap();
        for (int i = 0; i < kept.size(); ++i)
            if (next.FolderHistory[i + 1] != kept[i]) __builtin_trap();
        if (boxText != (kept.isEmpty() ? QString() : kept.last())) __builtin_trap();
    } else {
        // Every other ending is the fatal message.
        if (dialogs.shown.isEmpty() || dialogs.shown.last().icon != Dialogs::Icon::Critical) __builtin_trap();
    }
    return 0;
}
