#pragma once

#include <QString>

class Synthesiser;

// Sound files through libsndfile: 48 kHz, 16-bit, mono WAV.
namespace WavFile {

// Renders what is left of the synthesiser into a WAV file, through FileAccess::FileWriter: the file
// takes the place of an older one only when every byte has reached the disk; on a failure (throws
// Failure with the number the message window explains) no partial file is left.
void write(const QString& path, Synthesiser& synth);

} // namespace WavFile
