#pragma once

#include <QString>

struct ShellState;
class Failure;

// What the message window shows for one failure.
struct ErrorTexts {
    QString Label2; // the failure's description
    QString Label3; // "Error number " and the number
    QString Label7; // the context of the step that failed
    QString Label1; // the explanation line
};

// Fills the message window's texts from the failure, ErrorContext and SystemMessage, sounds the beep
// and empties both texts, so an explanation is shown once. Returns at once; it never waits for the user.
// Our file access keeps no file open between steps, so there is nothing left to close here.
ErrorTexts WaitResponse(ShellState& module, const Failure& failure);

// The explanation chosen for a failure number, or an empty text when the number has none.
QString explanationFor(int number);
