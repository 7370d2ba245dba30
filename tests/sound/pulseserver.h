#pragma once

// A private PulseAudio server with a null sink, so sound can be played and recorded without a sound
// card, and a recorder of the sink's monitor. Used by the sound tests and benchmarks.

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

#include <signal.h>
#include <sys/prctl.h>

class PulseServer {
public:
    static constexpr const char* SinkName = "cantorixnull";

    static QString executable() { return QStandardPaths::findExecutable(QStringLiteral("pulseaudio")); }
    static bool installed() { return !executable().isEmpty(); }

    PulseServer() = default;
    ~PulseServer() { stop(); }
    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

    // Starts the server in its own runtime folder and waits until it answers. A server may refuse to
    // start at the first try on a loaded machine; it is tried three times. The log says why it failed.
    bool start() {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (startOnce()) return true;
            stop();
        }
        return false;
    }

    void stop() {
        if (!m_process) return;
        if (m_process->state() != QProcess::NotRunning) {
            m_process->terminate();
            if (!m_process->waitForFinished(3000)) {
                m_process->kill();
                m_process->waitForFinished(3000);
            }
        }
        m_log += m_process->readAll();
        m_process.reset();
    }
    // Ends the server at once, as a sound system that goes away does.
    void kill() {
        if (m_process) m_process->kill();
    }

    bool running() const { return m_process && m_process->state() == QProcess::Running; }
    QString address() const { return QStringLiteral("unix:") + socket(); }
    QString monitor() const { return QString::fromLatin1(SinkName) + QStringLiteral(".monitor"); }
    QString log() const { return QString::fromLocal8Bit(m_log); }

    // The environment a client of this server needs.
    QProcessEnvironment clientEnvironment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PULSE_SERVER"), address());
        return env;
    }

    // pactl against this server; its output.
    QString pactl(const QStringList& args, bool* ok = nullptr) const {
        QProcess p;
        p.setProcessEnvironment(clientEnvironment());
        p.start(QStringLiteral("pactl"), args);
        const bool done =
            p.waitForFinished(5000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        if (ok) *ok = done;
        return QString::fromLocal8Bit(p.readAllStandardOutput());
    }

private:
    QString socket() const { return m_dir.path() + QStringLiteral("/native"); }

    bool startOnce() {
        if (!m_dir.isValid()) return false;
        QDir(m_dir.path()).mkpath(QStringLiteral("pulse"));
        QFile::remove(socket());
        m_process = std::make_unique<QProcess>();
        m_process->setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
        env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), m_dir.path() + QStringLiteral("/pulse"));
        env.insert(QStringLiteral("PULSE_STATE_PATH"), m_dir.path() + QStringLiteral("/pulse"));
        // The server writes its cookie under HOME; keep it out of the user's.
        env.insert(QStringLiteral("HOME"), m_dir.path());
        env.remove(QStringLiteral("PULSE_SERVER"));
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        m_process->setProcessEnvironment(env);
        // A test that crashes takes its server along.
        m_process->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
        // As root (under CI) the server runs only with --system=false; no configuration files, no
        // real-time scheduling, no exit when idle.
        m_process->start(
            executable(),
            {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--system=false"),
             QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disallow-exit"),
             QStringLiteral("--use-pid-file=false"), QStringLiteral("--realtime=false"),
             QStringLiteral("--high-priority=false"), QStringLiteral("--disable-shm=true"),
             QStringLiteral("--log-target=stderr"), QStringLiteral("-L"),
             QStringLiteral("module-null-sink sink_name=%1 rate=48000 channels=1 format=s16le")
                 .arg(QLatin1String(SinkName)),
             QStringLiteral("-L"),
             QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=%1").arg(socket())});
        if (!m_process->waitForStarted(5000)) return false;
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 10000) {
            if (m_process->state() != QProcess::Running) {
                m_log += m_process->readAll();
                return false;
            }
            if (QFile::exists(socket())) {
                bool ok = false;
                const QString sinks =
                    pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")}, &ok);
                if (ok && sinks.contains(QLatin1String(SinkName))) return true;
            }
            m_process->waitForReadyRead(100);
            m_log += m_process->readAll();
        }
        return false;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    QByteArray m_log;
};

// parec on the null sink's monitor, keeping every sample and when each chunk arrived. While it records,
// the sink runs at its low latency: an idle null sink holds two seconds of silence ahead, which a new
// stream would wait behind.
class MonitorRecorder {
public:
    struct Arrival {
        qint64 wallNs; // on the clock handed to start()
        qint64 frames; // frames received up to and including this chunk
    };

    bool start(const PulseServer& server, const QElapsedTimer* clock) {
        m_clock = clock;
        m_process = std::make_unique<QProcess>();
        m_process->setProcessEnvironment(server.clientEnvironment());
        QObject::connect(m_process.get(), &QProcess::readyReadStandardOutput, [this] { take(); });
        m_process->start(QStringLiteral("parec"),
                         {QStringLiteral("--raw"), QStringLiteral("--latency-msec=10"),
                          QStringLiteral("--format=s16le"), QStringLiteral("--rate=48000"),
                          QStringLiteral("--channels=1"), QStringLiteral("-d"), server.monitor()});
        if (!m_process->waitForStarted(5000)) return false;
        // Recording has begun once samples arrive.
        QElapsedTimer waited;
        waited.start();
        while (m_samples.isEmpty() && waited.elapsed() < 5000)
            if (!m_process->waitForReadyRead(100) && m_process->state() != QProcess::Running) return false;
        take();
        return !m_samples.isEmpty();
    }

    void stop() {
        if (!m_process) return;
        take();
        m_process->terminate();
        m_process->waitForFinished(3000);
        take();
        m_process.reset();
    }

    ~MonitorRecorder() { stop(); }

    const QByteArray& samples() const { return m_samples; }
    const QList<Arrival>& arrivals() const { return m_arrivals; }
    qint64 frames() const { return m_samples.size() / 2; }

    // When the first frame was recorded, on the start() clock: every chunk arrives after its last frame
    // was recorded, so the earliest arrival less its frames' duration bounds it from above.
    qint64 firstFrameWallNs() const {
        qint64 best = std::numeric_limits<qint64>::max();
        for (const Arrival& a : m_arrivals)
            best = std::min(best, a.wallNs - a.frames * 1000000000 / 48000);
        return best;
    }

    bool save(const QString& path) const {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(m_samples) == m_samples.size();
    }

private:
    void take() {
        if (!m_process) return;
        const QByteArray chunk = m_process->readAllStandardOutput();
        if (chunk.isEmpty()) return;
        m_samples += chunk;
        m_arrivals.append({m_clock ? m_clock->nsecsElapsed() : 0, static_cast<qint64>(m_samples.size() / 2)});
    }

    const QElapsedTimer* m_clock = nullptr;
    std::unique_ptr<QProcess> m_process;
    QByteArray m_samples;
    QList<Arrival> m_arrivals;
};

// A server and a recording of its monitor for a whole test class, the recording running throughout so
// that the null sink keeps the low latency of a sound card. In-process players find it through
// PULSE_SERVER, which start() sets.
struct SoundRig {
    PulseServer server;
    MonitorRecorder monitor;

    // Both running; false (the server's log says why) when either failed.
    bool start() {
        if (!server.start() || !monitor.start(server, nullptr)) return false;
        qputenv("PULSE_SERVER", server.address().toLocal8Bit());
        return true;
    }
    void stop() {
        monitor.stop();
        server.stop();
    }
};
