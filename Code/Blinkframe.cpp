// Glancework's entry: start the application, build the main window, run until it closes.
// Its options (--help, --version, --export-journal FILE, --export-trials FILE, --session NAME,
// --glance-test [KIND]) are answered without a window, or start the window with a session or a test.
#include <iostream>
#include <vector>

#include "applicationsetup.h"
#include "commandline/commandline.h"

int main(int argc, char* argv[])
{
    using namespace glancework;
    const CommandLine commandLine = readCommandLine(argc, argv);
    const std::vector<Place> places{{"picture libraries", "Categories in the folder it starts in"}};
    if (const auto exitCode = answerWithoutWindow(commandLine, places, std::cout, std::cerr))
        return *exitCode;
    if (const auto exitCode = refuseWithoutDisplay(commandLine))
        return *exitCode;
    return runWindow(commandLine);
}
