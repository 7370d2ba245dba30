#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;

// The sound output, seen from the player. It lives in a module of its own (audiomodule/), loaded the
// first time something is played: the sound system's libraries are many, and loading them with the
// program would slow every start for a feature that a session may never use.
//
// This header is all the module and the program share: plain abstract classes, no Qt meta-objects.

// One stream on the default output, pulling 16-bit mono samples from its source.
class AudioStream {
public:
    enum class State { Active, Suspended, Idle, Stopped };
    enum class Error { None, Open, IO, Underrun, Fatal };
    // Told of every change of state, with the error the stream has then; it may be called from inside
    // start().
    using StateHandler = std::function<void(State, Error)>;

    virtual void setStateHandler(StateHandler handler) = 0;
    // Starts taking samples from the source (open for reading, not owned) as the output has room.
    virtual void start(QIODevice* source) = 0;
    virtual State state() const = 0;
    virtual Error error() const = 0;
    // The device's clock: microseconds of sound it has played.
    virtual long long processedUSecs() const = 0;
    // Stops the stream and lets it go: the handler is not called again, and the stream, with the
    // source given to it (may be null), is deleted after the milliseconds, since the sound system may
    // still call a closed stream back.
    virtual void retire(QIODevice* source, int afterMilliseconds) = 0;

protected:
    ~AudioStream() = default; // retire() deletes
};

// The module's entry: opens streams on the default output.
class AudioSystem {
public:
    enum class OpenProblem { None, NoDevice, FormatUnsupported };

    virtual ~AudioSystem() = default;
    // A stream at the rate, 16-bit mono, holding about bufferMilliseconds of sound ahead; null when
    // there is no output (problem NoDevice) or it cannot play the format (FormatUnsupported, with the
    // device's description).
    virtual AudioStream* open(int sampleRate, int bufferMilliseconds, OpenProblem* problem,
                              QString* deviceDescription) = 0;
};

// The name of the module's entry function: extern "C" AudioSystem* cantorixAudioSystem().
#define CANTORIX_AUDIO_ENTRY "cantorixAudioSystem"

namespace AudioModule {

// The module's file, and the folders the program looks for it in: beside the program (the build
// tree), then where an installation puts it.
extern const char* const FileName;
QStringList folders();

// The audio system of the first of the folders that holds the module; null when none does or the
// module cannot be loaded, with why. A module once loaded stays loaded.
AudioSystem* load(const QStringList& folders, QString* why);

// The program's audio system, from load(folders()) at the first call and kept, as is a failure.
AudioSystem* system(QString* why);

} // namespace AudioModule
