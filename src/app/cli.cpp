/*
 * Turns the command line into one run of one subcommand and its exit status. The entry point first
 * decides which kind of Qt application to construct, then answers help and version requests
 * itself, and otherwise looks the first argument up in the command table. The matching entry
 * supplies the parser's arguments and options, and its run function is called once the positional
 * count fits. The usage texts are generated from the same table, so a command added there appears
 * in the help as well.
 */
#include "app/clicommands.h"
#include "app/clioutput.h"

#include <QGuiApplication>
#include <QTextStream>

#include <memory>

// cantorix-cli: the PIC interface window's steps without a window. The current folder is the working
// folder. Exit status: 0 done, 1 the step failed, 2 a wrong command line.
namespace {

// Builds a fresh list on every call; the order here is the order in which the tool's help shows
// the commands.
QList<CliCommand> commands() {
    return {
        compileCommand(),
        decodeCommand(),
        sendCommand(),
        portsCommand(),
        importCommand(),
        importMidiCommand(),
        renderCommand(),
        playCommand(),
        eventsCommand(),
        exportPdfCommand(),
        exportMidiCommand(),
        exportMusicXmlCommand(),
    };
}

QString synopsis(const CliCommand& c) {
    QString line = QStringLiteral("cantorix-cli ") + c.name;
    for (const QString& a : c.arguments)
        line += u' ' + a;
    for (const QCommandLineOption& o : c.options) {
        // An option may have several names; the last one is shown with two dashes, so a long name
        // has to come last in its list.
        line += QStringLiteral(" [--") + o.names().constLast();
        if (!o.valueName().isEmpty()) line += u' ' + o.valueName();
        line += u']';
    }
    return line;
}

QString toolHelp() {
    QString text = QStringLiteral("usage: cantorix-cli COMMAND [ARGUMENTS] [OPTIONS]\n\n"
                                  "Compiles, decodes, sends, hears and converts themes from a terminal. The current folder "
                                  "is the working folder.\n\nCommands:\n");
    // The widest name is measured first so that the summaries line up. The negative field width
    // pads on the right: at a width of 15, "compile" is followed by 8 blanks before the two fixed
    // ones.
    qsizetype width = 0;
    for (const CliCommand& c : commands())
        width = qMax(width, c.name.size());
    for (const CliCommand& c : commands())
        text += QStringLiteral("  %1  %2\n").arg(c.name, -int(width)).arg(c.summary);
    text += QStringLiteral("\n'cantorix-cli COMMAND --help' describes one command; --version prints the version.\n"
                           "Exit status: 0 done, 1 the step failed, 2 a wrong command line.\n");
    return text;
}

// Writes to stderr, so piped output stays clear of it, and returns the status so that a caller can
// report and leave in one statement.
int usageError(const QString& message, const QString& usage) {
    QTextStream err(stderr);
    err << "cantorix-cli: " << message << '\n' << usage;
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    // Only a command that paints pages needs the window system, and then its offscreen platform: no
    // window is ever shown, so no display is needed, and what the window system says as it starts
    // (such as a missing runtime folder) is kept off the terminal.
    bool paints = false;
    // The raw argv is compared because the application, which normally supplies the arguments,
    // cannot exist until its kind is chosen.
    for (const CliCommand& c : commands())
        if (argc > 1 && c.paints && c.name == QLatin1String(argv[1])) paints = true;
    std::unique_ptr<QCoreApplication> application;
    if (paints) {
        // A platform already chosen in the environment is kept.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        // The filter is in place only while the application is constructed; the previous handler
        // then comes back, so warnings from the command itself are still shown.
        const QtMessageHandler handler =
            qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
                if (type == QtCriticalMsg || type == QtFatalMsg) QTextStream(stderr) << text << '\n';
            });
        application = std::make_unique<QGuiApplication>(argc, argv);
        qInstallMessageHandler(handler);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication& app = *application;
    QCoreApplication::setApplicationName(QStringLiteral("cantorix-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(CANTORIX_VERSION));
    QStringList args = app.arguments();
    // Taking the program's name off leaves the command name first; the parser needs the program's
    // name back later.
    const QString program = args.isEmpty() ? QStringLiteral("cantorix-cli") : args.takeFirst();
    QTextStream out(stdout);
    if (args.isEmpty()) return usageError(QStringLiteral("no command given"), toolHelp());
    const QString name = args.first();
    if (name == u"--help" || name == u"-h" || name == u"help") {
        out << toolHelp();
        return 0;
    }
    if (name == u"--version" || name == u"-v") {
        out << "cantorix-cli " << QCoreApplication::applicationVersion() << '\n';
        return 0;
    }

    for (const CliCommand& command : commands()) {
        if (command.name != name) continue;
        QCommandLineParser parser;
        parser.setApplicationDescription(command.description);
        // Lets "-from 2" mean the same as "--from 2" instead of a cluster of one-letter options.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        for (const QString& a : command.arguments)
            parser.addPositionalArgument(a, QString());
        parser.addOptions(command.options);
        const QCommandLineOption help = parser.addHelpOption();
        const QString usage = QStringLiteral("usage: ") + synopsis(command) + u'\n';
        // parse() reports an error by its result, where process() would end the program with its
        // own status. The command name is dropped: "compile X --to 3" is parsed as the program, X,
        // --to and 3.
        if (!parser.parse(QStringList{program} + args.mid(1))) return usageError(parser.errorText(), usage);
        // Asked before the positional arguments are counted, so "compile --help" works without a
        // page file.
        if (parser.isSet(help)) {
            out << usage << '\n' << command.description << "\n\n";
            QString options = parser.helpText();
            // Qt's help text begins with a usage line and description of its own; only the part
            // from the options on is printed.
            const qsizetype at = options.indexOf(QStringLiteral("Options:"));
            if (at >= 0) out << options.mid(at);
            return 0;
        }
        const QStringList positional = parser.positionalArguments();
        // The count given is also the index of the first one missing: with one of INPUT and
        // OUT.mid given, index 1 names OUT.mid.
        if (positional.size() < command.arguments.size())
            return usageError(QStringLiteral("%1 is missing").arg(command.arguments.at(positional.size())), usage);
        if (positional.size() > command.arguments.size())
            return usageError(QStringLiteral("unexpected argument '%1'").arg(positional.at(command.arguments.size())),
                              usage);
        try {
            // The positional count equals the declared arguments here, which is what lets the
            // commands index args without checking.
            return command.run(parser, positional);
        } catch (const std::exception& exception) {
            // Whatever no step caught (memory running out among them) is a failed step, never an abort.
            ShellState state;
            // The state the command worked with is gone once the exception has left it, so the
            // report gets a new one.
            TerminalFailureReporter(state, name).showFailure(Failure::ofException(exception));
            return 1;
        }
    }
    return usageError(QStringLiteral("unknown command '%1'").arg(name), toolHelp());
}
