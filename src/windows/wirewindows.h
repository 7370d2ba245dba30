#pragma once

class CantorixDir;
class CantorixToolbox;
class DrawScreen;

// Connects the windows so that one window's action reaches another only through a signal or a step
// of the logic: DIR shows the chooser, the chooser's page and MAKE FILE open in the editor, PIC Link
// opens the PIC interface window, whose decoder shows its pages in the editor and whose Exit redraws
// it. main() and the tests wire their windows here; a window left out (null) is not wired.
void wireWindows(DrawScreen& editor, CantorixDir* chooser, CantorixToolbox* toolbox);
