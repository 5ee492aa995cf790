// Glancework's entry: start the application, build the main window, run until it closes.
// `--export-journal FILE` writes the practice journal as CSV instead, without a window.
#include <iostream>

#include <QApplication>

#include "applicationsetup.h"
#include "journalexport.h"
#include "unit1.h"

int main(int argc, char* argv[])
{
    // Before any QApplication: an export needs no display.
    if (const auto exitCode = glancework::exportJournalIfAsked(argc, argv, std::cout, std::cerr))
        return *exitCode;
    prepareEnvironment();
    QApplication application(argc, argv);
    applyApplicationLook();

    TGlancework window;
    window.show();
    QApplication::exec();
    return 0;
}
