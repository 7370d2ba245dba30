#include "windows/exportmidibutton.h"

#include "windows/captionbutton.h"

#include "compiler/compiledriver.h"
#include "interchange/midiexport.h"
#include "score/cantorixmodule.h"
#include "score/pagefile.h"
#include "score/pagenavigation.h"
#include "shell/dialogs.h"
#include "shell/exportfile.h"
#include "shell/failure.h"
#include "shell/failurereporter.h"
#include "shell/fileaccess.h"
#include "sound/playermodel.h"
#include "sound/playersettingsfile.h"
#include "windows/narrowfont.h"

#include <QDir>
#include <QFileDialog>

ExportMidiButton::ExportMidiButton(CantorixModule& module, QWidget* parent)
    : CaptionButton(QStringLiteral("Export MIDI"), parent), m_module(module) {
    setObjectName(QStringLiteral("ExportMidi"));
    setToolTip(QStringLiteral("Writes the theme as the player plays it as a MIDI file"));
    setButtonFace(this, QColor(0x00, 0xff, 0xff));
    // Small: the caption fits one line of the narrow strip the button has beside the labels there.
    setFont(narrowFont(7.5));
    askFile = [this](const QString& suggested) {
        return QFileDialog::getSaveFileName(window(), QStringLiteral("Export MIDI"), suggested,
                                            QStringLiteral("MIDI files (*.mid)"));
    };
    connect(this, &QPushButton::clicked, this, &ExportMidiButton::onExportMidiClicked);
}

void ExportMidiButton::onExportMidiClicked() {
    if (PageNavigation::failsNoFileTest(m_module)) return;
    auto report = [this](const Failure& failure) {
        if (m_module.failures) m_module.failures->showFailure(failure);
    };
    QString theme;
    try {
        theme = CompileDriver::themeName(m_module.selectedName());
    } catch (const Failure& failure) {
        report(failure);
        return;
    }
    QString path = askFile(
        QDir::toNativeSeparators(CompileDriver::inThemeFolder(m_module, theme + QStringLiteral(".mid"))));
    // The file dialog asks about a file of the very name; one whose name differs only in case is asked
    // about here, and after a No the dialog comes back for another name.
    while (!path.isEmpty() && !ExportFile::askToReplace(*m_module.dialogs, path))
        path = askFile(path);
    if (path.isEmpty()) return;

    // The page count and the compile read the theme's pages as Comp Data does; the page the editor
    // works on stays its own.
    const QString workFile = m_module.WorkFilePath;
    QString from, to;
    if (pageRange) {
        std::tie(from, to) = pageRange();
    } else {
        const auto quantity = CompileDriver::GetFileQty(m_module);
        m_module.WorkFilePath = workFile;
        if (!quantity) return;
        from = quantity->From;
        to = quantity->To;
    }
    QHash<int, QString> replaced;
    if (pageOnScreen)
        replaced.insert(int(PageNavigation::pageNumber(m_module.selectedName())),
                        FileAccess::fromFileBytes(PageFile::format(m_module.PageGrid, m_module.StaffClef)));
    const CompileDriver::CompiledTheme compiled =
        CompileDriver::compileThemeInMemory(m_module, from, to, replaced);
    m_module.WorkFilePath = workFile;
    if (!compiled.compiled) return;

    PlayerSettingsFile settingsFile(m_module);
    const PlayerSettings settings = settingsFile.settings();
    const MidiFile midi = MidiExport::fileOf(PlayerModel::timeline(compiled.records, settings),
                                             settings.tempo, MidiExport::Tracks::ByStaff, theme);
    try {
        m_module.ErrorContext = path;
        midi.write(path, ExportFile::Twins::Replace);
        m_module.ErrorContext.clear();
    } catch (const Failure& failure) {
        report(failure);
        return;
    }
    int notes = 0;
    for (const MidiTrack& track : midi.tracks)
        for (const MidiEvent& e : track.events)
            notes += e.isNoteOn() ? 1 : 0;
    m_module.dialogs->message(QStringLiteral("%1 written: %2 notes").arg(path).arg(notes),
                              Dialogs::Icon::Information, Dialogs::Buttons::Ok);
}
