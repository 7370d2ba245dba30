#pragma once

#include "shell/exportfile.h"
#include "shell/failure.h"

#include <QByteArray>
#include <QList>
#include <QString>

// One event of a track, at its absolute time in ticks. Channel events keep their status byte
// (0x80..0xEF) and data bytes; a meta event has status 0xFF, its type and its data; a system-exclusive
// event has status 0xF0 or 0xF7 and its data.
struct MidiEvent {
    qint64 tick = 0;
    qint64 offset = -1; // where the event began in the file read; -1 for one made in memory
    quint8 status = 0;
    quint8 data1 = 0;
    quint8 data2 = 0;
    quint8 metaType = 0;
    QByteArray data;

    static constexpr quint8 Meta = 0xFF;
    static constexpr quint8 MetaTrackName = 0x03;
    static constexpr quint8 MetaEndOfTrack = 0x2F;
    static constexpr quint8 MetaTempo = 0x51;

    // Channels count from 0 here, as the status byte holds them.
    static MidiEvent noteOn(qint64 tick, int channel, int key, int velocity);
    static MidiEvent noteOff(qint64 tick, int channel, int key, int velocity = 64);
    static MidiEvent programChange(qint64 tick, int channel, int program);
    static MidiEvent tempo(qint64 tick, int microsecondsPerCrotchet);
    static MidiEvent trackName(qint64 tick, const QString& name);
    static MidiEvent endOfTrack(qint64 tick);

    bool isChannelEvent() const { return status >= 0x80 && status <= 0xEF; }
    bool isMeta(quint8 type) const { return status == Meta && metaType == type; }
    int channel() const { return status & 0x0F; }
    // A note on with velocity 0 is a note off.
    bool isNoteOn() const { return (status & 0xF0) == 0x90 && data2 > 0; }
    bool isNoteOff() const { return (status & 0xF0) == 0x80 || ((status & 0xF0) == 0x90 && data2 == 0); }
    // The tempo of a tempo event in microseconds a crotchet; -1 when its data are not three bytes.
    int tempoMicroseconds() const;

    bool operator==(const MidiEvent& other) const;
};

struct MidiTrack {
    QList<MidiEvent> events; // in time order
    qint64 offset = -1;      // where the track's chunk began in the file read

    // The text of the first track-name event, Latin-1; empty when there is none.
    QString name() const;
};

// A Standard MIDI File: format 0 or 1 is read, format 1 is written. Running status is understood
// when reading and never used when writing. Reading takes any bytes: a fault throws Failure with
// FaultNumber and a description naming the fault and the byte it was found at.
class MidiFile {
public:
    // "Invalid file format" in the run-time numbering.
    static constexpr int FaultNumber = Failure::InvalidFileFormat;
    // A larger file is refused before it is read.
    static constexpr qint64 MaxFileBytes = 4 * 1024 * 1024;

    int format = 1;
    int division = 480; // ticks a crotchet; a value with the top bit set is SMPTE time, kept as read
    QList<MidiTrack> tracks;

    bool hasSmpteDivision() const { return (division & 0x8000) != 0; }

    static MidiFile parse(const QByteArray& bytes);
    // Reads the file through FileAccess; throws its failures, and FaultNumber for a file too large.
    static MidiFile read(const QString& path);

    // Format 1: a header and one track chunk per track, every status byte written, each track ended
    // by exactly one end-of-track event. Events are written in time order (equal times keep their
    // order). Throws Failure (Overflow) for a gap between events that a file cannot hold.
    QByteArray toBytes() const;
    // Writes the bytes atomically through FileAccess, as a file the user named: under exactly that
    // name, a file whose name differs only in case replaced only when asked for (see ExportFile).
    void write(const QString& path, ExportFile::Twins twins = ExportFile::Twins::Refuse) const;
};
