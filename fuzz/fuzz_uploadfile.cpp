// The upload's reading of a compiled file, fed with arbitrary file text.
#include "link/upload.h"
#include "shell/failure.h"
#include "shell/fileaccess.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text =
        FileAccess::fromFileBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    Upload::Contents c;
    try {
        c = Upload::parse(FileAccess::splitLines(text));
    } catch (const Failure&) {
        return 0; // refused with a failure for the message window
    }
    // What is accepted is what the handshake announces and the transfer sends.
    if (c.count < 1 || c.count > 65535 || c.data.size() != c.count) __builtin_trap();
    if (c.lineEnds.size() + 1 != c.lines.size()) __builtin_trap();
    int previous = 0;
    for (int end : c.lineEnds) {
        if (end < previous) __builtin_trap();
        previous = end;
    }
    if (!c.lineEnds.isEmpty() && c.lineEnds.last() != c.count) __builtin_trap();
    for (const QString& line : c.lines)
        if (line.startsWith(u'*')) __builtin_trap();
    return 0;
}
