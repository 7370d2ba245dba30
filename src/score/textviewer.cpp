#include "score/textviewer.h"

#include "score/cantorixmodule.h"
#include "shell/dialogs.h"
#include "shell/failure.h"
#include "shell/failurereporter.h"
#include "shell/fileaccess.h"

#include <QFileInfo>

namespace TextViewer {

const QString NotesFile = QStringLiteral("CantorixNotes.TXT");
const QString NotesDirFile = QStringLiteral("CantorixNotesDIR.TXT");

void open(CantorixModule& module, const QString& path) {
    const QString full = QFileInfo(FileAccess::resolve(path)).absoluteFilePath();
    if (!module.dialogs || !module.dialogs->openInViewer(full))
        throw Failure(Failure::FileNotFound, QStringLiteral("No text viewer could be started"));
}

void showHelp(CantorixModule& module, const QString& fileName) {
    module.WorkFilePath = fileName;
    module.ErrorContext = fileName;
    try {
        const QString path =
            module.StartFolder.isEmpty() ? fileName : FileAccess::join(module.StartFolder, fileName);
        FileAccess::probe(path);
        open(module, path);
        module.ErrorContext.clear();
    } catch (const Failure& f) {
        if (module.failures) module.failures->showFailure(f);
    }
}

} // namespace TextViewer
