#pragma once

#include <QString>

class Synthesiser;

// Sound files through libsndfile: 48 kHz, 16-bit, mono WAV.
namespace WavFile {

// Renders what is left of the synthesiser into a WAV file. The file is written under a temporary name
// beside the target and renamed only when every byte has reached the disk: on a failure (throws Failure
// with the number the message window explains) no partial file is left and an older one stays as it was.
void write(const QString& path, Synthesiser& synth);

} // namespace WavFile
