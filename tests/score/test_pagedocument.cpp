// The page being edited: whether it has a file, loading and saving it, and its being modified
// following the history's clean state.
#include "score/pagedocument.h"

#include "score/cantorixmodule.h"
#include "score/gridedit.h"
#include "score/pageedits.h"
#include "score/pagefile.h"
#include "shell/failure.h"

#include "support/gridcells.h"
#include "testmain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace GridCells;

namespace {

const std::array<int, 4> kClefs = {1, 2, 1, 2};

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A module with the page at path selected.
void select(CantorixModule& module, const QString& path, const QString& name) {
    module.setStartValues();
    module.selectedPath() = path;
    module.selectedName() = name;
}

} // namespace

class TestPageDocument : public QObject {
    Q_OBJECT
private slots:
    void hasFileOnlyOnceAPageIsSelected() {
        CantorixModule module;
        PageDocument document(module);
        QVERIFY(!document.hasFile());
        module.setStartValues();
        QVERIFY(!document.hasFile());
        module.selectedPath() = QStringLiteral("/t/A01.TXT");
        QVERIFY(document.hasFile());
        QVERIFY(!PageDocument::hasFile(QString()));
        QVERIFY(!PageDocument::hasFile(QStringLiteral("No File Selected Yet")));
    }

    void filePathIsTheSelectedNameInThePathsFolder() {
        CantorixModule module;
        select(module, QStringLiteral("/t/themes/a01.txt"), QStringLiteral("A01.TXT"));
        PageDocument document(module);
        QCOMPARE(document.filePath(), QStringLiteral("/t/themes/A01.TXT"));
    }

    void loadsThePageAndStartsAHistory() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("A01.TXT"));
        const PageGrid page = pageOf({{16, 2, 5}, {40, 9, 6}});
        PageFile::write(path, page, kClefs);

        CantorixModule module;
        select(module, path, QStringLiteral("A01.TXT"));
        module.PageGrid.writeRowLabels();
        PageDocument document(module);
        document.edits().push(GridEdit::place(module.PageGrid, 5, 20, 3));
        QVERIFY(document.isModified());
        QVERIFY(module.ChangesUnsaved);

        int cellsWhenRead = -1;
        document.load([&] { cellsWhenRead = int(filledCells(document.grid()).size()); });
        QCOMPARE(cellsWhenRead, 1);
        QCOMPARE(filledCells(document.grid()), filledCells(page));
        QCOMPARE(module.WorkFilePath, path);
        QVERIFY(!document.isModified());
        QVERIFY(!module.ChangesUnsaved);
        QCOMPARE(document.edits().stack().count(), 0);
    }

    void aFailedLoadLeavesTheGridAndHistory() {
        QTemporaryDir dir;
        CantorixModule module;
        select(module, dir.filePath(QStringLiteral("GONE01.TXT")), QStringLiteral("GONE01.TXT"));
        module.PageGrid.writeRowLabels();
        PageDocument document(module);
        document.edits().push(GridEdit::place(module.PageGrid, 5, 20, 3));
        bool read = false;
        QVERIFY_THROWS_EXCEPTION(Failure, document.load([&] { read = true; }));
        QVERIFY(!read);
        QCOMPARE(filledCells(document.grid()), (Cells{{20, 3, 5}}));
        QVERIFY(document.isModified());
    }

    void savesTheGridAndClefs() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("A01.TXT"));
        CantorixModule module;
        select(module, path, QStringLiteral("A01.TXT"));
        module.PageGrid = pageOf({{16, 2, 5}});
        module.StaffClef = kClefs;
        PageDocument document(module);
        document.edits().push(GridEdit::place(module.PageGrid, 6, 40, 9));
        document.save();
        QCOMPARE(bytesOf(path), PageFile::format(pageOf({{16, 2, 5}, {40, 9, 6}}), kClefs));
        QCOMPARE(bytesOf(path).size(), PageFile::FileBytes);
    }

    void isModifiedFollowsTheCleanState() {
        CantorixModule module;
        select(module, QStringLiteral("/t/A01.TXT"), QStringLiteral("A01.TXT"));
        module.PageGrid.writeRowLabels();
        PageDocument document(module);
        QVERIFY(!document.isModified());
        document.edits().push(GridEdit::place(module.PageGrid, 5, 16, 2));
        QVERIFY(document.isModified());
        document.edits().pageSaved();
        QVERIFY(!document.isModified());
        QVERIFY(!module.ChangesUnsaved);
        document.edits().stack().undo();
        QVERIFY(document.isModified());
        QVERIFY(module.ChangesUnsaved);
        document.edits().stack().redo();
        QVERIFY(!document.isModified());
        QVERIFY(!module.ChangesUnsaved);
    }
};

CANTORIX_TEST(TestPageDocument)
#include "test_pagedocument.moc"
