/*
 * Builds the file chooser window and answers its controls: choosing a drive, folder or page,
 * making an empty page, importing a score as a new theme and playing a theme unopened. A change of
 * drive leads on to the folder, and a change of folder to the file list and the history; dirshow
 * then sets the file pattern and shows the selection again. The selection is held in the module,
 * where a single click sets just the clicked path and a double click the page to load. Loading
 * goes through leaveAndLoad, which rewrites the history, gives way to the editor and then
 * announces the page. Questions about unfiled edits come before the selection is changed.
 */
#include "windows/cantorixdir.h"

#include "interchange/abcreader.h"
#include "interchange/midifile.h"
#include "interchange/midiimport.h"
#include "interchange/midinotes.h"
#include "interchange/scoreimport.h"
#include "interchange/scorelayout.h"
#include "interchange/themepages.h"
#include "score/cantorixmodule.h"
#include "score/newthemefile.h"
#include "score/pageedits.h"
#include "score/pagenavigation.h"
#include "score/textviewer.h"
#include "shell/dialogs.h"
#include "shell/errorcontextscope.h"
#include "shell/failure.h"
#include "shell/failurereporter.h"
#include "shell/fileaccess.h"
#include "shell/folderhistory.h"
#include "shell/numbers.h"
#include "sound/playersettingsfile.h"
#include "sound/themesource.h"
#include "windows/formkit.h"
#include "windows/midiimportdialog.h"
#include "windows/shapebox.h"
#include "windows/themeplaybuttons.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLocale>
#include <QScreen>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace {

const QColor kGrey(192, 192, 192);
const QColor kCyan(0, 255, 255);
const QColor kGreen(0, 255, 0);
const QColor kYellow(255, 255, 0);
const QColor kLightYellow(255, 255, 192);
const QColor kDarkBlue(0, 0, 128);

const QString kNotesTip = QStringLiteral("Click on the Notes button for details");
const QString kExtensionTip = QStringLiteral("File extension currently in use");

ShapeBox* makeShape(QWidget* parent, const QColor& border) {
    return new ShapeBox(ShapeBox::Kind::RoundedRectangle, border, 2, parent);
}

// Shrinks a label's font until its text fits the label, as it did in the face it was laid out for.
void fitText(QLabel* label) {
    QFont f = label->font();
    const int flags = int(label->alignment()) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0);
    // Goes down a quarter point at a time and stops at 6 points even when the text still does not
    // fit: from 8.25 that is at most nine steps. A font sized in pixels reports -1 points and is
    // left alone.
    while (f.pointSizeF() > 6) {
        // The trial rectangle has the label's width but a height of 1000, so wrapped text shows
        // its full height here and can then be compared with the label's.
        const QRect need =
            QFontMetrics(f).boundingRect(QRect(0, 0, label->width(), 1000), flags, label->text());
        if (need.width() <= label->width() && need.height() <= label->height()) break;
        f.setPointSizeF(f.pointSizeF() - 0.25);
    }
    label->setFont(f);
}

// Sets two palette roles because the widgets that come here differ: a line edit paints its field
// with Base, while a combo box may use Button as well.
void greyBox(QWidget* w) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, kGrey);
    p.setColor(QPalette::Button, kGrey);
    w->setPalette(p);
}

} // namespace

CantorixDir::CantorixDir(CantorixModule& module, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_module(module) {
    setWindowTitle(QStringLiteral("Cantorix Drive, Folder and Directory File Selection"));
    setFont(FormKit::narrowFont(8.25));
    // The layout is measured in twips, 1440 to the inch; at 96 dots to the inch 15 of them make
    // one pixel.
    setFixedSize(WidthTwips / 15, HeightTwips / 15);

    // The rounded boxes lie under the controls they frame.
    Shape3 = makeShape(this, Qt::black);
    Shape3->setObjectName(QStringLiteral("Shape3"));
    FormKit::place(Shape3, QRect(2715, 1425, 620, 495));
    Shape1 = makeShape(this, kDarkBlue);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    FormKit::place(Shape1, QRect(120, 4680, 3135, 495));
    Shape2 = makeShape(this, kDarkBlue);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    FormKit::place(Shape2, QRect(120, 5280, 5655, 855));

    Label14 = new QLabel(QStringLiteral("History:"), this);
    Label14->setObjectName(QStringLiteral("Label14"));
    Label14->setToolTip(kNotesTip);
    FormKit::place(Label14, QRect(120, 120, 615, 255));

    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(true);
    // Enter in the edit field must not append the typed text: entries come in through
    // addHistoryItem, which finds their sorted place.
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    greyBox(Combo1);
    Combo1->setToolTip(kNotesTip);
    FormKit::place(Combo1, QRect(720, 120, 5055, 315));
    // The activated signal comes from the user's choice and not from setEditText, so the code can
    // rewrite the box without starting a folder change. The text is set first because
    // onCombo1Click reads the folder from the edit field.
    connect(Combo1, &QComboBox::activated, this, [this](int index) {
        Combo1->setEditText(Combo1->itemText(index));
        onCombo1Click();
    });

    FilterBox = new QCheckBox(QStringLiteral("Filter On/Off"), this);
    FilterBox->setObjectName(QStringLiteral("FilterBox"));
    FilterBox->setLayoutDirection(Qt::RightToLeft); // the box stands right of its text
    FilterBox->setToolTip(kNotesTip);
    FormKit::place(FilterBox, QRect(120, 480, 1215, 255));
    connect(FilterBox, &QCheckBox::clicked, this, &CantorixDir::dirshow);

    Text2 = new QLineEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    greyBox(Text2);
    Text2->setToolTip(kNotesTip);
    FormKit::place(Text2, QRect(1440, 480, 3135, 285));
    // Each change of the filter text lists the files again at once. With the filter box unchecked,
    // dirshow leaves the text out of the pattern.
    connect(Text2, &QLineEdit::textChanged, this, &CantorixDir::dirshow);

    RefreshA = FormKit::button(this, QStringLiteral("RefreshA"), QStringLiteral("Refresh"), kCyan,
                               FormKit::Look::Bordered);
    RefreshA->setToolTip(kNotesTip);
    FormKit::place(RefreshA, QRect(4800, 460, 975, 300));
    connect(RefreshA, &QPushButton::clicked, this, &CantorixDir::dirshow);

    Defaultharddrive = new QLabel(QStringLiteral("Hard Drive = C"), this);
    Defaultharddrive->setObjectName(QStringLiteral("Defaultharddrive"));
    Defaultharddrive->setToolTip(kNotesTip);
    FormKit::place(Defaultharddrive, QRect(120, 840, 1215, 255));

    Drive1 = new DriveList(this);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    FormKit::place(Drive1, QRect(1440, 840, 975, 315));
    // onDrive1Change reports its own failures. What arrives here comes from the drive list's own
    // setDrive, or from the return to the start drive after a failure.
    connect(Drive1, &DriveList::driveChosen, this, [this](const QString& drive) {
        try {
            setDrive(drive);
        } catch (const Failure& f) {
            reportFailure(f);
        }
    });

    Notes = FormKit::button(this, QStringLiteral("Notes"), QStringLiteral("NOTES"), kCyan,
                            FormKit::Look::Bordered);
    Notes->setToolTip(QStringLiteral("Detailed notes about this screen"));
    FormKit::place(Notes, QRect(2520, 840, 735, 255));
    connect(Notes, &QPushButton::clicked, this, &CantorixDir::onNotesClicked);

    Dir1 = new FolderList(this);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    FormKit::place(Dir1, QRect(120, 1200, 2535, 2115));
    connect(Dir1, &FolderList::folderChosen, this, [this](const QString& folder) {
        // Set before the try, so that it is in place when Dir1 itself refuses the folder;
        // onDir1Change, with its own context, is not reached in that case.
        m_module.ErrorContext = QStringLiteral("Problem Trying to Change Directory Path");
        try {
            setFolder(folder);
        } catch (const Failure& f) {
            reportFailure(f);
        }
    });

    File1 = new FileList(this);
    File1->setObjectName(QStringLiteral("File1"));
    FormKit::place(File1, QRect(3360, 840, 2415, 4380));
    connect(File1, &FileList::fileClicked, this, &CantorixDir::onFile1Click);
    connect(File1, &FileList::fileDoubleClicked, this, &CantorixDir::onFile1DblClick);

    Label19 = new QLabel(QStringLiteral("EXT ="), this);
    Label19->setObjectName(QStringLiteral("Label19"));
    Label19->setToolTip(kExtensionTip);
    FormKit::place(Label19, QRect(2640, 1440, 735, 255));
    Label20 = new QLabel(QStringLiteral("TXT"), this);
    Label20->setObjectName(QStringLiteral("Label20"));
    Label20->setToolTip(kExtensionTip);
    FormKit::place(Label20, QRect(2760, 1680, 495, 255));

    Quit = FormKit::button(this, QStringLiteral("Quit"), QStringLiteral("EXIT"), kGreen,
                           FormKit::Look::Bordered);
    Quit->setToolTip(QStringLiteral("Return to main screen"));
    FormKit::place(Quit, QRect(2760, 2520, 495, 495));
    connect(Quit, &QPushButton::clicked, this, &CantorixDir::onQuitClicked);

    PlayPage = FormKit::button(this, QStringLiteral("PlayPage"), QStringLiteral("Play"), kCyan,
                               FormKit::Look::Bordered);
    PlayPage->setToolTip(QStringLiteral("Hear the theme of the page clicked, without opening it"));
    FormKit::place(PlayPage, QRect(2715, 3045, 585, 285));

    Text1 = new QLineEdit(QStringLiteral("Selected File - Nil"), this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    greyBox(Text1);
    Text1->setToolTip(kNotesTip);
    // QLineEdit has no signal for a double click, so eventFilter picks it out of the events of
    // this box.
    Text1->installEventFilter(this);
    FormKit::place(Text1, QRect(120, 3360, 3135, 285));

    Label2 = new QLabel(QStringLiteral("File bytes = 0"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setToolTip(kNotesTip);
    Label2->hide();
    FormKit::place(Label2, QRect(120, 3720, 3135, 255));

    Label21 = new QLabel(this);
    Label21->setObjectName(QStringLiteral("Label21"));
    FormKit::place(Label21, QRect(120, 3960, 3135, 255));

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setToolTip(kNotesTip);
    FormKit::place(Label1, QRect(120, 4320, 3135, 255));

    Label13 = new QLabel(QStringLiteral("Double-click on file name to select and exit"), this);
    Label13->setObjectName(QStringLiteral("Label13"));
    Label13->setAlignment(Qt::AlignCenter);
    Label13->setToolTip(kNotesTip);
    FormKit::place(Label13, QRect(120, 4680, 3135, 255));
    Label12 = new QLabel(QStringLiteral("Click on file name to view details"), this);
    Label12->setObjectName(QStringLiteral("Label12"));
    Label12->setAlignment(Qt::AlignCenter);
    Label12->setToolTip(kNotesTip);
    FormKit::place(Label12, QRect(120, 4920, 3135, 255));

    CreateNew = FormKit::button(this, QStringLiteral("CreateNew"), QStringLiteral(" MAKE FILE"), kYellow,
                                FormKit::Look::Bordered);
    // This window is a QWidget and not a QDialog, so the default mark alone does not bring Enter
    // here from the other controls; keyPressEvent does that.
    CreateNew->setDefault(true);
    FormKit::place(CreateNew, QRect(240, 5400, 615, 615));
    connect(CreateNew, &QPushButton::clicked, this, &CantorixDir::onCreateNewClicked);

    Text3 = new QLineEdit(this);
    Text3->setObjectName(QStringLiteral("Text3"));
    greyBox(Text3);
    FormKit::place(Text3, QRect(960, 5355, 4695, 285));

    Label16 = new QLabel(
        QStringLiteral("To create new file with Path/Extension as current, enter file name above and "
                       "press <Enter> or click Make File  (does not overwrite)"),
        this);
    Label16->setObjectName(QStringLiteral("Label16"));
    Label16->setAlignment(Qt::AlignCenter);
    Label16->setWordWrap(true);
    Label16->setAutoFillBackground(true);
    QPalette p = Label16->palette();
    p.setColor(QPalette::Window, kLightYellow);
    Label16->setPalette(p);
    FormKit::place(Label16, QRect(960, 5655, 4695, 390));
    // Runs after the labels have been placed, since fitText measures against their final width and
    // height.
    for (QLabel* l : {Label14, Defaultharddrive, Label19, Label13, Label12, Label16})
        fitText(l);

    ImportMidi = FormKit::button(this, QStringLiteral("ImportMidi"), QStringLiteral("Import"), kCyan,
                                 FormKit::Look::Bordered);
    ImportMidi->setAutoDefault(false);
    ImportMidi->setToolTip(QStringLiteral(
        "Writes the notes of a MIDI file, MusicXML score or ABC tune as a new theme in this folder"));
    FormKit::place(ImportMidi, QRect(2700, 1980, 615, 495));
    connect(ImportMidi, &QPushButton::clicked, this, &CantorixDir::onImportMidiClicked);
    // The entries look like "3: Title", and the part before the first ": " is returned, here "3";
    // a further ": " in the title does no harm. Cancelling gives an empty string, which
    // onImportMidiClicked takes as giving up.
    askTune = [this](const QStringList& tunes) {
        bool ok = false;
        const QString entry = QInputDialog::getItem(
            this, QStringLiteral("Import"),
            QStringLiteral("The file holds %1 tunes. Import:").arg(tunes.size()), tunes, 0, false, &ok);
        return ok ? entry.section(QStringLiteral(": "), 0, 0) : QString();
    };
    askMidiFile = [this](const QString& folder) {
        return QFileDialog::getOpenFileName(
            this, QStringLiteral("Import"), folder,
            QStringLiteral(
                "Scores and tunes (*.mid *.midi *.MID *.musicxml *.xml *.mxl *.abc);;MIDI files (*.mid "
                "*.midi *.MID);;MusicXML (*.musicxml *.xml *.mxl);;ABC (*.abc);;All files (*)"));
    };
    // A false result ends the loop in onImportMidiClicked; after a true one the answers are
    // checked, and the same dialog may be run again.
    runImportDialog = [](MidiImportDialog& dialog) { return dialog.exec() == QDialog::Accepted; };

    // The file list starts on the folder list's folder.
    try {
        File1->setPath(Dir1->path());
    } catch (const Failure&) {
        // An unreadable working folder shows an empty list until the first refresh.
    }
}

void CantorixDir::readyNewName() {
    Text3->setFocus();
    Text3->selectAll();
}

void CantorixDir::pressImport() {
    ImportMidi->click();
}

void CantorixDir::reportFailure(const Failure& failure) {
    ::reportFailure(m_module, failure);
}

void CantorixDir::showChooser() {
    // The window is centred the first time it is shown and then left where the user moves it.
    if (!m_placedOnScreen) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect r = geometry();
            r.moveCenter(screen->availableGeometry().center());
            move(r.topLeft());
        }
        m_placedOnScreen = true;
    }
    show();
    raise();
    activateWindow();
}

void CantorixDir::showForEditor() {
    Label20->setText(m_module.ListExtension);
    showChooser();
    // When the chooser already stands on the editor's slot, the list and the clicked file stay as
    // they were left. Otherwise the clicked path starts out as the slot's selected page, so Play
    // has a file before any click.
    if (m_module.ChooserIndex == m_module.SelIndex) return;
    dirshow();
    m_module.ChooserIndex = m_module.SelIndex;
    m_module.ClickedPath = m_module.selectedPath();
}

void CantorixDir::showEditor() {
    hide();
    emit editorWanted();
}

bool CantorixDir::mayLoad() {
    // Without an edits object there is nobody to ask, and loading goes ahead.
    return !m_edits || m_edits->mayLoadOverUnfiledEdits();
}

QString CantorixDir::filePathOf(const QString& name) const {
    return FileAccess::join(File1->path(), name);
}

void CantorixDir::recordFolder(const QString& folder) {
    Combo1->setEditText(folder.toUpper());
    const FolderHistory::Recorded r = FolderHistory::record(m_module, folder);
    // The box follows what the history reports: a folder that was not added changes just the text
    // shown, and an entry dropped to make room must leave the box too, or the two lists would
    // differ.
    if (!r.added) return;
    if (!r.dropped.isEmpty()) removeHistoryItem(r.dropped);
    addHistoryItem(r.entry);
}

// --- start-up's steps and the history box -------------------------------------------------------

void CantorixDir::pointDriveList(const QString& folder) {
    setDrive(folder);
}

void CantorixDir::pointFolderList(const QString& folder) {
    setFolder(folder);
}

void CantorixDir::addHistoryItem(const QString& text) {
    // The box keeps its list sorted, ignoring case as a list box does.
    const QString shown = Combo1->currentText();
    int at = 0;
    while (at < Combo1->count()) {
        const QString item = Combo1->itemText(at);
        const int c = QString::compare(item, text, Qt::CaseInsensitive);
        // Stops at the first item that sorts after the new text. Case decides only between texts
        // otherwise equal: "ABC" goes before "abc", and an exact duplicate goes after its twin.
        if (c > 0 || (c == 0 && QString::compare(item, text, Qt::CaseSensitive) > 0)) break;
        ++at;
    }
    Combo1->insertItem(at, text);
    // The first item put into an empty combo box becomes the current one and replaces the edit
    // text, so the text shown before is put back.
    Combo1->setEditText(shown);
}

void CantorixDir::removeHistoryItem(const QString& text) {
    // Matches the whole entry with its case; MatchFixedString alone would ignore case and could
    // take out an entry that differs from the dropped one.
    const int at = Combo1->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (at < 0) return;
    const QString shown = Combo1->currentText();
    Combo1->removeItem(at);
    // Removing the current item changes the edit text, which here names the folder in use and not
    // a list entry.
    Combo1->setEditText(shown);
}

void CantorixDir::setHistoryText(const QString& text) {
    Combo1->setEditText(text);
}

QStringList CantorixDir::historyItems() const {
    QStringList items;
    for (int i = 0; i < Combo1->count(); ++i)
        items.append(Combo1->itemText(i));
    return items;
}

// --- the linked lists ------------------------------------------------------------------------------

void CantorixDir::setDrive(const QString& path) {
    // The follow-up depends on the list's result: a true one carries the change on from drive to
    // folder here, and from folder to files in setFolder.
    if (Drive1->setDrive(path)) onDrive1Change();
}

void CantorixDir::setFolder(const QString& folder) {
    if (Dir1->setPath(folder)) onDir1Change();
}

void CantorixDir::onDrive1Change() {
    try {
        ErrorContextScope context(m_module, QStringLiteral("Problem Trying to Change Drive"));
        const QString drive = Drive1->drive();
        // Drives are compared by their first character, ignoring case, so "c:" and "C:\MUSIC"
        // count as the same drive. Another drive opens at its own path, the start drive at the
        // folder in the history box.
        if (drive.left(1).toUpper() != m_module.StartFolder.left(1).toUpper()) {
            m_module.FilePattern = u'*' + m_module.ListExtension;
            setFolder(drive);
        } else {
            // The box can serve as the place to return to because dirshow writes a folder into it
            // only when that folder is on the start drive.
            setFolder(Combo1->currentText());
            m_module.FilePattern = u'*' + m_module.ListExtension;
        }
        dirshow();
    } catch (const Failure& f) {
        reportFailure(f);
        // Goes back to the start drive after the failure has been reported. This can enter
        // onDrive1Change a second time, through the start-drive branch, before the first call has
        // returned.
        setDrive(m_module.StartFolder);
    }
}

void CantorixDir::onDir1Change() {
    ErrorContextScope context(m_module, QStringLiteral("Problem Trying to Change Directory Path"));
    // The file list comes first: if it cannot show the folder, the failure leaves this method
    // before the folder gets into the history. Nothing is caught here, so the callers have to
    // handle it.
    File1->setPath(Dir1->path());
    if (FolderHistory::qualifies(Dir1->path(), m_module.StartFolder)) recordFolder(Dir1->path());
}

void CantorixDir::dirshow() {
    try {
        // Where there are no drives the start drive is the root, shown as such.
        const QString drive = FolderHistory::driveOf(m_module.StartFolder);
        // Cuts the last character of a longer name, so "C:" is shown as C, while a lone "/" is
        // kept whole.
        Defaultharddrive->setText(QStringLiteral("Hard Drive = ") +
                                  (drive.size() > 1 ? drive.left(drive.size() - 1) : drive));
        m_module.ListExtension = QStringLiteral(".TXT");
        Label20->setText(QStringLiteral(".TXT"));
        if (FolderHistory::onStartDrive(Dir1->path(), m_module.StartFolder))
            Combo1->setEditText(Dir1->path());
        // The filter text goes in front of the module's pattern: "WAL" with "*.TXT" lists
        // WAL*.TXT. Unchecked, the prefix is empty and the pattern stands alone.
        const QString prefix = FilterBox->isChecked() ? Text2->text() : QString();
        File1->setPattern(QStringLiteral("*.???"));
        File1->setPattern(prefix + m_module.FilePattern);
        // The box goes back from the clicked file to the selected one. ClickedPath is not touched,
        // so Play and the full path message still follow the last click.
        Text1->setText(m_module.selectedName());
        Label2->setText(QStringLiteral("File bytes = ") + Numbers::plainNumber(m_module.selectedBytes()));
    } catch (const Failure& f) {
        reportFailure(f);
    }
}

// --- the file list ---------------------------------------------------------------------------------

void CantorixDir::onFile1Click(const QString& name) {
    try {
        const QString path = filePathOf(name);
        const QDateTime changed = FileAccess::lastModified(path);
        const QLocale locale = QLocale::system();
        Label21->setText(locale.toString(changed.date(), QLocale::ShortFormat) + u' ' +
                         locale.toString(changed.time(), QStringLiteral("HH:mm:ss")) + u' ' +
                         QString::number(FileAccess::size(path)) + QStringLiteral(" bytes"));
        const QString upper = path.toUpper();
        double bytes = 0;
        {
            ErrorContextScope context(m_module, upper);
            bytes = static_cast<double>(FileAccess::size(upper)) - 2;
        }
        // The count is the file's size less 2, with small results shown as nothing: 5 bytes give 3
        // and so 0, 6 bytes give 4 and stay 4. Label21 shows the full size.
        if (bytes < 4) bytes = 0;
        Text1->setText(name);
        // Reached only after the file's time and size have been read, so a click on a file that
        // cannot be read leaves the earlier path in place.
        m_module.ClickedPath = upper;
        Label2->setText(QStringLiteral("File bytes =") + Numbers::convertedNumber(bytes));
    } catch (const Failure& f) {
        reportFailure(f);
    }
}

void CantorixDir::onFile1DblClick(const QString& name) {
    // Asked before anything is written to the module: when the user keeps the unfiled edits, the
    // selection must still name the page they belong to.
    if (!mayLoad()) return;
    try {
        const QString path = filePathOf(name).toUpper();
        m_module.selectedPath() = path;
        m_module.selectedName() = name;
        ErrorContextScope context(m_module, path);
        m_module.selectedBytes() = static_cast<double>(FileAccess::size(path)) - 2;
    } catch (const Failure& f) {
        reportFailure(f);
        return;
    }
    leaveAndLoad();
}

void CantorixDir::onQuitClicked() {
    // With no page selected there is nothing to load, so the editor comes back without a question
    // and without a rewrite of the history. Otherwise the selected page is loaded, even if it is
    // the one already open, which is why the edits have to be asked about.
    if (m_module.selectedPath().isEmpty()) {
        showEditor();
        return;
    }
    if (!mayLoad()) return;
    leaveAndLoad();
}

void CantorixDir::leaveAndLoad() {
    // The folder is recorded before the history is sorted and written, so that the file includes
    // the folder being left.
    if (FolderHistory::qualifies(Dir1->path(), m_module.StartFolder)) recordFolder(Dir1->path());
    try {
        const QStringList written = FolderHistory::sortAndRewrite(m_module);
        // clear() empties the edit field as well as the list, so the text is kept here and put
        // back once the entries that were written have been added again.
        const QString text = Combo1->currentText();
        Combo1->clear();
        for (const QString& entry : written)
            addHistoryItem(entry);
        Combo1->setEditText(text);
    } catch (const Failure& f) {
        // The page is still loaded; the history stays in memory for the next EXIT.
        m_module.ErrorContext = FolderHistory::FileName;
        reportFailure(f);
    }
    showEditor();
    // Must come before pageChosen: a directly connected slot runs inside the emit and would
    // otherwise find the editor's old slot number.
    m_module.SelIndex = m_module.ChooserIndex;
    emit pageChosen();
}

void CantorixDir::onCombo1Click() {
    try {
        // When this changes the drive, onDrive1Change already moves to the folder in the box. The
        // setFolder that follows covers the case where the start drive was current all along.
        setDrive(m_module.StartFolder);
        setFolder(Combo1->currentText());
        dirshow();
    } catch (const Failure& f) {
        reportFailure(f);
    }
}

void CantorixDir::onText1DblClick() {
    m_module.dialogs->beep();
    m_module.dialogs->message(QStringLiteral("Full path name = \r\r") + m_module.ClickedPath,
                              Dialogs::Icon::Information, Dialogs::Buttons::Ok);
    File1->setFocus();
}

void CantorixDir::onNotesClicked() {
    TextViewer::showHelp(m_module, TextViewer::NotesDirFile);
}

// --- MAKE FILE -------------------------------------------------------------------------------------

void CantorixDir::makeFileFor(const QString& name) {
    // The name takes the same way as one typed by hand, with the same question about unfiled edits
    // and the same refusal to overwrite.
    Text3->setText(name);
    onCreateNewClicked();
}

void CantorixDir::onCreateNewClicked() {
    if (Text3->text().isEmpty() || !mayLoad()) return;
    const QString name = NewThemeFile::madeFileName(Text3->text());
    Text3->setText(name);
    const QString path = NewThemeFile::newFilePath(File1->path(), name);
    m_module.ErrorContext = path;
    try {
        try {
            // The test runs backwards: a probe that succeeds means the name is taken, and
            // FileNotFound is the result that lets the page be made. Any other failure, such as a
            // folder that cannot be reached, goes on to the outer catch.
            FileAccess::probe(path);
        } catch (const Failure& f) {
            if (f.number() != Failure::FileNotFound) throw;
            // Nothing of the page on screen is given up until the new page is on the disk: the
            // empty page is written whole first, and a failure changes nothing else.
            NewThemeFile::writeEmptyPage(path);
            m_module.selectedPath() = path;
            m_module.WorkFilePath = path;
            m_module.selectedName() = Text3->text();
            dirshow();
            m_module.dialogs->message(m_module.selectedPath() + QStringLiteral(" created ok"),
                                      Dialogs::Icon::Information, Dialogs::Buttons::Ok);
            // A new page does not go through leaveAndLoad: the history file is not rewritten, and
            // newPageMade is emitted in place of pageChosen.
            hide();
            emit newPageMade();
            return;
        }
        m_module.dialogs->beep();
        m_module.dialogs->message(path + QStringLiteral(" already exists"), Dialogs::Icon::Critical,
                                  Dialogs::Buttons::Ok);
        // The path was set as context in case of a failure; an existing file is an ordinary
        // answer, so it must not stay behind for a later report.
        m_module.ErrorContext.clear();
    } catch (const Failure& f) {
        reportFailure(f);
    }
}

// --- Import MIDI ------------------------------------------------------------------------------------

void CantorixDir::onImportMidiClicked() {
    // Imports in three stages: the file is read into notes or a score, the dialog collects the
    // choices, and the loop lays out and writes the pages. Up to the call that writes them, each
    // way out leaves the chosen folder unchanged.
    const QString file = askMidiFile(File1->path());
    if (file.isEmpty()) return;
    // Exactly one of these two is filled when the reading succeeds. Whether score holds a value
    // decides later which dialog is made and which layout runs.
    MidiNotes notes;
    std::optional<Score::Model> score; // a score of another format than MIDI
    try {
        ErrorContextScope context(m_module, file);
        const QString suffix = QFileInfo(file).suffix().toLower();
        // The extensions mid and midi settle the format without a look inside. Any other file is
        // judged by its bytes, so MIDI data under another name still takes the MIDI way.
        bool midi = suffix == u"mid" || suffix == u"midi";
        if (!midi) {
            const QByteArray bytes = FileAccess::readBytes(file);
            const ScoreImport::Format format = ScoreImport::formatOf(bytes);
            midi = format == ScoreImport::Format::Midi;
            ScoreImport::ReadOptions read;
            // A file of several tunes, as the collections are: which one, as the command line's --tune.
            if (format == ScoreImport::Format::Abc) {
                const QList<AbcReader::Tune> tunes = AbcReader::tunes(bytes);
                // A file with a single tune is read without a question. Cancelling the choice ends
                // the import, not just this step.
                if (tunes.size() > 1) {
                    QStringList entries;
                    for (const AbcReader::Tune& t : tunes)
                        entries << t.number + QStringLiteral(": ") + t.title;
                    const QString chosen = askTune(entries);
                    if (chosen.isEmpty()) return;
                    read.tune = chosen;
                }
            }
            if (!midi) score = ScoreImport::read(bytes, format, read);
        }
        if (midi) notes = MidiNotesReader::notesOf(MidiFile::read(file));
    } catch (const Failure& f) {
        reportFailure(f);
        return;
    }
    const QString folder = File1->path();
    std::unique_ptr<MidiImportDialog> made =
        score ? std::make_unique<MidiImportDialog>(FileAccess::nameOf(file), *score,
                                                   MidiImportDialog::suggestedTheme(file), this)
              : std::make_unique<MidiImportDialog>(FileAccess::nameOf(file), notes,
                                                   MidiImportDialog::suggestedTheme(file), this);
    MidiImportDialog& dialog = *made;
    // Reads the dialog's options at each call, so Play and the final writing each use the choices
    // as they stand at that moment.
    auto layOut = [&] {
        return score ? ScoreLayout::layout(*score, dialog.options())
                     : MidiImport::layout(notes, dialog.options());
    };
    // Play hears the theme as it would be written: laid out with the dialog's choices, its pages
    // written into a scratch folder and compiled there, the chosen folder untouched.
    if (m_player) {
        // The callback refers to local variables of this method, so the dialog must not outlive
        // the call; made destroys it on return.
        dialog.playOn(
            [&]() -> std::optional<ThemePlayButtons::Theme> {
                try {
                    const MidiImport::Theme imported = layOut();
                    if (imported.pages.isEmpty()) return std::nullopt;
                    // The scratch folder is deleted with this object when the callback returns. By
                    // then the records are in memory and are moved into the result, so playing
                    // needs none of its files.
                    QTemporaryDir scratchFolder;
                    QString context;
                    // A fixed theme name lets Play work whatever is typed in the dialog's name
                    // field, which is checked only after the dialog has been accepted.
                    const QStringList pages = ThemePages::write(
                        scratchFolder.path(), QStringLiteral("IMPORT"), imported.pages, context);
                    auto records = ThemeSource::compileTheme(QDir(scratchFolder.path()).filePath(pages.first()),
                                                             reportingTo(m_module));
                    if (!records) return std::nullopt;
                    return ThemePlayButtons::Theme{std::move(*records),
                                                   QStringLiteral("Playing ") + FileAccess::nameOf(file)};
                } catch (const Failure& f) {
                    reportFailure(f);
                    return std::nullopt;
                }
            },
            *m_player);
    } else {
        dialog.withoutPlayer();
    }
    // The questions are asked again until the theme is written, or the user gives up.
    while (runImportDialog(dialog)) {
        const QString theme = ThemePages::themeName(dialog.themeName());
        if (theme.contains(u'/') || theme.contains(u'\\') || theme.contains(u':')) {
            m_module.dialogs->message(QStringLiteral("A theme name names no folder: ") + dialog.themeName(),
                                      Dialogs::Icon::Exclamation, Dialogs::Buttons::Ok);
            continue;
        }
        if (theme.isEmpty()) {
            m_module.dialogs->message(dialog.themeName() +
                                          QStringLiteral(" names no theme: a theme's name is what "
                                                         "comes before the page number and .TXT "
                                                         "(WALTZ in WALTZ01.TXT)"),
                                      Dialogs::Icon::Exclamation, Dialogs::Buttons::Ok);
            continue;
        }
        if (ThemePages::isTuningName(theme)) {
            m_module.dialogs->message(QStringLiteral("A theme whose name begins with TUNING holds every note "
                                                     "for the tuning time; choose another name"),
                                      Dialogs::Icon::Exclamation, Dialogs::Buttons::Ok);
            continue;
        }
        MidiImport::Theme imported;
        try {
            ErrorContextScope context(m_module, file);
            // A failure here ends the import instead of asking again; no page has been written at
            // this point.
            imported = layOut();
        } catch (const Failure& f) {
            reportFailure(f);
            return;
        }
        const QString report = imported.report.lines().join(QStringLiteral("\r\n"));
        if (imported.pages.isEmpty()) {
            m_module.dialogs->message(report +
                                          QStringLiteral("\r\n\r\nNo note is left to write; nothing written"),
                                      Dialogs::Icon::Exclamation, Dialogs::Buttons::Ok);
            continue;
        }
        const QStringList existing = ThemePages::existingPages(folder, theme);
        // Any answer but Yes returns to the dialog, where another name can be chosen. The pages
        // found are listed, as replacing them affects the whole theme and not one file.
        if (!existing.isEmpty() &&
            m_module.dialogs->message(QStringLiteral("The theme %1 has pages already (%2). Replace it?")
                                          .arg(theme, existing.join(QStringLiteral(", "))),
                                      Dialogs::Icon::Exclamation,
                                      Dialogs::Buttons::YesNo) != Dialogs::Answer::Yes)
            continue;
        QStringList pages;
        try {
            pages = ThemePages::write(folder, theme, imported.pages, m_module.ErrorContext);
        } catch (const Failure& f) {
            reportFailure(f);
            return;
        }
        // Stopped before the messages and the loading that follow, so the trial playing does not
        // run on into the editor.
        dialog.stopPlaying();
        QString tempo;
        if (dialog.setsTempo()) {
            PlayerSettingsFile settingsFile(m_module);
            PlayerSettings settings = settingsFile.settings();
            // Starts from the stored settings and changes the tempo alone, kept within 1 to 6000:
            // 7200 from the file becomes 6000, and 0.5 becomes 1.
            settings.tempo = std::clamp(dialog.fileTempo(), 1.0, 6000.0);
            try {
                settingsFile.change(settings);
                tempo = QStringLiteral("\r\nplayer tempo: %1 crotchets a minute")
                            .arg(QString::number(settings.tempo, 'g', 6));
            } catch (const Failure& f) {
                // The pages are already on the disk, so settings that cannot be saved are reported
                // but do not stop the import. The tempo line is then missing from the closing
                // message.
                reportFailure(f);
            }
        }
        // Lists the folder again so that the new pages are in view behind the message.
        dirshow();
        m_module.dialogs->message(report + QStringLiteral("\r\npages: ") + pages.join(u' ') + tempo,
                                  Dialogs::Icon::Information, Dialogs::Buttons::Ok);
        // The first page opens in the editor.
        if (!pages.isEmpty() && mayLoad()) {
            const QString path = QDir(folder).filePath(pages.first()).toUpper();
            // The selection of the chooser's slot, which leaving makes the editor's.
            m_module.SelIndex = m_module.ChooserIndex;
            m_module.selectedPath() = path;
            m_module.selectedName() = pages.first();
            m_module.selectedBytes() = static_cast<double>(FileAccess::size(path)) - 2;
            leaveAndLoad();
        }
        // The theme is written, so the loop ends here even when mayLoad keeps the editor's page;
        // the window then stays open with the new pages listed.
        return;
    }
}

// --- keys and the selected-file box ----------------------------------------------------------------

void CantorixDir::keyPressEvent(QKeyEvent* event) {
    // Enter presses the default button from any control, as in a dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // A line edit passes Enter on after handling it, which is how the key gets here from the
        // text boxes. With no name in Text3 the click has no effect.
        CreateNew->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool CantorixDir::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Text1 && event->type() == QEvent::MouseButtonDblClick) {
        onText1DblClick();
        // Returning true keeps the event from the box, which would otherwise select the word under
        // the pointer.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// --- hearing a theme -----------------------------------------------------------------------------

void CantorixDir::setPlayer(ProgramPlayer* player) {
    // The old buttons are bound to the player they were made with, so they go before the new
    // player is stored. With a null player none are made, and the import dialog runs without its
    // player too.
    delete m_play;
    m_play = nullptr;
    m_player = player;
    if (!player) return;
    // The compiled file when it is newer than every page of the theme, else the pages compiled in
    // memory; the chooser's selection stays as it is.
    m_play = new ThemePlayButtons(
        *player, PlayPage, nullptr, nullptr,
        [this]() -> std::optional<ThemePlayButtons::Theme> {
            // Read when the theme is asked for, not when the player is set, so it is the latest
            // file clicked.
            const QString path = m_module.ClickedPath;
            if (PageNavigation::noFileSelected(path)) {
                if (m_module.dialogs) {
                    m_module.dialogs->beep();
                    m_module.dialogs->message(QStringLiteral("Click on a page of the theme to hear first"),
                                              Dialogs::Icon::Information, Dialogs::Buttons::Ok);
                }
                return std::nullopt;
            }
            auto records = ThemeSource::isCompiledFile(path) ? ThemeSource::readCompiledFile(path, reportingTo(m_module))
                                                             : ThemeSource::forPage(path, reportingTo(m_module));
            // The reason has already gone to the sink, so an empty result is passed on without
            // another message.
            if (!records) return std::nullopt;
            return ThemePlayButtons::Theme{std::move(*records),
                                           QStringLiteral("Playing ") + FileAccess::nameOf(path)};
        },
        this);
}
