// The simulator tells its options when asked, and still refuses one it does not know.
#include "testmain.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

class TestPlayerSimHelp : public QObject {
    Q_OBJECT
    static QProcess* run(const QStringList& args) {
        auto* p = new QProcess;
        p->start(QStringLiteral(CANTORIX_BIN_DIR "/player-sim"), args);
        p->waitForFinished(10000);
        return p;
    }

private slots:
    // Every option and fault of the usage line has a line of its own saying what it does.
    void helpTellsEveryOption() {
        std::unique_ptr<QProcess> p(run({QStringLiteral("--help")}));
        QCOMPARE(p->exitStatus(), QProcess::NormalExit);
        QCOMPARE(p->exitCode(), 0);
        const QString out = QString::fromUtf8(p->readAllStandardOutput());
        const QString usage = out.section(QStringLiteral("\n\n"), 0, 0);
        QStringList words;
        for (const auto& m : QRegularExpression(QStringLiteral("--[a-z]+")).globalMatch(usage)) words << m.captured();
        for (const auto& m : QRegularExpression(QStringLiteral("(?<=[|\\[ ])([a-z]+)(?==|\\||\\])")).globalMatch(usage))
            words << m.captured();
        QVERIFY(words.size() >= 11);
        for (const QString& w : std::as_const(words))
            QVERIFY2(QRegularExpression(QStringLiteral("\\n +") + QRegularExpression::escape(w) + QStringLiteral("\\b[^\\n]* [a-z]"))
                         .match(out)
                         .hasMatch(),
                     qPrintable(w));
    }
    void unknownOptionIsRefused() {
        std::unique_ptr<QProcess> p(run({QStringLiteral("--bogus")}));
        QCOMPARE(p->exitCode(), 2);
        QVERIFY(p->readAllStandardError().contains("unknown option --bogus"));
    }
};

CANTORIX_TEST(TestPlayerSimHelp)
#include "test_playersimhelp.moc"
