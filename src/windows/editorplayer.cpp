/*
 * Compiles the page on screen into records, turns these into a timeline and hands it to the shared
 * ProgramPlayer. The editor's signals start and stop plays; the player's signals come back to move
 * the bar and set the label. Each play carries an owner: this object for the page or theme,
 * m_hearing for a placed note. The handlers for start, step and end ignore other owners, so a
 * placed note never moves the bar.
 */
#include "windows/editorplayer.h"

#include "compiler/compiledriver.h"
#include "score/cantorixmodule.h"
#include "score/editcursor.h"
#include "score/keyboardediting.h"
#include "score/pagefile.h"
#include "score/pagenavigation.h"
#include "score/staffgeometry.h"
#include "shell/failure.h"
#include "shell/fileaccess.h"
#include "sound/playermodel.h"
#include "sound/programplayer.h"
#include "shell/failurereporter.h"
#include "sound/themesource.h"
#include "windows/drawscreen.h"
#include "windows/playersettingsdialog.h"

#include <QDir>

namespace {

// "FOLDER/THEME" of a page file, in capitals, as names are matched; empty for a name that names no
// theme.
QString themeKey(const QString& pagePath) {
    // Capitals and a cleaned absolute path make two spellings of one theme compare equal. The
    // empty key of a failure is refused by isShown(), so it matches no page.
    try {
        const QString folder = QDir(FileAccess::folderOf(pagePath)).absolutePath();
        return QDir::cleanPath(folder + u'/' + CompileDriver::themeName(FileAccess::nameOf(pagePath)))
            .toUpper();
    } catch (const Failure&) {
        return QString();
    }
}

// The grid in memory in the page file's own format, so the compiler sees unsaved edits.
QString pageText(const CantorixModule& module) {
    return FileAccess::fromFileBytes(PageFile::format(module.PageGrid, module.StaffClef));
}

} // namespace

EditorPlayer::EditorPlayer(DrawScreen& editor, ProgramPlayer& player)
    : QObject(&editor), m_editor(editor), m_player(player) {
    // Play and Stop are the editor's actions of Space and Escape (and of their menu entries), which
    // reach this player as playWanted and stopWanted.
    connect(&editor, &DrawScreen::playThemeWanted, this, &EditorPlayer::playTheme);
    connect(&editor, &DrawScreen::playerSettingsWanted, this, &EditorPlayer::showSettings);
    connect(&editor, &DrawScreen::hearNotesToggled, this, &EditorPlayer::onHearNotesToggled);
    connect(&editor, &DrawScreen::playWanted, this, &EditorPlayer::playPage);
    connect(&editor, &DrawScreen::stopWanted, this, &EditorPlayer::stop);
    connect(&editor, &DrawScreen::notePlaced, this, &EditorPlayer::hear);
    connect(&player, &ProgramPlayer::started, this, &EditorPlayer::onStarted);
    connect(&player, &ProgramPlayer::stepChanged, this, &EditorPlayer::onStep);
    connect(&player, &ProgramPlayer::ended, this, &EditorPlayer::onEnded);
    connect(&player, &ProgramPlayer::settingsChanged, this, &EditorPlayer::onSettings);
}

// Pair 1 is staves 2 and 3, so the bar runs from the row above the notes of staff 2 to the row
// below those of staff 3. Column 5 spans 5 to 6 column widths.
QRectF EditorPlayer::barOver(int staffPair, int column) {
    using namespace StaffGeometry;
    const double top = rowY(StaffGeometry::staff(2 * staffPair).noteRows.first - 1) + StaffOffset;
    const double bottom = rowY(StaffGeometry::staff(2 * staffPair + 1).noteRows.last + 1) + StaffOffset;
    return QRectF(QPointF(ColumnWidth * column, top), QPointF(ColumnWidth * (column + 1), bottom));
}

QString EditorPlayer::soundingText(const SourcePosition& at, bool onScreen) {
    const QString text = QStringLiteral("Page %1, column %2").arg(at.page).arg(at.column);
    return onScreen ? text : text + QStringLiteral(" (not the page shown)");
}

void EditorPlayer::playPage(bool fromCursor) {
    play(false, fromCursor);
}

void EditorPlayer::playTheme() {
    play(true, false);
}

// Returns true only when the player took the timeline. No page selected or no records ends it
// before anything already playing is touched.
bool EditorPlayer::play(bool wholeTheme, bool fromCursor) {
    CantorixModule& module = m_editor.module();
    if (m_editor.noPageSelected()) return false;
    const QString path = m_editor.pageFilePath();
    const auto records = ThemeSource::compileShownPage(path, pageText(module), wholeTheme, reportingTo(module));
    if (!records) return false;
    const PlayTimeline timeline = PlayerModel::timeline(*records, m_player.settings());
    double from = 0;
    if (fromCursor) {
        const EditCursor& cursor = m_editor.keys().cursor();
        // Two staves make a pair, so a cursor on staff 2 or 3 asks for pair 1.
        from = timeline.startOf(ThemeSource::shownPageNumber(path), cursor.staff() / 2, cursor.column());
    }
    // Set before the player starts, because isShown() compares against it at each step.
    m_playedTheme = themeKey(path);
    const QString name = FileAccess::nameOf(path);
    // For a theme the last six characters of the page's name are dropped: a name of ten keeps its
    // first four.
    const QString what = QStringLiteral("Playing ") + (wholeTheme ? name.left(name.size() - 6) : name);
    if (m_player.play(this, timeline, from, what)) return true;
    // Tells an empty timeline, or a start at or past its end, from the player's other refusals,
    // which get no label here.
    if (timeline.notes.isEmpty() || from >= timeline.duration)
        m_editor.showSounding(QStringLiteral("Nothing to play"));
    return false;
}

void EditorPlayer::stop() {
    m_player.stop();
}

// Only a play of another owner blocks the sound. The previous placed note belongs to m_hearing, so
// the next one may replace it.
void EditorPlayer::hear(int row, int column) {
    const PlayerSettings& settings = m_player.settings();
    if (!settings.hearNotes) return;
    // A play goes on while the page is edited; a note heard would end it.
    if (m_player.isPlaying() && m_player.owner() != &m_hearing) return;
    CantorixModule& module = m_editor.module();
    if (PageNavigation::noFileSelected(module.selectedPath())) return;
    const QString path = m_editor.pageFilePath();
    // A page that does not compile sounds nothing; the message window is for Play.
    const auto records = ThemeSource::compileShownPage(path, pageText(module), false, {});
    if (!records) return;
    SourcePosition where;
    where.page = ThemeSource::shownPageNumber(path);
    where.staffPair = StaffGeometry::staffOfBlock(row) / 2;
    where.column = column;
    // Played under m_hearing, so the play button, bar and label stay as they are.
    m_player.play(&m_hearing, PlayerModel::columnTimeline(*records, where, settings), 0,
                  QStringLiteral("Playing ") + module.selectedName(), ProgramPlayer::Failures::Quiet);
}

void EditorPlayer::showSettings() {
    // Made at the first request and then reused; the editor is its parent.
    if (!m_dialog) m_dialog = new PlayerSettingsDialog(m_player, &m_editor);
    m_dialog->showSettings();
}

// False when no page is selected, when the editor has moved to another theme, or when it shows a
// different page of the same one. Asked at each step, so the bar follows a change of page during a
// play.
bool EditorPlayer::isShown(int page) const {
    CantorixModule& module = m_editor.module();
    if (PageNavigation::noFileSelected(module.selectedPath())) return false;
    const QString path = m_editor.pageFilePath();
    return !m_playedTheme.isEmpty() && themeKey(path) == m_playedTheme &&
           ThemeSource::shownPageNumber(path) == page;
}

void EditorPlayer::onStarted(const QObject* owner) {
    if (owner != this) return;
    m_editor.showPlaying(true);
    m_editor.showSounding(QString());
}

void EditorPlayer::onStep(const QObject* owner, int, const SourcePosition& at) {
    if (owner != this) return;
    // A step without a position hides the bar but leaves the label's last text.
    if (!at.known()) {
        m_editor.showPlayingBar(QRectF());
        return;
    }
    const bool shown = isShown(at.page);
    // An empty rectangle takes the bar away while a page not on screen sounds.
    m_editor.showPlayingBar(shown ? barOver(at.staffPair, at.column) : QRectF());
    m_editor.showSounding(soundingText(at, shown));
}

void EditorPlayer::onEnded(const QObject* owner, ProgramPlayer::End) {
    if (owner != this) return;
    m_editor.showPlayingBar(QRectF());
    m_editor.showPlaying(false);
    m_editor.showSounding(QString());
}

void EditorPlayer::onSettings(const PlayerSettings& settings) {
    m_editor.showHearNotes(settings.hearNotes);
}

void EditorPlayer::onHearNotesToggled(bool on) {
    // Changes a copy of the current settings, so the other settings keep their values.
    PlayerSettings s = m_player.settings();
    s.hearNotes = on;
    m_player.changeSettings(s);
}
