// A main window with a picture library of its own, offscreen: the rig the window's tests share,
// and the few steps of the cycle they take through it.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QListWidgetItem>
#include <QTest>

#include "jpegwriter.h"
#include "unit1.h"
#include "window/libraries/librarylist.h"
#include "window/picturebox/precisecountdown.h"

namespace glancework::testing {

class WindowRig : public ::testing::Test {
protected:
    // The default library in a folder of the test's own: a light grey cover, a blue card and red
    // pictures of 64 x 48.
    WindowRig()
    {
        makeDefaultLibrary(folder.path(), makeJpeg({.width = 64, .height = 48, .solid = 0xC8C8C8}),
                           makeJpeg({.width = 64, .height = 48, .solid = 0x2040A0}),
                           makeJpeg({.width = 64, .height = 48, .solid = 0xD02020}));
        writeFile(folder.path() + "/Categories/01-Random-info.txt", std::string("Scenes.\nCount them."));
        writeFile(folder.path() + "/Categories/01-Random/Category.ini", std::string("300"));
    }

    // The window on that folder, not shown yet; its failures are kept, with the window each would
    // have been reported over.
    std::unique_ptr<TGlancework> open()
    {
        return std::make_unique<TGlancework>(
            Platform{[this] { return folder.path(); }, [] { return 7u; }},
            [this](QWidget* parent, const std::string& message) {
                failures.push_back(message);
                failureParents.push_back(parent);
            },
            journal);
    }

    // The window on that folder, shown, with the keyboard.
    std::unique_ptr<TGlancework> openShown()
    {
        std::unique_ptr<TGlancework> window = open();
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return window;
    }

    // Clicks the library list's entry of that name.
    static void clickEntry(TGlancework& window, const std::string& entry)
    {
        const auto entries = window.FileListBox1->entries();
        const auto row = static_cast<int>(std::find(entries.begin(), entries.end(), entry) - entries.begin());
        ASSERT_LT(row, static_cast<int>(entries.size())) << entry;
        QListWidgetItem* item = window.FileListBox1->item(row);
        QTest::mouseClick(window.FileListBox1->viewport(), Qt::LeftButton, {},
                          window.FileListBox1->visualItemRect(item).center());
    }

    // A key as the user presses it, wherever the focus is.
    static void press(Qt::Key key)
    {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : QApplication::activeWindow(), key);
    }

    TempFolder folder;
    std::string journal = folder.path() + "/data/journal.sqlite3";
    std::vector<std::string> failures;
    std::vector<QWidget*> failureParents;
};

// The countdown's expiry arrives through the event loop: waits for it, five seconds at most.
inline void waitForFlashEnd(const TGlancework& window)
{
    EXPECT_TRUE(QTest::qWaitFor([&window] { return !window.Timer1->isActive(); }, 5000)) << "the flash did not end";
}

// Runs a flash of the chosen span to its describe card.
inline void flashToCard(TGlancework& window)
{
    window.FlashPicButtonClick();
    waitForFlashEnd(window);
}

// The item at this position chosen in the time span list.
inline void chooseSpan(TGlancework& window, int index)
{
    window.Timespan->setCurrentIndex(index);
    window.TimespanChange();
}

} // namespace glancework::testing
