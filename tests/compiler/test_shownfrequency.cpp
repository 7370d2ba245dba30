#include "support/compilefixtures.h"

#include "compiler/compiledriver.h"
#include "score/pitch.h"
#include "score/pitchdisplay.h"
#include "score/symbolcodes.h"

#include "testmain.h"

#include <QTest>

using namespace Fixtures;

// The pitch display and the compiler agree: over every note of a page, the frequency shown is that of
// the note byte compiled for it.
class TestShownFrequency : public QObject {
    Q_OBJECT
private slots:
    void displayMatchesCompiledNotes() {
        // Every note value and family on the rows of both pairs, with key sharps and flats on some
        // letters of each staff.
        PageGrid grid = page();
        for (int row = 3; row <= 98; ++row) {
            const QChar letter = grid.noteLetter(row);
            if (letter == u'F' || letter == u'C') grid.set(row, 1, 28);
            if (letter == u'B' || letter == u'A' || letter == u'E') grid.set(row, 1, 29);
        }
        const int families[] = {0, 32, 64, 79};
        int n = 0;
        for (int row = 3; row <= 98; ++row)
            for (int column = 2 + row % 3; column <= 37; column += 5, ++n)
                grid.set(row, column, 1 + n % 14 + families[(n / 14) % 4]);
        Session s(QStringLiteral("F01.TXT"));
        CantorixModule& m = s.module;
        m.PageGrid = grid;
        CalcFreq(m);
        const auto theme = CompileDriver::compilePages(
            {{QStringLiteral("F01.TXT"), QString::fromLatin1(PageFile::format(grid, kClefs))}}, reportingTo(m));
        QVERIFY(theme.compiled);

        int checked = 0;
        for (const CompiledRecord& record : theme.records) {
            for (int i = 0; i < 2; ++i) {
                const SourcePosition& at = record.at[i];
                if (!at.known() || !SymbolCodes::isNote(grid.code(at.row, at.column))) continue;
                const std::optional<QString> shown = PitchDisplay::ShowNoteFreq(m, at.row, at.column);
                QVERIFY(shown.has_value());
                const double hertz = shown->chopped(2).toDouble();
                const double sounding = Pitch::fromNoteByte(record.bytes[i]).frequency();
                QVERIFY2(std::fabs(hertz / sounding - 1) < 1e-5,
                         qPrintable(QStringLiteral("row %1 column %2: %3 for %4")
                                        .arg(at.row)
                                        .arg(at.column)
                                        .arg(*shown)
                                        .arg(sounding)));
                ++checked;
            }
        }
        QCOMPARE(checked, n);
    }
};

CANTORIX_TEST(TestShownFrequency)
#include "test_shownfrequency.moc"
