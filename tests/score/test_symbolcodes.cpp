/*
 * Pins down how symbol codes are numbered and which texts go with them. A note's code joins a base
 * value from 1 to 14 with an accidental: flats lie 32 higher, sharps 64 and naturals 79, so 5, 37,
 * 69 and 84 are the same crotchet plain, flat, sharp and natural. A table fixes the texts of
 * chosen codes. Loops over 0 to 127 then check which codes are symbols, and that a code split into
 * family and base can be joined again to the same code.
 */
#include "score/symbolcodes.h"

#include "testmain.h"

#include <QTest>

using namespace SymbolCodes;

class TestSymbolCodes : public QObject {
    Q_OBJECT
private slots:
    // The three texts follow different rules, so each has its own column. The glyph leaves out the
    // dot of a dotted value, while the hover caption shows it: code 11 is "q" in one and "q." in
    // the other.
    void texts_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("glyph");
        QTest::addColumn<QString>("hover");
        QTest::addColumn<QString>("tip");
        QTest::newRow("demisemiquaver") << 1 << "r"
                                        << "r"
                                        << "DemiSemiQuaver select for use";
        // Texts are compared character by character, so the two spaces after the name in this tip
        // and in the crotchet's are part of what is expected.
        QTest::newRow("quaver") << 3 << "e"
                                << "e"
                                << "Quaver  select for use";
        QTest::newRow("minim") << 4 << "h"
                               << "h"
                               << "Minim select for use";
        QTest::newRow("crotchet") << 5 << "q"
                                  << "q"
                                  << "Crotchet  select for use";
        QTest::newRow("breve") << 7 << "W"
                               << "W"
                               << "Breve select for use";
        QTest::newRow("dotted crotchet") << 11 << "q"
                                         << "q."
                                         << "Dotted Crotchet select for use";
        QTest::newRow("dotted minim") << 12 << "h"
                                      << "h."
                                      << "Dotted Minim select for use";
        QTest::newRow("dotted semibreve") << 13 << "w"
                                          << "w."
                                          << "Dotted SemiBreve select for use";
        // Codes 20 to 23 have no glyph text but do have a hover caption, so an empty glyph doesn't
        // mean that a code is unused.
        QTest::newRow("G clef") << 20 << ""
                                << "&"
                                << "Treble G Clef";
        QTest::newRow("F clef") << 21 << ""
                                << "?"
                                << "Base F Clef";
        QTest::newRow("deletion") << 22 << ""
                                  << "D E L "
                                  << "";
        QTest::newRow("bar line") << 23 << ""
                                  << "l"
                                  << "Vertical Bar Line";
        // Code 24 counts as a symbol although all three of its texts are empty; symbolsAndCaptions
        // makes the same exception.
        QTest::newRow("ledger block") << 24 << ""
                                      << ""
                                      << "";
        QTest::newRow("start repeat") << 25 << "]"
                                      << "]"
                                      << "Indicates start of repeated section";
        QTest::newRow("end repeat") << 26 << "}"
                                    << "}"
                                    << "Indicates end of repeated section";
        QTest::newRow("rest") << 27 << "g"
                              << "g"
                              << "Rest symbol";
        QTest::newRow("key sharp") << 28 << "#"
                                   << "#"
                                   << "General stave sharp symbol select";
        QTest::newRow("key flat") << 29 << "b"
                                  << "b"
                                  << "General stave flat symbol select";
        // A flat stands in front of the value in the glyph but behind it in the caption: "br"
        // against "rb".
        QTest::newRow("flat demisemiquaver") << 33 << "br"
                                             << "rb"
                                             << "Flat Symbol";
        QTest::newRow("flat minim") << 36 << "bh"
                                    << "hb"
                                    << "Flat Symbol";
        QTest::newRow("flat crotchet") << 37 << "bq"
                                       << "qb"
                                       << "Flat Symbol";
        // 40 is 32 + 8, the dotted form of base 1. In the caption the dot comes before the flat
        // sign, giving "r.b".
        QTest::newRow("flat dotted demisemiquaver") << 40 << "br"
                                                    << "r.b"
                                                    << "Flat Symbol";
        QTest::newRow("flat dotted breve") << 46 << "bW"
                                           << "W.b"
                                           << "Flat Symbol";
        // Unlike a flat, a sharp stands in front in both texts; so does a natural.
        QTest::newRow("sharp crotchet") << 69 << "#q"
                                        << "#q"
                                        << "Sharp Symbol";
        QTest::newRow("sharp dotted minim") << 76 << "#h"
                                            << "#h."
                                            << "Sharp Symbol";
        QTest::newRow("natural demisemiquaver")
            << 80 << "nr"
            << "nr"
            << "Natural symbol, replacing general stave symbol for this note only";
        QTest::newRow("natural dotted crotchet")
            << 90 << "nq"
            << "nq."
            << "Natural symbol, replacing general stave symbol for this note only";
        QTest::newRow("natural dotted breve")
            << 93 << "nW"
            << "nW."
            << "Natural symbol, replacing general stave symbol for this note only";
        // 15, 47 and 79 each come right after the last code of a family (14, 46 and 78), where a
        // range one too long would show.
        QTest::newRow("no symbol 15") << 15 << ""
                                      << ""
                                      << "";
        QTest::newRow("no symbol 47") << 47 << ""
                                      << ""
                                      << "";
        QTest::newRow("no symbol 79") << 79 << ""
                                      << ""
                                      << "";
        // 94 is not a symbol and has neither glyph nor tip, yet it does have a caption.
        QTest::newRow("label 94") << 94 << ""
                                  << "nW"
                                  << "";
    }
    void texts() {
        QFETCH(int, code);
        QFETCH(QString, glyph);
        QFETCH(QString, hover);
        QFETCH(QString, tip);
        QCOMPARE(glyphText(code), glyph);
        QCOMPARE(hoverText(code), hover);
        QCOMPARE(toolTip(code), tip);
    }

    // Which values are symbols, and which have a hover caption at all.
    void symbolsAndCaptions() {
        for (int code = 0; code < 128; ++code) {
            // The gaps matter as much as the ranges: 0, 15 to 19, 30 to 32, 47 to 64, 79 and
            // everything from 94 up must be refused.
            const bool symbol = (code >= 1 && code <= 14) || (code >= 20 && code <= 29) ||
                                (code >= 33 && code <= 46) || (code >= 65 && code <= 78) ||
                                (code >= 80 && code <= 93);
            QVERIFY2(isSymbol(code) == symbol, qPrintable(QString::number(code)));
            // Having a caption and being a symbol differ for three codes: 24 is a symbol without
            // one, and 94 and 95 have one without being symbols.
            const bool caption = symbol ? code != 24 : (code == 94 || code == 95);
            QVERIFY2(hasHoverText(code) == caption, qPrintable(QString::number(code)));
        }
        // For 95 hasHoverText is true although the text itself is empty, so a caller can't use one
        // to stand for the other.
        QVERIFY(hoverText(95).isEmpty());
    }

    // The family shows in the bits for 33..78, and the base is the code masked with 31 there.
    void arithmetic() {
        for (int code = 0; code < 128; ++code) {
            const Family f = family(code);
            // Naturals are kept out because the mask fails for them: 80 & 31 is 16, but the base
            // is 1. Codes without a family are kept out too, as 47 would give 15, which is no base
            // value.
            if (code >= 33 && code <= 78 && f != Family::None) {
                QCOMPARE(baseCode(code), code & 31);
                // 69 is 64 + 5 and has the sharp bit; 37 is 32 + 5 and has the flat bit alone.
                QCOMPARE(f == Family::Sharp, (code & 64) != 0);
                QCOMPARE(f == Family::Flat, (code & 32) != 0 && (code & 64) == 0);
            }
            // A code without a family is its own base and never counts as dotted, so baseCode can
            // be called on codes that are not notes.
            if (f == Family::None) {
                QCOMPARE(baseCode(code), code);
                QVERIFY(!isDotted(code));
                continue;
            }
            // Traced for 76: the family is Sharp, the base is 12, withFamily gives 76 back, and 12
            // is in the dotted half, 8 to 14.
            const int base = baseCode(code);
            QVERIFY(base >= 1 && base <= 14);
            QCOMPARE(withFamily(base, f), code);
            QCOMPARE(isDotted(code), base >= 8);
            // Drawn glyph: the accidental in front of the base value's glyph.
            QVERIFY(glyphText(code).endsWith(glyphText(base)));
        }
        QCOMPARE(family(80), Family::Natural);
        // 86 - 79 = 7, where the mask would have given 22.
        QCOMPARE(baseCode(86), 7);
        QCOMPARE(family(79), Family::None);
    }

    // The step from plain to dotted is not constant: 1, 3, 6 and 7 go up by 7, but 4 goes to 12
    // and 5 to 11. An added offset would therefore swap the dotted minim and the dotted crotchet.
    void dottedForms_data() {
        QTest::addColumn<int>("plain");
        QTest::addColumn<int>("dotted");
        QTest::newRow("demisemiquaver") << 1 << 8;
        QTest::newRow("quaver") << 3 << 10;
        QTest::newRow("minim") << 4 << 12;
        QTest::newRow("crotchet") << 5 << 11;
        QTest::newRow("semibreve") << 6 << 13;
        QTest::newRow("breve") << 7 << 14;
    }
    void dottedForms() {
        QFETCH(int, plain);
        QFETCH(int, dotted);
        QCOMPARE(dottedOf(plain), dotted);
        // The mapping must also lead back, so that taking the dot away restores the value it was
        // added to.
        QCOMPARE(plainOf(dotted), plain);
        QCOMPARE(glyphText(dotted), glyphText(plain));
        QCOMPARE(hoverText(dotted), hoverText(plain) + u'.');
    }
};

CANTORIX_TEST(TestSymbolCodes)
#include "test_symbolcodes.moc"
