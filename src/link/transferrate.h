#pragma once

#include <QList>
#include <QtGlobal>

// The rate of a transfer over its last few seconds, and the time left at that rate. Times are in
// milliseconds from any fixed start; counts only grow.
class TransferRate {
public:
    static constexpr qint64 WindowMs = 3000;

    void start(qint64 nowMs, int total);
    void record(qint64 nowMs, int done);
    // Bytes a second over the window (over the whole transfer while it is younger); 0 before any time
    // has passed.
    double bytesPerSecond(qint64 nowMs) const;
    // Seconds to the end at that rate; negative while there is no rate yet.
    double secondsLeft(qint64 nowMs) const;
    int done() const { return m_done; }
    int total() const { return m_total; }

private:
    struct Sample {
        qint64 ms;
        int done;
    };
    QList<Sample> m_samples; // one at most every SampleMs, oldest first
    int m_done = 0;
    int m_total = 0;
};
