// The window tests' main: the application as the program starts it, offscreen unless a platform
// is named, with a home folder of its own.
#include <stdlib.h>

#include <gtest/gtest.h>

#include <QApplication>

#include "applicationsetup.h"
#include "jpegwriter.h"

int main(int argc, char** argv)
{
    // Nothing a test does reaches the real home folder.
    glancework::testing::TempFolder home;
    ::setenv("HOME", home.path().c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home.path() + "/data").c_str(), 1);
    prepareEnvironment();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    applyApplicationLook();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
