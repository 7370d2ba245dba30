// The reader of the unsaved page kept against a crash, fed with arbitrary bytes: it reads a whole file
// or says why not, and what it reads writes back as the same bytes.
#include "score/pagerecovery.h"
#include "shell/failure.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const UnsavedPage unsaved = PageRecovery::parse(bytes);
        if (PageRecovery::parse(PageRecovery::format(unsaved)) != unsaved) __builtin_trap();
    } catch (const Failure& f) {
        if (f.description().isEmpty()) __builtin_trap();
    }
    return 0;
}
