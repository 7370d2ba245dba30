#include "score/pitch.h"

#include "testmain.h"

#include <QTest>

#include <cmath>

using Acc = Pitch::Accidental;
Q_DECLARE_METATYPE(Pitch::Accidental)

namespace {
// The semitones an own accidental and a key sign move a letter by.
struct Alteration {
    const char* name;
    Acc own;
    Acc key;
    int shift;
};
const Alteration kAlterations[] = {
    {"plain", Acc::None, Acc::None, 0},
    {"sharp", Acc::Sharp, Acc::None, 1},
    {"flat", Acc::Flat, Acc::None, -1},
    {"natural", Acc::Natural, Acc::None, 0},
    {"key sharp", Acc::None, Acc::Sharp, 1},
    {"key flat", Acc::None, Acc::Flat, -1},
    {"natural under key sharp", Acc::Natural, Acc::Sharp, 0},
    {"natural under key flat", Acc::Natural, Acc::Flat, 0},
    {"sharp under key flat", Acc::Sharp, Acc::Flat, 1},
    {"flat under key sharp", Acc::Flat, Acc::Sharp, -1},
    {"sharp under key sharp", Acc::Sharp, Acc::Sharp, 1},
    {"flat under key flat", Acc::Flat, Acc::Flat, -1},
};
} // namespace

class TestPitch : public QObject {
    Q_OBJECT
private slots:
    // Every letter at the lowest and the highest octave of the grid, under every accidental and key
    // sign: the unaltered note as the unit's note byte, MIDI key and frequency, moved by a semitone up
    // or down by the alteration.
    void lettersAndAlterations_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<Acc>("own");
        QTest::addColumn<Acc>("key");
        QTest::addColumn<int>("noteByte");
        QTest::addColumn<int>("midiKey");
        QTest::addColumn<double>("hertz");
        struct Natural {
            const char* label;
            int noteByte;
            int midiKey;
            double hertz;
        };
        const Natural naturals[] = {
            {"A-3", 0x01, 21, 27.5},      {"B-3", 0x03, 23, 30.867706}, {"C-3", 0x04, 24, 32.703196},
            {"D-3", 0x06, 26, 36.708096}, {"E-3", 0x08, 28, 41.203445}, {"F-3", 0x09, 29, 43.653529},
            {"G-3", 0x0B, 31, 48.999429}, {"A2 ", 0x51, 81, 880.0},     {"B2 ", 0x53, 83, 987.76660},
            {"C2 ", 0x54, 84, 1046.5023}, {"D2 ", 0x56, 86, 1174.6591}, {"E2 ", 0x58, 88, 1318.5102},
            {"F2 ", 0x59, 89, 1396.9129}, {"G2 ", 0x5B, 91, 1567.9817},
        };
        for (const Natural& n : naturals)
            for (const Alteration& a : kAlterations)
                QTest::addRow("%s %s", n.label, a.name)
                    << QString::fromLatin1(n.label) << a.own << a.key << n.noteByte + a.shift
                    << n.midiKey + a.shift << n.hertz * std::exp2(a.shift / 12.0);
    }
    void lettersAndAlterations() {
        QFETCH(QString, label);
        QFETCH(Acc, own);
        QFETCH(Acc, key);
        QFETCH(int, noteByte);
        QFETCH(int, midiKey);
        QFETCH(double, hertz);
        const Pitch p = Pitch::fromLabel(label, own, key);
        QCOMPARE(p.noteByte(), noteByte);
        QCOMPARE(p.midiKey(), midiKey);
        QVERIFY2(std::fabs(p.frequency() / hertz - 1) < 1e-6,
                 qPrintable(QString::number(p.frequency(), 'f', 6)));
        // The letter and octave stay those of the row, whatever the alteration.
        QCOMPARE(p.letter(), label[0]);
        QCOMPARE(p.label(), label);
    }

    // Alterations never move the octave number: an A flat is semitone 0 of its octave, which sounds
    // as the G sharp below; a B sharp is semitone 4, the C of the same octave number, which lies
    // above it (octaves begin at A). E sharp and F flat, C flat and B sharp meet likewise.
    void crossings_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<Acc>("own");
        QTest::addColumn<Acc>("key");
        QTest::addColumn<int>("noteByte");
        QTest::addColumn<QString>("soundsAs"); // a label and its own accidental sounding the same
        QTest::addColumn<Acc>("soundsAsOwn");
        QTest::addColumn<Acc>("alteration");
        QTest::newRow("A flat") << "A1 " << Acc::Flat << Acc::None << 0x40 << "G0 " << Acc::Sharp
                                << Acc::Flat;
        QTest::newRow("A under key flat")
            << "A0 " << Acc::None << Acc::Flat << 0x30 << "G-1" << Acc::Sharp << Acc::Flat;
        QTest::newRow("G sharp") << "G-2" << Acc::Sharp << Acc::None << 0x1C << "A-1" << Acc::Flat
                                 << Acc::Sharp;
        QTest::newRow("B sharp") << "B0 " << Acc::Sharp << Acc::None << 0x34 << "C0 " << Acc::None
                                 << Acc::Sharp;
        QTest::newRow("B under key sharp")
            << "B+1" << Acc::None << Acc::Sharp << 0x44 << "C1 " << Acc::None << Acc::Sharp;
        QTest::newRow("C flat") << "C0 " << Acc::Flat << Acc::None << 0x33 << "B0 " << Acc::None << Acc::Flat;
        QTest::newRow("E sharp") << "E-1" << Acc::Sharp << Acc::None << 0x29 << "F-1" << Acc::None
                                 << Acc::Sharp;
        QTest::newRow("F flat") << "F2 " << Acc::Flat << Acc::None << 0x58 << "E2 " << Acc::None << Acc::Flat;
        QTest::newRow("natural under key flat")
            << "A0 " << Acc::Natural << Acc::Flat << 0x31 << "A0 " << Acc::None << Acc::None;
    }
    void crossings() {
        QFETCH(QString, label);
        QFETCH(Acc, own);
        QFETCH(Acc, key);
        QFETCH(int, noteByte);
        QFETCH(QString, soundsAs);
        QFETCH(Acc, soundsAsOwn);
        QFETCH(Acc, alteration);
        const Pitch p = Pitch::fromLabel(label, own, key);
        QCOMPARE(p.noteByte(), noteByte);
        QCOMPARE(p.alteration(), alteration);
        const Pitch same = Pitch::fromLabel(soundsAs, soundsAsOwn);
        QCOMPARE(p.midiKey(), same.midiKey());
        QCOMPARE(p.frequency(), same.frequency());
    }

    // What the unit's note bytes hold, as the decoder names them: sharps on the letter below, the
    // chord bit ignored, no letter for rests, repeat markers, A flats and semitone 15.
    void fromNoteByte_data() {
        QTest::addColumn<int>("noteByte");
        QTest::addColumn<QString>("label");
        QTest::addColumn<Acc>("alteration");
        QTest::addColumn<int>("midiKey");
        QTest::newRow("A0") << 0x31 << "A0 " << Acc::None << 57;
        QTest::newRow("E1 with chord bit") << 0xC8 << "E1 " << Acc::None << 76;
        QTest::newRow("D1 sharp") << 0x47 << "D1 " << Acc::Sharp << 75;
        QTest::newRow("A sharp, lowest") << 0x02 << "A-3" << Acc::Sharp << 22;
        QTest::newRow("G sharp, octave 4") << 0x7C << "G4 " << Acc::Sharp << 116;
        QTest::newRow("C with chord bit, octave -3") << 0x84 << "C-3" << Acc::None << 24;
        QTest::newRow("rest") << 0x00 << "" << Acc::None << 20;
        QTest::newRow("A flat of octave 0") << 0x30 << "" << Acc::None << 56;
        QTest::newRow("start repeat marker") << 0x8D << "" << Acc::None << 33;
        QTest::newRow("semitone 15") << 0x4F << "" << Acc::None << 83;
    }
    void fromNoteByte() {
        QFETCH(int, noteByte);
        QFETCH(QString, label);
        QFETCH(Acc, alteration);
        QFETCH(int, midiKey);
        const Pitch p = Pitch::fromNoteByte(noteByte);
        QCOMPARE(p.label(), label);
        QCOMPARE(p.hasLabel(), !label.isEmpty());
        QCOMPARE(p.alteration(), alteration);
        QCOMPARE(p.midiKey(), midiKey);
        QCOMPARE(p.noteByte(), noteByte & 0x7F);
        // The player's rule: 220 x 2^(o - 3) x 2^((s - 1) / 12).
        const int o = (noteByte >> 4) & 7, s = noteByte & 15;
        QCOMPARE(p.frequency(), 220 * std::exp2(o - 3) * std::exp2((s - 1) / 12.0));
    }

    // Labels of hand-edited page files: the octave is the leading number of characters 2 and 3,
    // which may be a fraction or nothing, and a first character that is no letter gives semitone 0.
    // The note bytes are what the compiler has always written for them.
    void handEditedLabels_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<Acc>("own");
        QTest::addColumn<int>("noteByte");
        QTest::newRow("fraction") << "C.5" << Acc::None << 0x3C;
        QTest::newRow("fraction rounds") << "C.3" << Acc::None << 0x39;
        QTest::newRow("point after") << "C1." << Acc::None << 0x44;
        QTest::newRow("garbage octave") << "CXX" << Acc::None << 0x34;
        QTest::newRow("blank before digit") << "C 1" << Acc::None << 0x44;
        QTest::newRow("octave past the grid") << "C9 " << Acc::Sharp << 0xC5;
        QTest::newRow("negative past the grid") << "C-9" << Acc::None << -92;
        QTest::newRow("no letter") << "X1 " << Acc::Flat << 0x3F;
        QTest::newRow("short label") << "D1" << Acc::None << 0x46;
        QTest::newRow("letter only") << "E" << Acc::None << 0x38;
        QTest::newRow("empty") << "" << Acc::None << 0x30;
        QTest::newRow("hexadecimal prefix") << "C&H" << Acc::None << 0x34;
    }
    void handEditedLabels() {
        QFETCH(QString, label);
        QFETCH(Acc, own);
        QFETCH(int, noteByte);
        QCOMPARE(Pitch::fromLabel(label, own).noteByte(), noteByte);
    }

    // Stepping letter by letter: the octave number changes between G and A.
    void stepped_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("letters");
        QTest::addColumn<QString>("to");
        QTest::newRow("G0 up to A1") << "G0 " << 1 << "A1 ";
        QTest::newRow("A1 down to G0") << "A1 " << -1 << "G0 ";
        QTest::newRow("an octave up") << "C-1" << 7 << "C0 ";
        QTest::newRow("across two octaves down") << "F2 " << -23 << "D-1";
        QTest::newRow("below octave -3 stays whole") << "A-3" << -2 << "F-4";
    }
    void stepped() {
        QFETCH(QString, from);
        QFETCH(int, letters);
        QFETCH(QString, to);
        QCOMPARE(Pitch::fromLabel(from).stepped(letters).label(), to);
    }

    void labelSigns() {
        QCOMPARE(Pitch::natural(u'B', 1).label(true), QStringLiteral("B+1"));
        QCOMPARE(Pitch::natural(u'B', 1).label(), QStringLiteral("B1 "));
        QCOMPARE(Pitch::natural(u'C', 0).label(true), QStringLiteral("C0 "));
        QCOMPARE(Pitch::natural(u'G', -2).label(true), QStringLiteral("G-2"));
        QCOMPARE(Pitch::fromLabel(QStringLiteral("B+1")), Pitch::natural(u'B', 1));
        QVERIFY(!Pitch::fromLabel(QStringLiteral("C.5")).hasLabel());
    }
};

CANTORIX_TEST(TestPitch)
#include "test_pitch.moc"
