#pragma once

// Starts tools/player-sim for a test or benchmark and talks to it: the device path of its
// pseudo-terminal, its output lines and the EEPROM image it writes.
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

class PlayerSim {
public:
    explicit PlayerSim(QString imagePath) : m_image(std::move(imagePath)) {}
    ~PlayerSim() { stop(); }
    PlayerSim(const PlayerSim&) = delete;
    PlayerSim& operator=(const PlayerSim&) = delete;

    // Starts the simulator with further options and waits for its device path; false on failure.
    bool start(const QStringList& options = {}) {
        m_process.setProgram(QStringLiteral(CANTORIX_BIN_DIR "/player-sim"));
        m_process.setArguments(QStringList{QStringLiteral("--image"), m_image} + options);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start();
        if (!m_process.waitForStarted(5000)) return false;
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(5000)) return false;
        m_device = QString::fromLocal8Bit(m_process.readLine()).trimmed();
        return !m_device.isEmpty();
    }

    QString device() const { return m_device; }
    QString imagePath() const { return m_image; }

    // Waits for the simulator to end by itself and returns what it printed after the device path.
    QStringList finish(int milliseconds = 10000) {
        if (m_process.state() != QProcess::NotRunning) m_process.waitForFinished(milliseconds);
        return output();
    }
    // Asks it to end (it writes its image and counts on the way out) and returns its output.
    QStringList stop() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000)) {
                m_process.kill();
                m_process.waitForFinished(5000);
            }
        }
        return output();
    }
    // Kills it at once, as a pulled plug would: it answers nothing more and writes no image.
    void kill() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    bool running() const { return m_process.state() != QProcess::NotRunning; }

    QByteArray image() const {
        QFile f(m_image);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QStringList output() {
        m_lines += QString::fromLocal8Bit(m_process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        return m_lines;
    }

    QString m_image;
    QString m_device;
    QProcess m_process;
    QStringList m_lines;
};
