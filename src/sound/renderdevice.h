#pragma once

#include "sound/synthesiser.h"

#include <QIODevice>

#include <memory>

// The synthesiser as a device the audio output pulls from: each read renders what is asked for, so
// nothing is rendered further ahead than the output's own small buffer.
class RenderDevice : public QIODevice {
    Q_OBJECT
public:
    explicit RenderDevice(std::unique_ptr<Synthesiser> synth, QObject* parent = nullptr);

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    bool atEnd() const override;

    std::int64_t framesDelivered() const { return m_synth->framesRendered(); }
    std::int64_t totalFrames() const { return m_synth->totalFrames(); }

signals:
    // The first samples have been handed to the output.
    void firstRead();

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    std::unique_ptr<Synthesiser> m_synth;
};
