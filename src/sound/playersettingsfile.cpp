/*
 * Keeps the player settings in memory and in a text file of "name = value" lines. The first
 * settings() call reads the file through parse(), which accepts it whole or not at all; later
 * calls answer from memory. change() replaces the values in memory and then writes them out
 * through format(), which shares its setting names with parse().
 */
#include "sound/playersettingsfile.h"

#include "shell/errorcontextscope.h"
#include "shell/failure.h"
#include "shell/failurereporter.h"
#include "shell/fileaccess.h"
#include "shell/shellstate.h"

namespace {

// parse() compares these with names brought to lower case and single spaces, so they must be
// written that way here.
const QString kTempo = QStringLiteral("tempo");
const QString kRestLength = QStringLiteral("rest length");
const QString kTuningTime = QStringLiteral("tuning time");
const QString kVoiceLimit = QStringLiteral("voice limit");
const QString kHearNotes = QStringLiteral("hear notes");

QString number(double value) {
    return QString::number(value, 'g', 10);
}

// A plain decimal number in (0, maximum].
std::optional<double> positive(const QString& text, double maximum) {
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !(v > 0) || v > maximum) return std::nullopt;
    return v;
}

} // namespace

PlayerSettingsFile::PlayerSettingsFile(ShellState& state, QString path)
    : m_state(state), m_path(std::move(path)) {}

QStringList PlayerSettingsFile::format(const PlayerSettings& s) {
    return {kTempo + QStringLiteral(" = ") + number(s.tempo),
            kRestLength + QStringLiteral(" = ") + number(s.restLength),
            kTuningTime + QStringLiteral(" = ") + number(s.tuningTime),
            kVoiceLimit + QStringLiteral(" = ") +
                (s.voiceLimit > 0 ? QString::number(s.voiceLimit) : QStringLiteral("none")),
            kHearNotes + QStringLiteral(" = ") +
                (s.hearNotes ? QStringLiteral("on") : QStringLiteral("off"))};
}

// Starts from the defaults, so an empty file is valid. The first damaged line ends the parse, and
// the values read before it are dropped.
std::optional<PlayerSettings> PlayerSettingsFile::parse(const QStringList& lines, QString* problem) {
    PlayerSettings s;
    QStringList seen;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty()) continue;
        auto damaged = [&](const QString& why) {
            if (problem) *problem = QStringLiteral("line %1: %2").arg(i + 1).arg(why);
            return std::nullopt;
        };
        // The first "=" divides the line; a second one stays in the value and makes it invalid.
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) return damaged(QStringLiteral("no \"=\" in \"%1\"").arg(line));
        const QString name = line.left(eq).simplified().toLower();
        const QString value = line.mid(eq + 1).trimmed().toLower();
        if (seen.contains(name)) return damaged(QStringLiteral("%1 given twice").arg(name));
        seen.append(name);
        if (name == kTempo) {
            const auto v = positive(value, 6000);
            if (!v) return damaged(QStringLiteral("the tempo is no number of crotchets a minute up to 6000"));
            s.tempo = *v;
        } else if (name == kRestLength) {
            const auto v = positive(value, 64);
            if (!v) return damaged(QStringLiteral("the rest length is no number of crotchets up to 64"));
            s.restLength = *v;
        } else if (name == kTuningTime) {
            const auto v = positive(value, 600);
            if (!v) return damaged(QStringLiteral("the tuning time is no number of seconds up to 600"));
            s.tuningTime = *v;
        } else if (name == kVoiceLimit) {
            // toInt() fails on "none", so that word is tested before ok. A written 0 is refused,
            // although 0 is how "none" is stored.
            bool ok = false;
            const int v = value.toInt(&ok);
            if (value == u"none")
                s.voiceLimit = 0;
            else if (ok && v >= 1 && v <= 999)
                s.voiceLimit = v;
            else
                return damaged(QStringLiteral("the voice limit is neither none nor a number from 1 to 999"));
        } else if (name == kHearNotes) {
            if (value == u"on")
                s.hearNotes = true;
            else if (value == u"off")
                s.hearNotes = false;
            else
                return damaged(QStringLiteral("hear notes is neither on nor off"));
        } else {
            return damaged(QStringLiteral("unknown setting \"%1\"").arg(name));
        }
    }
    return s;
}

const PlayerSettings& PlayerSettingsFile::settings() {
    if (m_loaded) return m_settings;
    // Set before the read, so a file that fails is not read and reported again at the next call.
    m_loaded = true;
    m_settings = PlayerSettings();
    if (!FileAccess::exists(m_path)) return m_settings;
    try {
        ErrorContextScope context(m_state, QStringLiteral("Reading the player settings ") + m_path);
        QString problem;
        const auto read = parse(FileAccess::readLines(m_path, FileAccess::SettingsInput), &problem);
        // Throwing sends a damaged file down the same path as an unreadable one. m_settings is
        // assigned after a full parse, so until then it holds the defaults.
        if (!read)
            throw Failure(
                DamagedNumber,
                QStringLiteral("The player settings are damaged (%1); the defaults are used").arg(problem));
        m_settings = *read;
    } catch (const Failure& f) {
        reportFailure(m_state, f);
    }
    return m_settings;
}

void PlayerSettingsFile::change(const PlayerSettings& settings) {
    // Marks the new values as current, so a first settings() call after this does not read the
    // file over them.
    m_loaded = true;
    m_settings = settings;
    ErrorContextScope context(m_state, QStringLiteral("Writing the player settings ") + m_path);
    FileAccess::writeLines(m_path, format(settings));
}
