// Making a library from the window, offscreen: "New library…" and a folder dropped onto the list
// make a library among the user's own with the library tool's code, off the event loop; it is
// listed and can be chosen, and Cancel and the refusals leave the libraries as they were.
#include "unit1.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "heldpicture.h"
#include "jpeg/jpegdecoder.h"
#include "jpegwriter.h"
#include "window/libraries/librarycontrols.h"
#include "window/libraries/librarylist.h"
#include "window/libraries/newlibrarydialog.h"
#include "window/picturebox/picturelayer.h"
#include "training/picturelibrary.h"

using namespace glancework;
using namespace glancework::testing;
namespace fs = std::filesystem;

namespace {

// Red 0x20, green 0xB0, blue 0x40. The tests take a channel out by shifting and allow 12 either
// way, as JPEG does not keep colours exactly.
constexpr std::uint32_t kGreen = 0x20B040;

// The window works in userFolder, which is the folder XDG_DATA_HOME leads to, so a new library
// lands in the list on show. StartedInAnotherFolderTheMessageSaysWhereTheLibraryIsListed breaks
// that link on purpose.
class NewLibrary : public ::testing::Test {
protected:
    NewLibrary()
    {
        // Working in the user's folder, as the installed program does.
        ::setenv("XDG_DATA_HOME", (root.path() + "/data").c_str(), 1);
        const std::string random = userFolder + "/Categories/01-Random";
        fs::create_directories(random);
        // The cards are grey and blue. Their green, 200 and 64, lies outside 176 plus or minus 12,
        // so neither can pass for a photo from a new library.
        writeFile(random + "/00.jpg", makeJpeg({.solid = 0xC8C8C8}));
        writeFile(random + "/0.jpg", makeJpeg({.solid = 0x2040A0}));
        writeFile(userFolder + "/Categories/01-Random-info.txt", std::string("Scenes."));
        fs::create_directories(photos);
        // The window is made last, when its folder and the variable are in place. Failures are
        // collected in a list rather than shown, so a test can check that there were none.
        window = std::make_unique<TGlancework>(Platform{[this] { return userFolder; }, [] { return 7u; }},
                                               [this](QWidget*, const std::string& message) { failures.push_back(message); });
    }
    // The environment belongs to the whole process, so the variable would otherwise reach the
    // tests that run after this one.
    ~NewLibrary() override { ::unsetenv("XDG_DATA_HOME"); }

    // Numbers the files from 0, so a count of 3 gives photo-0.jpg to photo-2.jpg. A file of that
    // name that is already there is written over.
    void addPhotos(int count, int width, int height)
    {
        const auto photo = makeJpeg({.width = width, .height = height, .solid = kGreen});
        for (int i = 0; i < count; ++i)
            writeFile(photos + "/photo-" + std::to_string(i) + ".jpg", photo);
    }

    // EXPECT, as a function that returns a value cannot use ASSERT. The reference holds only while
    // the dialog is open; once it closes, newLibraryDialog() gives null.
    NewLibraryDialog& openDialog()
    {
        QTest::mouseClick(window->NewLibraryButton, Qt::LeftButton);
        EXPECT_NE(window->libraryControls().newLibraryDialog(), nullptr);
        return *window->libraryControls().newLibraryDialog();
    }

    // Only fills in the fields and presses the button. The making goes on after this returns, so a
    // test calls finish() before it looks at the result.
    void make(NewLibraryDialog& dialog, const std::string& folder, const std::string& name)
    {
        dialog.photosEdit()->setText(QString::fromStdString(folder));
        dialog.nameEdit()->setText(QString::fromStdString(name));
        dialog.descriptionEdit()->setPlainText(QStringLiteral("Green fields.\nCount them."));
        QTest::mouseClick(dialog.makeButton(), Qt::LeftButton);
    }

    // Waits for what the dialog shows of the making with no limit of its own: the making runs
    // at idle priority, so a busy machine can hold it back for as long as it stays busy, and
    // ctest's timeout ends a test that would wait for ever.
    template <typename Shown>
    static bool waitFor(Shown shown)
    {
        // qWaitFor runs the event loop while it polls, which lets the progress reach the dialog.
        // The limit is the largest int, in milliseconds, or more than 24 days.
        return QTest::qWaitFor(shown, std::numeric_limits<int>::max());
    }

    static bool finish(NewLibraryDialog& dialog)
    {
        // True once the making has ended, however it ended. Success, refusal and cancelling are
        // told apart by the message.
        return waitFor([&dialog] { return !dialog.making(); });
    }

    // The second photo holds the making up until the test lets it go.
    void holdAtTheSecondPhoto() { writeFile(photos + "/photo-1.jpg", PictureHold::fileContents()); }

    // Everything in the user's libraries folder, hidden names too.
    std::vector<std::string> librariesFolder() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(userFolder + "/Categories"))
            names.push_back(entry.path().filename().string());
        // Sorted, as a directory is read in no fixed order and two of these lists are compared as
        // they stand.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Members are set up in the order they are declared, and the two paths below are built from
    // root, so root has to stay first.
    TempFolder root;
    const std::string userFolder = root.path() + "/data/glancework";
    const std::string photos = root.path() + "/photos";
    std::unique_ptr<TGlancework> window;
    std::vector<std::string> failures;
};

TEST_F(NewLibrary, TheButtonSitsBesideTheLayoutElements)
{
    const QRect button = window->NewLibraryButton->geometry();
    EXPECT_EQ(button, QRect(614, 18, 88, 26));
    EXPECT_EQ(window->NewLibraryButton->text(), QStringLiteral("New library…"));
    for (std::size_t i = 0; i < kElementCount; ++i) {
        const auto element = static_cast<Element>(i);
        if (element == Element::PictureGroupBox || element == Element::InstructionsGroupBox)
            continue;
        QWidget* widget = window->element(element);
        // geometry() is relative to the button's parent, while an element may lie in another
        // widget. Mapping it to that parent puts both rectangles in the same coordinates.
        const QRect rect(widget->mapTo(window->NewLibraryButton->parentWidget(), QPoint(0, 0)), widget->size());
        EXPECT_FALSE(rect.intersects(button)) << elementName(element);
    }
}

TEST_F(NewLibrary, PhotosBecomeALibraryThatIsListedAndCanBeChosen)
{
    addPhotos(3, 64, 48);
    writeFile(photos + "/notes.txt", std::string("not a photo\n"));
    NewLibraryDialog& dialog = openDialog();
    make(dialog, photos, "07-Fields");
    ASSERT_TRUE(finish(dialog));
    const QString message = dialog.messageLabel()->text();
    EXPECT_TRUE(message.startsWith(QStringLiteral("Made \"07-Fields\" with 3 pictures"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("1 file was not a picture"))) << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("lists only"))) << message.toStdString();
    // The bar counts the files gone through, not the pictures made: three photos and the text file
    // make 4.
    EXPECT_EQ(dialog.progressBar()->value(), 4);
    EXPECT_EQ(dialog.progressBar()->maximum(), 4);

    const auto entries = window->FileListBox1->entries();
    // If the entry is not there, this gives the number of entries, and the next check stops the
    // test before that row is used.
    const auto row = std::find(entries.begin(), entries.end(), "07-Fields-info.txt") - entries.begin();
    ASSERT_LT(row, static_cast<long>(entries.size())) << "the new library is not listed";
    // Making a row the current one chooses its library as a click does, so the count of pictures
    // is there at once.
    window->FileListBox1->setCurrentRow(static_cast<int>(row));
    EXPECT_EQ(window->training().library().NumberOfPix, 3);
    QTest::mouseClick(window->NewPicButton, Qt::LeftButton);
    const QImage& picture = window->MainImage->image();
    ASSERT_FALSE(picture.isNull());
    // Looks at the middle of the picture shown. Green near 176 can only come from the new photos,
    // as both cards lie outside the tolerance.
    EXPECT_NEAR(qGreen(picture.pixel(picture.width() / 2, picture.height() / 2)), 0xB0, 12);
    EXPECT_EQ(failures, std::vector<std::string>{});
}

TEST_F(NewLibrary, StartedInAnotherFolderTheMessageSaysWhereTheLibraryIsListed)
{
    // As Blinkframe in the source tree: the list shows that folder's libraries, the new one goes
    // among the user's own.
    const std::string elsewhere = root.path() + "/source";
    fs::create_directories(elsewhere + "/Categories");
    writeFile(elsewhere + "/Categories/01-Random-info.txt", std::string("Scenes."));
    // Takes the place of the fixture's window. XDG_DATA_HOME is left alone, so the list looks at
    // one folder and the making writes to another.
    window = std::make_unique<TGlancework>(Platform{[elsewhere] { return elsewhere; }, [] { return 7u; }},
                                           [this](QWidget*, const std::string& message) { failures.push_back(message); });
    addPhotos(2, 64, 48);
    NewLibraryDialog& dialog = openDialog();
    make(dialog, photos, "07-Fields");
    ASSERT_TRUE(finish(dialog));
    const QString message = dialog.messageLabel()->text();
    EXPECT_TRUE(message.startsWith(QStringLiteral("Made \"07-Fields\" with 2 pictures"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromStdString("lists only the libraries in \"" + elsewhere + "/Categories\"")))
        << message.toStdString();
    EXPECT_TRUE(fs::is_directory(userFolder + "/Categories/07-Fields"));
    // The library was made, but among the user's own, so this list must stay as it was.
    EXPECT_EQ(window->FileListBox1->entries(), std::vector<std::string>{"01-Random-info.txt"});
}

TEST_F(NewLibrary, ADroppedFolderFillsTheDialogAndCancelLeavesNothingBehind)
{
    addPhotos(3, 64, 48);
    // Holds the picture back until release(). It is in place before the making starts, so the
    // making can finish photo-0 and then stops at photo-1.
    PictureHold hold;
    holdAtTheSecondPhoto();
    const std::vector<std::string> before = librariesFolder();

    QMimeData data;
    data.setData(QStringLiteral("text/uri-list"), QByteArray("file://") + QByteArray(photos.c_str()).toPercentEncoding("/") + "\r\n");
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // A list takes drags on its viewport, not on its frame. The enter event goes first, as in a
    // real drag, and has to be accepted.
    QCoreApplication::sendEvent(window->FileListBox1->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window->FileListBox1->viewport(), &drop);
    ASSERT_NE(window->libraryControls().newLibraryDialog(), nullptr) << "the drop did not open the dialog";
    NewLibraryDialog& dialog = *window->libraryControls().newLibraryDialog();
    EXPECT_EQ(dialog.photosEdit()->text().toStdString(), photos);
    // The last part of the folder's path is offered as the name of the library.
    EXPECT_EQ(dialog.nameEdit()->text(), QStringLiteral("photos"));

    QTest::mouseClick(dialog.makeButton(), Qt::LeftButton);
    // One photo is done and the second is held, so the making is sure to be in the middle of its
    // work when Cancel is pressed.
    ASSERT_TRUE(waitFor([&dialog] { return dialog.progressBar()->value() >= 1; }));
    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    // Let go only after Cancel. The other way round, the last two photos could be done before the
    // click arrived.
    hold.release();
    ASSERT_TRUE(finish(dialog));
    EXPECT_EQ(dialog.messageLabel()->text(), QStringLiteral("Cancelled: nothing was made."));
    EXPECT_LT(dialog.progressBar()->value(), 3);
    // The list includes hidden names, so staging left behind would show here too.
    EXPECT_EQ(librariesFolder(), before);
    EXPECT_EQ(window->FileListBox1->entries(), std::vector<std::string>{"01-Random-info.txt"});
}

TEST_F(NewLibrary, ClosingTheWindowWhileMakingLeavesNothingBehind)
{
    // Exit closes the window and ends the process at once: the close must clean up by itself.
    addPhotos(10, 64, 48);
    PictureHold hold;
    holdAtTheSecondPhoto();
    const std::vector<std::string> before = librariesFolder();
    NewLibraryDialog& dialog = openDialog();
    make(dialog, photos, "08-Unfinished");
    ASSERT_TRUE(waitFor([&dialog] { return dialog.progressBar()->value() >= 1; }));
    // Let go as the window closes (the close waits for the making): the making has eight photos
    // more to make, the close only a few calls before it cancels.
    hold.release();
    window->close();
    // The checks follow the close directly, with no wait in between. The dialog is gone by now, so
    // the reference to it must not be used any more.
    EXPECT_EQ(window->libraryControls().newLibraryDialog(), nullptr);
    EXPECT_EQ(librariesFolder(), before);
}

struct Refusal {
    const char* name;
    const char* photos; // relative to the test's folder
    bool libraryExists;
    // The message has to begin with this. Where a path follows, the text stops at the quote before
    // it.
    const char* message;
};

// All the cases go through one dialog, so a refusal also has to leave it ready for the next try.
TEST_F(NewLibrary, RefusesInPlainWordsAndLeavesTheLibrariesAsTheyWere)
{
    const Refusal refusals[] = {
        {"missing folder", "missing", false, "There is no folder \""},
        {"folder without pictures", "photos", false, "There are no pictures in \""},
        {"existing name", "photos", true, "You already have a library named \"09-Mine\". Choose another name."},
    };
    writeFile(photos + "/readme.txt", std::string("no pictures here\n"));
    NewLibraryDialog& dialog = openDialog();
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        const std::string library = userFolder + "/Categories/09-Mine";
        fs::remove_all(library);
        fs::remove(library + "-info.txt");
        if (refusal.libraryExists) {
            // With a real photo, the taken name is the only reason left to refuse. The photo stays
            // in the folder, so this case has to come after the one that needs a folder without
            // pictures.
            addPhotos(1, 64, 48);
            fs::create_directories(library);
            writeFile(library + "/Category.ini", std::string("12\n"));
            writeFile(library + "-info.txt", std::string("old\n"));
        }
        // Taken after the case is set up, so that only what the making does could make a
        // difference.
        const std::vector<std::string> before = librariesFolder();
        make(dialog, root.path() + "/" + refusal.photos, "09-Mine");
        ASSERT_TRUE(finish(dialog));
        EXPECT_TRUE(dialog.messageLabel()->text().startsWith(QString::fromUtf8(refusal.message)))
            << dialog.messageLabel()->text().toStdString();
        EXPECT_EQ(librariesFolder(), before);
    }
}

TEST_F(NewLibrary, OpensBesideTheWindowNeverOverThePictureBox)
{
    // The offscreen screen is small: the window is moved so that one side has room.
    const QRect screen = window->screen()->availableGeometry();
    for (const bool roomOnTheRight : {true, false}) {
        SCOPED_TRACE(roomOnTheRight ? "room on the right" : "room on the left");
        // Moving the window 500 pixels past the left edge frees the right side. In the other pass
        // only about 226 pixels of it stay on the screen at the right, which frees the left.
        window->move(roomOnTheRight ? screen.left() - 500 : screen.right() - 226, screen.top());
        window->show();
        NewLibraryDialog& dialog = openDialog();
        const QRect frame = window->frameGeometry();
        // frameGeometry() is in screen coordinates, so the picture box is mapped to the screen
        // before the two are compared.
        const QRect box(window->MainImage->mapToGlobal(QPoint(0, 0)), window->MainImage->size());
        EXPECT_FALSE(dialog.frameGeometry().intersects(box));
        EXPECT_FALSE(dialog.frameGeometry().intersects(frame));
        EXPECT_TRUE(screen.contains(dialog.frameGeometry()));
        dialog.close();
        // The dialog goes away through the event loop. Without the wait, the next pass could be
        // handed the old one, placed for the other side.
        ASSERT_TRUE(QTest::qWaitFor([this] { return window->libraryControls().newLibraryDialog() == nullptr; }));
    }
}

TEST_F(NewLibrary, AnEarlierStepsMessageGoesWhenTheUserGoesOn)
{
    addPhotos(2, 64, 48);
    NewLibraryDialog& dialog = openDialog();
    QLabel* message = dialog.messageLabel();
    // Nothing is filled in yet, so the click only brings up the message that asks for the folder.
    QTest::mouseClick(dialog.makeButton(), Qt::LeftButton);
    EXPECT_TRUE(message->text().startsWith(QStringLiteral("Give the folder"))) << message->text().toStdString();
    dialog.photosEdit()->setText(QString::fromStdString(photos));
    dialog.nameEdit()->setText(QStringLiteral("07-Fields"));
    EXPECT_EQ(message->text(), QString());

    QTest::mouseClick(dialog.makeButton(), Qt::LeftButton);
    ASSERT_TRUE(finish(dialog));
    EXPECT_TRUE(message->text().startsWith(QStringLiteral("Made \"07-Fields\""))) << message->text().toStdString();
    EXPECT_EQ(dialog.progressBar()->value(), 2);
    EXPECT_EQ(dialog.cancelButton()->text(), QStringLiteral("Close"));

    // The next library: what was said of the last one goes with the first change.
    dialog.nameEdit()->setText(QStringLiteral("08-More"));
    // A change to one field is enough to put the dialog back as it was before the making: no
    // message, no bar, and Cancel instead of Close.
    EXPECT_EQ(message->text(), QString());
    // isVisibleTo() asks whether the bar itself is hidden, whether or not the dialog is on the
    // screen.
    EXPECT_FALSE(dialog.progressBar()->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.cancelButton()->text(), QStringLiteral("Cancel"));
    QTest::mouseClick(dialog.makeButton(), Qt::LeftButton);
    EXPECT_EQ(message->text(), QStringLiteral("Making the library…"));
    // The last making ended at 2 of 2, and that must not stand as the progress of this one.
    EXPECT_NE(dialog.progressBar()->value(), dialog.progressBar()->maximum()) << "the last library's full bar";
    ASSERT_TRUE(finish(dialog));
    EXPECT_TRUE(message->text().startsWith(QStringLiteral("Made \"08-More\""))) << message->text().toStdString();
}

TEST_F(NewLibrary, ALongMessageTakesTheLinesItNeedsBelowTheFields)
{
    NewLibraryDialog& dialog = openDialog();
    // Top to bottom: none may lie over the next.
    const QWidget* column[] = {dialog.photosEdit(),          dialog.nameEdit(),        dialog.descriptionEdit(),
                               dialog.cropButton(),          dialog.letterboxButton(), dialog.standardSizeButton(),
                               dialog.largeSizeButton(),     dialog.messageLabel(),    dialog.makeButton()};
    // At the smaller width the same text needs more lines, so the layout has to give the message
    // more height.
    for (const int width : {460, 320}) {
        SCOPED_TRACE(width);
        dialog.resize(width, dialog.height());
        // The fields are empty, so the click sets a short message of its own, which the next step
        // makes long.
        QTest::mouseClick(dialog.makeButton(), Qt::LeftButton);
        dialog.addToMessage(QString(QStringLiteral("A sentence that takes a line or two of the message. ")).repeated(6));
        // A new layout takes effect through events, so they are handled before anything is
        // measured.
        QApplication::processEvents();
        for (std::size_t i = 1; i < std::size(column); ++i) {
            const QRect above(column[i - 1]->mapTo(&dialog, QPoint(0, 0)), column[i - 1]->size());
            // bottom() is the last row of pixels inside the rectangle: at y 10 and height 20 it is
            // 29, so a neighbour that starts at 30 passes.
            EXPECT_GT(column[i]->mapTo(&dialog, QPoint(0, 0)).y(), above.bottom())
                << column[i]->objectName().toStdString() << " lies over " << column[i - 1]->objectName().toStdString();
        }
        QLabel* message = dialog.messageLabel();
        EXPECT_GE(message->height(), message->heightForWidth(message->width())) << "the message is cut off";
    }
}

struct FitCase {
    bool letterbox;
    std::uint32_t topMiddle; // the colour of the library picture's top middle
};

TEST_F(NewLibrary, MakesThePicturesToFillTheFrameOrShowTheWholePhoto)
{
    // A wide green photo: filling the frame cuts off its ends; shown whole, dark bars lie above and below.
    writeFile(photos + "/wide.jpg", makeJpeg({.width = 160, .height = 40, .solid = kGreen}));
    // The photo is 4:1. Shown whole, it becomes 640 x 160 with bars of 160 rows above and below,
    // so the top is dark (0x181818). Filling the frame makes it 1920 x 480, of which 640 columns
    // are kept, so the top is green.
    const FitCase cases[] = {{false, kGreen}, {true, 0x181818}};
    NewLibraryDialog& dialog = openDialog();
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.letterbox ? "letterbox" : "crop");
        (c.letterbox ? dialog.letterboxButton() : dialog.cropButton())->click();
        // Each pass takes its own name, because a name already in use is refused.
        const std::string name = c.letterbox ? "07-Whole" : "07-Filled";
        make(dialog, photos, name);
        ASSERT_TRUE(finish(dialog));
        const Picture picture = loadJpegFile(userFolder + "/Categories/" + name + "/1.jpg", {});
        ASSERT_EQ(picture.width, 640);
        // Index 320 is the middle of the first row, and the mask drops the byte above the three
        // colour channels.
        const std::uint32_t top = picture.pixels[320] & 0xFFFFFF;
        // Channels are compared one by one: as whole numbers, a red that is off by 1 would differ
        // by 65536.
        for (const int shift : {16, 8, 0})
            EXPECT_NEAR((top >> shift) & 0xFF, (c.topMiddle >> shift) & 0xFF, 12) << std::hex << top;
    }
}

struct SizeCase {
    bool large;
    int width;
};

// A 4:1 photo shown whole leaves dark bars at both sizes, 160 rows of 480 or 480 of 1440. The top
// row therefore tells whether the fit chosen once still holds.
TEST_F(NewLibrary, MakesStandardOrLargePicturesAndTheSizeLeavesTheFitAsChosen)
{
    writeFile(photos + "/wide.jpg", makeJpeg({.width = 200, .height = 50, .solid = kGreen}));
    NewLibraryDialog& dialog = openDialog();
    EXPECT_TRUE(dialog.standardSizeButton()->isChecked()) << "the standard size unless asked";
    dialog.letterboxButton()->click();
    // Large comes first, so the second pass has to switch back from it rather than rest on the
    // default.
    const SizeCase cases[] = {{true, 1920}, {false, 640}};
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.width);
        (c.large ? dialog.largeSizeButton() : dialog.standardSizeButton())->click();
        // Radio buttons with the same parent exclude each other unless they are grouped, so
        // choosing a size could otherwise undo the choice of fit.
        EXPECT_TRUE(dialog.letterboxButton()->isChecked()) << "one choice of each";
        const std::string name = "07-Wide-" + std::to_string(c.width);
        make(dialog, photos, name);
        ASSERT_TRUE(finish(dialog));
        const Picture picture = loadJpegFile(userFolder + "/Categories/" + name + "/1.jpg", {});
        EXPECT_EQ(picture.width, c.width);
        EXPECT_EQ(picture.height, c.width * 3 / 4);
        // Half the width is an index into the first row. Its green must be that of the bar, 0x18,
        // not the photo's 0xB0.
        EXPECT_NEAR((picture.pixels[static_cast<std::size_t>(c.width / 2)] >> 8) & 0xFF, 0x18, 12) << "shown whole";
    }
}

TEST_F(NewLibrary, ADamagedPhotoIsSkippedAndNamed)
{
    addPhotos(2, 64, 48);
    auto cut = makeJpeg({.width = 320, .height = 240});
    cut.resize(cut.size() / 2);
    writeFile(photos + "/cut-off.jpg", cut);
    NewLibraryDialog& dialog = openDialog();
    make(dialog, photos, "07-Fields");
    ASSERT_TRUE(finish(dialog));
    const QString message = dialog.messageLabel()->text();
    EXPECT_TRUE(message.startsWith(QStringLiteral("Made \"07-Fields\" with 2 pictures"))) << message.toStdString();
    // The sentence on the skipped photo comes last and names the file without its folder.
    EXPECT_TRUE(message.endsWith(QStringLiteral(" \"cut-off.jpg\" is damaged or cut short and was skipped.")))
        << message.toStdString();
    // A damaged photo is still a picture, so it must not be counted among the other files as well.
    EXPECT_FALSE(message.contains(QStringLiteral("not a picture"))) << message.toStdString();
    EXPECT_EQ(readFirstLine(userFolder + "/Categories/07-Fields/Category.ini"), "2");

    // Only damaged photos: the refusal says why.
    const std::string damagedOnly = root.path() + "/damaged";
    fs::create_directories(damagedOnly);
    // Five files, because only three are named: the message has to count the other 2.
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"})
        writeFile(damagedOnly + "/" + name, cut);
    make(dialog, damagedOnly, "08-Damaged");
    ASSERT_TRUE(finish(dialog));
    EXPECT_TRUE(dialog.messageLabel()->text().endsWith(
        QStringLiteral(" 5 photos are damaged or cut short and were skipped: \"a.jpg\", \"b.jpg\", \"c.jpg\" and 2 more.")))
        << dialog.messageLabel()->text().toStdString();
    EXPECT_FALSE(fs::exists(userFolder + "/Categories/08-Damaged"));
}

TEST_F(NewLibrary, TheFolderChooserStartsInTheUsersPictures)
{
    const std::string home = root.path() + "/home";
    fs::create_directories(home + "/Bilder");
    fs::create_directories(root.path() + "/config");
    // Bilder is not a name that would be found by default, so it can only come from this file,
    // with $HOME put in.
    writeFile(root.path() + "/config/user-dirs.dirs", std::string("XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"));
    // Copied into a string, as the text getenv() points to may change once setenv() is called.
    const std::string oldHome = ::getenv("HOME");
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root.path() + "/config").c_str(), 1);
    NewLibraryDialog& dialog = openDialog();
    QString started;
    QTimer lookOut;
    // The chooser runs its own event loop: it is found and closed from there.
    QObject::connect(&lookOut, &QTimer::timeout, [&started] {
        // The chooser belongs to the dialog's own code, so it is looked for among the open
        // windows. Closing it ends its event loop, and only then does the click below return.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* chooser = qobject_cast<QFileDialog*>(widget);
            if (chooser && chooser->isVisible()) {
                started = chooser->directory().absolutePath();
                chooser->reject();
            }
        }
    });
    // Started before the click, which does not come back while the chooser is open. At 0 the timer
    // fires on each pass of the event loop, the chooser's included.
    lookOut.start(0);
    QTest::mouseClick(dialog.chooseButton(), Qt::LeftButton);
    // The timer is stopped and the environment put back before the checks, so a failed one leaves
    // nothing changed for later tests.
    lookOut.stop();
    ::setenv("HOME", oldHome.c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(started.toStdString(), home + "/Bilder");
    EXPECT_EQ(dialog.photosEdit()->text(), QString()) << "a closed chooser fills in nothing";
}

} // namespace
