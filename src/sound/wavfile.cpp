#include "sound/wavfile.h"

#include "shell/failure.h"
#include "shell/fileaccess.h"
#include "shell/lazylibrary.h"
#include "sound/synthesiser.h"

#include <sndfile.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace WavFile {

namespace {

// libsndfile and its codecs, loaded at the first WAV written.
LazyLibrary& sndfile() {
    static LazyLibrary library("sndfile", 1);
    return library;
}

// The file as libsndfile's virtual I/O sees it. libsndfile is C: a failure must not pass through it,
// so the first one is kept here and thrown once libsndfile has returned.
class SoundFileOutput {
public:
    explicit SoundFileOutput(const QString& path) : m_file(path, FileAccess::Name::Exact) {}

    static SF_VIRTUAL_IO io() {
        SF_VIRTUAL_IO io;
        io.get_filelen = [](void* user) {
            return of(user).guard<sf_count_t>([&](FileAccess::FileWriter& f) { return f.size(); });
        };
        io.seek = [](sf_count_t offset, int whence, void* user) {
            return of(user).guard<sf_count_t>([&](FileAccess::FileWriter& f) {
                const qint64 base = whence == SEEK_CUR ? f.position() : whence == SEEK_END ? f.size() : 0;
                f.seek(base + offset);
                return f.position();
            });
        };
        io.read = [](void* data, sf_count_t count, void* user) {
            return of(user).guard<sf_count_t>(
                [&](FileAccess::FileWriter& f) { return f.read(static_cast<char*>(data), count); });
        };
        io.write = [](const void* data, sf_count_t count, void* user) {
            return of(user).guard<sf_count_t>([&](FileAccess::FileWriter& f) {
                f.write(static_cast<const char*>(data), count);
                return count;
            });
        };
        io.tell = [](void* user) {
            return of(user).guard<sf_count_t>([&](FileAccess::FileWriter& f) { return f.position(); });
        };
        return io;
    }

    // The failure a step of libsndfile met, or, when it says only that it failed, one of our own.
    [[noreturn]] void fail() {
        if (m_failure) throw *m_failure;
        throw Failure::of(Failure::DeviceIO);
    }
    void commit() { m_file.commit(); }

private:
    static SoundFileOutput& of(void* user) { return *static_cast<SoundFileOutput*>(user); }

    template <typename T, typename Step> T guard(Step step) {
        if (m_failure) return -1;
        try {
            return step(m_file);
        } catch (const Failure& f) {
            m_failure = f;
            return -1;
        }
    }

    FileAccess::FileWriter m_file;
    std::optional<Failure> m_failure;
};

} // namespace

Container containerFor(std::int64_t frames) {
    return frames > MaxWavFrames ? Container::Rf64 : Container::Wav;
}

void write(const QString& path, Synthesiser& synth, ExportFile::Twins twins) {
    write(path, synth, containerFor(synth.totalFrames() - synth.framesRendered()), twins);
}

void write(const QString& path, Synthesiser& synth, Container container, ExportFile::Twins twins) {
    ExportFile::check(path, twins);
    // Before the file is made: a library that cannot be had leaves nothing behind.
    const auto openSound = CANTORIX_LAZY(sndfile(), sf_open_virtual);
    const auto writeShort = CANTORIX_LAZY(sndfile(), sf_write_short);
    const auto closeSound = CANTORIX_LAZY(sndfile(), sf_close);
    SoundFileOutput file(path);
    SF_VIRTUAL_IO io = SoundFileOutput::io();
    SF_INFO info{};
    info.samplerate = Synthesiser::SampleRate;
    info.channels = 1;
    info.format = (container == Container::Rf64 ? SF_FORMAT_RF64 : SF_FORMAT_WAV) | SF_FORMAT_PCM_16;
    SNDFILE* sound = openSound(&io, SFM_WRITE, &info, &file);
    if (!sound) file.fail();

    std::vector<std::int16_t> block(16384);
    bool written = true;
    while (written && !synth.atEnd()) {
        const int n = synth.render(block.data(), static_cast<int>(block.size()));
        written = writeShort(sound, block.data(), n) == n;
    }
    // Closing writes the header's sizes.
    const bool closed = closeSound(sound) == 0;
    if (!written || !closed) file.fail();
    file.commit();
    ExportFile::removeTwins(path);
}

} // namespace WavFile
