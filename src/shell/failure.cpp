/*
 * Gives failures their wording and turns a caught exception into a Failure, so that handlers have
 * one type to report.
 */
#include "shell/failure.h"

#include <new>

QString Failure::standardDescription(int number) {
    switch (number) {
    case InvalidArgument: return QStringLiteral("Invalid procedure call or argument");
    case Overflow: return QStringLiteral("Overflow");
    case OutOfMemory: return QStringLiteral("Out of memory");
    case InternalError: return QStringLiteral("Internal error");
    case FileExists: return QStringLiteral("File already exists");
    case SubscriptOutOfRange: return QStringLiteral("Subscript out of range");
    case TypeMismatch: return QStringLiteral("Type mismatch");
    case InputPastEnd: return QStringLiteral("Input past end of file");
    case InvalidFileFormat: return QStringLiteral("Invalid file format");
    case NoSuchControl: return QStringLiteral("Control array element does not exist");
    case InvalidValue: return QStringLiteral("Invalid property value");
    case FileNotFound: return QStringLiteral("File not found");
    case DeviceIO: return QStringLiteral("Device I/O error");
    case DeviceUnavailable: return QStringLiteral("Device unavailable");
    case PermissionDenied: return QStringLiteral("Permission denied");
    case DiskNotReady: return QStringLiteral("Disk not ready");
    case PathFileAccess: return QStringLiteral("Path/File access error");
    case PathNotFound: return QStringLiteral("Path not found");
    // Numbers without a case end here, so a new Number needs its own line above to get its own
    // wording.
    default: return QStringLiteral("Application-defined or object-defined error");
    }
}

Failure Failure::ofException(const std::exception& exception) {
    // The copy keeps the failure's own explanation. This test comes first because what() of a
    // Failure is a fixed text, and the last return would make it "Internal error: Cantorix
    // failure".
    if (const auto* failure = dynamic_cast<const Failure*>(&exception)) return *failure;
    if (dynamic_cast<const std::bad_alloc*>(&exception)) return of(OutOfMemory);
    // A std::runtime_error("bad value") becomes number 51 with "Internal error: bad value".
    return Failure(InternalError, standardDescription(InternalError) + QStringLiteral(": ") +
                                      QString::fromLocal8Bit(exception.what()));
}
