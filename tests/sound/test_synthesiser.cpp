#include "soundfixtures.h"
#include "testmain.h"

#include "sound/playermodel.h"
#include "sound/renderdevice.h"
#include "sound/synthesiser.h"
#include "sound/wavfile.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace SoundFixtures;

namespace {

constexpr double kRate = Synthesiser::SampleRate;

TimedNote note(double frequency, double onset, double length) {
    TimedNote n;
    n.frequency = frequency;
    n.onset = onset;
    n.length = length;
    return n;
}

std::vector<std::int16_t> renderAll(const QList<TimedNote>& notes, int block, double from = 0) {
    Synthesiser s(notes, from);
    std::vector<std::int16_t> out(static_cast<std::size_t>(s.totalFrames()));
    std::size_t at = 0;
    while (!s.atEnd())
        at += static_cast<std::size_t>(s.render(out.data() + at, block));
    out.resize(at);
    return out;
}

// The largest magnitude in [from, to) seconds.
int level(const std::vector<std::int16_t>& x, double from, double to) {
    int top = 0;
    const auto a = static_cast<std::size_t>(std::max(0.0, from * kRate));
    const auto b = std::min(x.size(), static_cast<std::size_t>(to * kRate));
    for (std::size_t i = a; i < b; ++i)
        top = std::max(top, std::abs(static_cast<int>(x[i])));
    return top;
}

// A short theme of notes between rests, a chord and a low and a high note, at 120 crotchets a minute.
QList<CompiledRecord> shortTheme() {
    return packed({{0x31, 5},
                   {0x00, 14}, // A0 220 Hz, a rest
                   {0x48, 3},
                   {0x00, 14}, // E1 quaver
                   {0x21, 4},
                   {0x00, 14}, // A-1 110 Hz minim
                   {0xC1, 5},
                   {0xC5, 5},
                   {0x48, 5},
                   {0x00, 14}, // chord A1 C#1 E1
                   {0x61, 2},
                   {0x00, 14},  // A3 1760 Hz semiquaver
                   {0x0C, 6}}); // G#-3, the lowest octave
}

} // namespace

// The synthesiser's own promises, on rendered samples: the same sound in any block size, silence where
// nothing sounds, no clicks, no clipping, and notes heard where the player model puts them.
class TestSynthesiser : public QObject {
    Q_OBJECT
private slots:
    // A player pulls blocks of any size; the sound may not depend on them, but for the last bit where
    // sums taken in another order round the other way.
    void sameSoundInAnyBlockSize() {
        const QList<TimedNote> notes{note(440, 0, 0.3), note(3520, 0.01, 0.2), note(55, 0.05, 0.4),
                                     note(7040, 0.2, 0.00003), note(659.26, 0.3, 0.1)};
        const auto whole = renderAll(notes, 1 << 16);
        QVERIFY(level(whole, 0, 0.5) > 3000);
        for (int block : {1, 7, 33, 1000, 1024, 1025}) {
            const auto blocks = renderAll(notes, block);
            QCOMPARE(blocks.size(), whole.size());
            int largest = 0;
            for (std::size_t i = 0; i < whole.size(); ++i)
                largest = std::max(largest, std::abs(blocks[i] - whole[i]));
            QVERIFY2(largest <= 1, qPrintable(QStringLiteral("block %1: %2 apart").arg(block).arg(largest)));
        }
    }

    // Between notes and after the last the output returns to exact silence: the running sum keeps no
    // residue of the edges.
    void silenceBetweenNotes() {
        QList<TimedNote> notes;
        for (int i = 0; i < 40; ++i)
            notes.append(note(97.99 * (1 + i % 7), 0.2 * i, 0.1 + 0.001 * i));
        const auto x = renderAll(notes, 512);
        for (int i = 0; i < 40; ++i) {
            const double quietFrom = 0.2 * i + 0.1 + 0.001 * i + Synthesiser::ReleaseSeconds + 0.001;
            const double quietTo = 0.2 * (i + 1) - 0.001;
            if (i < 39) QVERIFY2(level(x, quietFrom, quietTo) == 0, qPrintable(QString::number(i)));
            QVERIFY(level(x, 0.2 * i + 0.01, 0.2 * i + 0.09) > 7000);
        }
        QCOMPARE(level(x, 7.8 + 0.139 + Synthesiser::ReleaseSeconds + 0.001, 9), 0);
    }

    // The level rises over a few milliseconds and falls over a few after the note's end: no note starts
    // or stops at full level, which is what clicks.
    void attackAndReleaseHaveNoClick_data() {
        QTest::addColumn<double>("frequency");
        QTest::newRow("A1 440 Hz") << 440.0;
        QTest::newRow("A3 1760 Hz") << 1760.0;
        QTest::newRow("A-2 55 Hz") << 55.0;
    }
    void attackAndReleaseHaveNoClick() {
        QFETCH(double, frequency);
        const auto x = renderAll({note(frequency, 0.1, 0.3)}, 256);
        const int full = level(x, 0.15, 0.35);
        QVERIFY(full > 0.2 * 32767);
        QVERIFY(level(x, 0, 0.1 - 0.001) == 0);
        QVERIFY(level(x, 0.1, 0.1005) < 0.3 * full); // the first half millisecond
        QVERIFY(level(x, 0.1 + 0.008, 0.1 + 0.03) > 0.9 * full);
        QVERIFY(level(x, 0.4 + 0.0005, 0.4 + 0.0015) > 0.5 * full); // still fading
        QVERIFY(level(x, 0.4 + 0.0075, 0.5) < 0.02 * full);
    }

    // However many voices sound together, the mix stays below full scale, and is not silenced for it.
    void fullChordNeverClips_data() {
        QTest::addColumn<int>("voices");
        for (int n : {1, 3, 4, 8, 16, 48})
            QTest::addRow("%d notes", n) << n;
    }
    void fullChordNeverClips() {
        QFETCH(int, voices);
        QList<TimedNote> notes;
        for (int i = 0; i < voices; ++i)
            notes.append(note(55 * std::exp2(i / 8.0), 0.001 * i, 0.5));
        const auto x = renderAll(notes, 4096);
        const int top = level(x, 0, 1);
        QVERIFY2(top < 0.97 * 32767, qPrintable(QString::number(top)));
        QVERIFY2(top > 0.2 * 32767, qPrintable(QString::number(top)));
    }

    // A note sounding where a play begins starts afresh; later notes keep their distance.
    void playFromAMoment() {
        const QList<TimedNote> notes{note(440, 0, 1.5), note(880, 2.0, 0.5)};
        const auto x = renderAll(notes, 1024, 1.0);
        QVERIFY(level(x, 0, 0.0005) < 0.3 * 32767 * Synthesiser::VoiceLevel);
        QVERIFY(level(x, 0.01, 0.49) > 0.2 * 32767);
        QCOMPARE(level(x, 0.5 + Synthesiser::ReleaseSeconds + 0.001, 1.0 - 0.001), 0);
        QVERIFY(level(x, 1.0, 1.5) > 0.2 * 32767);
        // The sound ends with the last release, and the band-limited step's tail of 16 samples after it.
        QCOMPARE(static_cast<double>(x.size()) / kRate, 1.5 + Synthesiser::ReleaseSeconds + 16 / kRate);
    }

    // The edges are band-limited: what lies off the harmonics is far below a plain square's aliasing.
    void aliasingWellBelowAPlainSquare_data() {
        QTest::addColumn<double>("frequency");
        QTest::newRow("A2 880 Hz") << 880.0;
        QTest::newRow("A4 3520 Hz") << 3520.0;
        QTest::newRow("G4 6272 Hz") << 220.0 * 16 * std::exp2(10 / 12.0);
    }
    void aliasingWellBelowAPlainSquare() {
        QFETCH(double, frequency);
        QTemporaryDir dir;
        const QString wav = dir.filePath(QStringLiteral("high.wav"));
        Synthesiser synth({note(frequency, 0, 1.0)});
        WavFile::write(wav, synth);
        QString error;
        const auto json = runAnalyser({QStringLiteral("alias"), wav, QString::number(frequency)}, &error);
        QVERIFY2(json, qPrintable(error));
        const double rendered = json->value(QStringLiteral("rendered")).toDouble();
        const double plain = json->value(QStringLiteral("plain")).toDouble();
        qDebug("%s: %.1f dB against %.1f dB", QTest::currentDataTag(), rendered, plain);
        QVERIFY2(rendered < -50 && rendered < plain - 40,
                 qPrintable(QStringLiteral("%1 dB against %2 dB").arg(rendered).arg(plain)));
    }

    // A WAV file of a short theme, read back by an independent reader: each group is heard within 5 ms of
    // the model's onset, each note at its pitch within 0.5 %, each note of the chord in the chord.
    void renderedThemeMatchesTheModel() {
        const PlayTimeline model = PlayerModel::timeline(shortTheme(), {});
        QTemporaryDir dir;
        const QString wav = dir.filePath(QStringLiteral("theme.wav"));
        Synthesiser synth(model.notes);
        WavFile::write(wav, synth);
        QString error;
        const auto heard = analyse(wav, &error);
        QVERIFY2(heard, qPrintable(error));
        QVERIFY(heard->largest < 32767);

        // The groups that sound, by onset; rests leave silences between them.
        QList<double> onsets;
        for (const TimedNote& n : model.notes)
            if (onsets.isEmpty() || onsets.last() != n.onset) onsets.append(n.onset);
        QCOMPARE(heard->stretches.size(), onsets.size());
        for (int g = 0; g < onsets.size(); ++g) {
            const Stretch& s = heard->stretches[g];
            QVERIFY2(std::abs(s.onset - onsets[g]) < 0.005,
                     qPrintable(QStringLiteral("group %1 heard at %2 s, played at %3 s")
                                    .arg(g)
                                    .arg(s.onset)
                                    .arg(onsets[g])));
            QList<double> pitches;
            for (const TimedNote& n : model.notes)
                if (n.onset == onsets[g]) pitches.append(n.frequency);
            QVERIFY(!s.peaks.isEmpty());
            if (pitches.size() == 1) {
                QVERIFY2(
                    std::abs(s.peaks.first() - pitches.first()) < 0.005 * pitches.first(),
                    qPrintable(
                        QStringLiteral("%1 Hz heard for %2 Hz").arg(s.peaks.first()).arg(pitches.first())));
            } else {
                for (double f : pitches)
                    QVERIFY2(hasPeak(s, f),
                             qPrintable(QStringLiteral("%1 Hz missing from the chord").arg(f)));
            }
        }
    }
};

CANTORIX_TEST(TestSynthesiser)

// The live output's source: a lead-in of silence, the sound, and a stop's fade.
class TestRenderDevice : public QObject {
    Q_OBJECT

    static std::vector<std::int16_t> read(RenderDevice& d, int frames) {
        std::vector<std::int16_t> out(static_cast<std::size_t>(frames));
        qint64 got = 0;
        while (got < 2 * frames) {
            const qint64 n = d.read(reinterpret_cast<char*>(out.data()) + got, 2 * frames - got);
            if (n <= 0) break;
            got += n;
        }
        out.resize(static_cast<std::size_t>(got / 2));
        return out;
    }

private slots:
    // The fade starts at the next frame handed out, whatever was handed out before; it follows a falling
    // raised cosine to silence and stays there. Stopped during the lead-in there is nothing to hear; after
    // the sound's end, the sound's own release has ended it.
    void fadeOut_data() {
        QTest::addColumn<int>("leadIn");
        QTest::addColumn<int>("before"); // frames handed out before the stop
        QTest::addColumn<qint64>("silentAt");
        const int fade = RenderDevice::FadeFrames;
        QTest::newRow("in the note") << 480 << 4800 << qint64(4800 + fade);
        QTest::newRow("in the lead-in") << 480 << 100 << qint64(100 + fade);
        const qint64 end = 480 + Synthesiser(QList<TimedNote>{note(440, 0, 0.2)}).totalFrames();
        QTest::newRow("after the end") << 480 << 48000 << end;
    }
    void fadeOut() {
        QFETCH(int, leadIn);
        QFETCH(int, before);
        QFETCH(qint64, silentAt);
        const QList<TimedNote> notes{note(440, 0, 0.2)};
        RenderDevice device(std::make_unique<Synthesiser>(notes), leadIn);
        QVERIFY(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        const std::vector<std::int16_t> plain = renderAll(notes, 1024);
        const std::vector<std::int16_t> head = read(device, before);
        QCOMPARE(int(head.size()), before);
        QCOMPARE(device.fadeOut(), silentAt);
        QCOMPARE(device.fadeOut(), silentAt); // a second stop changes nothing
        const std::vector<std::int16_t> tail = read(device, 2 * RenderDevice::FadeFrames + 4800);
        for (std::size_t i = 0; i < tail.size(); ++i) {
            const std::int64_t frame = before + static_cast<std::int64_t>(i);
            const std::int64_t inSound = frame - leadIn;
            const int unfaded = inSound >= 0 && inSound < std::int64_t(plain.size()) ? plain[inSound] : 0;
            const double k = static_cast<double>(frame - before) / RenderDevice::FadeFrames;
            const double gain = k < 1 ? 0.5 * (1 + std::cos(M_PI * k)) : 0;
            QVERIFY2(std::abs(tail[i] - unfaded * gain) <= 1,
                     qPrintable(
                         QStringLiteral("frame %1: %2 for %3").arg(frame).arg(tail[i]).arg(unfaded * gain)));
        }
        QVERIFY(device.soundDone());
    }
};

CANTORIX_TEST(TestRenderDevice)
#include "test_synthesiser.moc"
