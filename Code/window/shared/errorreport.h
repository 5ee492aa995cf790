// The dialog that reports a failure that left a handler.
#pragma once

#include <string>

#include <QString>

class QWidget;

// The message with a final "." added unless it is empty or has one, an empty line, and the two
// lines that explain the buttons.
QString errorDialogText(const std::string& message);

// The executable's file name without its extension.
QString errorDialogTitle();

// Modal, with the error icon and the buttons OK (the default; Escape too) and Abort. OK returns;
// Abort ends the process at once with exit code 0.
void showErrorDialog(QWidget* parent, const std::string& message);
