/*
 * Sends a theme's .CNC file to the player unit over a serial link, telling its progress on stderr
 * and keeping stdout for the one line that confirms success. runSend checks the options, settles
 * the port and the chip, refuses a file too large for the chip, and only then sets up the link and
 * an Upload on it. While the upload runs it calls back: its signals feed the texts and the
 * ProgressLine, and its event pump looks at the flag set by the signal handler, so that Ctrl-C
 * becomes a stop request made from ordinary code.
 */
#include "app/clicommands.h"
#include "app/clioutput.h"

#include "link/adapterlatency.h"
#include "link/capacityuse.h"
#include "link/eepromchip.h"
#include "link/portsettings.h"
#include "link/qtseriallink.h"
#include "link/upload.h"
#include "score/cantorixmodule.h"
#include "shell/dialogs.h"
#include "shell/failure.h"
#include "shell/failurereporter.h"
#include "shell/fileaccess.h"
#include "shell/numbers.h"
#include "shell/settings.h"
#include "shell/waitresponse.h"

#include <QDir>
#include <QTextStream>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <optional>

#ifdef Q_OS_WIN
#include <io.h>
// The Microsoft runtime spells these two POSIX names with a leading underscore; the macros let
// ProgressLine use one spelling everywhere.
#define isatty _isatty
#define fileno _fileno
#else
#include <signal.h>
#include <unistd.h>
#endif

namespace {

// The port of the settings file's second line, as start-up reads it; 2 when there is no file, as
// start-up would then write it. A file that start-up would refuse is refused here too: problem then
// says what is wrong with it.
std::optional<int> settingsPort(QString& problem) {
    const QString path = FileAccess::join(FileAccess::workingFolder(), Settings::FileName);
    const QString named = QDir::toNativeSeparators(path);
    // Declared outside the try blocks so that the last handler can still quote the second line.
    QStringList lines;
    // Probing is a step of its own so that only an absent file gives the default port; any other
    // failure here is a problem to report.
    try {
        FileAccess::probe(path);
    } catch (const Failure& f) {
        if (f.number() == Failure::FileNotFound) return 2;
        problem = QStringLiteral("%1 cannot be read (%2)").arg(named, f.description());
        return std::nullopt;
    }
    try {
        lines = FileAccess::readLines(path, FileAccess::SettingsInput);
        return Settings::portOf(lines);
    } catch (const Failure& f) {
        // The missing second line is dealt with first, so the branch that quotes lines[1] is for a
        // line that is there but names a wrong port: a second line of 3 is reported as port 3.
        if (f.number() == Failure::InputPastEnd)
            problem = QStringLiteral("%1 has no second line, which names the port (1 or 2)").arg(named);
        else if (f.number() == Failure::Overflow || f.number() == Failure::NoSuchControl)
            problem = QStringLiteral("%1 names port %2 on its second line, but the port is 1 or 2")
                          .arg(named, Numbers::plainNumber(Numbers::roundHalfEven(
                                          Numbers::leadingNumber(Settings::firstItem(lines[1])))));
        else
            problem = QStringLiteral("%1 cannot be read (%2)").arg(named, f.description());
        return std::nullopt;
    }
}

// What to do next after an upload that ended part way; the window's own texts name its buttons.
QString nextStep(Upload::Result result) {
    // Each text begins with a blank because it is appended to the outcome text. The remaining
    // results give an empty string, so the caller can append without a test. With no default
    // label, a compiler that checks enum switches can point out a result added later.
    switch (result) {
    case Upload::Result::Stopped:
        return QStringLiteral(" Run send again to send all of it.");
    case Upload::Result::Failed:
        return QStringLiteral(" Run send again once the unit is back.");
    case Upload::Result::Unanswered:
        return QStringLiteral(" Run send again once it answers.");
    case Upload::Result::Sent:
    case Upload::Result::HandshakeFailed:
        break;
    }
    return {};
}

// "[#####.....] 120/300 bytes, 480 bytes/s, 0:01 left" on one terminal line, redrawn in place; on
// anything else (a log file, a pipe) the same figures as plain lines, one a second and the last.
class ProgressLine {
public:
    // The progress goes to stderr, so that stream decides the form; redirecting stdout alone keeps
    // the bar.
    ProgressLine() : m_terminal(isatty(fileno(stderr)) != 0) {}

    void show(const Upload::Progress& p) {
        const bool last = p.sent >= p.total;
        // In a log the first report is printed at once, later ones when a second has passed since
        // the last one printed, and the final one without waiting. Reports at 0, 400, 1100 and
        // 1900 ms, the last being final, print at 0, 1100 and 1900.
        if (!m_terminal && !last && m_shown && p.elapsedMs - m_lastMs < 1000) return;
        m_lastMs = p.elapsedMs;
        m_shown = true;
        QString text = QStringLiteral("%1/%2 bytes").arg(p.sent).arg(p.total);
        // Without a rate there is no time left to work out, so only the byte counts are shown.
        if (p.bytesPerSecond > 0)
            text += QStringLiteral(", %1 bytes/s, %2 left")
                        .arg(std::lround(p.bytesPerSecond))
                        .arg(Upload::clockText(p.secondsLeft));
        if (!m_terminal) {
            std::fprintf(stderr, "%s\n", qPrintable(text));
            return;
        }
        constexpr int Width = 40;
        // 120 of 300 bytes fill 16 of the 40 places. The product is taken in 64 bits, as 40 times
        // a large count could overflow an int, and a total of 0 gives an empty bar instead of a
        // division by zero. The count must not exceed the total, or the number of dots would be
        // negative.
        const int filled = p.total > 0 ? int(qint64(p.sent) * Width / p.total) : 0;
        // Blanks after the text wipe what a longer line before it left.
        std::fprintf(stderr, "\r[%s%s] %-48s", QByteArray(filled, '#').constData(),
                     QByteArray(Width - filled, '.').constData(), qPrintable(text));
        std::fflush(stderr);
        // The cursor now stands at the end of the bar, so end() has to come before other text goes
        // to stderr.
        m_open = true;
    }
    // Does nothing when no bar is open, so it can be called after plain log lines, after no report
    // at all, or twice.
    void end() {
        if (m_open) std::fputc('\n', stderr);
        m_open = false;
    }

private:
    bool m_terminal;
    bool m_open = false;
    bool m_shown = false;
    qint64 m_lastMs = 0;
};

// A signal handler may do very little; setting a flag of this type is among the things the
// language allows. The flag is never put back to 0, so one process serves one upload.
volatile std::sig_atomic_t interrupted = 0;
void onInterrupt(int) {
    interrupted = 1;
}

} // namespace

namespace {
// Declared ahead for the lambda in sendCommand. Unnamed namespaces in one source file are the same
// namespace, so this matches the definition below.
int runSend(const QCommandLineParser& parser, const QString& page);
}

CliCommand sendCommand() {
    CliCommand c;
    c.name = QStringLiteral("send");
    c.arguments = {QStringLiteral("PAGEFILE")};
    c.summary = QStringLiteral("sends a theme's .CNC file to the player, with a progress bar");
    c.description = QStringLiteral(
        "Sends the .CNC file of the theme of PAGEFILE to the player unit on port 1 or 2 (the settings "
        "file's port by default), or to the device named by --device. A theme larger than the chip in "
        "the unit (--chip, else the chip chosen in the PIC interface window) is refused unless --force "
        "is given. Ctrl-C stops after the byte on the line.");
    c.options = {
        {QStringLiteral("port"), QStringLiteral("The serial port: 1 or 2."), QStringLiteral("1|2")},
        {QStringLiteral("device"), QStringLiteral("The serial device to send to, whatever the port."),
         QStringLiteral("PATH")},
        {QStringLiteral("chip"), QStringLiteral("The chip in the unit: 8K (24LC64) or 32K (24LC256)."),
         QStringLiteral("8K|32K")},
        {QStringLiteral("force"), QStringLiteral("Sends a theme larger than the chip all the same.")}};
    c.run = [](const QCommandLineParser& parser, const QStringList& args) {
        return runSend(parser, args[0]);
    };
    return c;
}

namespace {

int runSend(const QCommandLineParser& parser, const QString& page) {
    QTextStream err(stderr);
    // 0 means that no port was given; together with an empty device it sends the run to the
    // settings file.
    int port = 0;
    if (parser.isSet(QStringLiteral("port"))) {
        const QString v = parser.value(QStringLiteral("port"));
        // The text itself is compared, so "01" and "+1" are refused and the conversion after it
        // cannot fail.
        if (v != u"1" && v != u"2") {
            err << "cantorix-cli send: --port takes 1 or 2\n";
            return 2;
        }
        port = v.toInt();
    }
    std::optional<EepromChip> chip;
    if (parser.isSet(QStringLiteral("chip"))) {
        chip = Eeprom::fromText(parser.value(QStringLiteral("chip")));
        if (!chip) {
            err << "cantorix-cli send: --chip takes 8K or 32K\n";
            return 2;
        }
    }
    const QString device = parser.value(QStringLiteral("device"));
    // value() is empty both without the option and with an empty path; isSet tells them apart, so
    // that an empty path does not quietly fall back to a port.
    if (parser.isSet(QStringLiteral("device")) && device.isEmpty()) {
        err << "cantorix-cli send: --device needs a path\n";
        return 2;
    }

    QString problem;
    // A damaged port settings file does not end the run: the damage is told and the run goes on
    // with what load returned.
    const PortSettings ports = PortSettings::load(PortSettings::path(), &problem);
    if (!problem.isEmpty())
        err << "cantorix-cli send: " << onTerminal(PortSettings::damagedText(problem)) << Qt::endl;
    if (!chip) chip = ports.chip;

    CantorixModule module;
    CliDialogs dialogs;
    TerminalFailureReporter failures(module);
    module.dialogs = &dialogs;
    module.failures = &failures;
    if (!port && device.isEmpty()) {
        QString why;
        const std::optional<int> fromFile = settingsPort(why);
        if (!fromFile) {
            err << "cantorix-cli send: " << why
                << ". Nothing was sent; correct the file, or give the port with --port or the device "
                   "with --device."
                << Qt::endl;
            return 1;
        }
        port = *fromFile;
    }
    // With --device the port number only names nothing; the settings file is not asked.
    module.ComPort = static_cast<std::int16_t>(port ? port : 1);

    const QString cnc = Upload::cncPathOf(page);
    const QString cncName = FileAccess::nameOf(cnc);
    // Refused before a byte is sent; a file that cannot be read is the upload's to report.
    try {
        CapacityUse use;
        use.used = Upload::read(cnc).count;
        use.chip = *chip;
        // A theme that just fills the chip passes, as only an overflow above 0 is refused.
        if (use.overflow() > 0 && !parser.isSet(QStringLiteral("force"))) {
            err << "cantorix-cli send: " << use.refusalText(cncName) << Qt::endl;
            return 1;
        }
    } catch (const Failure&) {
    }

    QtSerialLink link;
    // Ports count from 1 and the chosen array from 0.
    for (int p = 1; p <= 2; ++p)
        link.setChosenDevice(p, ports.chosen[p - 1]);
    if (!device.isEmpty()) link.setDeviceOverride(device);
    link.setOpenedHook([&](const AdapterLatency::Report& report) {
        if (report.slow()) err << onTerminal(AdapterLatency::notice(report)) << Qt::endl;
    });
    // Made after the module and the link it works on, so it is destroyed before them.
    Upload upload(module, link);
    ProgressLine progress;
    QObject::connect(&upload, &Upload::fileSizeShown,
                     [&](const QString& caption) { err << caption << Qt::endl; });
    QObject::connect(&upload, &Upload::transferProgress,
                     [&](const Upload::Progress& p) { progress.show(p); });
    // Ctrl-C, or a SIGTERM from whoever runs the tool, stops after the byte on the line, so the port
    // is left closed and the bytes that reached the unit are told; a second one ends at once.
#ifdef Q_OS_WIN
    std::signal(SIGINT, onInterrupt);
    // The Windows runtime restores the default action before it calls the handler, which is what
    // lets a second signal end the program; SA_RESETHAND does the same below.
    std::signal(SIGTERM, onInterrupt);
#else
    struct sigaction stop {};
    stop.sa_handler = onInterrupt;
    stop.sa_flags = SA_RESETHAND;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGINT, &stop, nullptr);
    sigaction(SIGTERM, &stop, nullptr);
#endif
    // The flag stays set, so each later call of the pump asks for the stop again.
    upload.setEventPump([&] {
        if (interrupted) upload.requestStop();
    });

    err << "Sending " << QDir::toNativeSeparators(cnc);
    if (device.isEmpty())
        err << " on port " << module.ComPort << " (" << link.deviceFor(module.ComPort).device << ")";
    else
        err << " to " << device;
    err << Qt::endl;
    const Upload::Result result = upload.run(cnc);
    // Moves off the bar's line first, or the outcome would be written behind the bar.
    progress.end();
    // The outcome tells how far the data got, so it is printed only when data had begun to go out.
    if (upload.dataStarted())
        err << Upload::outcomeText(result, upload.progress()) << nextStep(result) << Qt::endl;
    // Every other result gives status 1, a stop asked for with Ctrl-C included.
    if (result != Upload::Result::Sent) return 1;
    QTextStream(stdout) << " Data Sent " << Qt::endl;
    return 0;
}

} // namespace
