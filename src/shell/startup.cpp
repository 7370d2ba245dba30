/*
 * Brings the program's state up from its marker, settings and history files, and tells through the
 * result of run whether that worked. steps does the work in a fixed order and calls the hooks
 * along the way. It keeps a sentence about the current stage in module.ErrorContext; a failure
 * unwinds to run, which wraps whatever sentence stands there in the fatal message. A marker file
 * that cannot be probed makes the start a first run, which writes a new history file and shows the
 * welcome instead of reading the history.
 */
#include "shell/startup.h"

#include "shell/dialogs.h"
#include "shell/failure.h"
#include "shell/fileaccess.h"
#include "shell/numbers.h"
#include "shell/settings.h"
#include "shell/shellstate.h"

namespace Startup {

const QString StartContext =
    QStringLiteral("An unknown problem exists right at the start of loading Cantorix Main Program.");
const QString DriveContext =
    QStringLiteral("Cannot correctly access Cantorix Directory Default Drive path  ");
const QString FolderContext = QStringLiteral("Cannot correctly access Cantorix Directory (Drive C$) path  ");
const QString HistoryContext =
    QStringLiteral("Cannot find CantorixHistory.txt file, or its data is corrupted");
const QString WelcomeContext = QStringLiteral("Problem at Welcome Message!");
const QString GeneralSystemMessage =
    QStringLiteral("This error has been intercepted by the PC System, not by Cantorix. "
                   "If the problem persists please report its details and circumstances of it occurring "
                   "to Merrowby at KVO");
const QString WelcomeText = QStringLiteral(
    "WELCOME!\r\r"
    "KVO PIC Cantorix has now been loaded and it detects that this is the first time that you have run it "
    "on this computer.\r\r"
    "If you cannot see all the Cantorix screen, your display may be set"
    " to 640 x 480 pixels. For optimum viewing, set it to"
    " 800 x 600 pixels through the PC's My Computer/Control Panel/Display/Settings option.\r\r"
    "For all other information read the KVO PIC Cantorix text published in KVO xxx 2007."
    " This message will not be shown again.");

QString markerLine(const QDateTime& when) {
    return QStringLiteral("Cantorix first loaded ") + when.toString(QStringLiteral("MM-dd-yyyy HH:mm:ss"));
}

QString fatalText(const QString& context) {
    return QStringLiteral("A non-recoverable error has occurred during program loading and involves the "
                          "following Cantorix-generated statement:\r\r") +
           context +
           QStringLiteral(
               "\r\r"
               "Please check that all the Cantorix files are in the same folder (directory) as the program "
               "you are now trying to run. The folder must be on the Hard Drive.\r\r"
               "If the data is corrupted re-copy the file of the same name from your original disk or FTP "
               "download.\r\r"
               "If you cannot resolve the problem please advise Merrowby of the details via the KVO "
               "Editorial Office (not via the Murmuro).\r\r"
               "The loading has been aborted and you will be returned to the previous screen.");
}

namespace {

// An unset hook is skipped, so a caller fills in only the hooks it needs.
template <typename F, typename... Args> void call(const F& hook, Args&&... args) {
    if (hook) hook(std::forward<Args>(args)...);
}

// Start-up writes its three files into the working folder. When one cannot be written the program
// still ends, but the message says which folder it needs to write to.
template <typename F> void writeInWorkingFolder(ShellState& module, const QString& name, const F& write) {
    try {
        write();
    } catch (const Failure& failure) {
        // Replaces the context of the current step, since run shows only ErrorContext and the
        // failure's own description would otherwise be lost.
        module.ErrorContext = QStringLiteral("Cantorix cannot write its file ") + name +
                              QStringLiteral(" in the folder it was started from, ") +
                              FileAccess::workingFolder() + QStringLiteral(" (") + failure.description() +
                              QStringLiteral("). That folder must be writable.");
        throw;
    }
}

void readSettings(ShellState& module) {
    const QString path = FileAccess::join(FileAccess::workingFolder(), Settings::FileName);
    try {
        // A failed probe leads to a file written from the module's present values, which steps has
        // set to 9600 and port 2; the read below then works the same way in both cases.
        FileAccess::probe(path);
    } catch (const Failure&) {
        writeInWorkingFolder(module, Settings::FileName, [&] { SaveSettings(module); });
    }
    const QStringList lines = FileAccess::readLines(path, FileAccess::SettingsInput);
    // Must come before lines[0] is used, because portOf throws when there are fewer than two
    // lines. The module is changed only after the port has been accepted.
    const int port = Settings::portOf(lines);
    module.BaudRate = Numbers::leadingNumber(Settings::firstItem(lines[0]));
    module.ComPort = static_cast<std::int16_t>(port);
}

void addHistoryEntry(ShellState& module, const StartupHooks& hooks, const QString& entry) {
    // The table holds entries 1..100; the oldest makes room rather than the start failing.
    if (module.HistoryCount >= HistoryLimit) {
        const QString dropped = module.FolderHistory[1];
        // Entries 2..100 move down to 1..99. The count then drops to 99, so the common code below
        // puts the new entry in place 100.
        for (int i = 1; i < HistoryLimit; ++i)
            module.FolderHistory[i] = module.FolderHistory[i + 1];
        module.HistoryCount = HistoryLimit - 1;
        call(hooks.removeHistoryItem, dropped);
    }
    module.HistoryCount += 1;
    module.FolderHistory[static_cast<int>(module.HistoryCount)] = entry;
    call(hooks.addHistoryItem, entry);
}

void readHistory(ShellState& module, const StartupHooks& hooks) {
    const QStringList lines = FileAccess::readLines(HistoryFileName, FileAccess::SettingsInput);
    QString lastAdded;
    for (const QString& line : lines) {
        // Only neighbouring repeats go, compared with case: A, A, B, A gives A, B, A. A blank line
        // does not reset lastAdded, so A, blank, A gives one A.
        if (line.isEmpty() || line == lastAdded) continue;
        addHistoryEntry(module, hooks, line);
        lastAdded = line;
    }
    // The text is the file's last line as it stands, even one skipped above as blank or repeated.
    call(hooks.setHistoryText, lines.isEmpty() ? QString() : lines.last());
}

void steps(ShellState& module, const StartupHooks& hooks) {
    module.ErrorContext = StartContext;
    bool firstRun = false;
    module.SystemMessage = GeneralSystemMessage;

    try {
        FileAccess::probe(MarkerFileName);
    } catch (const Failure&) {
        const QDateTime when = hooks.now ? hooks.now() : QDateTime::currentDateTime();
        writeInWorkingFolder(module, MarkerFileName,
                             [&] { FileAccess::writeLines(MarkerFileName, {markerLine(when)}); });
        module.HistoryFolder = FileAccess::workingFolder();
        firstRun = true;
    }

    module.StartFolder = FileAccess::workingFolder();
    call(hooks.startValues);
    // These defaults must stand before readSettings, which saves them when its probe of the
    // settings file fails and then reads them back.
    module.BaudRate = 9600;
    module.ComPort = 2;

    readSettings(module);
    const int index = module.ComPort - 1;
    call(hooks.selectPort, index);
    // portOf has limited the port to 1 or 2, so index is 0 or 1 and PortClick sets the same port
    // again; the effect here is to rewrite the file in its standard two lines.
    writeInWorkingFolder(module, Settings::FileName, [&] { PortClick(module, index); });

    module.ErrorContext = DriveContext + module.StartFolder;
    call(hooks.pointDriveList, module.StartFolder);

    module.ErrorContext = FolderContext + module.HistoryFolder;
    call(hooks.pointFolderList, module.HistoryFolder);

    module.HistoryCount = 0;
    // A first run only writes the file, with the working folder as its one line; HistoryCount
    // stays 0.
    if (firstRun) {
        writeInWorkingFolder(module, HistoryFileName,
                             [&] { FileAccess::writeLines(HistoryFileName, {module.HistoryFolder}); });
    } else {
        module.ErrorContext = HistoryContext;
        readHistory(module, hooks);
    }

    module.ErrorContext = WelcomeContext;
    if (firstRun) {
        call(hooks.showStartWindow);
        if (module.dialogs) {
            module.dialogs->beep();
            module.dialogs->message(WelcomeText, Dialogs::Icon::Information, Dialogs::Buttons::Ok);
        }
    }

    call(hooks.adjustLines);
    call(hooks.calcFreq);
    call(hooks.hideStartWindow);
}

} // namespace

bool run(ShellState& module, const StartupHooks& hooks) {
    try {
        steps(module, hooks);
        return true;
    } catch (const Failure&) {
    } catch (const std::exception&) {
    }
    // Both kinds of exception arrive here and give the same message; without dialogs the result
    // false is the only sign.
    if (module.dialogs) {
        module.dialogs->beep();
        module.dialogs->message(fatalText(module.ErrorContext), Dialogs::Icon::Critical,
                                Dialogs::Buttons::Ok);
    }
    return false;
}

} // namespace Startup
