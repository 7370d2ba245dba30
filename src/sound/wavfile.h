#pragma once

#include "shell/exportfile.h"

#include <QString>

#include <cstdint>

class Synthesiser;

// Sound files through libsndfile: 48 kHz, 16-bit, mono WAV, or RF64 (WAV with 64-bit sizes) for a
// sound longer than a WAV header can describe.
namespace WavFile {

// A WAV header counts the file's bytes after its first eight in 32 bits: the sound's bytes must leave
// room in that count for the header, with a margin for what libsndfile may put in it.
constexpr std::int64_t MaxWavDataBytes = 0xFFFFFFFFLL - 4096;
constexpr std::int64_t MaxWavFrames = MaxWavDataBytes / 2; // 16-bit mono: about 12 hours 25 minutes

enum class Container { Wav, Rf64 };
// The container a sound of this many frames needs: WAV as long as its header can hold the sizes.
Container containerFor(std::int64_t frames);

// Renders what is left of the synthesiser into a sound file, in the container its length needs (or the
// one given), through FileAccess::FileWriter: the file takes the place of an older one only when every
// byte has reached the disk; on a failure (throws Failure with the number the message window explains)
// no partial file is left. The file is one the user named: it is written under exactly that name, and
// a file whose name differs only in case is replaced only when asked for (see ExportFile).
void write(const QString& path, Synthesiser& synth, ExportFile::Twins twins = ExportFile::Twins::Refuse);
void write(const QString& path, Synthesiser& synth, Container container,
           ExportFile::Twins twins = ExportFile::Twins::Refuse);

} // namespace WavFile
