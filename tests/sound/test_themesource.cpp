#include "support/compilefixtures.h"
#include "testmain.h"

#include "sound/themesource.h"

#include <QFile>
#include <QTest>

using namespace Fixtures;

namespace {

void setTime(const QString& path, const QDateTime& when) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
}

} // namespace

// What the file chooser plays for a page: the .CNC file when it is newer than every page of the theme,
// else the pages compiled in memory.
class TestThemeSource : public QObject {
    Q_OBJECT
private slots:
    void compiledFileOnlyWhenNewerThanEveryPage_data() {
        QTest::addColumn<int>("cncAge"); // seconds before now
        QTest::addColumn<int>("page2Age");
        QTest::addColumn<bool>("fromCnc");
        QTest::newRow("the .CNC newest") << 10 << 100 << true;
        QTest::newRow("a page edited since") << 100 << 10 << false;
        QTest::newRow("no .CNC") << -1 << 10 << false;
    }
    void compiledFileOnlyWhenNewerThanEveryPage() {
        QFETCH(int, cncAge);
        QFETCH(int, page2Age);
        QFETCH(bool, fromCnc);
        WorkFolder work;
        work.writePage(QStringLiteral("TUNE01.TXT"), page({{13, 2, 5}}));
        work.writePage(QStringLiteral("TUNE02.TXT"), page({{11, 2, 4}}));
        const QDateTime now = QDateTime::currentDateTime();
        setTime(work.theme(QStringLiteral("TUNE01.TXT")), now.addSecs(-200));
        setTime(work.theme(QStringLiteral("TUNE02.TXT")), now.addSecs(-page2Age));
        // The compiled file holds something else than the pages, so the two are told apart.
        if (cncAge >= 0) {
            FileAccess::writeLines(work.theme(QStringLiteral("TUNE.CNC")), {"H'31', H'00', H'60'", "#3"});
            setTime(work.theme(QStringLiteral("TUNE.CNC")), now.addSecs(-cncAge));
        }
        Session s(work.theme(QStringLiteral("TUNE01.TXT")));
        const auto records = ThemeSource::forPage(work.theme(QStringLiteral("TUNE01.TXT")), reportingTo(s.module));
        QVERIFY(records);
        QVERIFY(s.failures.shown.isEmpty());
        if (fromCnc) {
            QCOMPARE(records->size(), 1);
            QCOMPARE(records->at(0).bytes[0], std::uint8_t(0x31));
            QVERIFY(!records->at(0).at[0].known());
        } else {
            QCOMPARE(records->size(), 2);
            QCOMPARE(records->at(0).bytes[0], std::uint8_t(0x44));
            QCOMPARE(records->at(1).at[0].page, 2);
        }
        QVERIFY(!QFile::exists(work.path() + QStringLiteral("/StoreTMP.TXT")));
    }
};

CANTORIX_TEST(TestThemeSource)
#include "test_themesource.moc"
