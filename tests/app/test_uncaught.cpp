// An exception that an event's handler lets through reaches the program's application, which shows it
// in the message window and goes on, instead of Qt ending the program.
#include "testmain.h"

#include <QProcess>
#include <QTest>

class TestUncaught : public QObject {
    Q_OBJECT
private slots:
    void eventHandlersThrowing_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("shown");
        QTest::newRow("memory running out") << "memory"
                                            << "shown 7 Out of memory";
        QTest::newRow("a failure past its recovery") << "failure"
                                                     << "shown 57 Disk full";
        QTest::newRow("any other exception") << "other"
                                             << "shown 51 Internal error: something else";
    }
    void eventHandlersThrowing() {
        QFETCH(QString, kind);
        QFETCH(QString, shown);
        QProcess p;
        p.start(QStringLiteral(CANTORIX_BIN_DIR "/cantorix-throwing-events"), {kind});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        // Each of the two events, sent and posted, is told; then the program goes on.
        QCOMPARE(QString::fromLocal8Bit(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts),
                 (QStringList{shown, shown, QStringLiteral("went on")}));
    }
};

CANTORIX_TEST(TestUncaught)
#include "test_uncaught.moc"
