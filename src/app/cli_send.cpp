#include "app/clicommands.h"
#include "app/clioutput.h"

#include "link/qtseriallink.h"
#include "link/upload.h"
#include "score/cantorixmodule.h"
#include "shell/dialogs.h"
#include "shell/failure.h"
#include "shell/failurereporter.h"
#include "shell/fileaccess.h"
#include "shell/numbers.h"
#include "shell/waitresponse.h"

#include <QDir>
#include <QTextStream>

#include <cstdio>

namespace {

// The port of the settings file's second line, as start-up reads it; 2 when there is none.
int settingsPort() {
    try {
        const QStringList lines = FileAccess::readLines(QStringLiteral("CantorixSettings.txt"));
        if (lines.size() >= 2)
            return static_cast<int>(
                Numbers::roundHalfEven(Numbers::leadingNumber(lines[1].section(u',', 0, 0))));
    } catch (const Failure&) {
    }
    return 2;
}

// "[#####.....]  120/300" on one terminal line, redrawn in place.
class ProgressLine {
public:
    void setMaximum(int maximum) { m_maximum = maximum; }
    void setValue(int value) {
        if (m_maximum <= 0) return;
        const int width = 40;
        const int filled = m_maximum > 0 ? value * width / m_maximum : 0;
        if (filled == m_drawn && value != m_maximum && value != 0) return;
        m_drawn = filled;
        std::fprintf(stderr, "\r[%s%s] %5d/%d", QByteArray(filled, '#').constData(),
                     QByteArray(width - filled, '.').constData(), value, m_maximum);
        std::fflush(stderr);
        m_open = true;
    }
    void end() {
        if (m_open) std::fputc('\n', stderr);
        m_open = false;
    }

private:
    int m_maximum = 0;
    int m_drawn = -1;
    bool m_open = false;
};

} // namespace

namespace {
int runSend(const QCommandLineParser& parser, const QString& page);
}

CliCommand sendCommand() {
    CliCommand c;
    c.name = QStringLiteral("send");
    c.arguments = {QStringLiteral("PAGEFILE")};
    c.summary = QStringLiteral("sends a theme's .CNC file to the player, with a progress bar");
    c.description = QStringLiteral("Sends the .CNC file of the theme of PAGEFILE to the player unit on port 1 "
                                   "or 2 (the settings file's port by default).");
    c.options = {{QStringLiteral("port"), QStringLiteral("The serial port: 1 or 2."), QStringLiteral("1|2")}};
    c.run = [](const QCommandLineParser& parser, const QStringList& args) { return runSend(parser, args[0]); };
    return c;
}

namespace {

int runSend(const QCommandLineParser& parser, const QString& page) {
    QTextStream err(stderr);
    int port = 0;
    if (parser.isSet(QStringLiteral("port"))) {
        const QString v = parser.value(QStringLiteral("port"));
        if (v != u"1" && v != u"2") {
            err << "cantorix-cli send: --port takes 1 or 2\n";
            return 2;
        }
        port = v.toInt();
    }

    CantorixModule module;
    CliDialogs dialogs;
    TerminalFailureReporter failures(module);
    module.dialogs = &dialogs;
    module.failures = &failures;
    module.ComPort = static_cast<std::int16_t>(port ? port : settingsPort());

    QtSerialLink link;
    Upload upload(module, link);
    ProgressLine progress;
    QObject::connect(&upload, &Upload::fileSizeShown,
                     [&](const QString& caption) { err << caption << Qt::endl; });
    QObject::connect(&upload, &Upload::progressMaximumSet, [&](int m) { progress.setMaximum(m); });
    QObject::connect(&upload, &Upload::progressSet, [&](int v) { progress.setValue(v); });

    const QString cnc = Upload::cncPathOf(page);
    err << "Sending " << QDir::toNativeSeparators(cnc) << " on port " << module.ComPort << " ("
        << SerialLink::deviceOf(module.ComPort) << ")" << Qt::endl;
    const Upload::Result result = upload.run(cnc);
    progress.end();
    if (result != Upload::Result::Sent) return 1;
    QTextStream(stdout) << " Data Sent " << Qt::endl;
    return 0;
}

} // namespace
