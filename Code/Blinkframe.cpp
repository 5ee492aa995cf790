// Glancework's entry: start the application, build the main window, run until it closes.
// `--export-journal FILE` writes the practice journal as CSV instead, without a window.
#include <iostream>

#include "applicationsetup.h"
#include "journal/journalexport.h"

int main(int argc, char* argv[])
{
    // Before any QApplication: an export needs no display.
    if (const auto exitCode = glancework::exportJournalIfAsked(argc, argv, std::cout, std::cerr))
        return *exitCode;
    return runWindow(argc, argv);
}
