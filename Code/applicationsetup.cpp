#include "applicationsetup.h"

#include <QApplication>
#include <QFont>
#include <QIcon>

#include "unit1.h"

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

int runWindow(int& argc, char** argv)
{
    prepareEnvironment();
    QApplication application(argc, argv);
    applyApplicationLook();

    TGlancework window;
    window.show();
    QApplication::exec();
    return 0;
}
