#include "testmain.h"

#include "sound/audiooutput.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

bool mapped(const char* library) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

} // namespace

// The sound output is a module of its own, found beside the program and loaded at the first play.
class TestAudioModule : public QObject {
    Q_OBJECT

private slots:
    void moduleThatCannotBeUsed_data() {
        QTest::addColumn<QByteArray>("content"); // of the module's file; empty for no file
        QTest::addColumn<QString>("reason");
        QTest::newRow("no module") << QByteArray() << QStringLiteral("is missing from");
        QTest::newRow("not a library") << QByteArray("not a shared object\n")
                                       << QStringLiteral("cannot be loaded");
    }
    void moduleThatCannotBeUsed() {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        QTemporaryDir a, b;
        if (!content.isEmpty()) {
            QFile f(QDir(b.path()).filePath(QLatin1String(AudioModule::FileName)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        QString why;
        QVERIFY(!AudioModule::load({a.path(), b.path()}, &why));
        QVERIFY2(why.contains(reason), qPrintable(why));
        if (content.isEmpty()) QVERIFY2(why.contains(a.path()) && why.contains(b.path()), qPrintable(why));
    }

    // The first folder that holds the module is taken; the sound system comes with it.
    void moduleBesideTheProgram() {
        const QStringList folders = AudioModule::folders();
        QCOMPARE(folders.first(), QCoreApplication::applicationDirPath());
        QTemporaryDir empty;
        QString why;
        AudioSystem* system = AudioModule::load({empty.path(), folders.first()}, &why);
        QVERIFY2(system, qPrintable(why));
        QVERIFY(mapped("libQt6Multimedia"));
        QCOMPARE(AudioModule::system(&why), system);
    }
};

CANTORIX_TEST(TestAudioModule)
#include "test_audiomodule.moc"
