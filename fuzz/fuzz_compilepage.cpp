// The compiler's reading of one page file and its conversion into record lines, fed with arbitrary
// file text. The page is compiled twice in a row, as two pages of one theme, so that a repeated
// section left open by the first reaches the second.
#include "compiler/compiledriver.h"
#include "compiler/recordformat.h"
#include "score/cantorixmodule.h"
#include "shell/failure.h"
#include "shell/fileaccess.h"

#include <cstddef>
#include <cstdint>

namespace {

bool isRecordLine(const QString& line) {
    static const QString shape = QStringLiteral("H'..', H'..', H'..'");
    if (line.size() != shape.size()) return false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (shape[i] == u'.') {
            if (!((line[i] >= u'0' && line[i] <= u'9') || (line[i] >= u'A' && line[i] <= u'F'))) return false;
        } else if (line[i] != shape[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text =
        FileAccess::fromFileBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    CantorixModule module;
    CompileOutput out;
    // The theme's name decides whether byte 3 is the tuning value; let the input's length pick it.
    const QString theme = size % 2 ? QStringLiteral("TUNING") : QStringLiteral("WALTZ");
    for (int page = 1; page <= 2; ++page) {
        module.WorkFilePath = theme + QStringLiteral("0%1.TXT").arg(page);
        try {
            CompileDriver::ReadPageForCompile(module, out, text);
        } catch (const Failure&) {
            // A page that ends early is reported by the compile; nothing else may escape.
        }
    }
    // StoreTMP holds comment lines and record lines, each ended by CR LF; the merge keeps the record
    // lines, three bytes each.
    if (!out.storeTmp.isEmpty() && !out.storeTmp.endsWith("\r\n")) __builtin_trap();
    QStringList records;
    for (const QString& line : FileAccess::splitLines(FileAccess::fromFileBytes(out.storeTmp))) {
        if (line.startsWith(u'*')) continue;
        if (!isRecordLine(line)) __builtin_trap();
        records.append(line);
    }
    int bytes = 0;
    const QByteArray cnc = RecordFormat::mergedLines(out.storeTmp, bytes);
    if (FileAccess::splitLines(FileAccess::fromFileBytes(cnc)) != records) __builtin_trap();
    if (bytes != 3 * records.size()) __builtin_trap();
    return 0;
}
