// Making a library from the window, offscreen: "New library…" and a folder dropped onto the list
// make a library among the user's own with the library tool's code, off the event loop; it is
// listed and can be chosen, and Cancel and the refusals leave the libraries as they were.
#include "unit1.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "jpegwriter.h"
#include "librarylist.h"
#include "newlibrarydialog.h"
#include "picturelayer.h"

using namespace glancework;
using namespace glancework::testing;
namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kGreen = 0x20B040;

class NewLibrary : public ::testing::Test {
protected:
    NewLibrary()
    {
        // Working in the user's folder, as the installed program does.
        ::setenv("XDG_DATA_HOME", (root.path() + "/data").c_str(), 1);
        const std::string random = userFolder + "/Categories/01-Random";
        fs::create_directories(random);
        writeFile(random + "/00.jpg", makeJpeg({.solid = 0xC8C8C8}));
        writeFile(random + "/0.jpg", makeJpeg({.solid = 0x2040A0}));
        writeFile(userFolder + "/Categories/01-Random-info.txt", std::string("Scenes."));
        fs::create_directories(photos);
        window = std::make_unique<TGlancework>(Platform{[this] { return userFolder; }, [] { return 7u; }},
                                               [this](QWidget*, const std::string& message) { failures.push_back(message); });
    }
    ~NewLibrary() override { ::unsetenv("XDG_DATA_HOME"); }

    void addPhotos(int count, int width, int height)
    {
        const auto photo = makeJpeg({.width = width, .height = height, .solid = kGreen});
        for (int i = 0; i < count; ++i)
            writeFile(photos + "/photo-" + std::to_string(i) + ".jpg", photo);
    }

    NewLibraryDialog& openDialog()
    {
        QTest::mouseClick(window->NewLibraryButton, Qt::LeftButton);
        EXPECT_NE(window->newLibraryDialog(), nullptr);
        return *window->newLibraryDialog();
    }

    void make(NewLibraryDialog& dialog, const std::string& folder, const std::string& name)
    {
        dialog.photosEdit()->setText(QString::fromStdString(folder));
        dialog.nameEdit()->setText(QString::fromStdString(name));
        dialog.descriptionEdit()->setPlainText(QStringLiteral("Green fields.\nCount them."));
        QTest::mouseClick(dialog.makeButton(), Qt::LeftButton);
    }

    static bool finish(NewLibraryDialog& dialog)
    {
        return QTest::qWaitFor([&dialog] { return !dialog.making(); }, 30000);
    }

    // Everything in the user's libraries folder, hidden names too.
    std::vector<std::string> librariesFolder() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(userFolder + "/Categories"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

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
        const QRect rect(widget->mapTo(window->NewLibraryButton->parentWidget(), QPoint(0, 0)), widget->size());
        EXPECT_FALSE(rect.intersects(button)) << elementName(element);
    }
}

TEST_F(NewLibrary, PhotosBecomeALibraryThatIsListedAndCanBeChosen)
{
    addPhotos(3, 800, 600);
    writeFile(photos + "/notes.txt", std::string("not a photo\n"));
    NewLibraryDialog& dialog = openDialog();
    make(dialog, photos, "07-Fields");
    ASSERT_TRUE(finish(dialog));
    const QString message = dialog.messageLabel()->text();
    EXPECT_TRUE(message.startsWith(QStringLiteral("Made \"07-Fields\" with 3 pictures"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("1 file was not a picture"))) << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("lists only"))) << message.toStdString();
    EXPECT_EQ(dialog.progressBar()->value(), 4);
    EXPECT_EQ(dialog.progressBar()->maximum(), 4);

    const auto entries = window->FileListBox1->entries();
    const auto row = std::find(entries.begin(), entries.end(), "07-Fields-info.txt") - entries.begin();
    ASSERT_LT(row, static_cast<long>(entries.size())) << "the new library is not listed";
    window->FileListBox1->setCurrentRow(static_cast<int>(row));
    EXPECT_EQ(window->training().library().NumberOfPix, 3);
    QTest::mouseClick(window->NewPicButton, Qt::LeftButton);
    const QImage& picture = window->MainImage->image();
    ASSERT_FALSE(picture.isNull());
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
    EXPECT_EQ(window->FileListBox1->entries(), std::vector<std::string>{"01-Random-info.txt"});
}

TEST_F(NewLibrary, ADroppedFolderFillsTheDialogAndCancelLeavesNothingBehind)
{
    addPhotos(40, 1600, 1200);
    const std::vector<std::string> before = librariesFolder();

    QMimeData data;
    data.setData(QStringLiteral("text/uri-list"), QByteArray("file://") + QByteArray(photos.c_str()).toPercentEncoding("/") + "\r\n");
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window->FileListBox1->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window->FileListBox1->viewport(), &drop);
    ASSERT_NE(window->newLibraryDialog(), nullptr) << "the drop did not open the dialog";
    NewLibraryDialog& dialog = *window->newLibraryDialog();
    EXPECT_EQ(dialog.photosEdit()->text().toStdString(), photos);
    EXPECT_EQ(dialog.nameEdit()->text(), QStringLiteral("photos"));

    QTest::mouseClick(dialog.makeButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&dialog] { return dialog.progressBar()->value() >= 1; }, 30000));
    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(finish(dialog));
    EXPECT_EQ(dialog.messageLabel()->text(), QStringLiteral("Cancelled: nothing was made."));
    EXPECT_LT(dialog.progressBar()->value(), 40);
    EXPECT_EQ(librariesFolder(), before);
    EXPECT_EQ(window->FileListBox1->entries(), std::vector<std::string>{"01-Random-info.txt"});
}

TEST_F(NewLibrary, ClosingTheWindowWhileMakingLeavesNothingBehind)
{
    // Exit closes the window and ends the process at once: the close must clean up by itself.
    addPhotos(40, 1600, 1200);
    const std::vector<std::string> before = librariesFolder();
    NewLibraryDialog& dialog = openDialog();
    make(dialog, photos, "08-Unfinished");
    ASSERT_TRUE(QTest::qWaitFor([&dialog] { return dialog.progressBar()->value() >= 1; }, 30000));
    window->close();
    EXPECT_EQ(window->newLibraryDialog(), nullptr);
    EXPECT_EQ(librariesFolder(), before);
}

struct Refusal {
    const char* name;
    const char* photos; // relative to the test's folder
    bool libraryExists;
    const char* message;
};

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
            addPhotos(1, 64, 48);
            fs::create_directories(library);
            writeFile(library + "/Category.ini", std::string("12\n"));
            writeFile(library + "-info.txt", std::string("old\n"));
        }
        const std::vector<std::string> before = librariesFolder();
        make(dialog, root.path() + "/" + refusal.photos, "09-Mine");
        ASSERT_TRUE(finish(dialog));
        EXPECT_TRUE(dialog.messageLabel()->text().startsWith(QString::fromUtf8(refusal.message)))
            << dialog.messageLabel()->text().toStdString();
        EXPECT_EQ(librariesFolder(), before);
    }
}

} // namespace
