// glancework, the installed program: it works in the user's data folder, whose Categories/ shows
// the user's own libraries beside the shipped ones, then runs the same window as Blinkframe.
// Its options (--help, --version, --export-journal FILE, --export-trials FILE, --session NAME,
// --glance-test [KIND]) are answered without a window, or start the window with a session or a test.
#include <iostream>
#include <string>
#include <vector>

#include "applicationsetup.h"
#include "base/paths.h"
#include "base/userdatafolder.h"
#include "base/workingfolder.h"
#include "commandline/commandline.h"
#include "librarymaking/librarywriter.h"
#include "userlibraries/shippedlibraries.h"

int main(int argc, char* argv[])
{
    using namespace glancework;
    const CommandLine commandLine = readCommandLine(argc, argv);
    const std::string shipped = dataFolderBeside(ownExecutable(), GLANCEWORK_DATA_FROM_PROGRAMS) + "/Categories";
    const std::vector<Place> places{{"your own libraries", userLibrariesFolder()}, {"shipped libraries", shipped}};
    if (const auto exitCode = answerWithoutWindow(commandLine, places, std::cout, std::cerr))
        return *exitCode;
    if (const auto exitCode = refuseWithoutDisplay(commandLine))
        return *exitCode;
    if (!canReadFolder(shipped))
        std::cerr << "glancework: no shipped libraries at \"" << shipped << "\"\n";
    const std::string userFolder = userDataFolder();
    if (userFolder.empty()) {
        std::cerr << "glancework: no home folder for your own libraries; working in the current folder\n";
    } else {
        for (const std::string& problem : linkShippedLibraries(userFolder, shipped))
            std::cerr << "glancework: " << problem << "\n";
        librarymaking::removeAbandonedStaging(userFolder + "/Categories");
        if (changeWorkingFolder(userFolder) != 0)
            std::cerr << "glancework: cannot work in \"" << userFolder << "\"; working in the current folder\n";
    }
    return runWindow(commandLine);
}
