// What the program sets up around its QApplication, shared by the entry and the window tests.
#pragma once

// Before the QApplication exists: the environment Qt reads at its start.
void prepareEnvironment();

// After it exists: the default font, the icon and the desktop entry it belongs to.
void applyApplicationLook();

// Runs the program's window until it closes; the process's exit code.
int runWindow(int& argc, char** argv);
