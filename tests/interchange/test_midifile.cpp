/*
 * Builds small MIDI files byte by byte from hex text, parses them, and checks the events, ticks
 * and offsets that come out or the exact fault. The writing tests go the other way: events built
 * in code become bytes, which are compared directly, parsed again, or read by mido as an outside
 * judge. Offsets count from the start of the file, and the helpers give most files the same front:
 * 14 bytes of header, 8 bytes of chunk header, then track data from byte 22. A change to the
 * helpers therefore moves the expected offsets of many tests at once.
 */
#include "interchange/midifile.h"

#include "shell/failure.h"

#include "interchangefixtures.h"
#include "testmain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace InterchangeFixtures;

namespace {

// The header of a file of one or more tracks at 480 ticks a crotchet, and a track chunk around data.
QByteArray header(int format = 1, int tracks = 1, int division = 480) {
    // The length 6 covers three fields of two bytes: the format at byte 8, the track count at 10
    // and the division at 12. Faults about these fields are expected at just those offsets, and
    // the first chunk starts at byte 14.
    return hexBytes(QStringLiteral("4D546864 00000006")) + be16(format) + be16(tracks) + be16(division);
}

// The length is taken from the data, so a chunk made here agrees with its contents. Rows that need
// a false or broken length put the chunk together by hand instead.
QByteArray chunk(const char* type, const QByteArray& data) {
    return QByteArray(type) + be32(quint32(data.size())) + data;
}

QByteArray track(const QString& hexData) {
    return chunk("MTrk", hexBytes(hexData));
}

// Turns the outcome of a parse into one string, the failure's number and then its description, so
// that a table row needs a single comparison. A parse that succeeds gives a text that matches no
// row, and the row fails with that text in the report.
QString faultOf(const QByteArray& bytes) {
    try {
        MidiFile::parse(bytes);
    } catch (const Failure& f) {
        return QString::number(f.number()) + u' ' + f.description();
    }
    return QStringLiteral("read without a fault");
}

} // namespace

class TestMidiFile : public QObject {
    Q_OBJECT
private slots:
    // Every fault names itself and the byte it was found at; the track data start at byte 22.
    void faults_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("what");
        QTest::newRow("empty") << QByteArray() << 0 << "not a MIDI file (it does not begin with MThd)";
        // The explicit length 16 keeps the zero bytes in the array; without it the text would end
        // at the first of them.
        QTest::newRow("a WAV file") << QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16) << 0
                                    << "not a MIDI file (it does not begin with MThd)";
        // The offset is where the bytes run out, not where the header began.
        QTest::newRow("header cut short")
            << header().left(10) << 10 << "the file ends inside its header chunk";
        // A wrong length is reported at the length field itself, byte 4 for the header and byte 18
        // for the first track.
        QTest::newRow("header length 4") << hexBytes("4D546864 00000004 0001 0001 01E0") << 4
                                         << "the header chunk's length is 4, less than 6";
        QTest::newRow("header length past the end")
            << hexBytes("4D546864 00000064 0001 0001 01E0") << 4
            << "the header chunk's length 100 runs past the end of the file";
        QTest::newRow("format 2") << header(2, 1) + track("00FF2F00") << 8
                                  << "format 2 is not read, only formats 0 and 1";
        QTest::newRow("no track") << header(1, 0) << 10 << "the header announces no track";
        QTest::newRow("format 0 of two tracks") << header(0, 2) + track("00FF2F00") + track("00FF2F00") << 10
                                                << "a format 0 file holds one track, this header announces 2";
        QTest::newRow("division 0") << header(1, 1, 0) + track("00FF2F00") << 12
                                    << "the time division is 0 ticks a crotchet";
        // The header takes 14 bytes and the one chunk 8 + 4, so the file ends at byte 26, where
        // the second track should begin.
        QTest::newRow("a track missing") << header(1, 2) + track("00FF2F00") << 26
                                         << "the header announces 2 tracks, the file ends after 1";
        QTest::newRow("chunk header cut short")
            << header() + QByteArray("MTrk\0\0", 6) << 14 << "the file ends inside the header of track 1";
        // The data start at byte 22, so the claimed end is 22 + 4096 = 4118, while the four bytes
        // present end at 26.
        QTest::newRow("track length past the end")
            << header() + QByteArray("MTrk") + be32(4096) + hexBytes("00FF2F00") << 18
            << "the length 4096 of the chunk of track 1 runs past the end of the file (the chunk would end "
               "at "
               "byte 4118, the file ends at byte 26)";
        // The first track fills bytes 14 to 25. The second chunk begins at 26, its length field at
        // 30 and its data at 34, so it claims to end at 34 + 10 = 44 and really ends at 34 + 4 =
        // 38.
        QTest::newRow("second track cut short")
            << header(1, 2) + track("00FF2F00") + QByteArray("MTrk") + be32(10) + hexBytes("00903C40") << 30
            << "the length 10 of the chunk of track 2 runs past the end of the "
               "file (the chunk would end at byte 44, the file ends at byte 38)";
        // The first four bytes all have the top bit set, which announces another byte, and the
        // fourth may not do so. The fault is placed at the first byte of the number.
        QTest::newRow("delta of five bytes")
            << header() + track("8FFFFFFF7F 903C40") << 22
            << "the delta time in track 1 is a variable-length number of more "
               "than four bytes";
        // The 81 at byte 26 promises another byte, but the track ends at 27. The offset says where
        // reading broke off, the text where the number began.
        QTest::newRow("ends inside a delta") << header() + track("00903C40 81") << 27
                                             << "track 1 ends inside the delta time that began at byte 26";
        QTest::newRow("ends after a delta")
            << header() + track("00") << 23 << "track 1 ends after a delta time, without its event";
        // With its top bit clear, 3C could only continue a running status, and no channel event
        // has set one yet.
        QTest::newRow("data byte without status")
            << header() + track("003C40") << 23 << "a data byte 3C with no status byte before it, in track 1";
        QTest::newRow("system common status")
            << header() + track("00F4") << 23 << "status byte F4 cannot stand in a file, in track 1";
        QTest::newRow("status for a data byte")
            << header() + track("00903C90") << 25 << "a status byte 90 where a data byte belongs, in track 1";
        // An event begins at its status byte, here 23, and not at the delta time before it at 22.
        QTest::newRow("ends inside an event")
            << header() + track("00903C") << 25 << "track 1 ends inside the event that began at byte 23";
        QTest::newRow("ends inside a meta event")
            << header() + track("00FF") << 24 << "track 1 ends inside the meta event that began at byte 23";
        // Delta time, FF and type stand at bytes 22 to 24, so the length is at 25. Hex 10 asks for
        // 16 bytes where one is left.
        QTest::newRow("meta length past the end")
            << header() + track("00FF031041") << 25
            << "the length 16 of a meta event runs past the end of track 1";
        // A system-exclusive event has no type byte, so its length comes one byte sooner than in a
        // meta event, at 24.
        QTest::newRow("sysex length past the end")
            << header() + track("00F00501") << 24
            << "the length 5 of a system-exclusive event runs past the end "
               "of track 1";
        // The number's value is 0, which would fit; it is refused for the count of its bytes
        // alone.
        QTest::newRow("meta length of five bytes")
            << header() + track("00FF01 8080808000") << 25
            << "the length in track 1 is a variable-length number of more "
               "than four bytes";
        // These bytes do not begin with MThd either, so the row also holds that the size is
        // checked before the signature.
        QTest::newRow("larger than read")
            << QByteArray(MidiFile::MaxFileBytes + 1, 'M') << 4194304
            << "the file is 4194305 bytes long, more than the 4194304 bytes read";
    }
    void faults() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, offset);
        QFETCH(QString, what);
        QCOMPARE(faultOf(bytes), QStringLiteral("321 MIDI file fault at byte %1: %2").arg(offset).arg(what));
    }

    // A file of 100 MB is refused from its size, through the file access like any other.
    void fileOfHundredMegabytes() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.mid"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file starts as a complete, valid one-track file and is then stretched, so nothing
        // but its size can be the reason for the fault.
        f.write(header() + track("00FF2F00"));
        QVERIFY(f.resize(100 * 1024 * 1024));
        f.close();
        try {
            MidiFile::read(path);
            QFAIL("read without a fault");
        } catch (const Failure& e) {
            QCOMPARE(e.number(), MidiFile::FaultNumber);
            QCOMPARE(e.description(),
                     QStringLiteral("MIDI file fault at byte 4194304: the file is 104857600 bytes "
                                    "long, more than the 4194304 bytes read"));
        }
    }

    // A missing file keeps the file access's own number, which lets a caller tell it from a file
    // that was read and found faulty.
    void missingFileIsTheFileAccessFailure() {
        QTemporaryDir dir;
        try {
            MidiFile::read(dir.filePath(QStringLiteral("none.mid")));
            QFAIL("read a missing file");
        } catch (const Failure& e) {
            QCOMPARE(e.number(), int(Failure::FileNotFound));
        }
    }

    // Running status: data bytes after a channel event are another event of its status; a note on of
    // velocity 0 ends a note; a text event in between keeps the status running; a program change
    // and a channel pressure have one data byte.
    void runningStatus() {
        const MidiFile f =
            MidiFile::parse(header() + track("00903C40 603E40 003C00 00FF0100 603E00 00C005 0006 "
                                             "00D07F 00FF2F00"));
        QCOMPARE(f.tracks.size(), 1);
        const QList<MidiEvent>& e = f.tracks[0].events;
        QCOMPARE(e.size(), 9);
        // Hex 60 is 96 ticks and comes twice, hence the ticks 96 and 192. An event's offset is its
        // status byte, or its first data byte where the status is running: the second event has
        // its delta time at 26 and its offset at 27. Data bytes an event does not have are 0.
        const QList<std::array<int, 5>> expected{
            // tick, status, data1, data2, offset
            {0, 0x90, 60, 64, 23}, {96, 0x90, 62, 64, 27},  {96, 0x90, 60, 0, 30},
            {96, 0xFF, 0, 0, 33},  {192, 0x90, 62, 0, 37},  {192, 0xC0, 5, 0, 40},
            {192, 0xC0, 6, 0, 43}, {192, 0xD0, 127, 0, 45}, {192, 0xFF, 0, 0, 48}};
        for (int i = 0; i < e.size(); ++i) {
            const std::array<int, 5> got{int(e[i].tick), e[i].status, e[i].data1, e[i].data2,
                                         int(e[i].offset)};
            QCOMPARE(got, expected[i]);
        }
        QVERIFY(e[0].isNoteOn() && !e[0].isNoteOff());
        // The stored status is still 0x90, as the table above shows; it is the queries that take
        // velocity 0 for a note off.
        QVERIFY(e[2].isNoteOff() && !e[2].isNoteOn());
        QVERIFY(e[8].isMeta(MidiEvent::MetaEndOfTrack));
    }

    void formatsAndChunks() {
        // Format 0; a longer header; a chunk of another type skipped; bytes after the end of a track
        // left alone.
        const QByteArray format0 = hexBytes("4D546864 00000008 0000 0001 0060 ABCD") + chunk("XFIH", "abc") +
                                   track("00FF2F00 903C40");
        const MidiFile f0 = MidiFile::parse(format0);
        QCOMPARE(f0.format, 0);
        QCOMPARE(f0.division, 96);
        QCOMPARE(f0.tracks.size(), 1);
        QCOMPARE(f0.tracks[0].events.size(), 1);
        // The header takes 4 + 4 + 8 = 16 bytes and the skipped chunk 8 + 3 = 11, so the track's
        // chunk begins at 27. A track's offset is that of its chunk, not of its data at 35.
        QCOMPARE(f0.tracks[0].offset, qint64(27));

        // Hex 07A120 is 500000 microseconds a crotchet. The second track has neither a name nor an
        // end of track event, and is still read.
        const QByteArray format1 = header(1, 2) + track("00FF0305 4D656C6F64 00FF5103 07A120 00FF2F00") +
                                   track("00913040 8360 8130 40");
        const MidiFile f1 = MidiFile::parse(format1);
        QCOMPARE(f1.format, 1);
        QCOMPARE(f1.tracks.size(), 2);
        QCOMPARE(f1.tracks[0].name(), QStringLiteral("Melod"));
        QCOMPARE(f1.tracks[0].events[1].tempoMicroseconds(), 500000);
        QCOMPARE(f1.tracks[1].name(), QString());
        // The delta time 83 60 gives 3 * 128 + 96 = 480.
        QCOMPARE(f1.tracks[1].events[1].tick, qint64(480));
        // Channels of an event count from 0, so status 81 is a note off on channel 1.
        QCOMPARE(f1.tracks[1].events[1].channel(), 1);
        QVERIFY(f1.tracks[1].events[1].isNoteOff());
        QVERIFY(!f1.hasSmpteDivision());
        // The top bit of the division marks SMPTE timing. Parsing accepts such a file and leaves
        // it to the user of the result to ask.
        QVERIFY(MidiFile::parse(header(1, 1, 0xE728) + track("00FF2F00")).hasSmpteDivision());
    }

    // Delta times as variable-length numbers: written in the fewest bytes and read back.
    void quantities_data() {
        QTest::addColumn<qint64>("tick");
        QTest::addColumn<QString>("written");
        QTest::newRow("0") << qint64(0) << "00";
        QTest::newRow("7F") << qint64(0x7F) << "7F";
        QTest::newRow("80") << qint64(0x80) << "8100";
        // Each byte carries seven bits, highest first, and all but the last have the top bit set.
        // Hex 2000 is 64 * 128, so the first byte is 40 with the top bit added, C0, and the second
        // is 00.
        QTest::newRow("2000") << qint64(0x2000) << "C000";
        QTest::newRow("3FFF") << qint64(0x3FFF) << "FF7F";
        QTest::newRow("4000") << qint64(0x4000) << "818000";
        QTest::newRow("1FFFFF") << qint64(0x1FFFFF) << "FFFF7F";
        QTest::newRow("200000") << qint64(0x200000) << "81808000";
        // Four bytes of seven bits hold 28 bits, which makes 0FFFFFFF the largest gap between two
        // events.
        QTest::newRow("largest") << qint64(0x0FFFFFFF) << "FFFFFF7F";
    }
    void quantities() {
        QFETCH(qint64, tick);
        QFETCH(QString, written);
        MidiFile f;
        f.tracks.append({{MidiEvent::programChange(tick, 0, 80)}});
        const QByteArray bytes = f.toBytes();
        // The first event's delta time is its own tick, counted from 0, so it stands at byte 22.
        // The end of track added by the writer follows with no delay.
        QCOMPARE(bytes.mid(22), hexBytes(written + QStringLiteral(" C050 00FF2F00")));
        QCOMPARE(MidiFile::parse(bytes).tracks[0].events[0].tick, tick);
    }

    // 0x10000000 is one more than four bytes can hold. The writer must throw here, since a number
    // cut short would silently move every later event of the track.
    void gapTooLongToWrite() {
        MidiFile f;
        f.tracks.append({{MidiEvent::noteOn(0x10000000, 0, 60, 64)}});
        try {
            f.toBytes();
            QFAIL("written");
        } catch (const Failure& e) {
            QCOMPARE(e.number(), int(Failure::Overflow));
        }
    }

    // Format 1 out, every status byte written (no running status), one end of track at the end.
    void writtenBytes() {
        MidiFile f;
        f.division = 480;
        f.tracks.append({{MidiEvent::tempo(0, 500000)}});
        // The end of track at tick 240 stands before other events and must not be written there,
        // as a reader stops at it. It is left out without disturbing the timing: the next event is
        // still 480 ticks after the chord, 83 60.
        f.tracks.append(
            {{MidiEvent::trackName(0, QStringLiteral("Staff 1")), MidiEvent::programChange(0, 0, 80),
              MidiEvent::noteOn(0, 0, 60, 100), MidiEvent::noteOn(0, 0, 64, 100), MidiEvent::endOfTrack(240),
              MidiEvent::noteOff(480, 0, 60), MidiEvent::noteOff(480, 0, 64),
              MidiEvent::noteOn(480, 0, 62, 100), MidiEvent::noteOff(960, 0, 62)}});
        // Events at one tick keep the order they were given in, with delta time 0 after the first.
        // A note off made without a velocity is written with 64, hex 40.
        const QByteArray expected =
            header(1, 2) + track("00FF5103 07A120 00FF2F00") +
            track("00FF0307 5374616666 2031 00C050 00903C64 00904064 83608 03C40 00804040 "
                  "00903E64 8360 803E40 00FF2F00");
        QCOMPARE(f.toBytes().toHex(' '), expected.toHex(' '));
    }

    // What the writer writes reads back as the same events; an end of track is added where none was.
    void roundTrip() {
        MidiFile f;
        f.division = 96;
        MidiTrack t;
        t.events = {MidiEvent::trackName(0, QStringLiteral("Bass")), MidiEvent::tempo(0, 600000),
                    MidiEvent::noteOn(0, 9, 36, 127), MidiEvent::noteOff(24, 9, 36, 0),
                    MidiEvent::programChange(24, 3, 80)};
        MidiEvent bend;
        bend.tick = 30;
        bend.status = 0xE3;
        bend.data1 = 0x00;
        bend.data2 = 0x40;
        MidiEvent pressure;
        pressure.tick = 31;
        pressure.status = 0xD3;
        // A channel pressure has one data byte, so data2 is left alone; a value there would not
        // survive the writing.
        pressure.data1 = 0x22;
        MidiEvent sysex;
        sysex.tick = 40;
        sysex.status = 0xF0;
        // The data hold the closing F7 but not the leading F0, which is the status.
        sysex.data = QByteArray::fromHex("7E7F0901F7");
        t.events << bend << pressure << sysex << MidiEvent::noteOn(5000, 3, 127, 1);
        f.tracks = {t, MidiTrack{}};
        const MidiFile back = MidiFile::parse(f.toBytes());
        QCOMPARE(back.format, 1);
        QCOMPARE(back.division, 96);
        QCOMPARE(back.tracks.size(), 2);
        // The added end of track takes the tick of the last event, 5000. The parsed events lie at
        // various offsets that the built ones were never given, so equality has to leave the
        // offset out.
        QCOMPARE(back.tracks[0].events, t.events + QList<MidiEvent>{MidiEvent::endOfTrack(5000)});
        // A track without events is still written as a track, holding its end alone.
        QCOMPARE(back.tracks[1].events, QList<MidiEvent>{MidiEvent::endOfTrack(0)});
    }

    // mido, read strictly, finds in our file what we wrote.
    void midoReadsWhatWeWrite() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.mid"));
        MidiFile f;
        f.tracks.append({{MidiEvent::tempo(0, 400000), MidiEvent::trackName(0, QStringLiteral("Tempo"))}});
        f.tracks.append({{MidiEvent::noteOn(0, 0, 60, 90), MidiEvent::noteOn(0, 0, 67, 90),
                          MidiEvent::noteOff(480, 0, 60), MidiEvent::noteOff(720, 0, 67)}});
        f.write(path);
        const QString out = runPython(QStringLiteral("import mido, sys\n"
                                                     "m = mido.MidiFile(sys.argv[1])\n"
                                                     "print(m.type, m.ticks_per_beat, len(m.tracks))\n"
                                                     "for t in m.tracks:\n"
                                                     "    for e in t: print(e)\n"),
                                      {path});
        // The times mido prints are gaps and not ticks: the last note off at 720 comes 720 - 480 =
        // 240 after the one before. Format 1 and 480 ticks a crotchet are the defaults of
        // MidiFile, as the test sets neither.
        QCOMPARE(out, QStringLiteral("1 480 2\n"
                                     "MetaMessage('set_tempo', tempo=400000, time=0)\n"
                                     "MetaMessage('track_name', name='Tempo', time=0)\n"
                                     "MetaMessage('end_of_track', time=0)\n"
                                     "note_on channel=0 note=60 velocity=90 time=0\n"
                                     "note_on channel=0 note=67 velocity=90 time=0\n"
                                     "note_off channel=0 note=60 velocity=64 time=480\n"
                                     "note_off channel=0 note=67 velocity=64 time=240\n"
                                     "MetaMessage('end_of_track', time=0)\n"));
    }
};

CANTORIX_TEST(TestMidiFile)
#include "test_midifile.moc"
