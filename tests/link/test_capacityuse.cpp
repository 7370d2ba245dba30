/*
 * Checks how a byte count is judged against the capacity of the EEPROM chip it is meant for. The
 * table tests set the byte count, and in the level test the chip too, on a fresh CapacityUse, then
 * compare the level, the wording and the overflow worked out from them. The remaining tests add up
 * repeat bytes and turn typed chip names into chips. No device or file is touched.
 */
#include "link/capacityuse.h"
#include "testmain.h"

#include <QTest>

// QTest carries table values in a QVariant, so both enums must be declared as metatypes before
// addColumn and QFETCH can use them.
Q_DECLARE_METATYPE(CapacityUse::Level)
Q_DECLARE_METATYPE(EepromChip)

// How full the unit's chip is: the meter's colours and the question before a send.
class TestCapacityUse : public QObject {
    Q_OBJECT
private slots:
    void level_data() {
        QTest::addColumn<int>("used");
        QTest::addColumn<EepromChip>("chip");
        QTest::addColumn<CapacityUse::Level>("level");
        QTest::addColumn<QString>("text");
        using L = CapacityUse::Level;
        const EepromChip small = EepromChip::C24LC64;
        const EepromChip large = EepromChip::C24LC256;
        QTest::newRow("empty") << 0 << small << L::Green << "0 of 8192 bytes (0 %)";
        // Nine tenths of 8192 is 7372.8, so 7372 is the last green count and 7373 the first amber
        // one. The percentage is cut, not rounded: 7372 is 89.99 % and shows as 89.
        QTest::newRow("90 % of 8K") << 7372 << small << L::Green << "7372 of 8192 bytes (89 %)";
        QTest::newRow("just over 90 %") << 7373 << small << L::Amber << "7373 of 8192 bytes (90 %)";
        QTest::newRow("a byte short of full") << 8191 << small << L::Amber << "8191 of 8192 bytes (99 %)";
        QTest::newRow("full") << 8192 << small << L::Amber << "8192 of 8192 bytes (100 %)";
        // The percentage still reads 100 here, since 8193 of 8192 is 100.01 %. Only the level
        // tells an overfull chip from a full one.
        QTest::newRow("a byte over") << 8193 << small << L::Red << "8193 of 8192 bytes (100 %)";
        QTest::newRow("8K theme, 32K chip") << 8193 << large << L::Green << "8193 of 32768 bytes (25 %)";
        QTest::newRow("32K full") << 32768 << large << L::Amber << "32768 of 32768 bytes (100 %)";
        QTest::newRow("32K a byte over") << 32769 << large << L::Red << "32769 of 32768 bytes (100 %)";
    }
    void level() {
        QFETCH(int, used);
        QFETCH(EepromChip, chip);
        QFETCH(CapacityUse::Level, level);
        QFETCH(QString, text);
        CapacityUse use;
        use.used = used;
        use.chip = chip;
        QCOMPARE(use.level(), level);
        QCOMPARE(use.usageText(), text);
        // The overflow never goes below zero: 7372 bytes on the small chip give 0, not -820, and
        // 8193 give 1.
        QCOMPARE(use.overflow(), qMax(0, used - Eeprom::capacity(chip)));
    }

    void question_data() {
        QTest::addColumn<int>("used");
        QTest::addColumn<QString>("text");
        // One byte over takes the singular "byte"; the next row, 9000 - 8192 = 808, takes the
        // plural.
        QTest::newRow("one byte over")
            << 8193
            << "WALTZ.CNC holds 8193 bytes, but the 24LC64 (8K) in the unit holds 8192 "
               "bytes: 1 byte will not fit in it.\r\nSend it anyway?";
        QTest::newRow("many over")
            << 9000
            << "WALTZ.CNC holds 9000 bytes, but the 24LC64 (8K) in the unit holds 8192 "
               "bytes: 808 bytes will not fit in it.\r\nSend it anyway?";
    }
    void question() {
        QFETCH(int, used);
        QFETCH(QString, text);
        // The chip is left unset, so the expected text also pins the default to the 24LC64.
        CapacityUse use;
        use.used = used;
        QCOMPARE(use.questionText(QStringLiteral("WALTZ.CNC")), text);
    }

    void repeatsAddedUp() {
        CapacityUse use;
        // The last figure of each share is the one summed: 90 + 0 + 30 = 120.
        use.shares = {{QStringLiteral("WALTZ01.TXT"), 300, 90},
                      {QStringLiteral("WALTZ02.TXT"), 120, 0},
                      {QStringLiteral("WALTZ03.TXT"), 60, 30}};
        QCOMPARE(use.repeatBytes(), 120);
    }

    void chipNames_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("capacity");
        QTest::newRow("8K") << "8K" << 8192;
        QTest::newRow("32k") << "32k" << 32768;
        QTest::newRow("24LC64") << "24LC64" << 8192;
        QTest::newRow("24lc256") << "24lc256" << 32768;
        QTest::newRow("16K") << "16K" << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void chipNames() {
        QFETCH(QString, text);
        QFETCH(int, capacity);
        const auto chip = Eeprom::fromText(text);
        // A name that fits no chip gives an empty optional, which must be tested before it is
        // dereferenced. Zero can stand for it because no real chip has that capacity.
        QCOMPARE(chip ? Eeprom::capacity(*chip) : 0, capacity);
    }
};

CANTORIX_TEST(TestCapacityUse)
#include "test_capacityuse.moc"
