#include "link/upload.h"

#include "link/seriallink.h"
#include "score/cantorixmodule.h"
#include "shell/dialogs.h"
#include "shell/failure.h"
#include "shell/failurereporter.h"
#include "shell/fileaccess.h"
#include "shell/numbers.h"

#include <QCoreApplication>

#include <cmath>

namespace {

// A compiled file whose count line cannot be used as it stands (the platform's "invalid value").
constexpr int InvalidCount = 380;

} // namespace

Upload::Upload(CantorixModule& module, SerialLink& link, QObject* parent)
    : QObject(parent), m_module(module), m_link(link), m_pump([] {
          if (QCoreApplication::instance()) QCoreApplication::processEvents();
      }) {}

QString Upload::cncPathOf(const QString& selectedPath) {
    const QString name = FileAccess::nameOf(selectedPath);
    const QString cncName = name.left(qMax<qsizetype>(0, name.size() - 6)) + QStringLiteral(".CNC");
    const QString folder = FileAccess::folderOf(selectedPath);
    return FileAccess::resolve(folder.isEmpty() ? cncName : FileAccess::join(folder, cncName));
}

QByteArray Upload::dataBytesOf(const QString& line) {
    QByteArray bytes;
    for (qsizetype p = 0; p < line.size(); p += 7)
        bytes.append(static_cast<char>(Numbers::leadingHex(QStringView(line).mid(p + 2, 2))));
    return bytes;
}

Upload::Contents Upload::read(const QString& cncPath) {
    return parse(FileAccess::readLines(cncPath));
}

Upload::Contents Upload::parse(const QStringList& fileLines) {
    Contents c;
    for (const QString& line : fileLines)
        if (!line.startsWith(u'*')) c.lines.append(line);
    c.countText = c.lines.isEmpty() ? QString() : c.lines.last().mid(1);
    const double n = Numbers::leadingNumber(c.countText);
    if (n > 65535) throw Failure(Failure::Overflow, Failure::standardDescription(Failure::Overflow));
    if (n < 1 || n != std::floor(n)) throw Failure(InvalidCount, QStringLiteral("Invalid byte count"));
    c.count = static_cast<int>(n);
    for (qsizetype i = 0; i + 1 < c.lines.size(); ++i) {
        c.data.append(dataBytesOf(c.lines[i]));
        c.lineEnds.append(static_cast<int>(c.data.size()));
    }
    // The unit would wait for bytes that never come, or store bytes it was not told about.
    if (c.data.size() != c.count)
        throw Failure(InvalidCount,
                      QStringLiteral("Byte count %1 but %2 data bytes").arg(c.count).arg(c.data.size()));
    return c;
}

QString Upload::handshakeFailureText(const QByteArray& lastReply) {
    QString text = QStringLiteral("An error occured - \r\n");
    if (lastReply.isEmpty()) text += QStringLiteral("Timeout exceeded\r\n");
    text += QStringLiteral("Are you sure the unit is plugged in and switched on?");
    return text + QString::fromLatin1(lastReply);
}

QString Upload::traceLine(unsigned char byte, const QByteArray& reply) {
    QString line = QString::number(byte) + u' ' + QChar(byte) + u' ' + QString::fromLatin1(reply) + u' ';
    if (!reply.isEmpty()) line += QString::number(static_cast<unsigned char>(reply[0]));
    return line;
}

Upload::Result Upload::run(const QString& cncPath) {
    m_stop = false;
    m_running = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_running};

    Contents contents;
    try {
        m_module.ErrorContext = cncPath;
        const QStringList lines = FileAccess::readLines(cncPath);
        emit progressSet(0);
        contents = parse(lines);
        m_module.ErrorContext.clear();
    } catch (const Failure& f) {
        if (m_module.failures) m_module.failures->showFailure(f);
        return Result::Failed;
    }
    emit progressMaximumSet(contents.count);
    emit fileSizeShown(QStringLiteral("File size ") + contents.countText + QStringLiteral(" bytes"));
    try {
        return transfer(contents);
    } catch (const Failure& f) {
        // The port stays as it is; Stop Send closes it.
        if (m_module.failures) m_module.failures->showFailure(f);
        return Result::Failed;
    }
}

Upload::Result Upload::transfer(const Contents& contents) {
    const int high = contents.count / 256;
    const int low = contents.count - 256 * high;
    const int port = m_module.ComPort;
    OpenPort(m_link, port);
    m_link.setReceiveCount(1);
    m_link.setPortNumber(port);
    m_link.setBaudRate(9600);
    m_link.start();

    QByteArray reply;
    if (!handshakeStep(QByteArrayLiteral("S"), reply) ||
        !handshakeStep(QByteArray(1, static_cast<char>(high)), reply) ||
        !handshakeStep(QByteArray(1, static_cast<char>(low)), reply)) {
        if (m_module.dialogs) m_module.dialogs->beep();
        ClosePort(m_link);
        if (m_module.dialogs)
            m_module.dialogs->message(handshakeFailureText(reply), Dialogs::Icon::Information,
                                      Dialogs::Buttons::Ok);
        return Result::HandshakeFailed;
    }

    emit listShown();
    int at = 0;
    for (qsizetype line = 0; line < contents.lineEnds.size(); ++line) {
        for (; at < contents.lineEnds[line]; ++at) {
            const auto byte = static_cast<unsigned char>(contents.data[at]);
            m_link.send(QByteArray(1, static_cast<char>(byte)));
            if (pumpAndCheckStop()) return Result::Stopped;
            for (;;) {
                const QByteArray answer = m_link.receive();
                emit traced(traceLine(byte, answer));
                if (pumpAndCheckStop()) return Result::Stopped;
                if (!answer.isEmpty()) break;
            }
            if (pumpAndCheckStop()) return Result::Stopped;
        }
        // Three bytes a record line; a file of shorter lines must not push the bar past its end.
        emit progressSet(static_cast<int>(qMin<qsizetype>(3 * (line + 1), contents.count)));
    }
    ClosePort(m_link);
    return Result::Sent;
}

bool Upload::handshakeStep(const QByteArray& sent, QByteArray& reply) {
    m_link.send(sent);
    reply = m_link.receive();
    return reply == sent;
}

bool Upload::pumpAndCheckStop() {
    if (m_pump) m_pump();
    return m_stop;
}
