#pragma once

// Small record streams and the analysis of rendered sound by an independent reader (Python's wave
// module and numpy: /usr/bin/python3, as scripts/setup installs it).

#include "compiler/compiledrecord.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>

namespace SoundFixtures {

// Records from their bytes in hexadecimal, three a record: "C8 44 55, C7 34 34".
inline QList<CompiledRecord> records(const QString& hex) {
    QList<CompiledRecord> result;
    const QStringList parts = hex.simplified().remove(u',').split(u' ', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i + 2 < parts.size(); i += 3) {
        CompiledRecord r;
        for (int b = 0; b < 3; ++b)
            r.bytes[b] = static_cast<std::uint8_t>(parts[i + b].toInt(nullptr, 16));
        result.append(r);
    }
    return result;
}

// Events (note byte, duration code) two to a record, as the compiler packs them; a lone last event
// leaves byte 2 and the low duration digit 0.
inline QList<CompiledRecord> packed(const QList<std::pair<int, int>>& events) {
    QList<CompiledRecord> result;
    for (qsizetype i = 0; i < events.size(); i += 2) {
        CompiledRecord r;
        const auto second = i + 1 < events.size() ? events[i + 1] : std::pair<int, int>{0, 0};
        r.bytes = {static_cast<std::uint8_t>(events[i].first), static_cast<std::uint8_t>(second.first),
                   static_cast<std::uint8_t>(16 * events[i].second + second.second)};
        result.append(r);
    }
    return result;
}

// A stretch of sound between silences, as the analysis found it.
struct Stretch {
    double onset = 0;
    double end = 0;
    QList<double> peaks; // Hz, strongest first
};

struct Analysis {
    int largest = 0; // the largest sample's magnitude
    QList<Stretch> stretches;
};

inline QString analyser() {
    return QStringLiteral(CANTORIX_SOURCE_DIR "/tests/sound/analyse.py");
}

inline std::optional<QJsonObject> runAnalyser(const QStringList& args, QString* error) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), QStringList{analyser()} + args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (error) *error = QString::fromLocal8Bit(p.readAllStandardError()) + p.errorString();
        return std::nullopt;
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// The stretches of a WAV file or of raw 48 kHz samples.
inline std::optional<Analysis> analyse(const QString& path, QString* error = nullptr) {
    const auto json = runAnalyser({QStringLiteral("notes"), path}, error);
    if (!json) return std::nullopt;
    Analysis a;
    a.largest = json->value(QStringLiteral("largest")).toInt();
    for (const QJsonValue& v : json->value(QStringLiteral("stretches")).toArray()) {
        const QJsonObject o = v.toObject();
        Stretch s{o.value(QStringLiteral("onset")).toDouble(), o.value(QStringLiteral("end")).toDouble(), {}};
        for (const QJsonValue& f : o.value(QStringLiteral("peaks")).toArray())
            s.peaks.append(f.toDouble());
        a.stretches.append(s);
    }
    return a;
}

// How the last stretch of a recording ends (see analyse.py ending); levels in full scale.
struct Ending {
    double level = 0;     // of the sound before it ends
    double innerStep = 0; // the largest sample-to-sample step while it sounds: the wave's own edges
    double endStep = 0;   // the largest within 2 ms of its end
    double tail = 0;      // the largest magnitude in its last millisecond
    double fall = 0;      // seconds from 90 % of the level to 10 %
    double end = 0;       // seconds into the recording
};

inline std::optional<Ending> ending(const QString& path, QString* error = nullptr) {
    const auto json = runAnalyser({QStringLiteral("ending"), path}, error);
    if (!json) return std::nullopt;
    auto number = [&](const char* name) { return json->value(QLatin1String(name)).toDouble(); };
    return Ending{number("level"), number("inner_step"), number("end_step"),
                  number("tail"),  number("fall"),       number("end")};
}

// What keeps an ending from being a fade, or nothing when it is one: no step at the end larger than
// the wave's own edges, under a quarter of the level left in the last millisecond, and a fall from
// 90 % to 10 % over 2 to 20 ms (a cut falls within a sample).
inline QString notAFade(const Ending& end) {
    const QString figures = QStringLiteral("level %1, steps %2 inside and %3 at the end, %4 left in the last ms, "
                                           "fell in %5 ms")
                                .arg(end.level)
                                .arg(end.innerStep)
                                .arg(end.endStep)
                                .arg(end.tail)
                                .arg(end.fall * 1000);
    if (end.endStep > end.innerStep || !(end.tail < 0.25 * end.level) || end.fall < 0.002 || end.fall > 0.02)
        return figures;
    return {};
}

// Whether a frequency is among the peaks, within a relative tolerance.
inline bool hasPeak(const Stretch& s, double frequency, double tolerance = 0.005) {
    for (double f : s.peaks)
        if (std::abs(f - frequency) <= tolerance * frequency) return true;
    return false;
}

} // namespace SoundFixtures
