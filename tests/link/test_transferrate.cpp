#include "link/transferrate.h"
#include "testmain.h"

#include <QTest>

// The rate and time left that the progress shows, fed with made-up times.
class TestTransferRate : public QObject {
    Q_OBJECT

    // A byte every msPerByte from `from` to `to` milliseconds, starting at count `done`.
    static int feed(TransferRate& rate, qint64 from, qint64 to, double msPerByte, int done) {
        for (double t = from + msPerByte; t <= to; t += msPerByte)
            rate.record(qint64(t), ++done);
        return done;
    }

private slots:
    void steadyLine() {
        TransferRate rate;
        rate.start(0, 8192);
        QCOMPARE(rate.bytesPerSecond(0), 0.0);
        QCOMPARE(rate.secondsLeft(0), -1.0);
        // The paced line: about 2.08 ms a byte, 480 bytes a second.
        const int done = feed(rate, 0, 10000, 2.0833, 0);
        QVERIFY2(qAbs(rate.bytesPerSecond(10000) - 480) < 2,
                 qPrintable(QString::number(rate.bytesPerSecond(10000))));
        QVERIFY(qAbs(rate.secondsLeft(10000) - (8192 - done) / 480.0) < 0.2);
    }

    // The rate follows the last few seconds, not the whole transfer.
    void slowerLine() {
        TransferRate rate;
        rate.start(0, 100000);
        int done = feed(rate, 0, 10000, 1.0, 0);     // 1000 bytes a second
        done = feed(rate, 10000, 20000, 10.0, done); // then 100
        QVERIFY2(qAbs(rate.bytesPerSecond(20000) - 100) < 5,
                 qPrintable(QString::number(rate.bytesPerSecond(20000))));
        // The whole-transfer average would be 550.
        QVERIFY(rate.secondsLeft(20000) > (100000 - done) / 110.0);
    }

    // A unit that stops answering: the rate falls away and the time left grows.
    void stalledLine() {
        TransferRate rate;
        rate.start(0, 1000);
        const int done = feed(rate, 0, 1000, 2.0, 0);
        const double before = rate.bytesPerSecond(1000);
        rate.record(2500, done);
        QVERIFY(rate.bytesPerSecond(2500) < before / 2);
        for (qint64 t = 2500; t <= 8000; t += 100)
            rate.record(t, done);
        QCOMPARE(rate.bytesPerSecond(8000), 0.0);
        QCOMPARE(rate.secondsLeft(8000), -1.0);
    }

    void finished() {
        TransferRate rate;
        rate.start(0, 300);
        feed(rate, 0, 700, 2.0, 0);
        rate.record(700, 300);
        QCOMPARE(rate.secondsLeft(700), 0.0);
    }
};

CANTORIX_TEST(TestTransferRate)
#include "test_transferrate.moc"
