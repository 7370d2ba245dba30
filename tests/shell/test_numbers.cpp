/*
 * Checks the conversions between text and numbers: a forgiving reader that takes the number at the
 * start of a text and gives 0 when it finds none, rounding that sends halves to the even
 * neighbour, and several ways of printing a number that differ in their blanks.
 */
#include "shell/numbers.h"

#include "testmain.h"

#include <QTest>

class TestNumbers : public QObject {
    Q_OBJECT
private slots:
    void leadingNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << "9600\tBaudrate" << 9600.0;
        QTest::newRow("blanks") << "  4800" << 4800.0;
        // Blanks are skipped even between digits, so this reads as 48 and not as 4.
        QTest::newRow("blank inside") << "4 8" << 48.0;
        QTest::newRow("sign") << "-1" << -1.0;
        QTest::newRow("plus") << "+1" << 1.0;
        QTest::newRow("fraction") << "2.5x" << 2.5;
        QTest::newRow("exponent") << "1e3" << 1000.0;
        QTest::newRow("bare exponent") << "1e" << 1.0;
        QTest::newRow("none") << "Baudrate" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        // C8 in hexadecimal is 12 * 16 + 8 = 200, and octal 17 below is 8 + 7 = 15.
        QTest::newRow("hex") << "&HC8" << 200.0;
        QTest::newRow("octal") << "&O17" << 15.0;
        QTest::newRow("field") << "5 " << 5.0;
        QTest::newRow("hash field") << "# " << 0.0;
        // Three hundred F digits come to about 10 to the power 361, while a double ends near 1.8
        // times 10 to the power 308. The result has to be 0, not infinity.
        QTest::newRow("hex too large to hold") << "&H" + QString(300, u'F') << 0.0;
        QTest::newRow("exponent too large to hold") << "1e999" << 0.0;
    }
    void leadingNumber() {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(Numbers::leadingNumber(text), value);
    }
    void roundHalfEven_data() {
        QTest::addColumn<double>("in");
        QTest::addColumn<double>("out");
        QTest::newRow("0.5") << 0.5 << 0.0;
        QTest::newRow("1.5") << 1.5 << 2.0;
        QTest::newRow("2.5") << 2.5 << 2.0;
        QTest::newRow("3.5") << 3.5 << 4.0;
        QTest::newRow("2.6") << 2.6 << 3.0;
    }
    void roundHalfEven() {
        QFETCH(double, in);
        QFETCH(double, out);
        QCOMPARE(Numbers::roundHalfEven(in), out);
    }
    void printed() {
        QCOMPARE(Numbers::printedNumber(16), QStringLiteral(" 16 "));
        // A number that is not negative gets a blank where the minus sign would stand.
        // printedNumber() adds a blank after it as well.
        QCOMPARE(Numbers::convertedNumber(8526), QStringLiteral(" 8526"));
        QCOMPARE(Numbers::convertedNumber(-3), QStringLiteral("-3"));
        QCOMPARE(Numbers::plainNumber(0.29), QStringLiteral("0.29"));
        QCOMPARE(Numbers::plainNumber(9600), QStringLiteral("9600"));
        QCOMPARE(Numbers::twoDigit(1), QStringLiteral("01"));
        // Only the last two digits are kept, so 100 gives "00".
        QCOMPARE(Numbers::twoDigit(100), QStringLiteral("00"));
    }
};

CANTORIX_TEST(TestNumbers)
#include "test_numbers.moc"
