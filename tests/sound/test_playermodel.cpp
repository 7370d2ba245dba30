/*
 * Feeds hand-written record streams to PlayerModel and compares the timeline that comes back. Hex
 * text goes through records() into compiled records, timeline() turns these into notes, steps and
 * a duration, and the checks read those three. The table test settles the timing rules; later
 * tests rely on them to check pitch, source positions, look-ups by time or column, and the sound
 * of a single column. The tests share no state, so their order does not matter.
 */
#include "soundfixtures.h"
#include "testmain.h"

#include "score/pitch.h"
#include "sound/playermodel.h"

#include <QTest>

using SoundFixtures::records;

// Record streams become timed notes by the unit's rules. Expected notes are written "key onset length"
// in seconds, at 120 crotchets a minute unless a row sets the tempo.
class TestPlayerModel : public QObject {
    Q_OBJECT

    static QString describe(const PlayTimeline& t) {
        // Doubles print with at most six significant digits, so rounding noise in an onset stays
        // out of the text.
        QStringList notes;
        for (const TimedNote& n : t.notes)
            notes.append(QStringLiteral("%1 %2 %3").arg(n.midiKey).arg(n.onset).arg(n.length));
        return notes.join(QStringLiteral("; "));
    }

private slots:
    // A record is three hex bytes: two events, then their length codes, the first event's in the
    // high digit and the second's in the low. Bit 80 of an event byte joins it to the next event,
    // even across records. So C4 48 05 is a chord of 44 with code 0 and 48 with code 5.
    void timedNotes_data() {
        QTest::addColumn<QString>("stream");
        QTest::addColumn<double>("tempo");
        QTest::addColumn<double>("restLength");
        QTest::addColumn<double>("tuningTime");
        QTest::addColumn<int>("voices");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<double>("duration");

        // One note of each duration code; the second event is absent (byte 2 and low digit 0).
        const QList<std::pair<int, double>> lengths{
            {1, 0.0625},  {2, 0.125},  {3, 0.25},   {4, 1.0},   {5, 0.5},  {6, 2.0},  {7, 4.0},
            {8, 0.09375}, {9, 0.1875}, {10, 0.375}, {11, 0.75}, {12, 1.5}, {13, 3.0}, {14, 6.0}};
        // The code goes into the high digit: 5 * 16 = 80 is written 50. Codes 8 to 14 last one and
        // a half times a code from 1 to 7, but 4 is longer than 5, so 11 (0.75) goes with 5 and 12
        // (1.5) with 4.
        for (const auto& [code, seconds] : lengths)
            QTest::addRow("code %d", code)
                << QStringLiteral("44 00 %1").arg(code * 16, 2, 16, QLatin1Char('0')) << 120.0 << 1.0 << 2.0
                << 0 << QStringLiteral("72 0 %1").arg(seconds) << seconds;
        QTest::newRow("code 0 takes no time") << "44 00 00" << 120.0 << 1.0 << 2.0 << 0 << "" << 0.0;
        QTest::newRow("code 15 takes no time") << "44 00 F0" << 120.0 << 1.0 << 2.0 << 0 << "" << 0.0;
        QTest::newRow("code 0 in a chord sounds nothing")
            << "C4 48 05" << 120.0 << 1.0 << 2.0 << 0 << "76 0 0.5" << 0.5;

        QTest::newRow("rest lasts the rest length")
            << "44 00 5E, 44 00 50" << 120.0 << 1.0 << 2.0 << 0 << "72 0 0.5; 72 1 0.5" << 1.5;
        // Rest length counts crotchets, not seconds: 2 at tempo 120 last 1 s, so the second note
        // moves from 1 to 1.5.
        QTest::newRow("rest length 2 crotchets")
            << "44 00 5E, 44 00 50" << 120.0 << 2.0 << 2.0 << 0 << "72 0 0.5; 72 1.5 0.5" << 2.0;
        // Code 3 would give a note 0.25 s, yet the rest still takes 0.5 s: its own code does not
        // set its length.
        QTest::newRow("rest of another code")
            << "44 00 53, 44 00 50" << 120.0 << 1.0 << 2.0 << 0 << "72 0 0.5; 72 1 0.5" << 1.5;
        // The bit in 80 joins it to the 00 of the next record, so the two rests run together and
        // count once. Counted one after the other they would push the second note to 1.5.
        QTest::newRow("rest as the compiler writes it: two events in one column")
            << "44 80 5E, 00 44 E5" << 120.0 << 1.0 << 2.0 << 0 << "72 0 0.5; 72 1 0.5" << 1.5;

        // The 79 is shortest, so 60 enters at 0.25 while 72 and 76 still sound. The duration is
        // the latest note end, here 76 at 1, not the end of the last group.
        QTest::newRow("chord of three lengths: the next group starts at the shortest")
            << "C4 C8 54, 4B 00 30, 34 00 50" << 120.0 << 1.0 << 2.0 << 0
            << "72 0 0.5; 76 0 1; 79 0 0.25; 60 0.25 0.5" << 1.0;
        QTest::newRow("a rest in a chord counts as its shortest")
            << "80 44 E6, 34 00 50" << 120.0 << 1.0 << 2.0 << 0 << "72 0 2; 60 0.5 0.5" << 2.0;

        QTest::newRow("markers left as data take no time")
            << "34 8D 4E, 0D 44 E5" << 120.0 << 1.0 << 2.0 << 0 << "60 0 1; 72 1 0.5" << 1.5;
        QTest::newRow("a marker in a chord leaves the note's length")
            << "C4 8D 4E, 0D 34 E5" << 120.0 << 1.0 << 2.0 << 0 << "72 0 1; 60 1 0.5" << 1.5;
        QTest::newRow("markers alone")
            << "0D 0E EE, 44 00 50" << 120.0 << 1.0 << 2.0 << 0 << "72 0 0.5" << 0.5;

        // Tuning time is in seconds, unlike rest length. The 00 that closes the stream has code F
        // but no chord bit before it, so it adds no rest.
        QTest::newRow("tuning theme: every note holds the tuning time")
            << "44 48 FF, 4B 00 FF" << 120.0 << 1.0 << 2.0 << 0 << "72 0 2; 76 2 2; 79 4 2" << 6.0;
        QTest::newRow("tuning chord")
            << "C4 48 FF, 34 00 FF" << 120.0 << 1.0 << 2.0 << 0 << "72 0 2; 76 0 2; 60 2 2" << 4.0;
        // The rest keeps its 0.5 s and is the shortest in the group, so 60 starts at 0.5 although
        // 72 holds for 3 s.
        QTest::newRow("tuning: a zero byte after a chord bit is a rest")
            << "C4 00 FF, 34 00 FF" << 120.0 << 1.0 << 3.0 << 0 << "72 0 3; 60 0.5 3" << 3.5;

        QTest::newRow("tempo 60") << "44 34 53" << 60.0 << 1.0 << 2.0 << 0 << "72 0 1; 60 1 0.5" << 1.5;
        QTest::newRow("tempo 240") << "44 34 53" << 240.0 << 1.0 << 2.0 << 0 << "72 0 0.25; 60 0.25 0.125"
                                   << 0.375;

        const QString overlapping = QStringLiteral("C4 47 63, C8 4B 63, 4C 00 30");
        QTest::newRow("no voice limit: every note sounds")
            << overlapping << 120.0 << 1.0 << 2.0 << 0
            << "72 0 2; 75 0 0.25; 76 0.25 2; 79 0.25 0.25; 80 0.5 0.25" << 2.25;
        // At 0.25 the 75 has just ended and no longer counts, so 76 joins 72; then 79 finds two
        // sounding and cuts 72 to 0.25. At 0.5 the 79 has ended in the same way, so 80 cuts
        // nothing and 76 keeps its 2 s.
        QTest::newRow("voice limit 2: a note starting while two sound ends the oldest")
            << overlapping << 120.0 << 1.0 << 2.0 << 2
            << "72 0 0.25; 75 0 0.25; 76 0.25 2; 79 0.25 0.25; 80 0.5 0.25" << 2.25;
        // Notes cut at their own onset stay in the list with length 0, so the list still has an
        // entry for each.
        QTest::newRow("voice limit 1: a chord keeps its last note")
            << "C4 C8 66, 4B 00 60" << 120.0 << 1.0 << 2.0 << 1 << "72 0 0; 76 0 0; 79 0 2" << 2.0;
    }
    void timedNotes() {
        QFETCH(QString, stream);
        QFETCH(double, tempo);
        QFETCH(double, restLength);
        QFETCH(double, tuningTime);
        QFETCH(int, voices);
        QFETCH(QString, expected);
        QFETCH(double, duration);
        PlayerSettings settings;
        settings.tempo = tempo;
        settings.restLength = restLength;
        settings.tuningTime = tuningTime;
        settings.voiceLimit = voices;
        const PlayTimeline t = PlayerModel::timeline(records(stream), settings);
        QCOMPARE(describe(t), expected);
        QVERIFY2(std::abs(t.duration - duration) < 1e-9, qPrintable(QString::number(t.duration)));
    }

    // Pitches from the note byte: octave bits 6..4, semitone bits 3..0, the chord bit ignored.
    void pitches_data() {
        QTest::addColumn<int>("noteByte");
        QTest::addColumn<int>("key");
        QTest::addColumn<double>("frequency");
        // The key is 20 + 12 * octave + semitone: 0x31 gives 20 + 36 + 1 = 57. Octaves therefore
        // begin at A flat, not at C.
        QTest::newRow("A0") << 0x31 << 57 << 220.0;
        QTest::newRow("A1 with the chord bit") << 0xC1 << 69 << 440.0;
        QTest::newRow("C1") << 0x44 << 72 << 523.2511306;
        QTest::newRow("A flat: semitone 0") << 0x30 << 56 << 207.6523488;
        QTest::newRow("F-3 (octave 0)") << 0x09 << 29 << 43.6535289;
        QTest::newRow("B+1") << 0x43 << 71 << 493.8833013;
    }
    void pitches() {
        QFETCH(int, noteByte);
        QFETCH(int, key);
        QFETCH(double, frequency);
        QCOMPARE(Pitch::fromNoteByte(noteByte).midiKey(), key);
        QVERIFY(std::abs(Pitch::fromNoteByte(noteByte).frequency() - frequency) < 1e-6);
        // The mask takes the chord bit off, 0xC1 becoming 0x41, so the note stands alone instead
        // of being joined to what follows.
        const PlayTimeline t = PlayerModel::timeline(
            records(QStringLiteral("%1 00 50").arg(noteByte & 0x7F, 2, 16, QLatin1Char('0'))), {});
        QCOMPARE(t.notes.size(), 1);
        QCOMPARE(t.notes[0].midiKey, key);
    }

    // Each note and each step carries the position of its event, so the editor can follow the sound.
    void positionsFollowTheEvents() {
        QList<CompiledRecord> stream = records(QStringLiteral("C4 C8 54, 4B 00 30, 34 00 50"));
        const SourcePosition a{1, 0, 0, 2, 9}, b{1, 0, 0, 2, 11}, c{1, 0, 1, 2, 30}, d{2, 1, 2, 5, 60};
        // The two positions belong to the record's two events; an absent second event gets an
        // empty one.
        stream[0].at = {a, b};
        stream[1].at = {c, {}};
        stream[2].at = {d, {}};
        const PlayTimeline t = PlayerModel::timeline(stream, {});
        QCOMPARE(t.notes.size(), 4);
        QCOMPARE(t.notes[0].at, a);
        QCOMPARE(t.notes[1].at, b);
        QCOMPARE(t.notes[2].at, c);
        QCOMPARE(t.notes[3].at, d);
        // Three notes start together, so four notes make two steps, and a step takes the position
        // of its group's first event.
        QCOMPARE(t.steps.size(), 2);
        QCOMPARE(t.steps[0].at, a);
        QCOMPARE(t.steps[0].length, 0.25);
        QCOMPARE(t.steps[1].at, d);
        QCOMPARE(t.steps[1].start, 0.25);

        // The step sounding at a moment, and where a play from a column begins.
        QCOMPARE(t.stepAt(0.0), 0);
        QCOMPARE(t.stepAt(0.2499), 0);
        QCOMPARE(t.stepAt(0.25), 1);
        QCOMPARE(t.stepAt(0.9), 1); // the last step lasts until the last note ends
        QCOMPARE(t.stepAt(1.0), -1);
        QCOMPARE(t.stepAt(-0.1), -1);
        QCOMPARE(t.startOf(1, 0, 2), 0.0);
        QCOMPARE(t.startOf(1, 0, 3), 0.25); // nothing later on page 1: the next page's first step
        QCOMPARE(t.startOf(2, 1, 5), 0.25);
        // Past the last column the answer is the end of the timeline, so a play from there has
        // nothing left to sound.
        QCOMPARE(t.startOf(2, 1, 6), t.duration);
        // Note 2 ended at 0.25, while 0 and 1 from the first group still ring under note 3.
        QCOMPARE(t.notesAt(0.3), (QList<int>{0, 1, 3}));
    }

    // The notes of one column, as the editor sounds them when a note is placed: together, each for its
    // own length but at most the limit; rests, other columns and repeated copies left out.
    void columnSounds() {
        QList<CompiledRecord> stream = records(QStringLiteral("C4 C8 64, 80 00 EE, 4B 00 30, C4 48 64"));
        const SourcePosition e1{1, 0, 0, 2, 11}, c1{1, 0, 0, 2, 13}, rest{1, 0, 0, 2, 20}, g{1, 0, 1, 3, 30},
            otherPage{2, 0, 0, 2, 11};
        stream[0].at = {c1, e1};
        stream[1].at = {rest, rest};
        stream[2].at = {g, {}};
        stream[3].at = {c1, otherPage}; // a repeated copy of C1, and page 2's note
        PlayerSettings s;
        s.tempo = 60;
        // The -1 entries leave those parts of the position open. At tempo 60 codes 6 and 4 would
        // last 4 s and 2 s, so both notes are cut to 1.5.
        const PlayTimeline t = PlayerModel::columnTimeline(stream, {1, 0, -1, 2, -1}, s, 1.5);
        QCOMPARE(describe(t), QStringLiteral("72 0 1.5; 76 0 1.5"));
        QCOMPARE(t.duration, 1.5);
        QCOMPARE(t.steps.size(), 1);
        // Code 3 at tempo 60 is 0.5 s, and the note starts at 0 however late it comes in the
        // stream.
        const PlayTimeline quaver = PlayerModel::columnTimeline(stream, {1, 0, -1, 3, -1}, s);
        QCOMPARE(describe(quaver), QStringLiteral("79 0 0.5"));
        QVERIFY(PlayerModel::columnTimeline(stream, {1, 1, -1, 2, -1}, s).notes.isEmpty());
    }

    // A group that takes no time makes no step, so the cursor never stops on a marker.
    void markersMakeNoStep() {
        const PlayTimeline t = PlayerModel::timeline(records(QStringLiteral("34 8D 4E, 0D 44 E5")), {});
        QCOMPARE(t.steps.size(), 2);
        QCOMPARE(t.steps[1].start, 1.0);
    }
};

CANTORIX_TEST(TestPlayerModel)
#include "test_playermodel.moc"
