/*
 * Checks the staff editor's window from outside: its layout, its start-up drawing, reading and
 * writing a page, and mouse positions in twips. Each test builds its own Editor, which wires
 * scripted dialogs and a recording failure reporter into a module before making the window from
 * it. The module is the shared state: a test puts a path into its selection, calls LoadPage or
 * SavePage or clicks a button, then compares the module's grid and flags, the widgets and the
 * recorded drawing operations. Files are written only in temporary folders, so the page in the
 * test data stays as it is.
 */
#include "support/controls.h"
#include "windows/drawscreen.h"
#include "windows/exportmidibutton.h"
#include "windows/printbutton.h"

#include "picture/surface.h"
#include "score/cantorixmodule.h"
#include "score/pagefile.h"
#include "shell/dialogs.h"
#include "shell/failure.h"
#include "shell/fileaccess.h"
#include "support/recordingfailurereporter.h"
#include "support/scripteddialogs.h"

#include "testmain.h"

#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Members are destroyed in reverse order, so the window goes first, then the reporter, and the
// module and dialogs they work with outlive both. Keep this order when adding a member.
struct Editor {
    ScriptedDialogs dialogs;
    CantorixModule module;
    std::unique_ptr<RecordingFailureReporter> failures;
    std::unique_ptr<DrawScreen> screen;

    // The module holds plain pointers to the dialogs and the reporter, which stay owned here. Both
    // are set before the window is constructed from the module, and AdjustLines has run before a
    // test sees the window.
    Editor() {
        failures = std::make_unique<RecordingFailureReporter>(module);
        module.dialogs = &dialogs;
        module.failures = failures.get();
        screen = std::make_unique<DrawScreen>(module);
        screen->AdjustLines();
    }
    // Makes slot 2 the current selection and derives the name from the path, so the two agree. A
    // test that needs a name differing from its path has to fill the slot by hand, as
    // writesIntoTheThemeFolder does.
    void select(const QString& path) {
        module.SelIndex = 2;
        module.SelectedPath[2] = path;
        module.SelectedName[2] = FileAccess::nameOf(path);
    }
    // Keeps the order of drawing and skips operations that are not text. A clef drawn at x 0, y
    // 775 comes out as "&(0,775)", so one comparison covers sign, place and order.
    QStringList texts() const {
        QStringList out;
        for (const Surface::Op& op : screen->surface().ops())
            if (op.kind == Surface::Op::Kind::Text)
                out += QStringLiteral("%1(%2,%3)").arg(op.text).arg(op.from.x()).arg(op.from.y());
        return out;
    }
};

// Saving and loading without a file both show exactly this text, including the carriage return and
// line feed between its two lines.
const QString kNoFile = QStringLiteral("No File Selected Yet\r\nSelect one via DIR button");

} // namespace

class TestDrawScreen : public QObject {
    Q_OBJECT
private slots:
    void window() {
        Editor e;
        DrawScreen& w = *e.screen;
        QCOMPARE(w.windowTitle(), QStringLiteral("Draw Screen - PIC Cantorix 03DEC06"));
        // The layout's area below the menu bar; the window is taller by the bar.
        QCOMPARE(w.client()->size(), QSize(792, 573));
        // Without this a bar of height 0 would satisfy the two comparisons below, and they would
        // no longer prove that the client area starts under the bar.
        QVERIFY(w.menuBarHeight() > 0);
        QCOMPARE(w.client()->geometry(), QRect(0, w.menuBarHeight(), 792, 573));
        QCOMPARE(w.size(), QSize(792, 573 + w.menuBarHeight()));
        // The picture is a little larger than the space left for it: 16 + 777 is 793 against a
        // client width of 792, and 80 + 497 is 577 against a height of 573.
        QCOMPARE(control<Picture1>(w, "Picture1")->geometry(), QRect(16, 80, 777, 497));
        QCOMPARE(control<QPushButton>(w, "SaveIt")->geometry(), QRect(656, 0, 33, 33));
        QCOMPARE(control<QLabel>(w, "LoadedFile")->text(), QStringLiteral("No file selected yet"));
        QCOMPARE(control<QLabel>(w, "LoadedFile")->geometry(), QRect(592, 48, 201, 17));
        QCOMPARE(control<ClickLabel>(w, "DoGrid")->text(), QStringLiteral("          | | |"));
        QCOMPARE(control<ClickLabel>(w, "DoGrid")->toolTip(),
                 QStringLiteral("Turns vertical grid lines on and off"));
        QCOMPARE(control<QPushButton>(w, "SaveIt")->text(), QStringLiteral("Save It "));
        QCOMPARE(control<QPushButton>(w, "SaveIt")->toolTip(),
                 QStringLiteral("Saves to disk the current file page being worked on"));
        QCOMPARE(control<QPushButton>(w, "LoadIt")->text(), QStringLiteral("Load File "));
        QCOMPARE(control<QPushButton>(w, "PICinterface")->text(), QStringLiteral("PIC Link"));
        QCOMPARE(control<ShapeBox>(w, QStringLiteral("Shape1_%1").arg(1))->geometry(),
                 QRect(8, 336, 17, 217));
        QVERIFY(!control<QPushButton>(w, "SaveIt")->isVisible() &&
                !control<QPushButton>(w, "LoadIt")->isVisible() &&
                !control<QPushButton>(w, "PICinterface")->isVisible());
        QVERIFY(!control<QLabel>(w, "Label2")->isVisible() && !control<QLabel>(w, "Label7")->isVisible());
        // A Qt child counts as visible only while its window is shown too. This check therefore
        // gives the hidden checks above their meaning; in a window never shown they would all
        // pass.
        QVERIFY(control<QLabel>(w, "LoadedFile")->isVisible());
        QCOMPARE(control<Picture1>(w, "Picture1")->cursor().shape(), Qt::CrossCursor);
    }

    // The coloured buttons show their colour as drawn; the player bar's Stop is grey until playing.
    void buttonFacesAsDrawn() {
        Editor e;
        DrawScreen& w = *e.screen;
        w.show();
        // Renders the button as it would appear on screen and takes one pixel near the left edge
        // at half height, away from a centred caption.
        const auto faceOf = [](QWidget* control) {
            const QImage image = control->grab().toImage();
            return image.pixelColor(4, image.height() / 2);
        };
        // Hues are degrees on Qt's colour circle: 0 is red, 60 yellow, 120 green and 180 cyan.
        const struct {
            QWidget* button;
            int hue;
        } faces[] = {
            {control<QPushButton>(w, "DirRoute"), 120}, {control<QPushButton>(w, "ViewFile"), 180},
            {control<QPushButton>(w, "RefreshIt"), 60}, {control<QPushButton>(w, "ClearIt"), 0},
            {control<PrintButton>(w, "Print"), 180},    {control<ExportMidiButton>(w, "ExportMidi"), 180},
            {control<QPushButton>(w, "PlayPage"), 120}};
        for (const auto& f : faces) {
            const QColor c = faceOf(f.button);
            // Qt gives grey a hue of -1, which lies within 8 of ClearIt's 0, so the saturation
            // test is what keeps a grey button from passing as red. The distance does not wrap
            // round: a red of hue 355 would count as 355 away and fail.
            QVERIFY2(c.hsvSaturation() > 60 && std::abs(c.hsvHue() - f.hue) <= 8,
                     qPrintable(f.button->objectName() + QLatin1Char(' ') + c.name()));
        }
        QCOMPARE(faceOf(control<QPushButton>(w, "StopPlay")), QColor(0xe0, 0xe0, 0xe0));
        w.showPlaying(true);
        QCOMPARE(faceOf(control<QPushButton>(w, "StopPlay")), QColor(255, 255, 0));
    }

    void startUpLayout() {
        Editor e;
        const ::Picture1& p = *control<Picture1>(*e.screen, "Picture1");
        int black = 0, blue = 0;
        for (int i = 0; i <= 70; ++i) {
            if (!p.Line1[i].visible) continue;
            QVERIFY(i <= 49);
            QCOMPARE(p.Line1[i].p1, QPointF(0, 40 + 147 * i));
            QCOMPARE(p.Line1[i].p2, QPointF(11655, 40 + 147 * i));
            if (p.Line1[i].colour == QColor(Qt::black)) ++black;
            if (p.Line1[i].colour == QColor(0, 0, 255)) ++blue;
        }
        QCOMPARE(black, 20);
        QCOMPARE(blue, 5);
        // The blue lines stand twelve apart. The counts above could not tell which lines have the
        // colour, so the indexes are named here.
        for (int i : {1, 13, 25, 37, 49})
            QCOMPARE(p.Line1[i].colour, QColor(0, 0, 255));
        for (int i : {5, 9, 17, 21, 29, 33, 41, 45})
            QVERIFY(p.Line1[i].visible);
        for (int i : {0, 4, 10, 16, 22, 46})
            QVERIFY(!p.Line1[i].visible);
        // The vertical lines already have their places and colours while hidden. The first stands
        // at 704 and the last at 704 + 36 * 300 = 11504, the only blue one.
        for (int i = 1; i <= 37; ++i) {
            QVERIFY(!p.Line6[i].visible);
            QCOMPARE(p.Line6[i].p1, QPointF(704 + 300 * (i - 1), 207));
            QCOMPARE(p.Line6[i].p2, QPointF(704 + 300 * (i - 1), 7181));
            QCOMPARE(p.Line6[i].colour, i == 37 ? QColor(0, 0, 255) : QColor(0, 255, 0));
        }
        QCOMPARE(p.Line6[37].p1.x(), 11504.0);
        QVERIFY(p.Line2[0].visible && p.Line3[0].visible);
        QCOMPARE(p.Line2[0].p1, QPointF(480, 0));
        QCOMPARE(p.Line3[0].p2, QPointF(520, 7440));
        QCOMPARE(e.module.RowHeight, 73.5);
        QCOMPARE(e.module.StaffClef, (std::array<int, 4>{1, 2, 1, 2}));
        // Clefs are drawn by sign, not from top to bottom: both "&" first, then both "?". Sorted
        // by height they read 775, 2432, 4303, 5960, which is the 1, 2, 1, 2 of StaffClef. Equal
        // signs are 3528 twips apart, or 48 rows of 73.5.
        QCOMPARE(e.texts(), (QStringList{"&(0,775)", "&(0,4303)", "?(0,2432)", "?(0,5960)"}));
        QCOMPARE(e.module.PageGrid.label(26), QStringLiteral("B+1"));
    }

    // Two clicks give the grid back its visibility; after a load with the grid showing, the flag is 0
    // and the first click leaves it showing.
    void gridToggle() {
        Editor e;
        DrawScreen& w = *e.screen;
        QTest::mouseClick(control<ClickLabel>(w, "DoGrid"), Qt::LeftButton);
        QCOMPARE(e.module.GridShown, true);
        QVERIFY(control<Picture1>(w, "Picture1")->Line6[1].visible &&
                control<Picture1>(w, "Picture1")->Line6[37].visible);
        QTest::mouseClick(control<ClickLabel>(w, "DoGrid"), Qt::LeftButton);
        QVERIFY(!control<Picture1>(w, "Picture1")->Line6[20].visible);
        // The third click leaves the grid showing, which is the state the load below has to start
        // from.
        QTest::mouseClick(control<ClickLabel>(w, "DoGrid"), Qt::LeftButton);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("GRID01.TXT"));
        PageFile::write(path, e.module.PageGrid, e.module.StaffClef);
        e.select(path);
        w.LoadPage();
        QCOMPARE(e.module.GridShown, false);
        QVERIFY(control<Picture1>(w, "Picture1")->Line6[5].visible);
        QTest::mouseClick(control<ClickLabel>(w, "DoGrid"), Qt::LeftButton);
        QVERIFY(control<Picture1>(w, "Picture1")->Line6[5].visible);
        QTest::mouseClick(control<ClickLabel>(w, "DoGrid"), Qt::LeftButton);
        QVERIFY(!control<Picture1>(w, "Picture1")->Line6[5].visible);
    }

    void noFileSelected_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("empty") << QString();
        QTest::newRow("marker") << QStringLiteral("No File Selected Yet");
    }
    void noFileSelected() {
        QFETCH(QString, path);
        Editor e;
        e.select(path);
        // Set beforehand so that the refused save can be seen to leave it alone, while LoadPage
        // clears it further down even though it finds no file.
        e.module.ChangesUnsaved = true;
        e.screen->SavePage();
        QCOMPARE(e.dialogs.beeps, 1);
        QCOMPARE(e.dialogs.shown.size(), 1);
        QCOMPARE(e.dialogs.shown[0].text, kNoFile);
        QCOMPARE(e.dialogs.shown[0].icon, Dialogs::Icon::Information);
        QCOMPARE(e.dialogs.shown[0].buttons, Dialogs::Buttons::Ok);
        QCOMPARE(e.module.ChangesUnsaved, true);
        QVERIFY(!control<QLabel>(e.screen, "Label2")->isVisible());

        // The reader clears the picture, redraws the clefs and shows Save It before its test.
        e.screen->surface().line({0, 0}, {10, 10}, Qt::red);
        e.screen->LoadPage();
        // The box from SavePage is still in the list, so the one from LoadPage is the second.
        QCOMPARE(e.dialogs.shown.size(), 2);
        QCOMPARE(e.dialogs.shown[1].text, kNoFile);
        QVERIFY(control<QPushButton>(e.screen, "SaveIt")->isVisible());
        QVERIFY(!control<QPushButton>(e.screen, "PICinterface")->isVisible());
        QCOMPARE(e.module.ChangesUnsaved, false);
        QCOMPARE(e.texts().size(), 4);
        // Four of the eight operations are the clefs. The red line drawn above would make a ninth
        // if it survived the clearing.
        QCOMPARE(e.screen->surface().ops().size(), 8);
        QVERIFY(e.module.WorkFilePath.isEmpty());
    }

    // Load a page, save it again: the same bytes; labels, buttons and flags as the reader and writer
    // leave them.
    void loadAndSave() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ALLSYM01.TXT"));
        // Works on a copy, because the test later deletes and rewrites the page.
        QVERIFY(QFile::copy(QStringLiteral(CANTORIX_TEST_DATA "/ALLSYM01.TXT"), path));
        Editor e;
        // The symbol must survive the load, whereas the unsaved flag and the "Saved" label, both
        // switched on here by hand, must be reset by it.
        e.module.SelectedSymbol = 37;
        e.module.ChangesUnsaved = true;
        control<QLabel>(e.screen, "Label2")->show();
        e.select(path);
        e.screen->LoadPage();
        DrawScreen& w = *e.screen;
        QCOMPARE(e.module.WorkFilePath, path);
        QCOMPARE(control<QLabel>(w, "LoadedFile")->text(), QStringLiteral("ALLSYM01.TXT"));
        QVERIFY(control<QPushButton>(w, "PICinterface")->isVisible() &&
                control<QPushButton>(w, "SaveIt")->isVisible());
        QVERIFY(!control<QLabel>(w, "Label2")->isVisible());
        QCOMPARE(e.module.ChangesUnsaved, false);
        QCOMPARE(e.module.SelectedSymbol, 37.0);
        QCOMPARE(e.module.PageGrid.code(3, 2), 5);
        QVERIFY(e.texts().contains(QStringLiteral("q(650,-299.5)")));
        // The clefs are the first four texts, so a load draws them before the notes of the page.
        QCOMPARE(e.texts().mid(0, 4), (QStringList{"&(0,775)", "&(0,4303)", "?(0,2432)", "?(0,5960)"}));

        // With the file gone, the bytes compared below can only come from the click on Save It.
        QVERIFY(QFile::remove(path));
        e.module.ChangesUnsaved = true;
        QTest::mouseClick(control<QPushButton>(w, "SaveIt"), Qt::LeftButton);
        QCOMPARE(FileAccess::readBytes(path),
                 FileAccess::readBytes(QStringLiteral(CANTORIX_TEST_DATA "/ALLSYM01.TXT")));
        QVERIFY(control<QLabel>(w, "Label2")->isVisible());
        QCOMPARE(control<QLabel>(w, "Label2")->text(), QStringLiteral("Saved"));
        QVERIFY(!control<QLabel>(w, "Label7")->isVisible());
        QCOMPARE(e.module.ChangesUnsaved, false);
        QVERIFY(e.failures->numbers.isEmpty());
    }

    // The writer writes the selected name into the folder of the selected path.
    void writesIntoTheThemeFolder() {
        QTemporaryDir dir;
        Editor e;
        e.module.SelIndex = 0;
        // Path and name differ on purpose: the folder has to come from the path and the file name
        // from SelectedName, so WALTZ03.TXT appears and OTHER01.TXT does not.
        e.module.SelectedPath[0] = dir.filePath(QStringLiteral("OTHER01.TXT"));
        e.module.SelectedName[0] = QStringLiteral("WALTZ03.TXT");
        e.screen->SavePage();
        QCOMPARE(FileAccess::size(dir.filePath(QStringLiteral("WALTZ03.TXT"))), qint64(8528));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("OTHER01.TXT"))));
    }

    // A page that cannot be written goes to the message window and stays unsaved.
    void saveFailure() {
        QTemporaryDir dir;
        Editor e;
        // The folder MISSING does not exist, so the failure concerns the path and not merely an
        // absent file.
        e.select(dir.filePath(QStringLiteral("MISSING/PAGE01.TXT")));
        e.module.ChangesUnsaved = true;
        QTest::mouseClick(control<QPushButton>(e.screen, "SaveIt"), Qt::LeftButton);
        QCOMPARE(e.failures->numbers, (QList<int>{int(Failure::PathNotFound)}));
        QCOMPARE(e.module.ChangesUnsaved, true);
        QVERIFY(!control<QLabel>(e.screen, "Label2")->isVisible());
        // Called directly, SavePage throws. Only the way through the button turns the failure into
        // a report, which is why the list above holds a single number.
        QVERIFY_THROWS_EXCEPTION(Failure, e.screen->SavePage());
    }

    // A missing page file reaches the caller; the grid is not touched.
    void loadFailure() {
        QTemporaryDir dir;
        Editor e;
        // A mark in the otherwise new grid: if LoadPage cleared the grid before the file proved
        // readable, this code would be gone.
        e.module.PageGrid.set(20, 4, 6);
        e.select(dir.filePath(QStringLiteral("GONE01.TXT")));
        QVERIFY_THROWS_EXCEPTION(Failure, e.screen->LoadPage());
        QCOMPARE(e.module.PageGrid.code(20, 4), 6);
        QCOMPARE(control<QLabel>(e.screen, "LoadedFile")->text(), QStringLiteral("No file selected yet"));
        QVERIFY(!control<QPushButton>(e.screen, "PICinterface")->isVisible());
    }

    // Mouse presses and moves on the picture are reported in the same twips at any window size.
    void mouseInTwips_data() {
        QTest::addColumn<double>("factor");
        QTest::newRow("layout size") << 1.0;
        QTest::newRow("enlarged") << 2.0;
        QTest::newRow("enlarged unevenly") << 1.6;
    }
    void mouseInTwips() {
        QFETCH(double, factor);
        Editor e;
        DrawScreen& w = *e.screen;
        // The 40 extra pixels leave height for the menu bar, which is not part of the 792 by 573
        // layout.
        w.resize(QSize(qRound(792 * factor), qRound(573 * factor) + 40));
        // Lets pending resize events run, so that the scale read next belongs to the new size.
        QCoreApplication::processEvents();
        const double scale = w.scale();
        QVERIFY(qAbs(scale - factor) < 0.01);
        QCOMPARE(control<Picture1>(w, "Picture1")->width(), qRound(777 * scale));
        QSignalSpy pressed(control<Picture1>(w, "Picture1"), &::Picture1::mousePressed);
        QSignalSpy moved(control<Picture1>(w, "Picture1"), &::Picture1::mouseMoved);
        // At 15 twips a pixel, 3060 and 1215 are pixel 204 and 81 of the layout. At a scale of 1.6
        // they become 326.4 and 129.6, rounded to 326 and 130.
        const QPoint at(qRound(3060 * scale / 15), qRound(1215 * scale / 15));
        QTest::mousePress(control<Picture1>(w, "Picture1"), Qt::RightButton, {}, at);
        QTest::mouseMove(control<Picture1>(w, "Picture1"), at + QPoint(qRound(scale * 10), 0));
        QCOMPARE(pressed.size(), 1);
        QCOMPARE(pressed[0][0].toInt(), 2);
        QCOMPARE(pressed[0][1].toDouble(), at.x() * 15 / scale);
        QCOMPARE(pressed[0][2].toDouble(), at.y() * 15 / scale);
        // Rounding to a whole pixel costs less than one pixel's worth of twips. At scale 1.6,
        // pixel 326 is reported as 326 * 15 / 1.6 = 3056.25, which is 3.75 off where 9.375 is
        // allowed.
        QVERIFY(qAbs(pressed[0][1].toDouble() - 3060) < 15 / scale);
        QVERIFY(qAbs(pressed[0][2].toDouble() - 1215) < 15 / scale);
        QVERIFY(!moved.isEmpty());
        // Ten layout pixels to the right are 150 twips, hence 3210. Two rounded pixel distances
        // add up here, so the limit is one twip wider; the last move is taken because more than
        // one may be reported.
        QVERIFY(qAbs(moved.last()[0].toDouble() - 3210) < 15 / scale + 1);
    }
};

CANTORIX_TEST(TestDrawScreen)
#include "test_drawscreen.moc"
