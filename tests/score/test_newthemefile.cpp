/*
 * Checks how a typed name becomes a theme's file name with a page number and .txt, and how that
 * name is joined to a folder. Both tests are table-driven: Qt Test runs each function once for
 * every row of the function with the same name plus _data. The path test starts from a finished
 * file name, so the two steps are checked apart.
 */
#include "score/newthemefile.h"

#include "testmain.h"

#include <QDir>
#include <QTest>

class TestNewThemeFile : public QObject {
    Q_OBJECT
private slots:
    void madeFileName_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("made");
        QTest::newRow("no digits") << "Minuet"
                                   << "Minuet01.txt";
        QTest::newRow("upper extension") << "Minuet.TXT"
                                         << "Minuet01.txt";
        QTest::newRow("page 01") << "Minuet01"
                                 << "Minuet01.txt";
        QTest::newRow("lower extension kept page") << "Minuet07.txt"
                                                   << "Minuet07.txt";
        // 00 does not count as a page, so 01 is added after it.
        QTest::newRow("page 00") << "Minuet00"
                                 << "Minuet0001.txt";
        // One digit after a letter is no page number: 5 stays in the name and 01 follows.
        QTest::newRow("one digit") << "Minuet5"
                                   << "Minuet501.txt";
        QTest::newRow("mixed-case extension") << "Waltz12.tXt"
                                              << "Waltz12.txt";
        QTest::newRow("other extension kept") << "Waltz.dat"
                                              << "Waltz.dat01.txt";
        // A blank and a digit do pass as the two-character page, so nothing is added.
        QTest::newRow("blank before digit") << "Tune 7"
                                            << "Tune 7.txt";
        QTest::newRow("negative page") << "Tune-1"
                                       << "Tune-101.txt";
        QTest::newRow("one character") << "7"
                                       << "7.txt";
    }
    void madeFileName() {
        QFETCH(QString, typed);
        QFETCH(QString, made);
        QCOMPARE(NewThemeFile::madeFileName(typed), made);
    }

    void newFilePath_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("path");
        QTest::newRow("folder") << QDir::toNativeSeparators("/music/themes")
                                << QDir::toNativeSeparators("/music/themes/Minuet01.txt");
        // The root already ends in a separator, so no second one may be added. toNativeSeparators
        // keeps the expected paths right on Windows too.
        QTest::newRow("root, one separator")
            << QDir::toNativeSeparators("/") << QDir::toNativeSeparators("/Minuet01.txt");
    }
    void newFilePath() {
        QFETCH(QString, folder);
        QFETCH(QString, path);
        QCOMPARE(NewThemeFile::newFilePath(folder, QStringLiteral("Minuet01.txt")), path);
    }
};

CANTORIX_TEST(TestNewThemeFile)
#include "test_newthemefile.moc"
