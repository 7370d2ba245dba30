#pragma once

#include <QString>
#include <exception>

// A trapped failure: a number in the run-time numbering the message window explains, and a description.
class Failure : public std::exception {
public:
    enum Number : int {
        Overflow = 6,
        FileNotFound = 53,
        DeviceIO = 57,
        DeviceUnavailable = 68,
        PermissionDenied = 70,
        DiskNotReady = 71,
        PathFileAccess = 75,
        PathNotFound = 76,
    };

    Failure(int number, QString description) : m_number(number), m_description(std::move(description)) {}

    int number() const { return m_number; }
    const QString& description() const { return m_description; }
    const char* what() const noexcept override { return "Cantorix failure"; }

    // The platform's wording for each number the program raises.
    static QString standardDescription(int number);
    static Failure of(int number) { return Failure(number, standardDescription(number)); }

private:
    int m_number;
    QString m_description;
};
