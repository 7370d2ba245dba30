#include "score/pagefile.h"
#include "score/pagegrid.h"
#include "score/symbolcodes.h"
#include "shell/fileaccess.h"

#include "testmain.h"

#include <QFile>
#include <QTest>

namespace {

struct Cell {
    int row, column, code;
};

// The sample theme's first page: a short tune in G major on two treble-bass pairs, with a repeated
// first section.
const Cell kTune[] = {
    // Staff 0, treble
    {14, 2, 25},
    {16, 3, 5},
    {14, 4, 5},
    {12, 5, 5},
    {9, 6, 5},
    {4, 7, 23},
    {8, 8, 12},
    {10, 9, 5},
    {4, 10, 23},
    {11, 11, 3},
    {12, 12, 3},
    {13, 13, 69},
    {12, 14, 5},
    {14, 15, 4},
    {4, 16, 23},
    {10, 17, 84},
    {11, 18, 5},
    {14, 19, 27},
    {14, 20, 37},
    {16, 22, 6},
    {14, 23, 26},
    {5, 25, 5},
    {9, 26, 10},
    {15, 27, 2},
    {4, 28, 23},
    {9, 29, 4},
    {4, 31, 23},
    // Staff 1, bass
    {37, 2, 25},
    {42, 3, 4},
    {38, 5, 4},
    {38, 8, 12},
    {39, 11, 4},
    {41, 13, 5},
    {35, 15, 4},
    {36, 17, 5},
    {37, 19, 27},
    {40, 20, 37},
    {42, 22, 6},
    {37, 23, 26},
    {40, 25, 4},
    {44, 27, 5},
    {42, 29, 4},
    // Staff 2, treble
    {59, 2, 11},
    {60, 3, 3},
    {61, 4, 5},
    {62, 5, 5},
    {54, 6, 23},
    {63, 7, 5},
    {64, 8, 5},
    {65, 9, 5},
    {64, 10, 5},
    {54, 11, 23},
    {54, 12, 5},
    {63, 13, 5},
    {62, 14, 12},
    {54, 16, 23},
    {61, 17, 75},
    {60, 18, 2},
    {60, 19, 3},
    {64, 20, 6},
    {54, 23, 23},
    // Staff 3, bass
    {87, 2, 4},
    {90, 4, 4},
    {86, 7, 4},
    {80, 12, 5},
    {89, 13, 5},
    {83, 14, 12},
    {89, 17, 84},
    {85, 18, 27},
    {90, 20, 6},
};

PageGrid sampleGrid() {
    PageGrid g;
    g.writeRowLabels();
    // Key signature: one sharp, on every F row of each staff's block.
    for (int r = 0; r < PageGrid::PageRows; ++r)
        if (g.noteLetter(r) == u'F') g.set(r, 1, SymbolCodes::KeySharp);
    for (const Cell& c : kTune)
        g.set(c.row, c.column, c.code);
    return g;
}

} // namespace

// The committed sample page is what the page writer makes of the tune above.
class TestSamplePage : public QObject {
    Q_OBJECT
private slots:
    void writtenByThePageWriter() {
        const QByteArray made = PageFile::format(sampleGrid(), {1, 2, 1, 2});
        const QString path = QStringLiteral(CANTORIX_SOURCE_DIR "/examples/SAMPLE01.TXT");
        const QByteArray committed = QFile::exists(path) ? FileAccess::readBytes(path) : QByteArray();
        if (committed != made) {
            // Leave the page where it can be looked at and copied into examples/.
            FileAccess::writeBytes(QStringLiteral(CANTORIX_BIN_DIR "/SAMPLE01.TXT"), made);
        }
        QCOMPARE(committed.size(), 8528);
        QVERIFY(committed == made);
    }
};

CANTORIX_TEST(TestSamplePage)
#include "test_samplepage.moc"
