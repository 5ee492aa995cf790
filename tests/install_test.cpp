// The installed program as a new user meets it: installed into a scratch prefix, started with a
// scratch home and no XDG_DATA_HOME, driven on a virtual display.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "jpeg/jpegdecoder.h"
#include "jpegwriter.h"
#include "xsession.h"

using namespace glancework;
using namespace glancework::testing;
using namespace glancework::testing::window;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// Red, green and blue without alpha, the same form pixelAt returns.
constexpr std::uint32_t kGreen = 0x20B040;

// The centre of a row of the library list, from the top.
Point listRow(int row)
{
    // Relative to the window's client area, with rows counted from 0 and 14 pixels apart: row 0 is
    // at y 96, row 6 at 96 + 84 = 180.
    return {616, 96 + 14 * row};
}

std::uint32_t pixelAt(const Picture& picture, int x, int y)
{
    // Pixels lie row after row, so (240, 180) in a picture 480 wide is entry 180 * 480 + 240 =
    // 86640. The mask drops the top byte. The point must lie inside the picture.
    return picture.pixels[static_cast<std::size_t>(y * picture.width + x)] & 0xFFFFFF;
}

// True as soon as the pixel is no longer near the given colour, false when the time runs out. The
// pixel must show that colour at the start, and a picture of nearly the same colour would go
// unnoticed.
bool waitForChange(XClient& x, Point at, std::uint32_t from, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (!coloursNear(x.pixel(at), from, 24))
            return true;
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

class Installed : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only standard output is dropped, so an install that fails still prints its errors. The
        // ASSERT in SetUp keeps the test body from running without a program.
        const std::string install = std::string("'") + CMAKE_COMMAND + "' --install '" + BUILD_FOLDER + "' --prefix '" +
            prefix + "' >/dev/null";
        ASSERT_EQ(std::system(install.c_str()), 0) << install;
    }

    // Chooses the list's row, draws a picture and flashes it for a second; the picture's colour
    // in the middle of the box while it is shown.
    std::uint32_t chooseAndFlash(Point origin, int row, std::uint32_t cover)
    {
        const Point box = at(origin, kPictureBox);
        // The order matters: the picture is drawn from the row chosen first, and the span has to
        // be set before the flash starts.
        x.click(at(origin, listRow(row)));
        x.click(at(origin, kNewPicture));
        chooseSpan(x, origin, 6); // "1 second"
        x.click(at(origin, kFlash));
        // An EXPECT, since a fatal assertion cannot be used in a function that returns a value.
        EXPECT_TRUE(waitForChange(x, box, cover, 5s)) << "the flash did not show a picture";
        // Gives the picture time to be painted whole, while staying well inside the one-second
        // flash.
        std::this_thread::sleep_for(100ms);
        return x.pixel(box);
    }

    // Members are built in this order and destroyed in reverse: the paths need the scratch folder,
    // and the client needs the display, which must outlive it.
    TempFolder scratch;
    const std::string prefix = scratch.path() + "/prefix";
    const std::string home = scratch.path() + "/home";
    const std::vector<std::string> environment{"HOME=" + home, "XDG_DATA_HOME"};
    VirtualDisplay screen;
    XClient x{screen.name()};
};

TEST_F(Installed, ListsTheShippedLibrariesAndTheUsersOwnMadeWithTheInstalledTool)
{
    const std::string shipped = prefix + "/share/glancework/Categories";
    // Decoded at 480 by 360, so (240, 180) below is its centre. Reading the installed cover spares
    // the test a fixed colour that would break with a new cover.
    const Picture coverPicture = loadJpegFile(shipped + "/01-Random/00.jpg", {480, 360});
    const std::uint32_t cover = pixelAt(coverPicture, 240, 180);
    const std::string libraries = home + "/.local/share/glancework/Categories";
    {
        // The block ends this program's lifetime before the tool and the second start work on the
        // same home.
        Program glancework(prefix + "/bin/glancework", scratch.path(), screen.name(), environment);
        const unsigned long window = x.waitForWindow("Glancework", 20s);
        ASSERT_NE(window, 0u) << "the window did not appear";
        const Point origin = x.clientOrigin(window);
        ASSERT_TRUE(x.waitForColour(at(origin, kPictureBox), cover, 10s)) << "the shipped cover is not shown";
        for (const char* entry : {"01-Random-info.txt", "02-Animals", "06-Photographs-info.txt"})
            EXPECT_TRUE(fs::exists(libraries + "/" + entry)) << entry;
        // The colour returned is not used, as the test knows no colour for the shipped animals.
        // The helper itself checks that something other than the cover appeared.
        chooseAndFlash(origin, 1, cover); // 02-Animals
        x.click(at(origin, kExit));
        EXPECT_EQ(glancework.waitForExit(10s), 0);
    }

    const std::string photos = scratch.path() + "/photos";
    fs::create_directories(photos);
    // One photograph of a single colour, so whatever is drawn from 07-Meadow must show this green.
    writeFile(photos + "/meadow.jpg", makeJpeg({.width = 800, .height = 600, .solid = kGreen}));
    const std::string make = "HOME='" + home + "' XDG_DATA_HOME= '" + prefix +
        "/bin/glancework-library' make '" + photos + "' 07-Meadow --description 'A green meadow' >/dev/null";
    ASSERT_EQ(std::system(make.c_str()), 0) << make;
    EXPECT_TRUE(fs::exists(libraries + "/07-Meadow/1.jpg"));

    // A making killed midway left its staging behind; the program clears it as it starts.
    const std::string killed = libraries + "/.08-Killed.new-" + std::to_string(endedProcessId());
    // Made before the program starts and named with the id of a process that has ended, so no
    // running making owns it. It must be gone by the time the window is up.
    fs::create_directories(killed);
    Program again(prefix + "/bin/glancework", scratch.path(), screen.name(), environment);
    const unsigned long window = x.waitForWindow("Glancework", 20s);
    ASSERT_NE(window, 0u);
    EXPECT_FALSE(fs::exists(killed));
    const Point origin = x.clientOrigin(window);
    // The flash is noticed as a change away from the cover, so the cover has to be on screen
    // first.
    ASSERT_TRUE(x.waitForColour(at(origin, kPictureBox), cover, 10s));
    EXPECT_TRUE(coloursNear(chooseAndFlash(origin, 6, cover), kGreen, 24)) << "07-Meadow is not the seventh entry";
    x.click(at(origin, kExit));
    EXPECT_EQ(again.waitForExit(10s), 0);

    // The journal's export needs no display.
    const std::string exported = scratch.path() + "/scores.csv";
    // env -u removes both display variables, so the export fails here if it tries to open a
    // window.
    const std::string exportJournal = "env -u DISPLAY -u WAYLAND_DISPLAY HOME='" + home + "' XDG_DATA_HOME= '" + prefix +
        "/bin/glancework' --export-journal '" + exported + "'";
    EXPECT_EQ(std::system(exportJournal.c_str()), 0) << exportJournal;
    const std::vector<unsigned char> csv = readBytes(exported);
    // rfind with position 0 looks only at the very start, making this a test for a prefix; an
    // empty file gives npos and fails.
    EXPECT_EQ(std::string(csv.begin(), csv.end()).rfind("time,library,", 0), 0u) << "no CSV header";
}

} // namespace
