/*
 * Turns a failure into the four texts of the message window. The explanation is settled in
 * SystemMessage by rising precedence: what was already there, then the failure's own explanation
 * or the one for its number, then the drive text for a "Problem" context. Both shared texts end up
 * empty, so nothing carries over to the next failure.
 */
#include "shell/waitresponse.h"

#include "shell/shellstate.h"
#include "shell/dialogs.h"
#include "shell/failure.h"

QString explanationFor(int number) {
    switch (number) {
    case Failure::Overflow:
        return QStringLiteral("You appear to have found an excessively large number");
    case Failure::DeviceUnavailable:
    case Failure::DiskNotReady:
        return QStringLiteral("Drive not ready");
    case Failure::FileNotFound:
        return QStringLiteral("File not found at stated location");
    case Failure::DeviceIO:
        return QStringLiteral("There may be something wrong with your disk");
    case Failure::PermissionDenied:
    case Failure::PathFileAccess:
        return QStringLiteral("Are you trying to write to a Read-Only disk?");
    case Failure::PathNotFound:
        return QStringLiteral(
            "File Path not found. If you are in Directory and the filter is On, click it Off");
    default:
        return QString();
    }
}

ErrorTexts WaitResponse(ShellState& module, const Failure& failure) {
    if (module.dialogs) module.dialogs->beep();

    ErrorTexts texts;
    texts.description = failure.description();
    texts.number = QStringLiteral("Error number ") + QString::number(failure.number());

    const QString byNumber =
        failure.explanation().isEmpty() ? explanationFor(failure.number()) : failure.explanation();
    // A number that reaches the default case, with no explanation from the failure itself, leaves
    // SystemMessage as it was set earlier.
    if (!byNumber.isEmpty()) module.SystemMessage = byNumber;
    // The drive and folder steps of the chooser describe themselves as "Problem ..."; whatever their
    // number, the cause is the drive, so this test comes last.
    if (module.ErrorContext.left(7).toUpper() == u"PROBLEM")
        module.SystemMessage = QStringLiteral("Drive not ready or your disk is corrupted");

    // Both are copied before the clearing below, which would otherwise leave the window without
    // context and explanation.
    texts.context = module.ErrorContext;
    texts.explanation = module.SystemMessage;

    module.SystemMessage.clear();
    module.ErrorContext.clear();
    return texts;
}
