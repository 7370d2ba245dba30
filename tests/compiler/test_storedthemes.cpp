#include "support/compilefixtures.h"
#include "compiler/compiledriver.h"
#include "compiler/decoder.h"
#include "testmain.h"

#include <QDirIterator>
#include <QTest>

// Every theme kept with the tests and the sample theme, compiled and decoded again: StoreTMP.TXT, the
// .CNC file and every decoded page must equal the copies stored in tests/data/compiled, byte for byte.
// The themes hold what the compiler and decoder meet in use: dense chords with every accidental, key
// signs and repeated sections over three pages, a tuning theme, a page edited by hand (small letters,
// fields that are no plain numbers, a missing blank line), and a page of full columns.
class TestStoredThemes : public QObject {
    Q_OBJECT
private slots:
    void compileAndDecode_data() {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QStringList>("pages");
        const QString themes = QStringLiteral(CANTORIX_TEST_DATA "/themes/");
        QTest::newRow("dense") << "DENSE"
                               << QStringList{themes + "DENSE01.TXT", themes + "DENSE02.TXT", themes + "DENSE03.TXT"};
        QTest::newRow("tuning") << "TUNING" << QStringList{themes + "TUNING01.TXT", themes + "TUNING02.TXT"};
        QTest::newRow("hand-edited") << "HAND" << QStringList{themes + "HAND01.TXT"};
        QTest::newRow("full columns") << "FULL" << QStringList{themes + "FULL01.TXT"};
        QTest::newRow("sample") << "SAMPLE" << QStringList{QStringLiteral(CANTORIX_SOURCE_DIR "/examples/SAMPLE01.TXT")};
        QTest::newRow("every symbol") << "ALLSYM" << QStringList{QStringLiteral(CANTORIX_TEST_DATA "/ALLSYM01.TXT")};
    }

    void compileAndDecode() {
        QFETCH(QString, theme);
        QFETCH(QStringList, pages);
        Fixtures::WorkFolder work;
        for (const QString& page : pages)
            QVERIFY(QFile::copy(page, work.theme(FileAccess::nameOf(page))));
        const QString stored = QStringLiteral(CANTORIX_TEST_DATA "/compiled/");

        Fixtures::Session s(work.theme(theme + QStringLiteral("01.TXT")));
        const auto quantity = CompileDriver::GetFileQty(s.module);
        QVERIFY(quantity);
        QCOMPARE(quantity->count, pages.size());
        const auto result = CompileDriver::CompileTheme(s.module, quantity->fromText, quantity->toText);
        QVERIFY(result.compiled);
        QCOMPARE(work.read(QStringLiteral("StoreTMP.TXT")), FileAccess::readBytes(stored + theme + ".StoreTMP.TXT"));
        QCOMPARE(work.read("theme/" + theme + ".CNC"), FileAccess::readBytes(stored + theme + ".CNC"));

        DecodeHooks hooks;
        const auto decoded = Decoder::Decode(s.module, hooks);
        QVERIFY(decoded.finished);
        QStringList expected;
        QDirIterator it(stored, {"Decode" + theme + "??.TXT"}, QDir::Files);
        while (it.hasNext())
            expected.append(FileAccess::nameOf(it.next()));
        expected.sort();
        QCOMPARE(decoded.pages, expected);
        for (const QString& name : expected)
            QVERIFY2(work.read("theme/" + name) == FileAccess::readBytes(stored + name), qPrintable(name));
        QVERIFY(s.failures.shown.isEmpty());
    }
};

CANTORIX_TEST(TestStoredThemes)
#include "test_storedthemes.moc"
