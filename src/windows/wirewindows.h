#pragma once

class CantorixDir;
class CantorixToolbox;
class DrawScreen;
class ProgramPlayer;

// Connects the windows so that one window's action reaches another only through a signal or a step
// of the logic: DIR shows the chooser, the chooser's page and MAKE FILE open in the editor, PIC Link
// opens the PIC interface window, whose decoder shows its pages in the editor and whose Exit redraws
// it. The program's one player plays for all three, so that a play in one window stops another's.
// main() and the tests wire their windows here; a window or player left out (null) is not wired.
void wireWindows(DrawScreen& editor, CantorixDir* chooser, CantorixToolbox* toolbox,
                 ProgramPlayer* player = nullptr);
