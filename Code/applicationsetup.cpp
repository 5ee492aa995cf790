#include "applicationsetup.h"

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QTimer>

#include "window/shared/displaycheck.h"
#include "unit1.h"

namespace {

// The display check's connection to the X display, open until Qt has its own.
std::shared_ptr<void> checkedDisplay;

} // namespace

void prepareEnvironment()
{
    // Qt's own event dispatcher waits for timers with nanosecond timeouts; the GLib one it uses
    // by default rounds every wait up to whole milliseconds.
    qputenv("QT_NO_GLIB", "1");
}

void applyApplicationLook()
{
    // Where Arial is missing, its metric twin keeps every text inside its box.
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    // Arial at 12 pixels is what the layout's label and button sizes were made for.
    QFont standard(QStringLiteral("Arial"));
    standard.setPixelSize(12);
    QApplication::setFont(standard);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/assets/glancework-icon.png")));
    // A Wayland compositor matches the window to its menu entry and icon by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(GLANCEWORK_APP_ID));
}

std::optional<int> refuseWithoutDisplay(const glancework::CommandLine& commandLine)
{
    const std::string missing =
        glancework::missingDisplay(commandLine.qtArguments, ::getenv, glancework::connectingProbes(&checkedDisplay));
    if (missing.empty())
        return std::nullopt;
    std::cerr << commandLine.program << " needs a graphical display, but " << missing
              << ". Start it from a desktop session, or give it a virtual display such as Xvfb.\n";
    return 1;
}

int runWindow(const glancework::CommandLine& commandLine)
{
    prepareEnvironment();
    // QApplication keeps the arguments for its whole life and takes its own out of them.
    std::vector<std::string> arguments = commandLine.qtArguments;
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(arguments.size());
    QApplication application(argc, argv.data());
    checkedDisplay.reset();
    applyApplicationLook();

    // The journal opens while the window comes up: a new one takes several syncs to the disk.
    TGlancework window(glancework::systemPlatform(), TGlancework::defaultFailureReport(),
                       glancework::PracticeJournal::defaultPath(), TGlancework::JournalOpening::Ahead);
    window.show();
    // Once the window is on screen: a plan that cannot start opens the session window beside it.
    if (const std::optional<std::string>& plan = commandLine.options.session)
        QTimer::singleShot(0, &window, [&window, name = *plan] { window.SessionStartNamed(name); });
    if (const std::optional<std::string>& kind = commandLine.options.glanceTest)
        QTimer::singleShot(0, &window, [&window, name = *kind] { window.GlanceTestStartNamed(name); });
    QApplication::exec();
    return 0;
}
