#pragma once

#include <QString>
#include <exception>

// A trapped failure: a number in the run-time numbering the message window explains, and a description.
class Failure : public std::exception {
public:
    // Every number the program raises. The message window explains those from Overflow to
    // PathNotFound by number; the others carry their meaning in their description.
    enum Number : int {
        InvalidArgument = 5,      // a name too short for what is taken from it
        Overflow = 6,
        OutOfMemory = 7,          // an input too large to hold, caught where a step ends
        SubscriptOutOfRange = 9,  // no staff row holds a decoded note
        TypeMismatch = 13,        // a settings file whose values are not what they should be
        InternalError = 51,       // an exception that no step expected
        FileNotFound = 53,
        DeviceIO = 57,
        FileExists = 58,          // an export's file whose name differs only in case
        InputPastEnd = 62,        // a file that ends early
        DeviceUnavailable = 68,
        PermissionDenied = 70,
        DiskNotReady = 71,
        PathFileAccess = 75,
        PathNotFound = 76,
        InvalidFileFormat = 321,  // a MIDI file that cannot be read, a file far larger than its kind
        NoSuchControl = 340,      // a settings file naming a port that has no option
        InvalidValue = 380,       // a count or range that cannot be used, a line that is no record
    };

    Failure(int number, QString description) : m_number(number), m_description(std::move(description)) {}

    int number() const { return m_number; }
    const QString& description() const { return m_description; }
    // The message window's explanation line, when this failure brings its own: a device that is no
    // disk (the sound output, a serial adapter that went away) would otherwise be explained as one.
    const QString& explanation() const { return m_explanation; }
    Failure explained(QString explanation) const {
        Failure f = *this;
        f.m_explanation = std::move(explanation);
        return f;
    }
    const char* what() const noexcept override { return "Cantorix failure"; }

    // The platform's wording for each number the program raises.
    static QString standardDescription(int number);
    static Failure of(int number) { return Failure(number, standardDescription(number)); }
    // Whatever a step threw, as a failure: a Failure as it is, memory running out as 7, any other
    // exception as 51 with its own text.
    static Failure ofException(const std::exception& exception);

private:
    int m_number;
    QString m_description;
    QString m_explanation;
};
