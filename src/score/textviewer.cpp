/*
 * Hands text files to the viewer behind the module's dialogs port; showHelp first proves that the
 * file can be read, then goes through open, which reports a viewer that will not start.
 */
#include "score/textviewer.h"

#include "score/cantorixmodule.h"
#include "shell/dialogs.h"
#include "shell/errorcontextscope.h"
#include "shell/failure.h"
#include "shell/failurereporter.h"
#include "shell/fileaccess.h"

#include <QDir>
#include <QFileInfo>

namespace TextViewer {

const QString NotesFile = QStringLiteral("CantorixNotes.TXT");
const QString NotesDirFile = QStringLiteral("CantorixNotesDIR.TXT");

QString noViewerText(const QString& fullPath) {
    return QStringLiteral("No text viewer could be started to show\r\n") + QDir::toNativeSeparators(fullPath);
}

bool open(CantorixModule& module, const QString& path) {
    const QString full = QFileInfo(FileAccess::resolve(path)).absoluteFilePath();
    // With no dialogs port there is nowhere to show a message, so only the result tells.
    if (!module.dialogs) return false;
    if (module.dialogs->openInViewer(full)) return true;
    module.dialogs->beep();
    module.dialogs->message(noViewerText(full), Dialogs::Icon::Exclamation, Dialogs::Buttons::Ok);
    return false;
}

void showHelp(CantorixModule& module, const QString& fileName) {
    module.WorkFilePath = fileName;
    try {
        ErrorContextScope context(module, fileName);
        const QString path =
            module.StartFolder.isEmpty() ? fileName : FileAccess::join(module.StartFolder, fileName);
        // Throws when the file is missing or is a folder. The throw leaves the context set, so the
        // handler's report still names the file.
        FileAccess::probe(path);
        open(module, path);
    } catch (const Failure& f) {
        reportFailure(module, f);
    }
}

} // namespace TextViewer
