// A practice with a picture library of its own, driven event by event with the recording window
// and a stand-in clock: the rig the practice layer's tests share.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "journal/journalstore.h"
#include "jpeg/jpegdecoder.h"
#include "jpegwriter.h"
#include "practice/practice.h"
#include "recordingelements.h"

namespace glancework::testing {

class PracticeRig : public ::testing::Test {
public:
    // The default library in a folder of the test's own: a light grey cover, a blue card and
    // pictures of 16 x 12.
    PracticeRig()
    {
        makeDefaultLibrary(folder.path(), makeJpeg({.width = 16, .height = 12, .solid = 0xEEEEEE}),
                           makeJpeg({.width = 16, .height = 12, .solid = 0x2040A0}),
                           makeJpeg({.width = 16, .height = 12}));
    }

    // The window's start: the practice runs FormCreate, and the log starts empty after it. Given
    // `opened`, the journal opens ahead, as in the program, and `opened` is told on its thread.
    Practice& open(Platform::LoadPicture load = loadJpegFile, std::uint32_t tickCount = 5489u,
                   std::function<void()> opened = {})
    {
        practice = std::make_unique<Practice>(
            elements, Platform{[this] { return folder.path(); }, [tickCount] { return tickCount; }, std::move(load)},
            journal, [this] { return elements.now; }, [] { return std::time_t(1781700000); });
        if (opened)
            practice->openJournalAhead(std::move(opened));
        practice->FormCreate();
        elements.take();
        return *practice;
    }

    // The item at this position chosen in the time span list, as the window reports it.
    void chooseSpan(int index)
    {
        elements.selectSpan(*Span::atIndex(index));
        practice->TimespanChange(Span::atIndex(index));
    }

    // The running countdown runs out after `span` on the stand-in clock (its own interval when
    // none is given).
    void expire(std::optional<std::chrono::microseconds> span = std::nullopt)
    {
        ASSERT_GE(elements.armedFor, 0) << "no countdown is running";
        elements.now += span.value_or(std::chrono::milliseconds(elements.armedFor));
        elements.armedFor = -1;
        practice->Timer1Timer();
    }

    // A flash of the chosen span, to its describe card.
    void flashToCard()
    {
        practice->FlashPicButtonClick();
        expire();
    }

    std::vector<JournalRecord> records() const { return JournalStore(journal).records(); }
    bool logged(const std::string& entry) const
    {
        return std::find(elements.log.begin(), elements.log.end(), entry) != elements.log.end();
    }

    TempFolder folder;
    std::string journal = folder.path() + "/data/journal.sqlite3";
    RecordingElements elements;
    std::unique_ptr<Practice> practice;
};

} // namespace glancework::testing
