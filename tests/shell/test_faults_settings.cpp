#include "score/cantorixmodule.h"
#include "shell/dialogs.h"
#include "support/scripteddialogs.h"
#include "shell/fileaccess.h"
#include "shell/numbers.h"
#include "shell/settings.h"
#include "shell/startup.h"

#include "testmain.h"
#include "support/workingfolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Settings files found by fuzzing start-up: a later run reads them, goes on, and rewrites the file
// with values that read back as the same, so the settings do not drift from start to start.
class TestFaultsSettings : public QObject {
    Q_OBJECT

    std::unique_ptr<TemporaryWorkingFolder> m_dir;

private slots:
    void init() {
        m_dir = std::make_unique<TemporaryWorkingFolder>();
        QVERIFY(m_dir->isValid());
    }
    void cleanup() { m_dir.reset(); }

    void settingsReadBackUnchanged_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<double>("baud");
        QTest::addColumn<int>("port");
        // Three hundred hexadecimal digits are more than a number holds; written back as "inf"
        // they read as 0 at the next start.
        QTest::newRow("hex baud rate too large") << "SETTINGS-HEX-OVERFLOW.TXT" << 0.0 << 1;
    }
    void settingsReadBackUnchanged() {
        QFETCH(QString, fixture);
        QFETCH(double, baud);
        QFETCH(int, port);
        QVERIFY(QFile::copy(QStringLiteral(CANTORIX_TEST_DATA "/regress/") + fixture, Settings::FileName));
        FileAccess::writeLines(Startup::MarkerFileName,
                               {QStringLiteral("Cantorix first loaded 01-01-2026 00:00:00")});
        FileAccess::writeLines(Startup::HistoryFileName, {FileAccess::workingFolder()});

        for (int start = 1; start <= 2; ++start) {
            CantorixModule module;
            ScriptedDialogs dialogs;
            module.dialogs = &dialogs;
            StartupHooks hooks;
            hooks.startValues = [&] { module.setStartValues(); };
            QVERIFY(Startup::run(module, hooks));
            QVERIFY(dialogs.shown.isEmpty());
            QCOMPARE(module.BaudRate, baud);
            QCOMPARE(int(module.ComPort), port);
            QCOMPARE(FileAccess::readLines(Settings::FileName),
                     (QStringList{Numbers::plainNumber(baud) + "\tBaudrate",
                                  QString::number(port) + "\tComport val + 1"}));
        }
    }
};

CANTORIX_TEST(TestFaultsSettings)
#include "test_faults_settings.moc"
