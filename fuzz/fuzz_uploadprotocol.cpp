// The upload's handshake and transfer against a unit that answers anything. The first two input
// bytes choose how many data bytes the compiled file holds (1 to 300, so that both count bytes vary);
// every further byte scripts one event of the link, read as two bits of kind and six of value:
//   kind 0: the next receive returns one byte, the value plus 64 times the input byte after it
//           (so that every byte value can be answered, the empty text aside)
//   kind 1: the next receive times out (returns nothing)
//   kind 2: Stop Send is pressed while the window handles its events
//   kind 3: the device vanishes: the next send or receive fails with 57
// When the script runs out the device is gone as well, so the upload cannot wait for ever.
#include "link/seriallink.h"
#include "link/upload.h"
#include "score/cantorixmodule.h"
#include "shell/dialogs.h"
#include "shell/failure.h"
#include "shell/fileaccess.h"
#include "support/recordingfailurereporter.h"
#include "support/scripteddialogs.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr int kMaxData = 300;
QTemporaryDir* folder = nullptr;

QString cncPath(int n) {
    return folder->filePath(QStringLiteral("T%1.CNC").arg(n));
}

// The data byte i of every compiled file: each value once in a while, so replies can match them.
char dataByte(int i) {
    return static_cast<char>((i * 37 + 11) & 0xFF);
}

class FuzzLink : public SerialLink {
public:
    FuzzLink(const std::uint8_t* script, std::size_t size) : m_at(script), m_end(script + size) {}

    QByteArray sent;
    bool open = false;
    bool stopPending = false;

    void setReceiveCount(int) override {}
    void setPortNumber(int) override {}
    void setBaudRate(int) override {}
    void setDataBits(int) override {}
    void setOpen(bool o) override {
        if (o && m_gone) throw Failure::of(Failure::DeviceUnavailable);
        open = o;
    }
    bool isOpen() const override { return open; }
    void start() override {}
    void send(const QByteArray& bytes) override {
        if (!open) throw Failure::of(Failure::DeviceIO);
        nextEvent(false);
        sent += bytes;
    }
    QByteArray receive() override {
        if (!open) throw Failure::of(Failure::DeviceIO);
        return nextEvent(true);
    }

private:
    // Runs the script up to the next reply (for a receive) or past the pending stops (for a send).
    QByteArray nextEvent(bool receiving) {
        for (;;) {
            if (m_gone || m_at == m_end) {
                m_gone = true;
                throw Failure::of(Failure::DeviceIO);
            }
            const unsigned b = *m_at;
            const unsigned kind = b >> 6;
            if (kind == 2) {
                ++m_at;
                stopPending = true;
                continue;
            }
            if (kind == 3) {
                ++m_at;
                m_gone = true;
                continue;
            }
            if (!receiving) return {};
            ++m_at;
            if (kind == 1) return {};
            unsigned value = b & 63;
            if (m_at != m_end) value += 64 * (*m_at++ & 3);
            return QByteArray(1, static_cast<char>(value));
        }
    }

    const std::uint8_t* m_at;
    const std::uint8_t* m_end;
    bool m_gone = false;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    folder = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/cantorix-fuzz-upload-XXXXXX"));
    if (!folder->isValid()) std::abort();
    std::atexit([] { delete folder; });
    for (int n = 1; n <= kMaxData; ++n) {
        QStringList lines;
        for (int i = 0; i < n; i += 3) {
            QStringList fields;
            for (int j = i; j < i + 3; ++j)
                fields.append(QStringLiteral("H'%1'").arg(j < n ? static_cast<unsigned char>(dataByte(j)) : 0,
                                                          2, 16, QLatin1Char('0')));
            QString line = fields.join(QStringLiteral(", ")).toUpper();
            // A short last line carries only the bytes the count announces.
            if (i + 3 > n) line = line.left(7 * (n - i) - 2);
            lines.append(line);
        }
        lines.append(QStringLiteral("#%1").arg(n));
        FileAccess::writeLines(cncPath(n), lines);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const int n = 1 + (data[0] | data[1] << 8) % kMaxData;
    CantorixModule module;
    ScriptedDialogs dialogs;
    RecordingFailureReporter failures(module);
    module.dialogs = &dialogs;
    module.failures = &failures;
    module.ComPort = 1;
    FuzzLink link(data + 2, size - 2);
    Upload upload(module, link);
    upload.setEventPump([&] {
        if (link.stopPending) upload.requestStop();
    });

    const Upload::Result result = upload.run(cncPath(n));
    if (upload.isRunning()) __builtin_trap();
    QByteArray expected("S");
    expected.append(static_cast<char>(n / 256));
    expected.append(static_cast<char>(n % 256));
    for (int i = 0; i < n; ++i)
        expected.append(dataByte(i));
    switch (result) {
    case Upload::Result::Sent:
        // Everything announced went out, once, in order, and the port is closed again.
        if (link.sent != expected || link.open) __builtin_trap();
        break;
    case Upload::Result::HandshakeFailed:
        if (link.open || dialogs.shown.size() != 1 || link.sent.size() > 3) __builtin_trap();
        if (!dialogs.shown[0].text.startsWith(QStringLiteral("An error occured - \r\n"))) __builtin_trap();
        break;
    case Upload::Result::Stopped:
        if (!expected.startsWith(link.sent) || !dialogs.shown.isEmpty()) __builtin_trap();
        break;
    case Upload::Result::Failed:
        // The vanished device is reported in the message window.
        if (failures.numbers != QList<int>{Failure::DeviceIO}) __builtin_trap();
        if (!expected.startsWith(link.sent)) __builtin_trap();
        break;
    }
    return 0;
}
