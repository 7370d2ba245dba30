/*
 * Turns the bytes of a MIDI file into tracks of events and such tracks back into bytes. Reading
 * makes one pass: the header first, then chunk by chunk, with a byte position handed by reference
 * from helper to helper, so that each one starts where the last stopped. Bounds are checked before
 * bytes are touched, and a breach throws a Failure naming the offset. In memory an event carries
 * its absolute tick; the deltas of the format exist only in the bytes, summed on reading and
 * worked out again, after sorting, on writing.
 */
#include "interchange/midifile.h"

#include "shell/failure.h"
#include "shell/fileaccess.h"

#include <algorithm>

// The limit every read of a MIDI file takes, and the one its fault names.
static_assert(FileAccess::MidiInput.maxBytes == MidiFile::MaxFileBytes);

namespace {

[[noreturn]] void fault(qint64 offset, const QString& what) {
    throw Failure(MidiFile::FaultNumber,
                  QStringLiteral("MIDI file fault at byte %1: %2").arg(offset).arg(what));
}

// A tune for the player is small; the size is checked before anything of a larger file is read.
void checkSize(qint64 size) {
    // A file of exactly the limit passes. The check runs twice on the way from a path: in read()
    // before the bytes are loaded, and in file() for bytes handed straight to parse().
    if (size > MidiFile::MaxFileBytes)
        fault(MidiFile::MaxFileBytes, QStringLiteral("the file is %1 bytes long, more than the %2 bytes read")
                                          .arg(size)
                                          .arg(MidiFile::MaxFileBytes));
}

// Padded to two digits, so 10 comes out as 0A.
QString hex(int byte) {
    return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
}

// Data bytes that follow a channel status byte.
int dataBytesOf(quint8 status) {
    // The low four bits are the channel and say nothing of the length: 0xC3, a program change on
    // channel index 3, masks to 0xC0 and has one data byte.
    const int kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

// Points into the caller's bytes without copying them, so the array must outlive the reader. What
// it returns holds copies and does not depend on the array.
class Reader {
public:
    explicit Reader(const QByteArray& bytes)
        : m_data(reinterpret_cast<const quint8*>(bytes.constData())), m_size(bytes.size()) {}

    MidiFile file() {
        MidiFile f;
        checkSize(m_size);
        // The size test comes first because the comparison reads four bytes.
        if (m_size < 4 || !std::equal(m_data, m_data + 4, "MThd"))
            fault(0, QStringLiteral("not a MIDI file (it does not begin with MThd)"));
        // Fourteen bytes are the chunk's type and length (8) and its three 16-bit fields (6); from
        // here on the fixed offsets up to 13 can be read.
        if (m_size < 14) fault(m_size, QStringLiteral("the file ends inside its header chunk"));
        const quint32 headerLength = be32(4);
        if (headerLength < 6)
            fault(4, QStringLiteral("the header chunk's length is %1, less than 6").arg(headerLength));
        // Widened to 64 bits, since a length near 0xFFFFFFFF plus 8 would wrap round and pass.
        if (8 + qint64(headerLength) > m_size)
            fault(4, QStringLiteral("the header chunk's length %1 runs past the end of the file")
                         .arg(headerLength));
        f.format = be16(8);
        const int trackCount = be16(10);
        f.division = be16(12);
        if (f.format > 1)
            fault(8, QStringLiteral("format %1 is not read, only formats 0 and 1").arg(f.format));
        if (trackCount == 0) fault(10, QStringLiteral("the header announces no track"));
        if (f.format == 0 && trackCount != 1)
            fault(
                10,
                QStringLiteral("a format 0 file holds one track, this header announces %1").arg(trackCount));
        if (f.division == 0) fault(12, QStringLiteral("the time division is 0 ticks a crotchet"));

        // A header longer than 6 bytes is accepted; its extra bytes are stepped over here.
        qint64 pos = 8 + qint64(headerLength);
        // Counts the tracks read, not the chunks passed, so a skipped chunk does not use up one of
        // the announced tracks. Bytes after the last announced track are not looked at.
        while (f.tracks.size() < trackCount) {
            const int number = int(f.tracks.size()) + 1;
            if (pos == m_size)
                fault(pos, QStringLiteral("the header announces %1 tracks, the file ends after %2")
                               .arg(trackCount)
                               .arg(f.tracks.size()));
            if (pos + 8 > m_size)
                fault(pos, QStringLiteral("the file ends inside the header of track %1").arg(number));
            const quint32 length = be32(pos + 4);
            const qint64 end = pos + 8 + qint64(length);
            if (end > m_size)
                fault(pos + 4,
                      QStringLiteral("the length %1 of the chunk of track %2 runs past the end of the "
                                     "file (the chunk would end at byte %3, the file ends at byte %4)")
                          .arg(length)
                          .arg(number)
                          .arg(end)
                          .arg(m_size));
            // Chunks of other types are skipped, as the format asks of readers.
            if (std::equal(m_data + pos, m_data + pos + 4, "MTrk")) f.tracks.append(track(pos, end, number));
            // Moves by the chunk's stated length, wherever track() stopped inside it.
            pos = end;
        }
        return f;
    }

private:
    // Most significant byte first. The casts matter: a byte would otherwise promote to a signed
    // int, which a shift by 24 can overflow. Neither this nor be16 checks bounds; the caller has
    // to.
    quint32 be32(qint64 at) const {
        return quint32(m_data[at]) << 24 | quint32(m_data[at + 1]) << 16 | quint32(m_data[at + 2]) << 8 |
               m_data[at + 3];
    }
    int be16(qint64 at) const { return m_data[at] << 8 | m_data[at + 1]; }

    // A variable-length quantity of at most four bytes at pos, which moves past it.
    quint32 quantity(qint64& pos, qint64 end, int track, const char* what) const {
        const qint64 start = pos;
        quint32 value = 0;
        for (int i = 0; i < 4; ++i) {
            if (pos >= end)
                fault(pos, QStringLiteral("track %1 ends inside the %2 that began at byte %3")
                               .arg(track)
                               .arg(QLatin1String(what))
                               .arg(start));
            const quint8 b = m_data[pos++];
            // Seven bits a byte, highest group first, the top bit meaning that more follow: 0x81
            // 0x48 gives 1, then 1 * 128 + 72 = 200.
            value = value << 7 | (b & 0x7F);
            if (!(b & 0x80)) return value;
        }
        // Reached only when the fourth byte still has its top bit set.
        fault(start, QStringLiteral("the %1 in track %2 is a variable-length number of more than four bytes")
                         .arg(QLatin1String(what))
                         .arg(track));
    }

    quint8 dataByte(qint64& pos, qint64 end, int track, qint64 eventStart) const {
        if (pos >= end)
            fault(pos, QStringLiteral("track %1 ends inside the event that began at byte %2")
                           .arg(track)
                           .arg(eventStart));
        const quint8 b = m_data[pos];
        // Tested before pos moves, so that the fault names the offending byte itself.
        if (b & 0x80)
            fault(pos, QStringLiteral("a status byte %1 where a data byte belongs, in track %2")
                           .arg(hex(b))
                           .arg(track));
        ++pos;
        return b;
    }

    // Reads one chunk's events; chunk is the offset of its type, so the events begin 8 bytes on. A
    // track that reaches the end of its chunk without an end-of-track event is accepted.
    MidiTrack track(qint64 chunk, qint64 end, int number) const {
        MidiTrack t;
        t.offset = chunk;
        qint64 pos = chunk + 8;
        qint64 tick = 0;
        // Zero stands for no status yet; a real one is at least 0x80.
        quint8 running = 0;
        while (pos < end) {
            tick += quantity(pos, end, number, "delta time");
            MidiEvent e;
            e.tick = tick;
            // Taken after the delta time: the offset of the status byte or, under running status,
            // of the first data byte.
            e.offset = pos;
            if (pos >= end)
                fault(pos, QStringLiteral("track %1 ends after a delta time, without its event").arg(number));
            quint8 status = m_data[pos];
            if (status < 0x80) {
                // Running status: the data bytes of another event of the last channel status.
                if (!running)
                    fault(pos, QStringLiteral("a data byte %1 with no status byte before it, in track %2")
                                   .arg(hex(status))
                                   .arg(number));
                // pos stays put here, because the byte just looked at is the event's first data
                // byte and dataByte() must read it.
                status = running;
            } else {
                ++pos;
            }
            e.status = status;
            if (status <= 0xEF) {
                e.data1 = dataByte(pos, end, number, e.offset);
                if (dataBytesOf(status) == 2) e.data2 = dataByte(pos, end, number, e.offset);
                // Only channel events set this; meta and system-exclusive events leave it as it
                // was.
                running = status;
            } else if (status == MidiEvent::Meta) {
                if (pos >= end)
                    fault(pos, QStringLiteral("track %1 ends inside the meta event that began at byte %2")
                                   .arg(number)
                                   .arg(e.offset));
                e.metaType = m_data[pos++];
                e.data = payload(pos, end, number, "meta event");
            } else if (status == 0xF0 || status == 0xF7) {
                e.data = payload(pos, end, number, "system-exclusive event");
            } else {
                // Left over are 0xF1 to 0xF6 and 0xF8 to 0xFE.
                fault(e.offset, QStringLiteral("status byte %1 cannot stand in a file, in track %2")
                                    .arg(hex(status))
                                    .arg(number));
            }
            t.events.append(std::move(e));
            // Whatever follows the end of a track inside its chunk is not part of it.
            if (t.events.constLast().isMeta(MidiEvent::MetaEndOfTrack)) break;
        }
        return t;
    }

    QByteArray payload(qint64& pos, qint64 end, int track, const char* what) const {
        const qint64 lengthAt = pos;
        const quint32 length = quantity(pos, end, track, "length");
        // Checked against the track's end before the copy, which would otherwise read into the
        // next chunk or past the buffer.
        if (pos + qint64(length) > end)
            fault(lengthAt, QStringLiteral("the length %1 of a %2 runs past the end of track %3")
                                .arg(length)
                                .arg(QLatin1String(what))
                                .arg(track));
        QByteArray bytes(reinterpret_cast<const char*>(m_data + pos), length);
        pos += length;
        return bytes;
    }

    const quint8* m_data;
    qint64 m_size;
};

// The inverse of quantity(). Groups are collected lowest first and written out backwards: 200
// stores 0x48, then 0x81, and appends 0x81 0x48. Zero still gives one byte. The value must not
// exceed kLargestQuantity, or a fifth group would overrun the array.
void putQuantity(QByteArray& out, quint32 value) {
    char bytes[4];
    int n = 0;
    bytes[n++] = char(value & 0x7F);
    while (value >>= 7)
        bytes[n++] = char(0x80 | (value & 0x7F));
    while (n > 0)
        out.append(bytes[--n]);
}

void put32(QByteArray& out, quint32 v) {
    out.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
}

void put16(QByteArray& out, int v) {
    out.append(char(v >> 8)).append(char(v));
}

// Four groups of seven bits, 28 in all.
constexpr qint64 kLargestQuantity = 0x0FFFFFFF;

} // namespace

// Channels count from 0. Values out of range are masked, not refused: key 128 becomes 0.
MidiEvent MidiEvent::noteOn(qint64 tick, int channel, int key, int velocity) {
    MidiEvent e;
    e.tick = tick;
    e.status = quint8(0x90 | (channel & 0x0F));
    e.data1 = quint8(key & 0x7F);
    e.data2 = quint8(velocity & 0x7F);
    return e;
}

MidiEvent MidiEvent::noteOff(qint64 tick, int channel, int key, int velocity) {
    MidiEvent e = noteOn(tick, channel, key, velocity);
    e.status = quint8(0x80 | (channel & 0x0F));
    return e;
}

MidiEvent MidiEvent::programChange(qint64 tick, int channel, int program) {
    MidiEvent e;
    e.tick = tick;
    e.status = quint8(0xC0 | (channel & 0x0F));
    e.data1 = quint8(program & 0x7F);
    return e;
}

MidiEvent MidiEvent::tempo(qint64 tick, int microsecondsPerCrotchet) {
    MidiEvent e;
    e.tick = tick;
    e.status = Meta;
    e.metaType = MetaTempo;
    // The event has three bytes for the value, hence the clamp. 500000, which is 120 crotchets a
    // minute, is 0x07A120 and goes out as 07 A1 20.
    const quint32 t = quint32(std::clamp(microsecondsPerCrotchet, 1, 0xFFFFFF));
    e.data = QByteArray(1, char(t >> 16)) + char(t >> 8) + char(t);
    return e;
}

MidiEvent MidiEvent::trackName(qint64 tick, const QString& name) {
    MidiEvent e;
    e.tick = tick;
    e.status = Meta;
    e.metaType = MetaTrackName;
    // name() decodes with the same encoding; characters outside Latin-1 do not survive the trip.
    e.data = name.toLatin1();
    return e;
}

MidiEvent MidiEvent::endOfTrack(qint64 tick) {
    MidiEvent e;
    e.tick = tick;
    e.status = Meta;
    e.metaType = MetaEndOfTrack;
    return e;
}

// Gives -1 for any other event and for a tempo event whose data is not three bytes long.
int MidiEvent::tempoMicroseconds() const {
    if (!isMeta(MetaTempo) || data.size() != 3) return -1;
    const auto* d = reinterpret_cast<const quint8*>(data.constData());
    return d[0] << 16 | d[1] << 8 | d[2];
}

bool MidiEvent::operator==(const MidiEvent& o) const {
    // Where an event was read from is no part of what it is.
    return tick == o.tick && status == o.status && data1 == o.data1 && data2 == o.data2 &&
           metaType == o.metaType && data == o.data;
}

// The first name event counts; a track without one and a track with an empty name both give an
// empty string.
QString MidiTrack::name() const {
    for (const MidiEvent& e : events)
        if (e.isMeta(MidiEvent::MetaTrackName)) return QString::fromLatin1(e.data);
    return QString();
}

MidiFile MidiFile::parse(const QByteArray& bytes) {
    return Reader(bytes).file();
}

MidiFile MidiFile::read(const QString& path) {
    checkSize(FileAccess::size(path));
    return parse(FileAccess::readBytes(path, FileAccess::MidiInput));
}

QByteArray MidiFile::toBytes() const {
    QByteArray out("MThd");
    put32(out, 6);
    // Written as format 1 whatever the format field holds.
    put16(out, 1);
    put16(out, int(tracks.size()));
    put16(out, division);
    for (const MidiTrack& track : tracks) {
        QList<MidiEvent> events;
        qint64 last = 0;
        for (const MidiEvent& e : track.events) {
            // End-of-track events are dropped but their ticks still count, so silence after the
            // last note is kept and the single end event added below comes last.
            last = std::max(last, e.tick);
            if (!e.isMeta(MidiEvent::MetaEndOfTrack)) events.append(e);
        }
        // Must be stable: events at one tick keep their given order, such as a note's end before
        // the same key's new start.
        std::stable_sort(events.begin(), events.end(),
                         [](const MidiEvent& a, const MidiEvent& b) { return a.tick < b.tick; });
        events.append(MidiEvent::endOfTrack(last));
        QByteArray body;
        qint64 now = 0;
        for (const MidiEvent& e : events) {
            // Ticks 0, 480, 480, 960 give deltas 0, 480, 0, 480. A negative tick is written as if
            // it were 0.
            const qint64 delta = std::max<qint64>(0, e.tick - now);
            if (delta > kLargestQuantity)
                throw Failure(
                    Failure::Overflow,
                    QStringLiteral("a gap of %1 ticks between two events is more than a MIDI file holds")
                        .arg(delta));
            putQuantity(body, quint32(delta));
            now = std::max(now, e.tick);
            if (e.isChannelEvent()) {
                // The status is written out for every event; running status is read but not
                // produced.
                body.append(char(e.status)).append(char(e.data1 & 0x7F));
                if (dataBytesOf(e.status) == 2) body.append(char(e.data2 & 0x7F));
                continue;
            }
            const quint8 status = e.status == 0xF0 || e.status == 0xF7 ? e.status : MidiEvent::Meta;
            body.append(char(status));
            // A system-exclusive event has no type byte; its length follows the status directly.
            if (status == MidiEvent::Meta) body.append(char(e.metaType));
            putQuantity(body, quint32(std::min<qsizetype>(e.data.size(), kLargestQuantity)));
            body.append(e.data.left(kLargestQuantity));
        }
        out.append("MTrk");
        // The length stands before the events, which is why the body is built apart first.
        put32(out, quint32(body.size()));
        out.append(body);
    }
    return out;
}

void MidiFile::write(const QString& path, ExportFile::Twins twins) const {
    // The bytes are complete before the export begins, so an overflow Failure from toBytes() comes
    // before ExportFile is called.
    ExportFile::write(path, toBytes(), twins);
}
