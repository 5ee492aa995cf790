// What the program sets up around its QApplication, shared by the entry and the window tests.
#pragma once

// Before the QApplication exists: the layout is in pixels at a device pixel ratio of 1, so the
// program does not scale itself for high-density displays.
void prepareEnvironment();

// After it exists: the default font and the icon.
void applyApplicationLook();
