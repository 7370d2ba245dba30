#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// One subcommand of cantorix-cli: its name, arguments and options as --help shows them, and what it
// does with them. run() returns the exit status: 0 done, 1 the step failed.
struct CliCommand {
    QString name;
    QStringList arguments; // the positional arguments, every one required
    QString summary;       // one line in the tool's help
    QString description;   // the command's own help
    QList<QCommandLineOption> options;
    std::function<int(const QCommandLineParser& parser, const QStringList& arguments)> run;
    bool paints = false; // draws pages: runs under the window system's offscreen platform
};

CliCommand compileCommand();
CliCommand decodeCommand();
CliCommand sendCommand();
CliCommand importCommand();
CliCommand importMidiCommand();
CliCommand portsCommand();
CliCommand renderCommand();
CliCommand playCommand();
CliCommand eventsCommand();
CliCommand exportPdfCommand();
CliCommand exportMidiCommand();
CliCommand exportMusicXmlCommand();
