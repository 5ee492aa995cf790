// Glancework's entry: start the application, build the main window, run until it closes.
#include <QApplication>

#include "applicationsetup.h"
#include "unit1.h"

int main(int argc, char* argv[])
{
    prepareEnvironment();
    QApplication application(argc, argv);
    applyApplicationLook();

    TGlancework window;
    window.show();
    QApplication::exec();
    return 0;
}
