#pragma once

#include <QString>

struct ShellState;
class Failure;

// What the message window shows for one failure; the window puts them into Label2, Label3, Label7
// and Label1.
struct ErrorTexts {
    QString description; // the failure's description
    QString number;      // "Error number " and the number
    QString context;     // the context of the step that failed (ErrorContext)
    QString explanation; // the explanation line (SystemMessage)
};

// Fills the message window's texts from the failure, ErrorContext and SystemMessage, sounds the beep
// and empties both texts, so an explanation is shown once. Returns at once; it never waits for the user.
// Our file access keeps no file open between steps, so there is nothing left to close here.
ErrorTexts WaitResponse(ShellState& module, const Failure& failure);

// The explanation chosen for a failure number, or an empty text when the number has none.
QString explanationFor(int number);
