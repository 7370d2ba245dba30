/*
 * Prepares the input that the theme exports have in common: the options they accept, and the step
 * that turns parsed arguments into records, settings and a theme name. Settings and the output
 * name are settled before the input is read, so a bad option or a refused name ends the export
 * before any compiling. Errors come back as an empty result with the exit status set beside it.
 */
#include "app/cli_exporttheme.h"

#include "app/clioptions.h"
#include "app/clioutput.h"

#include "interchange/themepages.h"
#include "shell/fileaccess.h"
#include "sound/playersettingsfile.h"
#include "sound/themesource.h"

#include <QTextStream>

#include <cmath>


QList<QCommandLineOption> exportThemeOptions() {
    return {
        {QStringLiteral("tempo"),
         QStringLiteral("Crotchets a minute (the player settings' tempo, else 120)."), QStringLiteral("N")},
        {QStringLiteral("rest-length"),
         QStringLiteral("The length of every rest in crotchets, as a number or a fraction (else 1)."),
         QStringLiteral("C")},
        {QStringLiteral("from"), QStringLiteral("The first page of a page file's theme (else 1)."),
         QStringLiteral("P")},
        {QStringLiteral("to"), QStringLiteral("The last page of a page file's theme (else its last)."),
         QStringLiteral("P")},
        {QStringLiteral("force"), QStringLiteral("Replace a file whose name differs from the output's only in case.")},
    };
}

// On success status is left untouched, so the caller has to start it at 0. The args must hold the
// input and the output, in that order.
std::optional<ExportedTheme> exportedTheme(CantorixModule& module, const QString& command,
                                           const QCommandLineParser& parser, const QStringList& args,
                                           int& status) {
    // For a wrong command line only, hence status 2. The returned nullopt converts to the
    // function's optional result.
    auto refuse = [&](const QString& message) {
        QTextStream(stderr) << "cantorix-cli " << command << ": " << message << '\n';
        status = 2;
        return std::nullopt;
    };
    ExportedTheme result;
    PlayerSettingsFile file(module);
    result.settings = file.settings();
    // Options are applied over the settings file, and one not given keeps the file's value.
    // "--tempo 0" is refused with status 2 and never reaches the settings.
    for (const QString& name : {QStringLiteral("tempo"), QStringLiteral("rest-length")}) {
        if (!parser.isSet(name)) continue;
        const auto value = CliOptions::positive(parser.value(name));
        if (!value)
            return refuse(
                QStringLiteral("--%1 takes a number above 0, not '%2'").arg(name, parser.value(name)));
        (name == u"tempo" ? result.settings.tempo : result.settings.restLength) = *value;
    }

    result.twins = parser.isSet(QStringLiteral("force")) ? ExportFile::Twins::Replace : ExportFile::Twins::Refuse;
    // Without a failure reporter this check is skipped, so the caller has to connect the module's
    // ports first.
    if (module.failures &&
        refusesCaseTwin(module, *module.failures, args[1], result.twins == ExportFile::Twins::Replace)) {
        status = 1;
        return std::nullopt;
    }

    const QString& input = args[0];
    result.compiled = ThemeSource::isCompiledFile(input);
    std::optional<QList<CompiledRecord>> records;
    if (result.compiled) {
        // Refused rather than ignored, as the user would otherwise get the whole file while
        // believing a part was chosen.
        if (parser.isSet(QStringLiteral("from")) || parser.isSet(QStringLiteral("to")))
            return refuse(QStringLiteral("--from and --to choose pages of a page file's theme; a .CNC file "
                                         "is written whole"));
        records = ThemeSource::readCompiledFile(input, reportingTo(module));
    } else {
        // An option not given yields an empty text here, which leaves the default range to
        // compileTheme. The page texts are filled in through the pointer, beside the records
        // returned.
        records = ThemeSource::compileTheme(input, reportingTo(module), parser.value(QStringLiteral("from")),
                                            parser.value(QStringLiteral("to")), &result.pageTexts);
    }
    // The readers were given the reporting sink, so only the status is set.
    if (!records) {
        status = 1;
        return std::nullopt;
    }
    result.records = std::move(*records);
    const QString name = FileAccess::nameOf(input);
    // Cuts the four characters of the extension: "TUNE.CNC" has 8, and the first 4 give "TUNE".
    // This relies on isCompiledFile accepting only names that end in such an extension.
    result.theme = result.compiled ? name.left(name.size() - 4) : ThemePages::themeName(name);
    return result;
}
