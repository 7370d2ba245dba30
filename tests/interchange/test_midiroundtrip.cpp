// A theme written as a MIDI file and that file imported again: the player model plays the imported
// theme's notes at the same times, for the same lengths and on the same keys as the theme's own.
#include "interchange/staffspelling.h"
#include "score/cantorixmodule.h"
#include "score/symbolcodes.h"
#include "sound/playermodel.h"
#include "sound/themesource.h"
#include "support/compilefixtures.h"

#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include <map>
#include <tuple>

using namespace Fixtures;

namespace {

// A note as heard, in 480ths of a crotchet: every note value and rest is a whole number of them.
struct Heard {
    qint64 onset, length;
    int key;
    bool operator<(const Heard& o) const {
        return std::tie(onset, key, length) < std::tie(o.onset, o.key, o.length);
    }
    bool operator==(const Heard&) const = default;
};

QList<Heard> heard(const QString& pagePath) {
    CantorixModule module;
    RecordingFailureReporter failures(module);
    module.failures = &failures;
    const auto records = ThemeSource::compileTheme(pagePath, reportingTo(module));
    if (!records) return {};
    const PlayerSettings settings;
    QList<Heard> notes;
    for (const TimedNote& n : PlayerModel::timeline(*records, settings).notes)
        notes.append({qRound64(n.onset / settings.crotchetSeconds() * 480),
                      qRound64(n.length / settings.crotchetSeconds() * 480), n.midiKey});
    std::sort(notes.begin(), notes.end());
    return notes;
}

QString textOf(const Heard& h) {
    return QStringLiteral("(%1 +%2 key %3)").arg(h.onset).arg(h.length).arg(h.key);
}

// What a failed comparison of notes shows.
char* toString(const Heard& h) {
    return QTest::toString(textOf(h));
}

// A dense theme of three pages: up to four notes a column on both staves of each pair, every note
// value, dotted ones, accidentals and rests. A key is not struck while it still sounds, since a MIDI
// channel sounds a key only once.
QList<PageGrid> denseTheme(quint32 seed) {
    QRandomGenerator random(seed);
    static constexpr int kLengths[] = {0, 2, 4, 8, 32, 16, 64, 128, 3, 6, 12, 24, 48, 96, 192}; // by code
    static constexpr int kCodes[] = {1, 2, 3, 5, 4, 8, 9, 10, 11, 3, 5, 2, 5, 6, 12};
    constexpr int kRest = 16; // a rest lasts a crotchet
    QList<PageGrid> pages;
    qint64 now = 0; // sixteenths of a crotchet
    std::map<int, qint64> soundsUntil;
    for (int p = 0; p < 3; ++p) {
        PageGrid grid = page();
        for (int pair = 0; pair < 2; ++pair) {
            for (int column = 2; column <= 37; ++column) {
                const int count = 1 + int(random.bounded(4));
                const bool rest = random.bounded(6) == 0;
                int advance = rest ? kRest : 1 << 30;
                QList<int> rows;
                for (int i = 0; i < count; ++i) {
                    const bool bass = random.bounded(2) == 1;
                    const int key = bass ? 36 + int(random.bounded(24)) : 60 + int(random.bounded(24));
                    if (soundsUntil[key] > now) continue;
                    const auto& spellings = StaffSpelling::spellings(key, bass);
                    if (spellings.isEmpty()) continue;
                    const auto s = spellings[random.bounded(int(spellings.size()))];
                    const int row = s.row + 48 * pair;
                    if (rows.contains(row) || s.row == 14) continue;
                    const int code = kCodes[random.bounded(int(std::size(kCodes)))];
                    grid.set(row, column, SymbolCodes::withFamily(code, s.family));
                    rows << row;
                    soundsUntil[key] = now + kLengths[code];
                    advance = std::min(advance, kLengths[code]);
                }
                if (rows.isEmpty()) advance = kRest;
                if (rest || rows.isEmpty()) grid.set(14 + 48 * pair, column, SymbolCodes::Rest);
                now += advance;
            }
        }
        pages << grid;
    }
    return pages;
}

} // namespace

class TestMidiRoundTrip : public QObject {
    Q_OBJECT
private slots:
    void sameNotes_data() {
        QTest::addColumn<QString>("source"); // a folder holding the theme, or "generated"
        QTest::addColumn<QString>("theme");
        QTest::addColumn<int>("pages");
        QTest::addColumn<bool>("crowded"); // a key sounds more often at once than MIDI has channels
        const QString examples = QStringLiteral(CANTORIX_SOURCE_DIR "/examples");
        const QString themes = QStringLiteral(CANTORIX_TEST_DATA "/themes");
        QTest::newRow("the sample") << examples << "SAMPLE" << 1 << false;
        QTest::newRow("dense") << themes << "DENSE" << 3 << false;
        QTest::newRow("hand") << themes << "HAND" << 1 << false;
        QTest::newRow("tuning") << themes << "TUNING" << 2 << false;
        QTest::newRow("generated, dense") << "generated"
                                          << "GEN" << 3 << false;
        QTest::newRow("every cell full") << themes << "FULL" << 1 << true;
    }
    void sameNotes() {
        QFETCH(QString, source);
        QFETCH(QString, theme);
        QFETCH(int, pages);
        QFETCH(bool, crowded);
        WorkFolder work;
        if (source == u"generated") {
            const QList<PageGrid> grids = denseTheme(20260101);
            for (int i = 0; i < grids.size(); ++i)
                work.writePage(QStringLiteral("GEN%1.TXT").arg(i + 1, 2, 10, QLatin1Char('0')), grids[i]);
        } else {
            for (int i = 1; i <= pages; ++i) {
                const QString name = QStringLiteral("%1%2.TXT").arg(theme).arg(i, 2, 10, QLatin1Char('0'));
                QVERIFY(QFile::copy(QDir(source).filePath(name), work.theme(name)));
            }
        }
        const QString first = work.theme(theme + QStringLiteral("01.TXT"));
        const QList<Heard> original = heard(first);
        QVERIFY(original.size() > 10);

        CliRun run = runCli(work.path(), {"export-midi", first, "out.mid"});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        // Every note value is a whole number of sixteenths of a crotchet: that is the grid.
        run = runCli(work.path(), {"import-midi", "out.mid", "theme/BACK", "--quantise", "1/64"});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains(QStringLiteral("notes moved in time: 0\n")), qPrintable(run.out));
        const QList<Heard> imported = heard(work.theme(QStringLiteral("BACK01.TXT")));
        if (!crowded) {
            QCOMPARE(imported.size(), original.size());
            QCOMPARE(imported, original);
            return;
        }
        // Fifteen channels sound a key fifteen times at once. A note struck while its key sounds on all
        // of them ends one of them there; struck at the same moment as one of them, the two are one.
        // Every other note is kept.
        QList<Heard> lost = original, added = imported;
        for (const Heard& h : imported)
            if (lost.removeOne(h)) added.removeOne(h);
        QVERIFY(!lost.isEmpty());
        for (const Heard& h : lost) {
            // Where it was cut short, if it was.
            qint64 at = h.onset;
            for (const Heard& a : added)
                if (a.key == h.key && a.onset == h.onset && a.length < h.length) at = a.onset + a.length;
            int sounding = 0;
            for (const Heard& o : original)
                sounding += o.key == h.key && o.onset <= at && at < o.onset + o.length ? 1 : 0;
            QVERIFY2(sounding > 15, qPrintable(textOf(h)));
        }
        for (const Heard& h : added)
            QVERIFY2(std::any_of(lost.begin(), lost.end(),
                                 [&](const Heard& l) { return l.key == h.key && l.onset == h.onset; }),
                     qPrintable(textOf(h)));
    }
};

CANTORIX_TEST(TestMidiRoundTrip)
#include "test_midiroundtrip.moc"
