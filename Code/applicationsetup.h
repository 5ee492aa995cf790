// What the program sets up around its QApplication, shared by the entry and the window tests.
#pragma once

#include <optional>

#include "commandline/commandline.h"

// Before the QApplication exists: the environment Qt reads at its start.
void prepareEnvironment();

// After it exists: the default font, the icon and the desktop entry it belongs to.
void applyApplicationLook();

// Where no display answers, says so in a sentence on the standard error and returns the exit
// code 1; nothing when one does. Asked before the program changes anything for its window.
std::optional<int> refuseWithoutDisplay(const glancework::CommandLine& commandLine);

// Runs the program's window until it closes, with Qt's options from the command line; the
// process's exit code.
int runWindow(const glancework::CommandLine& commandLine);
