// The staff editor's menu bar. Every entry is the action of a button or a key of the window: one
// QAction, so that the entry, the button and the key never disagree, and an entry is disabled
// wherever its button is.
#include "windows/drawscreen.h"

#include "score/cantorixmodule.h"
#include "score/mouseediting.h"
#include "score/pagedocument.h"
#include "score/pageedits.h"
#include "shell/dialogs.h"
#include "shell/errorcontextscope.h"
#include "shell/failure.h"
#include "shell/failurereporter.h"
#include "shell/fileaccess.h"
#include "shell/recentpages.h"
#include "windows/exportmidibutton.h"
#include "windows/exportmusicxmlbutton.h"
#include "windows/keyhelp.h"
#include "windows/playerbar.h"
#include "windows/printbutton.h"
#include "windows/themeexports.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QUndoStack>

namespace {

// Keeps an action enabled exactly while its button can be pressed: shown and enabled.
class ButtonFollower : public QObject {
public:
    // The action is the follower's parent, so the follower lives exactly as long as the action
    // does. The call to follow() sets the starting state, since the filter only hears of later
    // changes.
    ButtonFollower(QAction* action, QAbstractButton* button) : QObject(action), m_action(action), m_button(button) {
        button->installEventFilter(this);
        follow();
    }
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        // These two are sent when the button itself is shown or hidden, even while its window is
        // not on screen.
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
        case QEvent::EnabledChange:
            follow();
            break;
        default:
            break;
        }
        // False lets the event go on to the button, which is only watched here.
        return false;
    }

private:
    // isHidden() is true only for a button hidden itself. With isVisible() each entry would be
    // disabled while the window is not yet shown, as it is when the menus are built.
    void follow() { m_action->setEnabled(m_button->isEnabled() && !m_button->isHidden()); }
    QAction* m_action;
    QAbstractButton* m_button;
};

// An entry that presses its button.
QAction* pressing(QMenu* menu, const QString& text, QAbstractButton* button, const QKeySequence& keys = {}) {
    // The entry and its shortcut both go through the button's click(), so whatever listens to the
    // button's clicked signal runs the same way for all three. click() does nothing on a disabled
    // button.
    auto* action = menu->addAction(text);
    if (!keys.isEmpty()) action->setShortcut(keys);
    QObject::connect(action, &QAction::triggered, button, &QAbstractButton::click);
    new ButtonFollower(action, button);
    return action;
}

// A key's own action as an entry, under the entry's name; the button that does the same presses it.
QAction* keyEntry(QMenu* menu, const QList<QAction*>& keyActions, const QString& key, const QString& text,
                  QAbstractButton* button = nullptr) {
    // Finds the action by its present text. The list holds pointers, so the menu gets the very
    // action that already answers the key, not a copy of it.
    for (QAction* action : keyActions) {
        if (action->text() != key) continue;
        // The new text replaces the name searched for, so each key can be looked up only once. A
        // second entry for the same key would end at the assertion below.
        action->setText(text);
        menu->addAction(action);
        if (button) {
            // The opposite direction to pressing(): here the action does the work and the button
            // triggers it. Connecting the action back to the button's click() as well would make a
            // loop.
            QObject::connect(button, &QAbstractButton::clicked, action, &QAction::trigger);
            new ButtonFollower(action, button);
        }
        return action;
    }
    // Reached when no key action has this name. A debug build stops here; a release build returns
    // null and the menu simply lacks the entry.
    Q_ASSERT_X(false, "keyEntry", qPrintable(key));
    return nullptr;
}

// Gives the plain name used in menu paths: "&Open..." becomes "Open" and "C&lear Page" becomes
// "Clear Page".
QString withoutAccelerator(QString text) {
    return text.remove(u'&').remove(QStringLiteral("..."));
}

const QString kBaseTitle = QStringLiteral("Draw Screen - PIC Cantorix 03DEC06");

} // namespace

// Finds an entry by its path of plain names. For "Edit/Transpose/Up a Semitone" the menu is "Edit"
// and the rest is "Transpose/Up a Semitone"; find() then goes into the Transpose submenu with "Up
// a Semitone". The result is null when a part of the path is not found or the menu bar is not
// built. Entries of the recent menu can be found only after it has been filled.
QAction* DrawScreen::menuAction(const QString& path) const {
    const QString menuName = path.section(u'/', 0, 0);
    const QString entryName = path.section(u'/', 1);
    if (!m_menuBar) return nullptr;
    const std::function<QAction*(const QMenu*, const QString&)> find = [&](const QMenu* menu,
                                                                          const QString& name) -> QAction* {
        for (QAction* action : menu->actions()) {
            // The added slash means the path must go on below the submenu. A path that ends at it,
            // such as "Edit/Transpose", falls to the next test and gives the submenu's own action.
            if (action->menu() && name.startsWith(withoutAccelerator(action->text()) + u'/'))
                return find(action->menu(), name.section(u'/', 1));
            if (withoutAccelerator(action->text()) == name) return action;
        }
        return nullptr;
    };
    for (QAction* top : m_menuBar->actions())
        if (top->menu() && withoutAccelerator(top->text()) == menuName) return find(top->menu(), entryName);
    return nullptr;
}

// The buttons, playerBar and m_keyActions must exist before this runs, because the entries connect
// to them and read their state at once. It can run only once, since keyEntry() renames the key
// actions it finds.
void DrawScreen::buildMenus() {
    m_menuBar = new QMenuBar(this);
    m_menuBar->setObjectName(QStringLiteral("MenuBar"));
    exports = new ThemeExports(m_module, this);
    const QList<QAction*>& keys = m_keyActions;

    QMenu* file = m_menuBar->addMenu(QStringLiteral("&File"));
    connect(file->addAction(QStringLiteral("&New Theme...")), &QAction::triggered, this,
            &DrawScreen::newThemeWanted);
    pressing(file, QStringLiteral("&Open..."), DirRoute, QKeySequence::Open);
    QMenu* recent = file->addMenu(QStringLiteral("Open &Recent"));
    recent->setObjectName(QStringLiteral("RecentMenu"));
    // The list is read when the menu first opens, not at start-up.
    connect(recent, &QMenu::aboutToShow, this, [this, recent] { fillRecentMenu(recent); });
    pressing(file, QStringLiteral("&Save"), SaveIt, QKeySequence(Qt::CTRL | Qt::Key_S));
    file->addSeparator();
    connect(file->addAction(QStringLiteral("&Import...")), &QAction::triggered, this, &DrawScreen::importWanted);
    pressing(file, QStringLiteral("Export &MIDI..."), ExportMidi);
    pressing(file, QStringLiteral("Export Music&XML..."), ExportMusicXml);
    connect(file->addAction(QStringLiteral("Export &WAV...")), &QAction::triggered, exports,
            &ThemeExports::exportWav);
    connect(file->addAction(QStringLiteral("Export P&DF...")), &QAction::triggered, exports,
            &ThemeExports::exportPdf);
    pressing(file, QStringLiteral("&Print..."), Print, QKeySequence::Print);
    file->addSeparator();
    auto* quit = file->addAction(QStringLiteral("&Quit"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setMenuRole(QAction::QuitRole);
    // Quit closes the window as its own close button does, so the window's close event can still
    // refuse.
    connect(quit, &QAction::triggered, this, &QWidget::close);

    QMenu* edit = m_menuBar->addMenu(QStringLiteral("&Edit"));
    // The names in the third argument must match the texts of the key actions letter for letter.
    // The shortcuts come with those actions, so none is set here.
    keyEntry(edit, keys, QStringLiteral("undo"), QStringLiteral("&Undo"), UndoEdit);
    keyEntry(edit, keys, QStringLiteral("redo"), QStringLiteral("&Redo"), RedoEdit);
    edit->addSeparator();
    keyEntry(edit, keys, QStringLiteral("cut"), QStringLiteral("Cu&t"));
    keyEntry(edit, keys, QStringLiteral("copy"), QStringLiteral("&Copy"));
    keyEntry(edit, keys, QStringLiteral("paste"), QStringLiteral("&Paste"));
    keyEntry(edit, keys, QStringLiteral("select all"), QStringLiteral("Select &All"));
    edit->addSeparator();
    keyEntry(edit, keys, QStringLiteral("insert a column"), QStringLiteral("&Insert Column"));
    keyEntry(edit, keys, QStringLiteral("insert a column on all staves"),
             QStringLiteral("Insert Column on All Staves"));
    keyEntry(edit, keys, QStringLiteral("delete a column"), QStringLiteral("&Delete Column"));
    keyEntry(edit, keys, QStringLiteral("delete a column on all staves"),
             QStringLiteral("Delete Column on All Staves"));
    QMenu* transpose = edit->addMenu(QStringLiteral("&Transpose"));
    keyEntry(transpose, keys, QStringLiteral("transpose up a semitone"), QStringLiteral("Up a &Semitone"));
    keyEntry(transpose, keys, QStringLiteral("transpose down a semitone"), QStringLiteral("Down a S&emitone"));
    keyEntry(transpose, keys, QStringLiteral("transpose up an octave"), QStringLiteral("Up an &Octave"));
    keyEntry(transpose, keys, QStringLiteral("transpose down an octave"), QStringLiteral("Down an O&ctave"));
    edit->addSeparator();
    pressing(edit, QStringLiteral("C&lear Page"), ClearIt);

    QMenu* play = m_menuBar->addMenu(QStringLiteral("&Play"));
    keyEntry(play, keys, QStringLiteral("play the page"), QStringLiteral("&Play"), playerBar->PlayPage);
    keyEntry(play, keys, QStringLiteral("play from the cursor"), QStringLiteral("Play from &Cursor"));
    pressing(play, QStringLiteral("Play &Theme"), playerBar->PlayTheme);
    keyEntry(play, keys, QStringLiteral("stop playing"), QStringLiteral("&Stop"), playerBar->StopPlay);
    play->addSeparator();
    auto* hear = play->addAction(QStringLiteral("&Hear Notes"));
    hear->setCheckable(true);
    // Set before the two connections below, so that copying the starting state toggles nothing.
    // The entry and the check box then set each other; the loop ends after one round because
    // setChecked() with an unchanged state emits nothing.
    hear->setChecked(playerBar->HearNotes->isChecked());
    connect(hear, &QAction::toggled, playerBar->HearNotes, &QCheckBox::setChecked);
    connect(playerBar->HearNotes, &QCheckBox::toggled, hear, &QAction::setChecked);
    pressing(play, QStringLiteral("Player &Settings..."), playerBar->PlayerSetup);

    QMenu* unit = m_menuBar->addMenu(QStringLiteral("&Unit"));
    // Makes the slot for one step. The step is captured by value, since the parameter is gone when
    // the entry is chosen. The page name is read from the label at that moment, after the question
    // about unsaved changes.
    const auto step = [this](UnitStep s) {
        return [this, s] {
            askUnsavedChanges();
            emit unitStepWanted(LoadedFile->text(), s);
        };
    };
    const struct {
        const char* text;
        UnitStep step;
    } steps[] = {{"PIC &Link...", UnitStep::Open},
                 {"&Compile", UnitStep::Compile},
                 {"&Send", UnitStep::Send},
                 {"&Decode", UnitStep::Decode},
                 {"&Ports and Chip...", UnitStep::Ports}};
    for (const auto& s : steps) {
        auto* action = unit->addAction(QString::fromLatin1(s.text));
        connect(action, &QAction::triggered, this, step(s.step));
        // The PIC window works on the theme of the page on screen: there is none until one is loaded.
        new ButtonFollower(action, PICinterface);
    }

    QMenu* help = m_menuBar->addMenu(QStringLiteral("&Help"));
    connect(help->addAction(QStringLiteral("&Keys")), &QAction::triggered, this, [this] {
        // Raising and activating bring the window to the front when it is already open behind the
        // editor.
        QWidget* window = KeyHelp::window(this);
        window->show();
        window->raise();
        window->activateWindow();
    });
    pressing(help, QStringLiteral("&Notes"), ShowNotes);
    auto* about = help->addAction(QStringLiteral("&About Cantorix"));
    about->setMenuRole(QAction::AboutRole);
    connect(about, &QAction::triggered, this, [this] {
        m_module.dialogs->message(
            QStringLiteral("Cantorix %1\r\n\r\nWrites polyphonic tunes for the PIC Cantorix music player, compiles "
                           "them into its note records and sends them to the unit.\r\n\r\nBuilt on Qt %2, "
                           "used under the GNU Lesser General Public License version 3.\r\nThe music symbols are "
                           "the Bravura font, under the SIL Open Font License 1.1.")
                .arg(QStringLiteral(CANTORIX_VERSION), QString::fromLatin1(qVersion())),
            Dialogs::Icon::Information, Dialogs::Buttons::Ok);
    });
}

// Shows the selected page's name and whether it has changes. Without a page the title has no place
// for the mark, so the modified state is left alone.
void DrawScreen::showTitle() {
    if (!MouseEditing::pageSelected(m_module)) {
        setWindowTitle(kBaseTitle);
        return;
    }
    // Qt puts its modified mark in place of "[*]", or removes the placeholder when the window is
    // unmodified. The title is set first because setWindowModified() needs the placeholder there.
    setWindowTitle(m_module.selectedName() + QStringLiteral("[*] - ") + kBaseTitle);
    setWindowModified(m_document->isModified());
}

// Runs at each opening of the menu and builds the entries afresh from m_recent, so pages opened in
// the meantime appear. The file itself is read at most once.
void DrawScreen::fillRecentMenu(QMenu* menu) {
    menu->clear();
    if (!m_recentRead) {
        try {
            m_recent = RecentPages::read();
        } catch (const Failure&) {
            // A list that cannot be read is only a convenience lost: it starts again.
        }
        // Set after a failed read too, so the file is not tried again at each opening.
        m_recentRead = true;
    }
    for (const QString& path : std::as_const(m_recent)) {
        auto* action = menu->addAction(QDir::toNativeSeparators(path));
        // The path is captured by value because recordOpened() may replace m_recent while the
        // entry exists.
        connect(action, &QAction::triggered, this, [this, path] { openRecent(path); });
    }
    if (m_recent.isEmpty()) menu->addAction(QStringLiteral("No page opened yet"))->setEnabled(false);
}

// Puts a page just opened into the recent list and writes the list out. With m_keepRecent off, the
// list is neither read nor written here.
void DrawScreen::recordOpened(const QString& path) {
    if (!m_keepRecent) return;
    // The menu may not have been opened yet. Without this read, the write below would replace the
    // stored list with one that holds this page alone.
    if (!m_recentRead) {
        try {
            m_recent = RecentPages::read();
        } catch (const Failure&) {
        }
        m_recentRead = true;
    }
    // Paths are kept with forward slashes; fillRecentMenu() turns them into the platform's form
    // for display.
    m_recent = RecentPages::withOpened(m_recent, QDir::fromNativeSeparators(path));
    try {
        RecentPages::write(m_recent);
    } catch (const Failure&) {
        // Kept in memory for this run; the page itself is open.
    }
}

// Everything that can stop the change of page comes first: unfiled edits, the question about
// unsaved changes, then the probe of the file. The selection is touched only after all three, so a
// refusal or failure leaves the page on screen selected.
void DrawScreen::openRecent(const QString& path) {
    if (!m_document->edits().mayLoadOverUnfiledEdits()) return;
    try {
        // A save that failed keeps the page on screen: its edits are not to be lost to another page.
        askUnsavedChangesOrFail();
        ErrorContextScope context(m_module, path);
        FileAccess::probe(path);
    } catch (const Failure& failure) {
        reportFailure(m_module, failure);
        return;
    }
    m_module.selectedPath() = path;
    m_module.selectedName() = FileAccess::nameOf(path);
    // The cast comes before the subtraction, so a file of 1000 bytes gives 998 and one of 1 byte
    // gives -1 instead of wrapping round.
    m_module.selectedBytes() = static_cast<double>(FileAccess::size(path)) - 2;
    openChosenPage();
}
