#pragma once

#include "app/clicommands.h"

#include "compiler/compiledrecord.h"
#include "score/cantorixmodule.h"
#include "shell/exportfile.h"
#include "sound/playersettings.h"

#include <QMap>
#include <QString>

#include <optional>

// What the export commands share: the player settings with the options' values, and the records of
// the input, a page file's theme compiled in memory or a .CNC file as it stands.
struct ExportedTheme {
    PlayerSettings settings;
    QList<CompiledRecord> records;
    QMap<int, QString> pageTexts; // a page file's theme: each page as the compile read it
    bool compiled = false;        // the input is a .CNC file
    QString theme;
    // What the output does about a file whose name differs from its own only in case (--force).
    ExportFile::Twins twins = ExportFile::Twins::Refuse;
};

// The options the export commands take: --tempo, --rest-length, --from, --to and --force.
QList<QCommandLineOption> exportThemeOptions();

// Reads the input named by args[0]. On a wrong command line or a failure, nothing, with `status` the
// exit status (2 and 1); failures are reported through module.failures.
std::optional<ExportedTheme> exportedTheme(CantorixModule& module, const QString& command,
                                           const QCommandLineParser& parser, const QStringList& args,
                                           int& status);
