// cantorix-save-loop FILE BYTES: saves FILE again and again through the program's atomic write,
// BYTES of "A" and BYTES of "B" in turn, and says "saving" before and "saved" after each save, so that
// a test can kill it in the middle of one.
#include "shell/failure.h"
#include "shell/fileaccess.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: cantorix-save-loop FILE BYTES\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const qsizetype bytes = std::atoll(argv[2]);
    const QByteArray contents[2] = {QByteArray(bytes, 'A'), QByteArray(bytes, 'B')};
    for (unsigned round = 0;; ++round) {
        const char version = "BA"[round % 2];
        std::printf("saving %c\n", version);
        std::fflush(stdout);
        try {
            FileAccess::writeBytes(path, contents[version - 'A']);
        } catch (const Failure& failure) {
            std::fprintf(stderr, "failure %d\n", failure.number());
            return 1;
        }
        std::printf("saved %c\n", version);
        std::fflush(stdout);
    }
}
