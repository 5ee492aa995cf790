// The real executable on a virtual display, driven from outside with clicks and keys, checked by
// reading the picture box from the screen.
#include <chrono>
#include <filesystem>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

// Before Xlib, whose macros (Status, Bool) would break Qt's headers.
#include <QImage>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "glanceonscreen.h"
#include "jpegwriter.h"
#include "xsession.h"

using namespace glancework::testing;
using namespace glancework::testing::window;
using namespace std::chrono_literals;

namespace {

// Fixture for a program on a display of its own. The members depend on their order: the client
// connects to the display declared before it, and the program, declared last, is ended before the
// connection, the display and the folder go. They are public because twoCyclesFromTheKeyboard, a
// free function, works on the fixture too.
class EndToEnd : public ::testing::Test {
public:
    // To be called before the program starts. It is not part of the set-up because one test needs
    // a folder without libraries.
    void makeLibraries() { makeSolidColourLibrary(folder.path(), 64, 48); }

    // Starts the program and waits for its window with the cover in the picture box; returns the
    // window, or 0 when it did not appear.
    unsigned long startProgram(Point& origin)
    {
        // The window's title is awaited first and the cover's colour second, so a window that has
        // appeared but not yet painted its picture box does not count as started.
        program.emplace(BLINKFRAME_PATH, folder.path(), screen.name());
        const unsigned long window = x.waitForWindow("Glancework", 20s);
        if (window == 0)
            return 0;
        // Left untouched when no window came; when the window came without its cover, the origin
        // is set although 0 is returned.
        origin = x.clientOrigin(window);
        return x.waitForColour(at(origin, kPictureBox), kCover, 5s) ? window : 0;
    }

    TempFolder folder;
    VirtualDisplay screen;
    XClient x{screen.name()};
    // Empty until startProgram, so that a test can fill the folder first. Tests that need other
    // arguments or another environment construct a Program of their own and leave this one empty.
    std::optional<Program> program;
};

// The window manager's request to close a window, as its close box sends it.
void requestClose(XClient& x, unsigned long window)
{
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    // The atoms are created if nobody has interned them yet, since only-if-exists is False.
    close.xclient.message_type = XInternAtom(x.display(), "WM_PROTOCOLS", False);
    // With format 32 Xlib takes the data from the array of longs, also where a long has 64 bits.
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(x.display(), "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever events that client selected.
    XSendEvent(x.display(), window, False, NoEventMask, &close);
    // XSendEvent only queues the request. The callers go on to wait for the process to end, which
    // would not push it out.
    XFlush(x.display());
}

TEST_F(EndToEnd, AWholeTrainingCycleOnScreen)
{
    makeLibraries();
    Point origin;
    ASSERT_NE(startProgram(origin), 0u) << "the window did not appear with its cover";
    const Point box = at(origin, kPictureBox);

    x.click(at(origin, kNewPicture));
    std::this_thread::sleep_for(300ms);
    // That nothing changes cannot be waited for, so the pixel is read once, after a pause long
    // enough for a wrong change to show.
    EXPECT_TRUE(coloursNear(x.pixel(box), kCover, 24)) << "the new picture stays under the cover";

    chooseSpan(x, origin, 6); // "1 second"
    EXPECT_TRUE(coloursNear(x.pixel(box), kCover, 24));

    x.click(at(origin, kFlash));
    // Filled in by waitForColour when each colour is seen. The difference is printed and not
    // asserted, as it includes the delays of polling the screen.
    std::chrono::steady_clock::time_point shown, covered;
    ASSERT_TRUE(x.waitForColour(box, kPicture, 5s, &shown)) << "the flash did not show the picture";
    ASSERT_TRUE(x.waitForColour(box, kCard, 10s, &covered)) << "the describe card did not follow";
    std::cout << "picture on screen for "
              << std::chrono::duration<double, std::milli>(covered - shown).count() << " ms (span 1000 ms)\n";

    x.click(at(origin, kJudge));
    EXPECT_TRUE(x.waitForColour(box, kPicture, 5s)) << "judging did not bring the picture back";

    // Exit comes straight after judging, with no score given: an unfinished cycle must not keep
    // the program from ending with 0.
    x.click(at(origin, kExit));
    EXPECT_EQ(program->waitForExit(10s), 0);
}

TEST_F(EndToEnd, AtScaleTwoThePictureShowsAtDeviceResolution)
{
    makeLibraries();
    // Twice the picture box in each direction: on a screen of twice the density every column
    // of the photo has a screen column of its own.
    // Every picture of the library is a link to its first.
    writeFile(folder.path() + "/Categories/01-Random/1.jpg",
              makeJpeg({.width = 960, .height = 720, .quality = 100, .pixelStripes = true}));
    // A program of this test's own, hiding the fixture's member, because startProgram passes no
    // extra environment. It starts after the striped photo has replaced the solid one.
    Program program(BLINKFRAME_PATH, folder.path(), screen.name(), {"QT_SCALE_FACTOR=2"});
    const unsigned long window = x.waitForWindow("Glancework", 20s);
    ASSERT_NE(window, 0u);
    const Point origin = x.clientOrigin(window);
    // The trailing 2 scales the offset inside the window to device pixels; without it the reads
    // and clicks would land at half the intended distance from the origin.
    const Point box = at(origin, kPictureBox, 2);
    ASSERT_TRUE(x.waitForColour(box, kCover, 5s)) << std::hex << x.pixel(box);

    x.click(at(origin, kNewPicture, 2));
    chooseSpan(x, origin, 0, 2); // "Full time": the picture stays
    // The pixel may fall on a dark or on a light stripe, so either will do. The second wait is
    // short because the first has already given the picture 5 s to appear.
    ASSERT_TRUE(x.waitForColour(box, 0x000000, 5s, nullptr, 60) || x.waitForColour(box, 0xFFFFFF, 1s, nullptr, 60))
        << std::hex << x.pixel(box);
    // Adjacent stripes are close to 0 and 255, far more than 128 apart. Had the 960 columns been
    // reduced to 480 and then doubled, each pair of stripes would have merged into a grey, and
    // neighbouring screen columns would look alike.
    for (int dx = 0; dx < 16; ++dx) {
        const std::uint32_t left = x.pixel({box.x + dx, box.y}), right = x.pixel({box.x + dx + 1, box.y});
        EXPECT_FALSE(coloursNear(left, right, 128)) << "columns " << dx << " and " << dx + 1 << " look alike: " << std::hex
                                                    << left << " " << right;
    }

    x.click(at(origin, kExit, 2));
    EXPECT_EQ(program.waitForExit(10s), 0);
}

TEST_F(EndToEnd, ExitDuringAFlashEndsWithZero)
{
    makeLibraries();
    Point origin;
    ASSERT_NE(startProgram(origin), 0u);

    x.click(at(origin, kNewPicture));
    // A minute outlasts the waits that follow: the picture is still up when Exit is clicked, and
    // ending within 10 s shows that the program does not sit out the flash.
    chooseSpan(x, origin, 1); // "1 minute"
    x.click(at(origin, kFlash));
    ASSERT_TRUE(x.waitForColour(at(origin, kPictureBox), kPicture, 5s));
    x.click(at(origin, kExit));
    EXPECT_EQ(program->waitForExit(10s), 0);
}

TEST_F(EndToEnd, WithoutLibrariesTheErrorIsReportedAndTheWindowStillOpens)
{
    // The folder is left empty on purpose: makeLibraries is not called. The two windows are told
    // apart by title, the error dialog's being "Blinkframe" and the main window's "Glancework".
    Program program(BLINKFRAME_PATH, folder.path(), screen.name());
    const unsigned long dialog = x.waitForWindow("Blinkframe", 20s);
    ASSERT_NE(dialog, 0u) << "no error dialog";
    x.key("Return"); // OK
    const unsigned long window = x.waitForWindow("Glancework", 10s);
    ASSERT_NE(window, 0u) << "the window did not open after the error";

    // The close box.
    requestClose(x, window);
    EXPECT_EQ(program.waitForExit(10s), 0);
}

// Runs the program with these arguments and no display; returns its exit code and what it wrote
// to the standard output.
std::pair<int, std::string> runWithoutDisplay(const std::string& folder, const std::vector<const char*>& arguments)
{
    // The child's standard output goes into this pipe. A pipe that cannot be made gives exit code
    // -1, the same as a child that did not exit normally.
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return {-1, ""};
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeEnds[1], 1);
        ::close(pipeEnds[0]);
        // Changed in the child, after the fork, so the test process keeps its own environment. The
        // home must be the one the program under test used, or the export would read another
        // journal.
        useHomeIn(folder);
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        // execv takes pointers to non-const characters but does not modify them, which is what
        // makes the casts permissible.
        std::vector<char*> argv{const_cast<char*>(BLINKFRAME_PATH)};
        for (const char* argument : arguments)
            argv.push_back(const_cast<char*>(argument));
        // execv finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        ::execv(BLINKFRAME_PATH, argv.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    // Read to the end before waiting for the child: with more output than the pipe holds, the
    // child would block on writing while the parent blocked on waiting. The end is seen because
    // the parent has closed its own copy of the write end.
    std::string output;
    char buffer[4096];
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<std::size_t>(got));
    ::close(pipeEnds[0]);
    // The value -1 does not decode as a normal exit, so the result stays -1 if no status is
    // delivered. A failed execv shows as 127.
    int status = -1;
    ::waitpid(child, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// Keeps empty pieces, also the one after a final separator: "a\r\nb\r\n" gives "a", "b" and "".
// That is why the tests expect one more line than the CSV has. The separator must not be empty,
// and quotes have no meaning here; csvFields is for lines that may have them.
std::vector<std::string> split(const std::string& text, const std::string& separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + separator.size())
        parts.push_back(text.substr(start, end - start));
    parts.push_back(text.substr(start));
    return parts;
}

// Two training cycles from the keyboard alone, scored 3 and 4, then the journal as exported.
void twoCyclesFromTheKeyboard(EndToEnd& test, std::vector<std::string>& records)
{
    // The ASSERT macros return from this function alone, which is why it is void, gives its result
    // through `records`, and is called inside ASSERT_NO_FATAL_FAILURE. `records` is written at the
    // very end, after all checks have passed.
    XClient& x = test.x;
    {
        Point origin;
        const unsigned long window = test.startProgram(origin);
        ASSERT_NE(window, 0u) << "the window did not appear with its cover";
        const Point box = at(origin, kPictureBox);
        // What a window manager does for a new window: give it the keyboard.
        XSetInputFocus(x.display(), window, RevertToPointerRoot, CurrentTime);
        XFlush(x.display());
        std::this_thread::sleep_for(200ms);

        // The score also tells the rounds apart: the first, "3", chooses the span and flashes with
        // space; the second keeps that span and flashes with F, so both keys are tried.
        for (const char* score : {"3", "4"}) {
            SCOPED_TRACE(score);
            x.key("n");
            std::this_thread::sleep_for(300ms);
            if (std::string(score) == "3") {
                // No span chosen yet: the first "-" chooses "1 minute", seven more "1/4 second".
                for (int i = 0; i < 8; ++i) {
                    x.key("minus");
                    // Apart, as a hand types: a key again at once would count as held down.
                    std::this_thread::sleep_for(50ms);
                }
                std::this_thread::sleep_for(200ms);
            }
            x.key(std::string(score) == "3" ? "space" : "f");
            ASSERT_TRUE(x.waitForColour(box, kPicture, 5s)) << "the flash did not show the picture";
            ASSERT_TRUE(x.waitForColour(box, kCard, 5s)) << "the describe card did not follow";
            x.key("j");
            ASSERT_TRUE(x.waitForColour(box, kPicture, 5s)) << "judging did not bring the picture back";
            x.key(score);
            // Time for the score to be handled before the next round's "n" or the click on Exit.
            std::this_thread::sleep_for(300ms);
        }
        x.click(at(origin, kExit));
        ASSERT_EQ(test.program->waitForExit(10s), 0);
    }

    // Exported after the program has ended, so that both records are complete.
    const auto [exitCode, csv] = runWithoutDisplay(test.folder.path(), {"--export-journal", "-"});
    EXPECT_EQ(exitCode, 0);
    std::cout << csv;
    const auto lines = split(csv, "\r\n");
    // Three lines, each ended by "\r\n", split into four pieces, the last one empty.
    ASSERT_EQ(lines.size(), 4u) << "the header, two records and the end of the last line";
    EXPECT_EQ(lines[0], "time,library,picture,span_ms,flashes,shown_ms,score,shown_clock,frames,frame_ms,session,plan,description,sketch");
    records.assign(lines.begin() + 1, lines.begin() + 3);
}

TEST_F(EndToEnd, TwoCyclesFromTheKeyboardAloneAreInTheExportedJournal)
{
    makeLibraries();
    std::vector<std::string> records;
    ASSERT_NO_FATAL_FAILURE(twoCyclesFromTheKeyboard(*this, records));
    // The records come in the order they were made: row 0 has the score 3, row 1 the score 4.
    for (std::size_t row = 0; row < 2; ++row) {
        const auto fields = split(records[row], ",");
        ASSERT_EQ(fields.size(), 14u) << records[row];
        EXPECT_EQ(fields[1], "01-Random");
        EXPECT_EQ(fields[3], "250");
        EXPECT_EQ(fields[4], "1");
        EXPECT_EQ(fields[6], row == 0 ? "3" : "4");
        // How near the program's measure comes to the span is the flash-timing benchmark's
        // figure; here, that the program measured the flash itself.
        EXPECT_EQ(fields[7], "program") << "X11 tells no presentation times";
        // Joined, the two fields are empty only if both are.
        EXPECT_EQ(fields[8] + fields[9], "") << "nor frames";
        // Asserted, not merely expected, because std::stod throws on an empty string.
        ASSERT_FALSE(fields[5].empty()) << "the program measured the flash";
        EXPECT_GT(std::stod(fields[5]), 0.0) << records[row];
    }
}

TEST_F(EndToEnd, ASessionFromTheCommandLineRunsOnKeysAloneAndIsInTheJournal)
{
    // A library of five pictures, and a plan of three of them at 1/2 second.
    const std::string random = folder.path() + "/Categories/01-Random";
    std::filesystem::create_directories(random);
    // 00.jpg is what the picture box shows as the cover and 0.jpg as the describe card; the
    // numbered files are the pictures to flash. Each kind has its own colour, by which the waits
    // below recognise the state of the window.
    writeFile(random + "/00.jpg", makeJpeg({.width = 64, .height = 48, .solid = kCover}));
    writeFile(random + "/0.jpg", makeJpeg({.width = 64, .height = 48, .solid = kCard}));
    for (int number = 1; number <= 5; ++number)
        writeFile(random + "/" + std::to_string(number) + ".jpg", makeJpeg({.width = 64, .height = 48, .solid = kPicture}));
    const std::string data = folder.path() + "/home/.local/share";
    std::filesystem::create_directories(data + "/glancework");
    // One stage of 3 pictures at 500 ms. It has to be written before the start, since the command
    // line names the plan.
    writeFile(data + "/glancework/plans.txt", std::string("glancework-plans 1\nplan Three\nstage 3 500\n"));

    // The data folder given here lies under the home that runWithoutDisplay sets later, so the
    // export finds the journal this session writes.
    Program session({BLINKFRAME_PATH, "--session", "Three"}, folder.path(),
                    {"HOME=" + folder.path() + "/home", "XDG_DATA_HOME=" + data, "DISPLAY=" + screen.name(),
                     "QT_QPA_PLATFORM", "WAYLAND_DISPLAY"},
                    folder.path() + "/output.txt");
    const unsigned long window = x.waitForWindow("Glancework", 20s);
    ASSERT_NE(window, 0u) << "the window did not appear";
    const Point origin = x.clientOrigin(window);
    const Point box = at(origin, kPictureBox);
    ASSERT_TRUE(x.waitForColour(box, kCover, 5s)) << "the session's first picture did not come under the cover";
    XSetInputFocus(x.display(), window, RevertToPointerRoot, CurrentTime);
    // Keys go to the window that has the keyboard, so the focus is confirmed before the first one;
    // a key sent too early would be lost and the first flash would not come.
    ASSERT_TRUE(x.waitForFocus(window, 5s)) << "the window did not take the keyboard";

    for (int step = 1; step <= 3; ++step) {
        SCOPED_TRACE(step);
        x.key("space");
        ASSERT_TRUE(x.waitForColour(box, kPicture, 5s)) << "the flash did not show the picture";
        ASSERT_TRUE(x.waitForColour(box, kCard, 5s)) << "the describe card did not follow";
        x.key("j");
        ASSERT_TRUE(x.waitForColour(box, kPicture, 5s)) << "judging did not bring the picture back";
        x.key("3");
        // The first two scores bring the next picture under its cover. The third ends the session,
        // so there is no cover to wait for and the review window is looked for after the loop.
        if (step < 3) {
            ASSERT_TRUE(x.waitForColour(box, kCover, 5s)) << "the score did not begin the next step";
        }
    }
    EXPECT_NE(x.waitForWindow("Glancework session review", 10s), 0u) << "no review at the session's end";
    requestClose(x, window);
    ASSERT_EQ(session.waitForExit(10s), 0);

    const auto [exitCode, csv] = runWithoutDisplay(folder.path(), {"--export-journal", "-"});
    EXPECT_EQ(exitCode, 0);
    std::cout << csv;
    const auto lines = split(csv, "\r\n");
    ASSERT_EQ(lines.size(), 5u) << "the header, three records and the end of the last line";
    std::set<std::string> sessions, pictures;
    for (std::size_t row = 1; row <= 3; ++row) {
        const auto fields = split(lines[row], ",");
        ASSERT_EQ(fields.size(), 14u) << lines[row];
        EXPECT_EQ(fields[3], "500");
        EXPECT_EQ(fields[6], "3");
        EXPECT_EQ(fields[11], "Three");
        sessions.insert(fields[10]);
        pictures.insert(fields[2]);
    }
    EXPECT_EQ(sessions.size(), 1u) << "one session";
    // Three empty session fields would also make a set of one, so the size alone does not prove
    // that a session was recorded.
    EXPECT_FALSE(sessions.begin()->empty());
    EXPECT_EQ(pictures.size(), 3u) << "three different pictures";
}

// What the recall pad is for, on screen: a flash, D, a line drawn and a description typed in the
// pad, then judged and scored from the main window; the record names both and the sketch's file
// holds the line.
TEST(RecallOnScreen, ADescriptionAndASketchAreKeptWithTheScore)
{
    TempFolder folder;
    makeSolidColourLibrary(folder.path(), 64, 48);
    // Wide enough for the pad to open beside the window.
    VirtualDisplay screen(1920, 1080);
    XClient x(screen.name());
    Program program(BLINKFRAME_PATH, folder.path(), screen.name());
    const unsigned long window = x.waitForWindow("Glancework", 20s);
    ASSERT_NE(window, 0u);
    const Point origin = x.clientOrigin(window);
    const Point box = at(origin, kPictureBox);
    ASSERT_TRUE(x.waitForColour(box, kCover, 5s));
    XSetInputFocus(x.display(), window, RevertToPointerRoot, CurrentTime);
    ASSERT_TRUE(x.waitForFocus(window, 5s));

    x.key("n");
    chooseSpan(x, origin, 9); // "1/10 second"
    // The keyboard is given to the window again once the span has been chosen with the pointer, so
    // that F and D reach it.
    XSetInputFocus(x.display(), window, RevertToPointerRoot, CurrentTime);
    ASSERT_TRUE(x.waitForFocus(window, 5s));
    x.key("f");
    // The picture itself is not awaited: at 1/10 second it could come and go between two looks at
    // the screen. The card stays.
    ASSERT_TRUE(x.waitForColour(box, kCard, 5s)) << "the describe card did not come";
    x.key("d");
    const unsigned long pad = x.waitForWindow("Glancework recall pad", 10s);
    ASSERT_NE(pad, 0u) << "D did not open the pad";
    ASSERT_TRUE(x.waitForFocus(pad, 5s)) << "the pad did not take the keyboard";

    // The paper: the white area of the pad at least 300 x 220, the description box being lower.
    XWindowAttributes padArea{};
    // The size is needed for the pad's lower right corner, which bounds the search for the paper.
    XGetWindowAttributes(x.display(), pad, &padArea);
    const Point padOrigin = x.clientOrigin(pad);
    std::optional<Point> paper;
    // Up to 100 tries with 50 ms between them, about 5 s, because the pad can have the keyboard
    // before its paper is painted.
    for (int tries = 0; tries < 100 && !paper; ++tries) {
        paper = x.findArea(0xFFFFFF, 300, 220, {padOrigin.x + padArea.width, padOrigin.y + padArea.height});
        if (paper && paper->x < padOrigin.x)
            paper.reset(); // something white outside the pad
        if (!paper)
            std::this_thread::sleep_for(50ms);
    }
    ASSERT_TRUE(paper) << "no paper in the pad";
    // Counts white pixels to the right from the paper's left edge, along a row 10 pixels below its
    // top. The width is measured, not assumed, since both the line's position and the scale of the
    // saved image are derived from it.
    int paperWidth = 0;
    while (coloursNear(x.pixel({paper->x + paperWidth, paper->y + 10}), 0xFFFFFF, 8))
        ++paperWidth;
    // For a paper 400 wide the line runs from 100 to 300 across, at 150 down, and its middle is at
    // (200, 150).
    const Point from{paper->x + paperWidth / 4, paper->y + paperWidth * 3 / 8};
    const Point to{paper->x + paperWidth * 3 / 4, from.y};
    x.drag(from, to, 12);
    const Point middle{(from.x + to.x) / 2, from.y};
    EXPECT_TRUE(x.waitForColour(middle, 0x1C1C1C, 5s, nullptr, 60)) << "the line is not on the paper";
    // No click goes before the typing, so the exported description also shows that text typed
    // after drawing reaches the description box.
    x.type("A red box.");
    x.key("Escape");
    // Without this wait the J could still go to the pad and be typed into the description instead
    // of judging.
    ASSERT_TRUE(x.waitForFocus(window, 5s)) << "Esc did not give the keyboard back to the main window";
    x.key("j");
    ASSERT_TRUE(x.waitForColour(box, kPicture, 5s)) << "judging did not bring the picture back";
    x.key("3");
    // Handled after the key: the window waits for the sketch being written before it ends.
    x.click(at(origin, kExit));
    ASSERT_EQ(program.waitForExit(10s), 0);

    const auto [exitCode, csv] = runWithoutDisplay(folder.path(), {"--export-journal", "-"});
    EXPECT_EQ(exitCode, 0);
    const auto lines = split(csv, "\r\n");
    ASSERT_EQ(lines.size(), 3u) << csv;
    const auto fields = split(lines[1], ",");
    ASSERT_EQ(fields.size(), 14u) << lines[1];
    EXPECT_EQ(fields[6], "3");
    EXPECT_EQ(fields[12], "A red box.");
    const std::string sketch = fields[13];
    // The sketch is named after the record's time: the ten characters of the date, then the digits
    // of hour, minute and second without what separates them. A time of day of 07:08:09 gives
    // "-070809-1.png" after the date.
    EXPECT_EQ(sketch, fields[0].substr(0, 10) + "-" + fields[0].substr(11, 2) + fields[0].substr(14, 2) +
                          fields[0].substr(17, 2) + "-1.png");

    const QImage png(QString::fromStdString(folder.path() + "/home/.local/share/glancework/sketches/" + sketch));
    ASSERT_FALSE(png.isNull()) << "no sketch file " << sketch;
    // The file need not have the paper's size on screen. With an image 800 wide and a paper 400
    // wide the scale is 2, and the line's middle at (200, 150) is looked up at (400, 300).
    const double scale = static_cast<double>(png.width()) / paperWidth;
    const auto inPng = [&](Point onScreen) {
        return QPoint(static_cast<int>((onScreen.x - paper->x) * scale), static_cast<int>((onScreen.y - paper->y) * scale));
    };
    EXPECT_LT(qGray(png.pixel(inPng(middle))), 64) << "the line is in the file";
    // The same column as the line's middle, but near the top edge, well above the line. The mask
    // drops the alpha byte before comparing.
    EXPECT_EQ(png.pixel(inPng({middle.x, paper->y + 10})) & 0xFFFFFF, 0xFFFFFFu) << "and the paper around it";
}

// A CSV line's fields, quoted ones unquoted.
std::vector<std::string> csvFields(const std::string& line)
{
    // Starts with one field, so an empty line gives one empty field and a line with n separating
    // commas gives n + 1.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // Tested before the single quote, which would otherwise close and reopen the field and
        // lose the character. The line "a ""b"", c",d gives the two fields a "b", c and d: the
        // comma inside the quotes does not separate.
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            fields.back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

// The glance test as the issue asks it to run: from the command line, answered by keys at
// random, to its end and results, and every trial in the export.
TEST(GlanceTestOnScreen, ARunAnsweredAtRandomByKeysEndsByItselfAndEveryTrialIsExported)
{
    TempFolder folder;
    makeSolidColourLibrary(folder.path(), 64, 48);
    // The scenes come from the source tree through a link; the picture library beside them is the
    // solid-coloured one of the other tests.
    std::filesystem::create_directory_symlink(GLANCEWORK_SOURCE_DIR "/Scenery", folder.path() + "/Scenery");
    VirtualDisplay screen(1280, 1024);
    XClient x(screen.name());
    Program program(BLINKFRAME_PATH, folder.path(), screen.name(), {}, {"--glance-test"});
    const unsigned long window = x.waitForWindow("Glancework", 20s);
    ASSERT_NE(window, 0u);
    const Point origin = x.clientOrigin(window);
    const Point box = at(origin, {42, 82});
    const auto readyUp = [&] { return glanceReadyUp(x, box); };
    const auto questionUp = [&] { return glanceQuestionUp(x, box); };
    // Turns a time limit into a fixed point in time at the moment of the call, so each use below
    // starts its own count.
    const auto within = [](std::chrono::seconds timeout) { return std::chrono::steady_clock::now() + timeout; };
    XSetInputFocus(x.display(), window, RevertToPointerRoot, CurrentTime);
    ASSERT_TRUE(x.waitForFocus(window, 5s));
    ASSERT_TRUE(until(readyUp, within(20s), 2ms)) << "the run did not start with its ready field";

    const auto resultsShown = [&] {
        for (const std::string& title : x.windowTitles()) {
            if (title == "Glancework glance test results")
                return true;
        }
        return false;
    };
    // A fixed seed gives the same sequence of keys on every run.
    std::mt19937 random(20261218);
    int answered = 0;
    // The limit of 100 is above the greatest number of answers accepted below; it ends the test if
    // the results never come.
    for (; answered < 100; ++answered) {
        bool asked = false;
        ASSERT_TRUE(until(
            [&] {
                // Kept outside the condition because until tells only that the wait succeeded:
                // `asked` then says whether a question ended it or the results did.
                asked = questionUp();
                return asked || resultsShown();
            },
            within(60s), 2ms))
            << "neither a question nor the results after " << answered << " answers";
        if (!asked)
            break;
        x.key(std::to_string(random() % 4 + 1).c_str());
        // Waiting for the question to go keeps the next turn of the loop from answering the same
        // one twice.
        ASSERT_TRUE(until([&] { return readyUp() || resultsShown(); }, within(20s), 2ms))
            << "the answer did not take the question away";
    }
    EXPECT_TRUE(resultsShown()) << "the run did not end by itself";
    EXPECT_LE(answered, 60) << "40 trials and their catch trials at most";
    requestClose(x, window);
    ASSERT_EQ(program.waitForExit(10s), 0);

    const auto [exitCode, csv] = runWithoutDisplay(folder.path(), {"--export-trials", "-"});
    ASSERT_EQ(exitCode, 0);
    std::cout << csv;
    std::vector<std::string> lines = split(csv, "\r\n");
    ASSERT_EQ(lines.back(), "") << "the last line ends";
    lines.pop_back();
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(answered) + 1) << "the header and every trial answered";
    const std::vector<std::string> header = csvFields(lines[0]);
    // rfind at position 0 tests for a prefix, so further columns may follow the listed ones.
    EXPECT_EQ(lines[0].rfind("time,run,question,picture,frames,requested_ms,shown_ms,refresh_hz,mask,mask_ms,options,"
                             "correct,answer,right,response_ms,threshold_ms,threshold_low_ms,threshold_high_ms",
                             0),
              0u)
        << lines[0];
    // Looks columns up by name, so their order does not matter. The name must be in the header:
    // for an unknown one the result is header.size(), one past the last field.
    const auto column = [&](const char* name) {
        return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
    };
    int measuring = 0;
    std::set<std::string> runs;
    for (std::size_t row = 1; row < lines.size(); ++row) {
        SCOPED_TRACE(lines[row]);
        const std::vector<std::string> fields = csvFields(lines[row]);
        ASSERT_EQ(fields.size(), header.size());
        runs.insert(fields[column("run")]);
        EXPECT_EQ(fields[column("question")], "objects");
        EXPECT_EQ(fields[column("picture")].rfind("scene:1:", 0), 0u);
        const int frames = std::stoi(fields[column("frames")]);
        const double hz = std::stod(fields[column("refresh_hz")]);
        EXPECT_GE(frames, 1);
        // The requested time must fall on the display's frames: 50 ms at 60 Hz is 50 * 60 / 1000 =
        // 3 frames.
        EXPECT_NEAR(std::stod(fields[column("requested_ms")]) * hz / 1000, frames, 0.01) << "a whole number of frames";
        EXPECT_FALSE(fields[column("shown_ms")].empty()) << "the program measured the scene";
        EXPECT_EQ(fields[column("mask")], "phase-scrambled");
        // The mask too can last only whole frames, so it may miss 200 ms by up to one frame, about
        // 16.7 ms at 60 Hz.
        EXPECT_NEAR(std::stod(fields[column("mask_ms")]), 200, 1000 / hz);
        EXPECT_EQ(split(fields[column("options")], "|").size(), 4u);
        const std::string correct = fields[column("correct")], answer = fields[column("answer")];
        EXPECT_TRUE(answer.size() == 1 && answer[0] >= '1' && answer[0] <= '4');
        EXPECT_EQ(fields[column("right")], answer == correct ? "1" : "0");
        EXPECT_GE(std::stod(fields[column("response_ms")]), 0);
        // Adds 1 for a measuring trial and 0 for a catch trial, so the limits of 20 and 40 below
        // apply to measuring trials alone.
        measuring += fields[column("catch")] == "0";
    }
    EXPECT_EQ(runs.size(), 1u);
    EXPECT_LE(measuring, 40);
    EXPECT_GE(measuring, 20);
    // Random keys are right about once in four, so the estimate should climb during the run. The
    // last row is held to a fixed floor and to the first row: a first estimate of 300 ms requires
    // a last one above 1200 ms.
    const std::vector<std::string> first = csvFields(lines[1]), last = csvFields(lines.back());
    EXPECT_GT(std::stod(last[column("threshold_ms")]), 1000.0)
        << "answers at random drive the estimate toward the longest durations";
    EXPECT_GT(std::stod(last[column("threshold_ms")]), 4 * std::stod(first[column("threshold_ms")]));
}

} // namespace
