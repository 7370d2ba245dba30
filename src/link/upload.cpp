/*
 * Sends a compiled theme to the unit one byte at a time, with the next byte held back until the
 * unit has answered the last. A run reads and checks the lines first, then opens the port, passes
 * the handshake and enters the data loop, and its signals tell the window how far it is. The
 * confirmed count, the clock and the rate are shared by the loop, the wait hook and the progress
 * figures. A stop is only a flag, set while events are handled and looked at between replies. The
 * text builders are static and use nothing of a run.
 */
#include "link/upload.h"

#include "compiler/compiledriver.h"
#include "link/seriallink.h"
#include "shell/dialogs.h"
#include "shell/errorcontextscope.h"
#include "shell/failure.h"
#include "shell/failurereporter.h"
#include "shell/fileaccess.h"
#include "shell/numbers.h"
#include "shell/shellstate.h"

#include <QCoreApplication>

#include <cmath>

Upload::Upload(ShellState& state, SerialLink& link, QObject* parent)
    : QObject(parent), m_state(state), m_link(link) {
    // Handling the events after every byte would cost more than the line leaves between two bytes;
    // a few milliseconds apart no click waits noticeably.
    m_pump = [last = QElapsedTimer()]() mutable {
        if (!QCoreApplication::instance()) return;
        // The timer is not valid before the first call, so that call handles events at once.
        if (last.isValid() && last.elapsed() < PumpIntervalMs) return;
        QCoreApplication::processEvents();
        // Restarted after the events, so the pause is counted from the end of their handling,
        // however long it took.
        last.start();
    };
}

QString Upload::cncPathOf(const QString& selectedPath) {
    const QString name = FileAccess::nameOf(selectedPath);
    // A name too short for a theme still names a file to look for beside it.
    const QString cncName = name.size() < 6 ? QStringLiteral(".CNC") : CompileDriver::cncPath(name);
    const QString folder = FileAccess::folderOf(selectedPath);
    return FileAccess::resolve(folder.isEmpty() ? cncName : FileAccess::join(folder, cncName));
}

QByteArray Upload::dataBytesOf(const QString& line) {
    QByteArray bytes;
    // A field is seven characters wide: p = 0 reads characters 2 and 3, p = 7 reads 9 and 10. A
    // cut-off last field still adds a byte, and so counts against the announced total.
    for (qsizetype p = 0; p < line.size(); p += 7)
        bytes.append(static_cast<char>(Numbers::leadingHex(QStringView(line).mid(p + 2, 2))));
    return bytes;
}

Upload::Contents Upload::read(const QString& cncPath) {
    return parse(FileAccess::readLines(cncPath, FileAccess::CompiledInput));
}

Upload::Contents Upload::parse(const QStringList& fileLines) {
    Contents c;
    for (const QString& line : fileLines)
        if (!line.startsWith(u'*')) c.lines.append(line);
    // The last line that is no comment is the count line; its first character is dropped unread.
    c.countText = c.lines.isEmpty() ? QString() : c.lines.last().mid(1);
    const double n = Numbers::leadingNumber(c.countText);
    // The handshake carries the count in two bytes, and 255 * 256 + 255 = 65535. The test is made
    // on the double, before the cast to int, so a huge number cannot overflow.
    if (n > 65535)
        throw Failure(
            Failure::Overflow,
            QStringLiteral("The compiled file holds %1 bytes: no player unit holds it").arg(n, 0, 'f', 0))
            .explained(QStringLiteral("The largest chip, the 24LC256, holds 32K bytes (32768), and the count "
                                      "sent to the unit holds at most 65535"));
    // A fraction such as 12.5 differs from its floor, 12, and is refused; so is a NaN, which
    // equals nothing.
    if (n < 1 || n != std::floor(n))
        throw Failure(Failure::InvalidValue, QStringLiteral("Invalid byte count"));
    c.count = static_cast<int>(n);
    // Stops short of the count line. The ends are running totals: two lines of three bytes give 3
    // and 6.
    for (qsizetype i = 0; i + 1 < c.lines.size(); ++i) {
        c.data.append(dataBytesOf(c.lines[i]));
        c.lineEnds.append(static_cast<int>(c.data.size()));
    }
    // The unit would wait for bytes that never come, or store bytes it was not told about.
    if (c.data.size() != c.count)
        throw Failure(Failure::InvalidValue,
                      QStringLiteral("Byte count %1 but %2 data bytes").arg(c.count).arg(c.data.size()));
    return c;
}

QString Upload::handshakeFailureText(const QByteArray& lastReply) {
    QString text = QStringLiteral("An error occured - \r\n");
    if (lastReply.isEmpty()) text += QStringLiteral("Timeout exceeded\r\n");
    text += QStringLiteral("Are you sure the unit is plugged in and switched on?");
    return text + QString::fromLatin1(lastReply);
}

// Byte 65 answered by "A" gives "65 A A 65"; without a reply the line ends in blanks.
QString Upload::traceLine(unsigned char byte, const QByteArray& reply) {
    QString line = QString::number(byte) + u' ' + QChar(byte) + u' ' + QString::fromLatin1(reply) + u' ';
    // Without the cast a reply of 200 would show as -56 where char is signed.
    if (!reply.isEmpty()) line += QString::number(static_cast<unsigned char>(reply[0]));
    return line;
}

QString Upload::clockText(double seconds) {
    if (seconds < 0) return QStringLiteral("-:--");
    // Rounded before it is split, so 59.6 seconds gives 1:00 and not 0:60. Minutes are not carried
    // into hours.
    const qint64 s = std::llround(seconds);
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString Upload::progressText(const Progress& p) {
    QString text = QStringLiteral("%1 of %2 bytes").arg(p.sent).arg(p.total);
    if (p.bytesPerSecond > 0)
        text += QStringLiteral(", %1 bytes/s, %2 left")
                    .arg(std::lround(p.bytesPerSecond))
                    .arg(clockText(p.secondsLeft));
    return text;
}

QString Upload::outcomeText(Result result, const Progress& p) {
    switch (result) {
    case Result::Sent:
        return QStringLiteral("Sent %1 bytes in %2.").arg(p.total).arg(clockText(p.elapsedMs / 1000.0));
    case Result::Stopped:
        return QStringLiteral("Stopped after %1 of %2 bytes reached the unit: it holds a partial theme.")
            .arg(p.sent)
            .arg(p.total);
    // A run also ends as Failed when the file cannot be read or the port cannot be opened;
    // dataStarted() tells those cases from this one.
    case Result::Failed:
        return QStringLiteral("The link failed after %1 of %2 bytes reached the unit: it holds a partial "
                              "theme.")
            .arg(p.sent)
            .arg(p.total);
    case Result::Unanswered:
        return QStringLiteral("The unit stopped answering after %1 of %2 bytes reached it: it holds a "
                              "partial theme.")
            .arg(p.sent)
            .arg(p.total);
    // No text here, because transfer() has already shown the message box.
    case Result::HandshakeFailed:
        break;
    }
    return {};
}

QString Upload::endText(Result result, const Progress& p) {
    const QString outcome = outcomeText(result, p);
    switch (result) {
    case Result::Stopped:
        return outcome + QStringLiteral(" Send Data again to send all of it.");
    case Result::Failed:
        return outcome + QStringLiteral(" Send Data again once the unit is back.");
    case Result::Unanswered:
        return outcome + QStringLiteral(" Send Data again once it answers.");
    case Result::Sent:
    case Result::HandshakeFailed:
        break;
    }
    return outcome;
}

Upload::Progress Upload::progress() const {
    Progress p;
    p.sent = m_confirmed;
    p.total = m_total;
    // The clock is invalid until the handshake has passed; until then the rate stays 0 and the
    // time left unknown.
    if (m_clock.isValid()) {
        const qint64 now = m_clock.elapsed();
        p.elapsedMs = now;
        p.bytesPerSecond = m_rate.bytesPerSecond(now);
        p.secondsLeft = m_rate.secondsLeft(now);
    }
    return p;
}

Upload::Result Upload::run(const QString& cncPath) {
    // Cleared at the start, so a stop asked for before the run has no effect on it.
    m_stop = false;
    m_running = true;
    m_dataStarted = false;
    m_confirmed = 0;
    m_total = 0;
    m_clock.invalidate();
    // Clears the running flag on every way out, exceptions included.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_running};

    Contents contents;
    try {
        ErrorContextScope context(m_state, cncPath);
        const QStringList lines = FileAccess::readLines(cncPath, FileAccess::CompiledInput);
        // The bar goes back to zero once the file has been read, even if its contents are then
        // refused.
        emit progressSet(0);
        contents = parse(lines);
    } catch (const Failure& f) {
        reportFailure(m_state, f);
        return Result::Failed;
    }
    m_total = contents.count;
    emit progressMaximumSet(contents.count);
    emit fileSizeShown(QStringLiteral("File size ") + contents.countText + QStringLiteral(" bytes"));
    try {
        return transfer(contents);
    } catch (const Failure& f) {
        m_link.setWaitHook({});
        // The port stays as it is; Stop Send closes it.
        if (m_dataStarted)
            m_state.ErrorContext =
                QStringLiteral("%1 of %2 bytes reached the unit").arg(m_confirmed).arg(m_total);
        reportFailure(m_state, f);
        return Result::Failed;
    }
}

Upload::Result Upload::transfer(const Contents& contents) {
    // A count of 1000 is sent as 3 and 232, high byte first. The limit in parse() keeps the high
    // part within one byte.
    const int high = contents.count / 256;
    const int low = contents.count - 256 * high;
    const int port = m_state.ComPort;
    OpenPort(m_link, port);
    // One byte per receive, since each byte sent is matched with a single reply.
    m_link.setReceiveCount(1);
    m_link.setPortNumber(port);
    m_link.setBaudRate(9600);
    m_link.start();
    // A slow reply keeps the window alive; a stop asked for meanwhile is acted on after it.
    m_link.setWaitHook([this] { whileWaiting(); });
    // The hook holds this object's address, so it is taken off the link on each return or throw.
    struct Unhook {
        SerialLink& link;
        ~Unhook() { link.setWaitHook({}); }
    } unhook{m_link};

    QByteArray reply;
    // The first step that fails ends the chain, and reply keeps its answer for the message.
    if (!handshakeStep(QByteArrayLiteral("S"), reply) ||
        !handshakeStep(QByteArray(1, static_cast<char>(high)), reply) ||
        !handshakeStep(QByteArray(1, static_cast<char>(low)), reply)) {
        if (m_state.dialogs) m_state.dialogs->beep();
        ClosePort(m_link);
        if (m_state.dialogs)
            m_state.dialogs->message(handshakeFailureText(reply), Dialogs::Icon::Information,
                                     Dialogs::Buttons::Ok);
        return Result::HandshakeFailed;
    }

    // From here whileWaiting() reports progress, which reads the clock; no receive may come
    // between this line and the clock's start.
    m_dataStarted = true;
    m_clock.start();
    m_rate.start(0, contents.count);
    m_lastReportMs = 0;
    emit listShown();
    reportProgress(true);
    // Catches a stop asked for during the handshake, before any data byte is sent.
    if (m_stop) return stopped();

    const QByteArray& data = contents.data;
    const qsizetype n = data.size();
    qsizetype line = 0;
    auto lineProgress = [&] {
        // Three bytes a record line; a file of shorter lines must not push the bar past its end.
        for (; line < contents.lineEnds.size() && contents.lineEnds[line] <= m_confirmed; ++line)
            emit progressSet(static_cast<int>(qMin<qsizetype>(3 * (line + 1), contents.count)));
    };
    // Passes leading lines that hold no data bytes; their ends are already 0.
    lineProgress();
    m_link.send(data.left(1));
    m_sinceSent.start();
    pump();
    // On entry to each round the byte at this index is already on the line; the round waits for
    // its reply and sends the one after.
    for (qsizetype at = 0; at < n; ++at) {
        const auto byte = static_cast<unsigned char>(data[at]);
        for (;;) {
            // Any reply counts as the answer, whatever its value, unlike in the handshake. An
            // empty one repeats only the receive; the byte is not sent twice.
            const QByteArray answer = m_link.receive();
            emit traced(traceLine(byte, answer));
            if (!answer.isEmpty()) break;
            // Nothing in time: the unit is slow or gone. Ask again, unless the user has had enough or
            // the unit has hung.
            pump();
            if (m_stop) return stopped();
            // Measured from the sending, across receives: with a time-out of 300 ms the fourth
            // empty one, at about 1200 ms, ends the upload.
            if (m_sinceSent.elapsed() >= UnansweredLimitMs) return unanswered();
        }
        m_confirmed = static_cast<int>(at + 1);
        // A stop that comes with the last reply is too late to leave anything unsent.
        if (m_stop && at + 1 < n) return stopped();
        // The next byte goes on the line at once; the window's own work then overlaps its time there.
        if (at + 1 < n) {
            m_link.send(data.mid(at + 1, 1));
            m_sinceSent.start();
        }
        lineProgress();
        reportProgress(false);
        // A stop clicked here takes effect after the reply to the byte just sent.
        pump();
    }
    // Forced, because the last throttled report may have left out the final bytes.
    reportProgress(true);
    ClosePort(m_link);
    return Result::Sent;
}

Upload::Result Upload::stopped() {
    ClosePort(m_link);
    reportProgress(true);
    return Result::Stopped;
}

// As a unit that is silent from the start: the beep, the port closed and the same message box; the
// caller then says how many bytes reached the unit.
Upload::Result Upload::unanswered() {
    reportProgress(true);
    if (m_state.dialogs) m_state.dialogs->beep();
    ClosePort(m_link);
    if (m_state.dialogs)
        m_state.dialogs->message(handshakeFailureText(QByteArray()), Dialogs::Icon::Information,
                                 Dialogs::Buttons::Ok);
    return Result::Unanswered;
}

void Upload::pump() {
    // An empty function given to setEventPump() turns event handling off.
    if (m_pump) m_pump();
}

void Upload::whileWaiting() {
    if (!m_dataStarted) {
        pump();
        return;
    }
    reportProgress(false);
    pump();
}

void Upload::reportProgress(bool now) {
    const qint64 ms = m_clock.elapsed();
    m_rate.record(ms, m_confirmed);
    // The rate gets every call, the signal does not: after a report at 1000 ms, one at 1150 is
    // skipped and one at 1200 goes out.
    if (!now && ms - m_lastReportMs < ProgressIntervalMs) return;
    m_lastReportMs = ms;
    emit transferProgress(progress());
}

// The unit must echo the byte exactly; a time-out gives an empty reply, which never matches.
bool Upload::handshakeStep(const QByteArray& sent, QByteArray& reply) {
    m_link.send(sent);
    reply = m_link.receive();
    return reply == sent;
}
