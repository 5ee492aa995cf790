// The review at a session's end: it says which scores the journal did not keep, and its large
// picture fills the room the window has, however narrow it was made and as it is resized.
#include "window/sessions/reviewwindow.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QTest>

#include "jpegwriter.h"

using namespace glancework;
using namespace glancework::testing;

namespace {

struct SavedCase {
    const char* name;
    bool firstSaved;
    bool secondSaved;
    const char* summary;
};

TEST(ReviewWindow, SaysWhichScoresWereNotSaved)
{
    const SavedCase cases[] = {
        {"all saved", true, true, "Warm-up: 2 pictures scored, 1 of them 3 or 4. The session ended after 2 of its 13 pictures."},
        {"one not saved", false, true,
         "Warm-up: 2 pictures scored (1 not saved), 1 of them 3 or 4. The session ended after 2 of its 13 pictures."},
        {"none saved", false, false,
         "Warm-up: 2 pictures scored (not saved), 1 of them 3 or 4. The session ended after 2 of its 13 pictures."},
    };
    ReviewWindow window(nullptr);
    for (const SavedCase& c : cases) {
        SCOPED_TRACE(c.name);
        SessionReview review;
        review.plan.name = "Warm-up";
        review.planned = 13;
        review.pictures = {{"/nowhere/1.jpg", 5000, 3, std::nullopt, c.firstSaved},
                           {"/nowhere/2.jpg", 5000, 2, 5012.5, c.secondSaved}};
        window.showReview(review);
        EXPECT_EQ(window.summary()->text().toStdString(), c.summary);
        for (int row = 0; row < 2; ++row) {
            const bool saved = row == 0 ? c.firstSaved : c.secondSaved;
            EXPECT_EQ(window.thumbnails()->item(row)->text().endsWith("\nnot saved"), !saved) << row;
        }
    }
}

// 640 x 480 the picture, in a window narrowed to stay beside the main window: it was shown at
// 320 x 240 there, the size the large picture's room had before it was ever laid out.
TEST(ReviewWindow, TheLargePictureFillsTheRoomTheWindowHas)
{
    TempFolder folder;
    const std::string picture = folder.path() + "/1.jpg";
    writeFile(picture, makeJpeg({.width = 64, .height = 48, .solid = 0xD02020}));
    SessionReview review;
    review.plan.name = "Warm-up";
    review.planned = 1;
    review.pictures = {{picture, 5000, 3, 5000.0, true}};
    ReviewWindow window(nullptr);
    window.showReview(review);
    window.resize(589, 610);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const QLabel& large = *window.largePicture();
    const auto fits = [&large] {
        const QSize shown = large.pixmap().deviceIndependentSize().toSize();
        const QSize room = large.size();
        return !shown.isEmpty() && shown.width() <= room.width() && shown.height() <= room.height() &&
            (shown.width() >= room.width() - 1 || shown.height() >= room.height() - 1);
    };
    window.showLarge(0);
    EXPECT_TRUE(fits()) << large.pixmap().deviceIndependentSize().width() << " in " << large.width();
    EXPECT_GT(large.pixmap().deviceIndependentSize().width(), 500.0);

    window.resize(1000, 900);
    EXPECT_TRUE(QTest::qWaitFor([&large] { return large.width() > 900; }));
    EXPECT_TRUE(fits()) << large.pixmap().deviceIndependentSize().width() << " in " << large.width();
    EXPECT_NEAR(qRed(large.pixmap().toImage().pixel(10, 10)), 0xD0, 8) << "the picture";
}

} // namespace
