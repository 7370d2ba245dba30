#include "shell/fileaccess.h"

#include "testmain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <signal.h>

// A program killed in the middle of saving a large file: the file is whole, old or new, every time.
class TestKilledSave : public QObject {
    Q_OBJECT

    static constexpr qsizetype Size = 4 * 1024 * 1024;
    static constexpr int Rounds = 40;

private slots:
    void killedSaveLeavesOldOrNew() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("BIG01.TXT"));
        const QByteArray a(Size, 'A'), b(Size, 'B');
        FileAccess::writeBytes(path, a);

        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        int killedSaving = 0;
        int changed = 0;
        QByteArray last = a;
        for (int round = 0; round < Rounds; ++round) {
            QProcess saver;
            saver.start(QStringLiteral(CANTORIX_BIN_DIR "/cantorix-save-loop"),
                        {path, QString::number(Size)});
            QVERIFY(saver.waitForStarted());
            QByteArray said;
            while (!said.contains("saving")) {
                QVERIFY2(saver.waitForReadyRead(30000), saver.readAllStandardError().constData());
                said += saver.readAllStandardOutput();
            }
            // Anywhere in the first few saves: in the writing, the wait for the disk or the rename.
            QThread::usleep(random.bounded(30000));
            ::kill(saver.processId(), SIGKILL);
            QVERIFY(saver.waitForFinished(30000));
            QCOMPARE(saver.exitStatus(), QProcess::CrashExit);
            said += saver.readAllStandardOutput();
            const QList<QByteArray> lines = said.trimmed().split('\n');
            if (lines.last().startsWith("saving")) ++killedSaving;

            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray now = file.readAll();
            QVERIFY2(now == a || now == b,
                     qPrintable(
                         QStringLiteral("round %1 (seed %2): %3 bytes, neither the old file nor the new one")
                             .arg(round)
                             .arg(seed)
                             .arg(now.size())));
            if (now != last) ++changed;
            last = now;
        }
        // The kills did land in the middle of saves, and saves did complete between them.
        QVERIFY2(killedSaving >= Rounds / 2, qPrintable(QString::number(killedSaving)));
        QVERIFY(changed > 0);
    }
};

CANTORIX_TEST(TestKilledSave)
#include "test_killedsave.moc"
