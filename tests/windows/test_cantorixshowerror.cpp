/*
 * Checks the window that tells the user of a failure: its texts, its layout, its growth for long
 * texts and the window it stays in front of. A test sets the context in the module, then hands a
 * Failure to a UiFailureReporter, which fills and shows one window that the test looks up its
 * controls in. For the long texts, raise() provokes or builds the failure in a DeepFolder, and
 * inkOf() finds where the letters really fall, as a label's geometry alone does not tell that. The
 * last test stands apart and checks how line ends are turned into plain line feeds.
 */
#include "compiler/compiledriver.h"
#include "interchange/midifile.h"
#include "link/upload.h"
#include "score/cantorixmodule.h"
#include "shell/dialogs.h"
#include "shell/failure.h"
#include "shell/fileaccess.h"
#include "shell/startup.h"
#include "sound/liveplayer.h"
#include "sound/playersettingsfile.h"
#include "support/artefacts.h"
#include "support/controls.h"
#include "support/scripteddialogs.h"
#include "windows/cantorixshowerror.h"
#include "windows/messagelabel.h"
#include "windows/qtdialogs.h"
#include "windows/uifailurereporter.h"

#include "testmain.h"

#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

namespace {

// The longest texts the program puts in the message window, each raised by the code that raises it
// in a theme folder deep enough for a long path.
enum class LongText {
    MidiFault,
    PlayerSettings,
    CncTooLarge,
    NameTooLong,
    PageIsFolder,
    ShortName,
    SoundOutput,
    GeneralLine
};

// Paths are taken from a working folder of its own, so that each text is the same at every run.
struct DeepFolder {
    // The order of these members matters: the old working folder is noted in previous before the
    // constructor's body changes it. The destructor's body goes back there before dir is
    // destroyed, so the temporary folder is no longer the working folder when it is removed.
    QTemporaryDir dir;
    QString previous = QDir::currentPath();
    QString path = QStringLiteral("Cantorix/Music for the winter concert/Second half after the interval/"
                                  "Tunes for the player unit in the hall");
    DeepFolder() {
        // Has to come before mkpath, as path is relative and would otherwise be created in the
        // folder the tests were started from.
        QDir::setCurrent(dir.path());
        QDir().mkpath(path);
    }
    ~DeepFolder() { QDir::setCurrent(previous); }
    QString file(const QString& name) const { return path + u'/' + name; }
};

// A MIDI file whose track chunk announces 16 bytes where 6 follow.
QByteArray cutShortMidi() {
    // The lengths are given because the literals hold zero bytes, at which a plain C string would
    // end. After the chunk length of 6 come format 0, one track and 96 (0x60) ticks a crotchet.
    QByteArray bytes("MThd\0\0\0\x06\0\0\0\x01\0\x60", 14);
    bytes += QByteArray("MTrk\0\0\0\x10", 8);
    // Delta 0, note on for key 60 at velocity 64, delta 96, then a note-off status without its two
    // data bytes. The file ends there, after 14 + 8 + 6 = 28 bytes, while the track's length field
    // says 0x10.
    bytes += QByteArray("\0\x90\x3c\x40\x60\x80", 6);
    return bytes;
}

// Brings the text of one kind into the message window. Steps that throw go through report(), the
// player settings are read without it, and the last two kinds hand over a Failure built here. The
// caller must have set module.failures to the reporter first, and a DeepFolder must be alive,
// since the paths are relative to its folder.
void raise(LongText kind, const DeepFolder& deep, CantorixModule& module, FailureReporter& reporter) {
    auto report = [&](const QString& context, auto&& step) {
        // Set before the step, since showFailure() takes the context from the module and leaves it
        // empty afterwards.
        module.ErrorContext = context;
        try {
            step();
        } catch (const Failure& f) {
            reporter.showFailure(f);
            return;
        }
        // Reached only when the step did not throw. QFAIL records the failure and returns from
        // this lambda alone, so raise() and the test that called it carry on.
        QFAIL("the step was expected to fail");
    };
    switch (kind) {
    case LongText::MidiFault: {
        const QString path = deep.file(QStringLiteral("Minuet in G from the little notebook.mid"));
        FileAccess::writeBytes(path, cutShortMidi());
        report(path, [&] { MidiFile::read(path); });
        break;
    }
    case LongText::PlayerSettings: {
        const QString path = deep.file(PlayerSettingsFile::FileName);
        // The first line is a well-formed setting and the second has no equals sign.
        FileAccess::writeLines(path, {QStringLiteral("tempo = 120"),
                                      QStringLiteral("voice limit is four voices, as many as the unit in the "
                                                     "hall can sound at once")});
        // Not wrapped in report(): the test relies on settings() bringing the damage to the
        // message window itself, without throwing.
        PlayerSettingsFile(module, path).settings();
        break;
    }
    case LongText::CncTooLarge: {
        QStringList lines;
        // Gives 70002 / 3 = 23334 record lines of three bytes. The count line below states the
        // same 70002, so the size is what is left to complain of, not a count that disagrees.
        for (int i = 0; i < 70002; i += 3)
            lines.append(QStringLiteral("H'01', H'02', H'03'"));
        lines.append(QStringLiteral("#70002"));
        const QString path = deep.file(QStringLiteral("WINTERCONCERT.CNC"));
        FileAccess::writeLines(path, lines);
        report(path, [&] { Upload::read(path); });
        break;
    }
    case LongText::NameTooLong: {
        // The name is 300 + 6 = 306 characters of one byte each, past the 255 bytes the expected
        // text speaks of. The folders above it exist, so only the name itself can be at fault.
        const QString path = deep.file(QString(300, u'W') + QStringLiteral("01.TXT"));
        report(path, [&] { FileAccess::writeBytes(path, "page"); });
        break;
    }
    case LongText::PageIsFolder: {
        const QString path = deep.file(QStringLiteral("WINTERCONCERT01.TXT"));
        // Creates a folder under the page's own name, so that the path exists but cannot be read
        // as a file.
        QDir().mkpath(path);
        report(path, [&] { FileAccess::readBytes(path); });
        break;
    }
    case LongText::ShortName:
        // The context carries the long path while themeName() gets the bare name, so the window
        // has a long text to show although the failure is about five characters. No such file is
        // created.
        report(deep.file(QStringLiteral("A.TXT")),
               [&] { CompileDriver::themeName(QStringLiteral("A.TXT")); });
        break;
    case LongText::SoundOutput:
        module.ErrorContext = QStringLiteral("Playing ") + deep.file(QStringLiteral("WINTERCONCERT01.TXT"));
        // Built by hand rather than by opening the sound output, so the outcome does not depend on
        // the machine's sound devices. The explanation is the player's own constant, which keeps
        // the tested text the one the program uses.
        reporter.showFailure(Failure(Failure::DeviceUnavailable, QStringLiteral("The sound output could not "
                                                                                "be opened: no such device"))
                                 .explained(LivePlayer::Explanation));
        break;
    case LongText::GeneralLine:
        // Must be in the module before showFailure() is called, as the window's texts are filled
        // in during that call.
        module.SystemMessage = Startup::GeneralSystemMessage;
        module.ErrorContext = deep.file(QStringLiteral("WINTERCONCERT01.TXT"));
        reporter.showFailure(Failure(52, QStringLiteral("Bad file name or number")));
        break;
    }
}

// Where a label's text puts ink when the same label is painted with room to spare below it.
struct Ink {
    // Pixel rows and columns counted from the label's top left corner, both ends included; -1 in
    // all four means that no ink was found.
    int top = -1;
    int bottom = -1;
    int left = -1;
    int right = -1;
};
// Paints a copy of the label, with the same text, font, alignment and width, so that its lines
// break alike, but 2000 pixels high. Lines that the real label would cut off are thus drawn, and a
// bottom at or beyond the real height shows that they do not fit. The rows can be compared with
// the label's own as long as the text starts at the top edge.
Ink inkOf(const QLabel* label) {
    MessageLabel twin(label->text());
    twin.setFont(label->font());
    twin.setAlignment(label->alignment());
    twin.resize(label->width(), 2000);
    const QImage image = twin.grab().toImage();
    // The bottom left corner lies far below the text, so its colour is taken as the background.
    const QRgb paper = image.pixel(0, image.height() - 1);
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Faint edge pixels from smoothed letters do not count. With a paper grey of 240, for
            // example, a pixel is ink from grey 144 downwards.
            if (qAbs(qGray(image.pixel(x, y)) - qGray(paper)) < 96) continue;
            // Rows are scanned downwards, so the first hit is the top and the latest hit the
            // bottom. Columns start again on each row, which is why left and right need a
            // comparison.
            if (ink.top < 0) ink.top = y;
            ink.bottom = y;
            if (ink.left < 0 || x < ink.left) ink.left = x;
            ink.right = std::max(ink.right, x);
        }
    return ink;
}

} // namespace

// Lets the enum travel through QTest::addColumn and QFETCH as a column of test data. The macro has
// to stand outside any namespace.
Q_DECLARE_METATYPE(LongText)

class TestCantorixShowError : public QObject {
    Q_OBJECT
private slots:
    void failureFillsTheWindow() {
        CantorixModule module;
        ScriptedDialogs dialogs;
        module.dialogs = &dialogs;
        UiFailureReporter reporter(module);
        // The reporter creates its window with the first failure, not when it is constructed.
        QVERIFY(reporter.window() == nullptr);

        module.ErrorContext = QStringLiteral("/THEMES/WALTZ01.TXT");
        // Left in place on purpose: number 53 must still get its own explanation in Label1, not
        // this text.
        module.SystemMessage = QStringLiteral("left by start-up");
        reporter.showFailure(Failure(53, QStringLiteral("File not found")));

        CantorixShowError* w = reporter.window();
        QVERIFY(w != nullptr);
        QVERIFY(w->isVisible());
        QVERIFY(!w->isModal());
        QCOMPARE(w->windowTitle(), QStringLiteral("Cantorix Error Message"));
        QCOMPARE(control<QLabel>(w, "Label2")->text(), QStringLiteral("File not found"));
        QCOMPARE(control<QLabel>(w, "Label3")->text(), QStringLiteral("Error number 53"));
        QCOMPARE(control<QLabel>(w, "Label7")->text(), QStringLiteral("/THEMES/WALTZ01.TXT"));
        QCOMPARE(control<QLabel>(w, "Label1")->text(), QStringLiteral("File not found at stated location"));
        QCOMPARE(control<QLabel>(w, "Label4")->text(), QStringLiteral("SYSTEM MESSAGE"));
        QCOMPARE(control<QLabel>(w, "Label5")->text(), QStringLiteral("CANTORIX MESSAGE"));
        QCOMPARE(control<QLabel>(w, "Label6")->text(), QStringLiteral("Click OK to continue"));
        QCOMPARE(control<QPushButton>(w, "Exit")->text(), QStringLiteral("OK"));
        QVERIFY(control<QLabel>(w, "Label1")->wordWrap());
        // One failure gives one beep, counted by the scripted dialogs instead of being sounded.
        QCOMPARE(dialogs.beeps, 1);
        // The context is used up by the failure it belongs to, so a later failure that sets none
        // does not show an old path.
        QVERIFY(module.ErrorContext.isEmpty());

        // OK only hides; the labels keep their texts.
        QTest::mouseClick(control<QPushButton>(w, "Exit"), Qt::LeftButton);
        QVERIFY(!w->isVisible());
        QCOMPARE(control<QLabel>(w, "Label3")->text(), QStringLiteral("Error number 53"));

        // The next failure brings the same window back with new texts.
        module.ErrorContext = QStringLiteral("Problem Trying to Change Drive");
        reporter.showFailure(Failure(71, QStringLiteral("Disk not ready")));
        // The same pointer as before: the hidden window is filled again, not replaced by a second
        // one.
        QCOMPARE(reporter.window(), w);
        QVERIFY(w->isVisible());
        QCOMPARE(control<QLabel>(w, "Label2")->text(), QStringLiteral("Disk not ready"));
        QCOMPARE(control<QLabel>(w, "Label3")->text(), QStringLiteral("Error number 71"));
        QCOMPARE(control<QLabel>(w, "Label7")->text(), QStringLiteral("Problem Trying to Change Drive"));
        QCOMPARE(control<QLabel>(w, "Label1")->text(),
                 QStringLiteral("Drive not ready or your disk is corrupted"));
    }

    // Controls stand where the window's table puts them (twips / 15 = pixels).
    void layout() {
        CantorixShowError w;
        // In the table's twips this is 4680 by 4590, as 4680 / 15 = 312 and 4590 / 15 = 306.
        QCOMPARE(w.size(), QSize(312, 306));
        QCOMPARE(control<QPushButton>(w, "Exit")->geometry(), QRect(256, 16, 41, 33));
        QCOMPARE(control<ShapeBox>(w, "Shape1")->geometry(), QRect(16, 8, 217, 97));
        QCOMPARE(control<ShapeBox>(w, "Shape2")->geometry(), QRect(16, 112, 217, 185));
        QCOMPARE(control<QLabel>(w, "Label7")->geometry(), QRect(24, 144, 201, 57));
        QCOMPARE(control<QLabel>(w, "Label1")->geometry(), QRect(32, 208, 185, 80));
        QCOMPARE(control<QLabel>(w, "Label4")->font().pointSizeF(), 9.75);
        // Alignment is a set of flags, so only the horizontal bit is tested and the vertical one
        // is left open.
        QVERIFY(control<QLabel>(w, "Label1")->alignment() & Qt::AlignHCenter);
    }

    // Short texts leave every control where the window's table puts it, also after a long text.
    void shortTextsKeepTheTable() {
        CantorixModule module;
        ScriptedDialogs dialogs;
        module.dialogs = &dialogs;
        UiFailureReporter reporter(module);
        module.ErrorContext = QStringLiteral("/THEMES/WALTZ01.TXT");
        reporter.showFailure(Failure(53, QStringLiteral("File not found")));
        CantorixShowError* w = reporter.window();
        // Has had no text put in it, so its geometry is the reference for the table's positions.
        const CantorixShowError fresh;
        auto sameAsFresh = [&] {
            QCOMPARE(w->size(), QSize(312, 306));
            for (const char* label : {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6", "Label7"})
                QCOMPARE(control<QLabel>(w, label)->geometry(), control<QLabel>(fresh, label)->geometry());
            QCOMPARE(control<ShapeBox>(w, "Shape1")->geometry(),
                     control<ShapeBox>(fresh, "Shape1")->geometry());
            QCOMPARE(control<ShapeBox>(w, "Shape2")->geometry(),
                     control<ShapeBox>(fresh, "Shape2")->geometry());
            QCOMPARE(control<QPushButton>(w, "Exit")->geometry(),
                     control<QPushButton>(fresh, "Exit")->geometry());
        };
        sameAsFresh();
        QVERIFY(Artefacts::savePicture(*w, QStringLiteral("message-window"), QStringLiteral("short")));

        // Runs of one letter have no blank to break a line at, so the labels must cope with text
        // that word wrapping alone cannot fit.
        module.ErrorContext = QString(400, u'X');
        reporter.showFailure(Failure(57, QString(300, u'Y')));
        // Makes sure the window really grew; otherwise the last comparison would prove nothing
        // about its return to the table's size.
        QVERIFY(w->height() > 306);
        module.ErrorContext = QStringLiteral("/THEMES/WALTZ02.TXT");
        reporter.showFailure(Failure(53, QStringLiteral("File not found")));
        sameAsFresh();
    }

    // The longest texts are shown whole: every label as tall as its text needs, inside its frame and
    // the window, none over another, and the window grown to hold them.
    void longTextsShownWhole_data() {
        QTest::addColumn<LongText>("kind");
        // Long enough to tell the intended failure from another one that the same step might
        // raise.
        QTest::addColumn<QString>("words"); // a part of the description or explanation
        QTest::newRow("midi-fault") << LongText::MidiFault << "MIDI file fault at byte";
        QTest::newRow("player-settings") << LongText::PlayerSettings << "The player settings are damaged";
        QTest::newRow("cnc-too-large") << LongText::CncTooLarge << "no player unit holds it";
        QTest::newRow("name-too-long") << LongText::NameTooLong << "at most 255 bytes";
        QTest::newRow("page-is-folder") << LongText::PageIsFolder << "a folder, not a page file";
        QTest::newRow("short-name") << LongText::ShortName << "too short to name a theme";
        QTest::newRow("sound-output") << LongText::SoundOutput << "sound output";
        QTest::newRow("general-line") << LongText::GeneralLine << "intercepted by the PC System";
    }
    void longTextsShownWhole() {
        QFETCH(LongText, kind);
        QFETCH(QString, words);
        // Declared first and so destroyed last: the working folder stays the deep one until the
        // reporter and the module are gone.
        DeepFolder deep;
        CantorixModule module;
        ScriptedDialogs dialogs;
        module.dialogs = &dialogs;
        UiFailureReporter reporter(module);
        // Needed before raise(), because the player settings case hands raise()'s reporter nothing
        // directly.
        module.failures = &reporter;
        raise(kind, deep, module, reporter);
        CantorixShowError* w = reporter.window();
        QVERIFY(w && w->isVisible());
        QVERIFY(
            (control<QLabel>(w, "Label2")->text() + control<QLabel>(w, "Label1")->text()).contains(words));
        // Saved ahead of the geometry checks, since a failing check ends the test and the picture
        // is most useful then.
        QVERIFY(Artefacts::savePicture(*w, QStringLiteral("message-window"),
                                       QString::fromLatin1(QTest::currentDataTag())));

        const QRect window = w->rect();
        for (QLabel* label : {control<QLabel>(w, "Label2"), control<QLabel>(w, "Label3"),
                              control<QLabel>(w, "Label7"), control<QLabel>(w, "Label1")}) {
            const QString name = label->objectName().isEmpty() ? label->text().left(20) : label->objectName();
            // Asks the label itself how tall its wrapped text is at the present width; the ink
            // checks below then test the same thing on painted pixels.
            QVERIFY2(label->heightForWidth(label->width()) <= label->height(), qPrintable(name));
            QVERIFY2(window.contains(label->geometry()), qPrintable(name));
            const Ink ink = inkOf(label);
            // An empty text leaves no ink, so the checks below would fail for a label that has
            // nothing to show.
            if (label->text().isEmpty()) continue;
            // Without this a label that painted nothing would pass the next check, as its bottom
            // of -1 is less than any height.
            QVERIFY2(ink.bottom >= 0, qPrintable(name));
            // Nothing drawn below the label's lower edge, nor run off its sides.
            QVERIFY2(ink.bottom < label->height(), qPrintable(name));
            // Demands a blank pixel column on either side, because ink in an outermost column may
            // be a letter cut in two. For a label 201 wide, the columns run from 0 to 200 and ink
            // may stand in 1 to 199.
            QVERIFY2(ink.left > 0 && ink.right < label->width() - 1,
                     qPrintable(QStringLiteral("%1: ink from %2 to %3 of %4")
                                    .arg(name)
                                    .arg(ink.left)
                                    .arg(ink.right)
                                    .arg(label->width())));
        }
        // The table's Label2 and Label3 share a row of pixels; what counts is that a text's ink ends
        // above the next label.
        auto above = [](QLabel* upper, QLabel* lower) {
            // inkOf() counts rows from the label's own top, so adding y() gives a row of the
            // window. With Label7 at 144 and its ink ending at row 50, the sum 194 lies above a
            // Label1 at 208.
            return upper->y() + inkOf(upper).bottom < lower->y();
        };
        QVERIFY(above(control<QLabel>(w, "Label2"), control<QLabel>(w, "Label3")));
        QVERIFY(above(control<QLabel>(w, "Label5"), control<QLabel>(w, "Label7")));
        QVERIFY(above(control<QLabel>(w, "Label7"), control<QLabel>(w, "Label1")));
        auto apart = [](QWidget* a, QWidget* b) { return !a->geometry().intersects(b->geometry()); };
        // The casts give the braced list one element type, which the loop needs to deduce it.
        for (QWidget* text : {static_cast<QWidget*>(control<QLabel>(w, "Label2")),
                              static_cast<QWidget*>(control<QLabel>(w, "Label3"))}) {
            QVERIFY(apart(text, control<QPushButton>(w, "Exit")));
            QVERIFY(apart(text, control<QLabel>(w, "Label6")));
            QVERIFY(control<ShapeBox>(w, "Shape1")->geometry().contains(text->geometry()));
        }
        for (QWidget* text : {static_cast<QWidget*>(control<QLabel>(w, "Label5")),
                              static_cast<QWidget*>(control<QLabel>(w, "Label7")),
                              static_cast<QWidget*>(control<QLabel>(w, "Label1"))})
            QVERIFY(control<ShapeBox>(w, "Shape2")->geometry().contains(text->geometry()));
        // bottom() is the last row inside the rectangle. In the table's layout that is 8 + 97 - 1
        // = 104 for Shape1, against a top of 112 for Shape2.
        QVERIFY(control<ShapeBox>(w, "Shape1")->geometry().bottom() <
                control<ShapeBox>(w, "Shape2")->geometry().top());
        QVERIFY(window.contains(control<ShapeBox>(w, "Shape2")->geometry()));
        // The window may only grow downwards; its width stays that of the table.
        QCOMPARE(w->width(), 312);
    }

    // The window stays in front of the window whose step failed: it is transient for it, and of a
    // dialog's type, which X11 platforms need before they pass the hint on.
    void inFrontOfItsOwner() {
        CantorixModule module;
        ScriptedDialogs dialogs;
        module.dialogs = &dialogs;
        UiFailureReporter reporter(module);
        QWidget first;
        QWidget second;
        for (QWidget* owner : {&first, &second}) {
            owner->resize(200, 100);
            owner->show();
            // The windows must be up before the comparisons below, which use their windowHandle();
            // a widget has none until its native window is created.
            QVERIFY(QTest::qWaitForWindowExposed(owner));
        }

        // The failure itself names no window. The click marks this one as the window the user last
        // worked in, and the message is expected to attach to it.
        QTest::mouseClick(&first, Qt::LeftButton);
        reporter.showFailure(Failure(53, QStringLiteral("File not found")));
        CantorixShowError* w = reporter.window();
        QVERIFY(w->isVisible() && !w->isModal());
        QCOMPARE(w->windowHandle()->type(), Qt::Dialog);
        QCOMPARE(w->windowHandle()->transientParent(), first.windowHandle());

        // A failure of another window while the message is up moves it to that window.
        QTest::keyClick(&second, Qt::Key_A);
        reporter.showFailure(Failure(53, QStringLiteral("File not found")));
        QVERIFY(w->isVisible());
        QCOMPARE(w->windowHandle()->transientParent(), second.windowHandle());

        // A press in the message window itself changes nothing.
        QTest::mouseClick(control<QLabel>(w, "Label7"), Qt::LeftButton);
        reporter.showFailure(Failure(53, QStringLiteral("File not found")));
        QCOMPARE(w->windowHandle()->transientParent(), second.windowHandle());

        // A dialog that has closed by the time its step fails hands over to its window.
        QWidget dialog(&first, Qt::Dialog);
        dialog.resize(100, 50);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(&dialog, Qt::LeftButton);
        dialog.hide();
        reporter.showFailure(Failure(53, QStringLiteral("File not found")));
        QCOMPARE(w->windowHandle()->transientParent(), first.windowHandle());
    }

    // A CR and an LF side by side make one line break in either order, while two of the same kind
    // make two.
    void screenText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("CR") << "a\rb"
                            << "a\nb";
        QTest::newRow("CR LF") << "a\r\nb"
                               << "a\nb";
        QTest::newRow("LF CR") << "a\n\rb"
                               << "a\nb";
        QTest::newRow("LF") << "a\nb"
                            << "a\nb";
        QTest::newRow("two CR") << "a\r\rb"
                                << "a\n\nb";
        QTest::newRow("CR LF CR LF") << "a\r\n\r\nb"
                                     << "a\n\nb";
        // Tells pairing from plain merging: the first CR has no LF next to it and is a break of
        // its own, then CR LF is one more, which gives two.
        QTest::newRow("CR CR LF") << "a\r\r\nb"
                                  << "a\n\nb";
        QTest::newRow("none") << "plain"
                              << "plain";
    }
    void screenText() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(QtDialogs::screenText(text), shown);
    }
};

// Registers the class under its name before main() runs, which is also the name that "-class"
// selects it by. The object is created only when its turn comes. The moc output is included below
// because a class with Q_OBJECT is defined in this source file, not in a header.
CANTORIX_TEST(TestCantorixShowError)
#include "test_cantorixshowerror.moc"
