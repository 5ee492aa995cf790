// A long run of random events against the practice and the training rules under it: every
// handler in any order, library choices among good and broken libraries, countdown expiries at
// any moment (stale ones too), keys, scores and the display's reports of flashes, with the
// invariants checked after every event. A failure is replayed from scratch to
// find the shortest event sequence that still breaks the same invariant, and printed with the
// seed. GLANCEWORK_RANDOM_SEED and GLANCEWORK_RANDOM_EVENTS choose another run.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/glanceerror.h"
#include "jpegwriter.h"
#include "knownfailures.h"
#include "practice/practice.h"
#include "recordingelements.h"

using namespace glancework;
using namespace glancework::testing;
namespace fs = std::filesystem;
using E = Element;

namespace {

// The order matters: randomEvents() draws a number and casts it to this type, so its list of
// weights must keep the same order and length. A new kind also needs a branch in describe(),
// handle() and apply().
enum class Kind { Choose, NewPicture, Timespan, Flash, Expiry, Judge, ShowInstructions, HideInstructions, Key,
                  Score, Presented };

// An event carries all it needs and refers to no earlier one, so any part of a sequence can be
// replayed by itself. Shrinking relies on that.
struct Event {
    Kind kind;
    int value = 0; // Choose: which library; Timespan: the selected index; Key: which; Score: the score
};

// A key event stores an index into this table, and describe() uses the same index in the names
// below, so the two lists must keep one order.
constexpr TrainingKey kKeys[] = {TrainingKey::NewPicture, TrainingKey::Flash,  TrainingKey::Judge,
                                 TrainingKey::Shorter,    TrainingKey::Longer, TrainingKey::Score1,
                                 TrainingKey::Score4,     TrainingKey::Progress, TrainingKey::EndSession,
                                 TrainingKey::Describe};
constexpr const char* kKeyNames[] = {"N", "F", "J", "-", "+", "1", "4", "P", "Esc", "D"};
// Catches a key added to one list only. It compares lengths, so a swapped order would go
// unnoticed.
static_assert(std::size(kKeyNames) == std::size(kKeys));

struct LibrarySpec {
    const char* entry;
    const char* description; // null: no description file
};

// Good and broken libraries, each broken in its own way; see the tree below.
const LibrarySpec kLibraries[] = {
    {"Good-info.txt", "Five pictures.\r\nLook closely."},
    {"Single-info.txt", "One picture."},
    {"NoCount-info.txt", "A folder without a count file."},
    {"Missing-info.txt", "No folder at all."},
    {"BadCount-info.txt", "A count that is no number."},
    {"TooFew-info.txt", "Counts 40, holds 3."},
    {"Corrupt-info.txt", "Three pictures that do not decode."},
    {"Loop-info.txt", "Its folder links to itself."},
    {"Negative-info.txt", "A negative count."},
    {"Gone-info.txt", nullptr},
    {"nine-char", "The libraries folder itself."},
};
constexpr int kLibraryCount = static_cast<int>(std::size(kLibraries));

// The text goes into the failure report. The shrinking test at the end compares two of these
// strings, so a change of wording must be made there too.
std::string describe(const Event& event)
{
    switch (event.kind) {
    case Kind::Choose:
        return std::string("choose ") + kLibraries[event.value].entry;
    case Kind::NewPicture:
        return "new picture";
    case Kind::Timespan:
        return "time span " + std::to_string(event.value);
    case Kind::Flash:
        return "flash";
    case Kind::Expiry:
        return "countdown expiry";
    case Kind::Judge:
        return "judge";
    case Kind::ShowInstructions:
        return "show instructions";
    case Kind::HideInstructions:
        return "hide instructions";
    case Kind::Key:
        return std::string("key ") + kKeyNames[event.value];
    case Kind::Score:
        return "score " + std::to_string(event.value);
    case Kind::Presented:
        return "the display presented the last flash";
    }
    // Reached only by a value outside the enumeration. There is no default branch, so compilers
    // that check switches can point out a kind that was forgotten.
    return "?";
}

// The working folder every replay reads; the training logic never writes to it.
class WorkingFolder {
public:
    WorkingFolder()
    {
        const std::string categories = folder.path() + "/Categories";
        const std::string random = categories + "/01-Random";
        fs::create_directories(random);
        writeFile(random + "/00.jpg", makeJpeg({.width = 8, .height = 6, .solid = 0xEEEEEE}));
        writeFile(random + "/0.jpg", makeJpeg({.width = 8, .height = 6, .solid = 0x2040A0}));
        const std::string picture = random + "/1.jpg";
        writeFile(picture, makeJpeg({.width = 8, .height = 6}));
        // Numbers 2 to 300 are hard links to 1.jpg, which must therefore exist first. A folder of
        // 300 pictures then costs the writing of one.
        for (int number = 2; number <= 300; ++number)
            fs::create_hard_link(picture, random + "/" + std::to_string(number) + ".jpg");

        // Description files lie beside the library folders, not in them. An entry without a
        // description gets no file at all, so choosing it means choosing a file that isn't there.
        for (const LibrarySpec& library : kLibraries) {
            if (library.description)
                writeFile(categories + "/" + library.entry, std::string(library.description));
        }
        // The count is written as given and is independent of the number of pictures made, so the
        // two can disagree: TooFew says 40 and holds 3. A null count leaves Category.ini out.
        const auto makeLibrary = [&](const std::string& name, const char* count, int pictures) {
            fs::create_directories(categories + "/" + name);
            if (count)
                writeFile(categories + "/" + name + "/Category.ini", std::string(count));
            for (int number = 1; number <= pictures; ++number)
                fs::copy_file(picture, categories + "/" + name + "/" + std::to_string(number) + ".jpg");
        };
        makeLibrary("Good", "5\r\n", 5);
        makeLibrary("Single", "1", 1);
        makeLibrary("NoCount", nullptr, 2);
        makeLibrary("BadCount", "five", 5);
        makeLibrary("TooFew", "40", 3);
        // Says 3 but makes none, so that the files written next can take the numbers 1 to 3 and
        // each fail to decode in its own way.
        makeLibrary("Corrupt", "3", 0);
        writeFile(categories + "/Corrupt/1.jpg", std::string("not a picture"));
        writeFile(categories + "/Corrupt/2.jpg", std::string("\xFF\xD8\x12\x34\x56"));
        writeFile(categories + "/Corrupt/3.jpg", std::string());
        // A link that names itself as its target can't be resolved, so any access through it fails
        // with an error of the file system rather than finding an empty folder.
        fs::create_symlink(categories + "/Loop", categories + "/Loop");
        makeLibrary("Negative", "-3", 1);
    }

    TempFolder folder;
};

const WorkingFolder& workingFolder()
{
    // Built at the first call and shared by every run after it. Shrinking may replay hundreds of
    // times, and making the folder anew for each would take far longer than the replays.
    static const WorkingFolder working;
    return working;
}

// The invariant's text also serves as its identity: shrinking compares it to tell whether a
// shorter sequence breaks the same rule. Anything that varies from run to run, such as a number or
// a caption, therefore belongs in the detail.
struct Violation {
    std::string invariant;
    std::string detail;
};

struct Failure {
    std::size_t event; // index of the event after which the invariant broke
    Violation violation;
};

bool sameScreen(const ViewState& a, const ViewState& b)
{
    // The frames and layers shown, the caption, the countdown and the instructions make up the
    // screen here. The chosen span is not compared, so a change of it has to be checked
    // separately.
    return a.visible == b.visible && a.flashCaption == b.flashCaption && a.timerEnabled == b.timerEnabled
           && a.countdownSpan.milliseconds() == b.countdownSpan.milliseconds() && a.instructions == b.instructions
           && std::equal(a.layers.begin(), a.layers.end(), b.layers.begin(),
                         [](const LayerState& x, const LayerState& y) { return x.picture == y.picture; });
}

// One run of the practice from FormCreate on, checking the invariants after each event. It keeps
// no journal (its notice says so): the journal's own tests write one.
class Run {
public:
    // Nothing here depends on the outside: the folder is shared, the platform's number is constant
    // and the clock is a field that only apply() moves. Equal events therefore give equal runs,
    // which replay and shrinking need.
    Run()
        : practice_(elements_, Platform{[] { return workingFolder().folder.path(); }, [] { return 5489u; }}, "",
                    [this] { return elements_.now; }),
          training_(practice_.training())
    {
    }

    std::optional<Violation> start()
    {
        practice_.FormCreate();
        // Passing true says that no picture had been drawn before, so the rule that
        // FirstTimeThrough never turns true again can't fail at the start.
        return checkAlways(true);
    }

    std::optional<Violation> apply(const Event& event)
    {
        // A copy of the state before the handler runs. Every rule about what an event may change
        // compares it with the view afterwards.
        const ViewState before = training_.view();
        const bool firstBefore = training_.FirstTimeThrough();
        const bool scoringBefore = elements_.scoringShown;
        // Empties the record of calls on the elements, so that what is taken after the handler
        // comes from this event alone.
        elements_.take();
        // Moves the simulated clock by a fixed step, so events lie at different times without the
        // test ever waiting.
        elements_.now += std::chrono::milliseconds(37);

        bool stale = false;
        std::string failure;
        try {
            stale = handle(event);
        } catch (const GlanceError& error) {
            // An expected failure is kept as text and judged below, because the state must obey
            // the invariants after it too. Any other exception ends the run at once as a
            // violation.
            failure = error.message();
        } catch (const std::exception& error) {
            return Violation{"only GlanceError escapes a handler", error.what()};
        }
        const ViewState& view = training_.view();

        if (!failure.empty()) {
            // The N key draws a picture just as the button does, so it may fail for the same
            // reasons, such as a library whose pictures do not decode.
            const bool drawing = event.kind == Kind::NewPicture
                                 || (event.kind == Kind::Key && kKeys[event.value] == TrainingKey::NewPicture);
            if (event.kind != Kind::Choose && !drawing)
                return Violation{"only a library choice or a new picture can fail", failure};
            if (!isKnownFailureMessage(failure))
                return Violation{"a failure has a known message", failure};
        }
        // Handled before everything else and without touching lastCycleEvent_: an expiry that
        // comes after its countdown was stopped must not count as a step of the cycle.
        if (stale) {
            if (!elements_.take().empty() || !sameScreen(before, view))
                return Violation{"a stale expiry changes nothing", ""};
            return checkAlways(firstBefore);
        }

        // These three are settled here and return, so their branches in the switch below do
        // nothing. A key may act like a button and has its own check; the other two must leave the
        // screen as it was.
        if (event.kind == Kind::Score || event.kind == Kind::Presented || event.kind == Kind::Key) {
            if (event.kind == Kind::Key) {
                if (auto violation = checkKey(kKeys[event.value], before, scoringBefore))
                    return violation;
            } else if (!sameScreen(before, view) || !elements_.take().empty()) {
                return Violation{"scores and the display's reports change nothing of the training", ""};
            }
            if (event.kind == Kind::Score && !scoringBefore && elements_.scoreShown)
                return Violation{"a score counts only while scoring is open", ""};
            return checkAlways(firstBefore);
        }

        switch (event.kind) {
        case Kind::Choose: {
            const char* description = kLibraries[event.value].description;
            // Holds even when the choice failed: a library with a broken folder still shows its
            // description. Without a description file the text shown before must stay.
            if (description ? view.instructions != splitLines(description) : view.instructions != before.instructions)
                return Violation{"a choice shows the library's description, if it has one", ""};
            if (view.visible != before.visible)
                return Violation{"a choice shows and hides nothing", ""};
            break;
        }
        case Kind::NewPicture:
            // Set whether or not the picture loaded, as a failed draw also puts up the cover,
            // stops the countdown and closes scoring. checkAlways() tests the last two through
            // this field.
            lastCycleEvent_ = Kind::NewPicture;
            if (!view.isVisible(E::BlankImage))
                return Violation{"a new picture lies under the cover", ""};
            if (failure.empty()) {
                if (view.layer(E::MainImage).file != training_.library().PictureFile || training_.FirstTimeThrough()
                    || view.flashCaption != kFlashCaptionNew)
                    return Violation{"a new picture is loaded and armed", ""};
            } else if (view.layer(E::MainImage).picture != before.layer(E::MainImage).picture
                       || training_.FirstTimeThrough() != firstBefore) {
                // After a failure the earlier picture must still be in its layer, and a first draw
                // that failed must leave FirstTimeThrough as it was.
                return Violation{"a picture that fails to load leaves the last one", failure};
            }
            break;
        case Kind::Timespan:
            // An index without a span, such as -1, and the full time leave the countdown's
            // interval alone. After 1000 ms and then full time, 1000 ms is still expected.
            if (const auto span = Span::atIndex(event.value); span && !span->isFullTime())
                expectedInterval_ = span->milliseconds();
            break;
        case Kind::Flash:
            lastCycleEvent_ = Kind::Flash;
            if (!pictureOnTop(view))
                return Violation{"after a flash the picture is the top visible layer", ""};
            break;
        // Only the expiry of a running countdown gets here. The card must be up with both the
        // picture and the cover gone, or the answer would stay in sight.
        case Kind::Expiry:
            lastCycleEvent_ = Kind::Expiry;
            if (!view.isVisible(E::NowDescribeImage) || view.isVisible(E::BlankImage) || view.isVisible(E::MainImage)
                || view.flashCaption != kFlashCaptionAfter)
                return Violation{"after an expiry the describe card is the top visible layer", ""};
            break;
        case Kind::Judge:
            lastCycleEvent_ = Kind::Judge;
            if (!pictureOnTop(view))
                return Violation{"after a judge the picture is the top visible layer", ""};
            break;
        case Kind::Key:
        case Kind::Score:
        case Kind::Presented:
            break;
        case Kind::ShowInstructions:
        case Kind::HideInstructions: {
            // Takes the new visibility and puts the old values back for the two frames. If the
            // result equals the old state, nothing but those frames changed. Which of them is
            // shown is left to checkAlways().
            auto visible = view.visible;
            for (Element frame : {E::PictureGroupBox, E::InstructionsGroupBox})
                visible[static_cast<std::size_t>(frame)] = before.isVisible(frame);
            if (visible != before.visible || view.timerEnabled != before.timerEnabled
                || view.flashCaption != before.flashCaption)
                return Violation{"the instructions panel changes only the two frames", ""};
            break;
        }
        }
        return checkAlways(firstBefore);
    }

private:
    // Runs the event as the window would; true for an expiry of a countdown no longer running.
    bool handle(const Event& event)
    {
        switch (event.kind) {
        case Kind::Choose:
            practice_.FileListBox1Change(kLibraries[event.value].entry);
            break;
        case Kind::NewPicture:
            practice_.NewPicButtonClick();
            break;
        case Kind::Timespan:
            // Set before the handler is called, as a real list has already moved its selection
            // when it reports the change. The index -1 stands for no selection.
            elements_.selectedSpan = event.value;
            practice_.TimespanChange(Span::atIndex(event.value));
            break;
        case Kind::Flash:
            practice_.FlashPicButtonClick();
            break;
        case Kind::Expiry: {
            // A negative armedFor means that no countdown is running, so this expiry comes too
            // late. It has to be read before the next line clears it, and the handler is called in
            // either case.
            const bool stale = elements_.armedFor < 0;
            elements_.armedFor = -1;
            practice_.Timer1Timer();
            return stale;
        }
        case Kind::Judge:
            practice_.JudgeResultsButtonClick();
            break;
        case Kind::ShowInstructions:
            practice_.ShowInstructionsButtonClick();
            break;
        case Kind::HideInstructions:
            practice_.HideInstructionsButtonClick();
            break;
        case Kind::Key:
            practice_.keyPressed(kKeys[event.value]);
            break;
        case Kind::Score:
            practice_.score(event.value);
            break;
        case Kind::Presented:
            // The same report every time, whether or not a flash came before it. Its figures agree
            // with each other: 6 times 16,667 µs is about 100 ms.
            practice_.presented(FlashTiming{std::chrono::milliseconds(100), 6, 6, std::chrono::microseconds(16'667)});
            break;
        }
        return false;
    }

    // A key acts as its button would while that is shown and the picture frame too, and else
    // changes nothing.
    std::optional<Violation> checkKey(TrainingKey key, const ViewState& before, bool scoringBefore)
    {
        const ViewState& view = training_.view();
        // Looks at the state before the key, since that is what decides whether the key may act.
        // The handler may already have hidden the button by now.
        const auto shown = [&](Element element) {
            return before.isVisible(E::PictureGroupBox) && before.isVisible(element);
        };
        // Branches that leave this false end in the check at the bottom, which allows no change at
        // all. Branches that check the outcome themselves return early.
        bool acts = false;
        switch (key) {
        case TrainingKey::NewPicture:
            acts = shown(E::NewPicButton);
            // Recording the key as the cycle's last event lets checkAlways() apply the same rules
            // on countdown and scoring as after a click on the button.
            if (acts)
                lastCycleEvent_ = Kind::NewPicture;
            break;
        case TrainingKey::Flash:
            acts = shown(E::FlashPicButton);
            if (acts) {
                lastCycleEvent_ = Kind::Flash;
                if (!pictureOnTop(view))
                    return Violation{"after a flash key the picture is the top visible layer", ""};
            }
            break;
        case TrainingKey::Judge:
            acts = shown(E::JudgeResultsButton);
            if (acts)
                lastCycleEvent_ = Kind::Judge;
            break;
        case TrainingKey::Shorter:
        case TrainingKey::Longer: {
            acts = shown(E::Timespan);
            // With no span chosen, both keys go to the journal's suggestion or, failing that, to
            // the longest flash. With one chosen they go to its neighbour, and there is none past
            // the end of the list.
            const std::optional<Span> chosen = before.chosenSpan;
            const auto next = !chosen ? std::optional<Span>(practice_.journal().suggestedSpan().value_or(
                                            Span::longestFlash()))
                              : key == TrainingKey::Shorter ? chosen->shorter()
                                                            : chosen->longer();
            if (!acts || !next)
                break;
            // The training's span and the selection in the list must move together, or the list
            // would show another time than the one the next flash uses.
            if (view.chosenSpan != next || elements_.selectedSpan != next->index())
                return Violation{"a span key chooses the next span in the list, shown there",
                                 view.chosenSpan ? view.chosenSpan->caption() : "none"};
            if (!next->isFullTime())
                expectedInterval_ = next->milliseconds();
            return std::nullopt;
        }
        case TrainingKey::Score1:
        case TrainingKey::Score4:
            // A score key needs the picture frame as well as open scoring, so it does nothing
            // while the instructions cover the frame.
            acts = scoringBefore && before.isVisible(E::PictureGroupBox);
            if (acts && elements_.scoreShown != (key == TrainingKey::Score1 ? 1 : 4))
                return Violation{"a score key scores while scoring is open", ""};
            // Limited to closed scoring on purpose: while scoring is open behind the instructions,
            // a score given earlier may still be shown.
            if (!acts && elements_.scoreShown && !scoringBefore)
                return Violation{"a score key does nothing while scoring is closed", ""};
            return std::nullopt;
        case TrainingKey::Describe:
            acts = before.isVisible(E::PictureGroupBox) && cardUp(before);
            if (acts && !elements_.recallFocused)
                return Violation{"D opens the recall pad for typing while the describe card is up", ""};
            break;
        case TrainingKey::Score2:
        case TrainingKey::Score3:
        case TrainingKey::Progress:
        case TrainingKey::Session: {
            // They open their window beside the main one, whatever the cycle shows.
            const std::vector<std::string> log = elements_.take();
            const std::string opened = key == TrainingKey::Progress ? "progress" : "session window";
            // rfind with position 0 can match only at the start, so this asks whether the last
            // recorded call begins with the window's name, whatever follows it.
            if (log.empty() || log.back().rfind(opened, 0) != 0)
                return Violation{"P and S open their windows", log.empty() ? "" : log.back()};
            return std::nullopt;
        }
        case TrainingKey::EndSession: // the run starts no session: Esc has nothing to end
        case TrainingKey::GlanceTest: // not among the run's keys: the glance test's runs are tested apart
            break;
        case TrainingKey::FullScreen:
            acts = before.isVisible(E::PictureGroupBox);
            break;
        }
        // The common end for keys that were not entitled to act: neither the screen nor the record
        // of calls may show a trace of them.
        if (!acts && (!sameScreen(before, view) || !elements_.take().empty()))
            return Violation{"a key whose button is hidden does nothing", ""};
        return std::nullopt;
    }

    static bool cardUp(const ViewState& view)
    {
        // The card's own flag is not enough. It may be set while the blank cover lies over it, and
        // then there is nothing to describe yet.
        return view.isVisible(E::NowDescribeImage) && !view.isVisible(E::BlankImage) && !view.timerEnabled;
    }

    static bool pictureOnTop(const ViewState& view)
    {
        return view.isVisible(E::MainImage) && !view.isVisible(E::BlankImage) && !view.isVisible(E::NowDescribeImage);
    }

    std::optional<Violation> checkAlways(bool firstBefore) const
    {
        // Compares three views of one state after each event: what the elements were told to show,
        // what the training holds and what the journal says. A handler that updates one and
        // forgets another is caught here.
        const ViewState& view = training_.view();
        if (elements_.scoringShown != practice_.journal().scoringOpen())
            return Violation{"the score row is shown exactly while scoring is open", ""};
        // Before the first cycle event the optional is empty and equals no kind, so scoring must
        // be closed then. The same holds for the countdown below.
        if (elements_.scoringShown != (lastCycleEvent_ == Kind::Judge))
            return Violation{"scoring is open from a judge until the next picture or flash", ""};
        if (elements_.describeOffered != cardUp(view))
            return Violation{"\"Describe…\" is offered exactly while the describe card is up", ""};
        if (elements_.noticeShown != practice_.journal().notice())
            return Violation{"the journal's notice is shown as it is", elements_.noticeShown};
        // Wrong in either direction: armed but not enabled, or enabled but not armed. While it
        // runs the time must agree too, so an interval of 1000 ms needs armedFor to be exactly
        // 1000.
        if ((elements_.armedFor >= 0) != view.timerEnabled
            || (view.timerEnabled && elements_.armedFor != view.countdownSpan.milliseconds()))
            return Violation{"the countdown is armed exactly while enabled, for its interval",
                             "armed for " + std::to_string(elements_.armedFor)};
        if (view.timerEnabled != (lastCycleEvent_ == Kind::Flash))
            return Violation{"the countdown is enabled exactly when the last cycle event was a flash", ""};
        if (view.countdownSpan.milliseconds() != expectedInterval_)
            return Violation{"the interval is the last span chosen, or 1000 ms",
                             std::to_string(view.countdownSpan.milliseconds()) + " ms"};
        if (!view.isVisible(E::NewPicButton))
            return Violation{"the new picture button is always shown", ""};
        // Equal flags mean that both frames are shown or neither is, and either breaks the rule.
        if (view.isVisible(E::PictureGroupBox) == view.isVisible(E::InstructionsGroupBox))
            return Violation{"exactly one of the picture frame and the instructions frame is shown", ""};
        if (!view.isVisible(E::MainImage) && !view.isVisible(E::NowDescribeImage) && !view.isVisible(E::BlankImage))
            return Violation{"some picture layer is shown", ""};
        const std::string& caption = view.flashCaption;
        if (caption != kFlashCaptionAtLayout && caption != kFlashCaptionNew && caption != kFlashCaptionRunning
            && caption != kFlashCaptionAfter)
            return Violation{"the flash button's caption is one of the system's", caption};
        if (!training_.FirstTimeThrough() && caption == kFlashCaptionAtLayout)
            return Violation{"the layout caption is gone once a picture was drawn", ""};
        // Compares with the value from before the event, so a return to true is reported at the
        // very event that caused it.
        if (!firstBefore && training_.FirstTimeThrough())
            return Violation{"FirstTimeThrough never returns to true", ""};
        return std::nullopt;
    }

    // The order of these fields matters: the practice keeps using the elements and the training
    // belongs to the practice, so each must be constructed after the one it depends on.
    RecordingElements elements_;
    Practice practice_;
    const FlashTraining& training_;
    // What the cycle should have done last, worked out from the events alone. It is kept apart
    // from the training's own state so that the two can be compared.
    std::optional<Kind> lastCycleEvent_;
    int expectedInterval_ = 1000;
};

std::optional<Failure> replay(const std::vector<Event>& events)
{
    // A fresh run for each replay, so nothing carries over from one candidate to the next. An
    // empty list still goes through start(), and a violation there is reported with index 0.
    Run run;
    if (auto violation = run.start())
        return Failure{0, *violation};
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (auto violation = run.apply(events[i]))
            return Failure{i, *violation};
    }
    return std::nullopt;
}

std::vector<Event> randomEvents(std::uint32_t seed, std::size_t count)
{
    // The generator's numbers are fixed by the standard but those of the distributions are not, so
    // a seed repeats its events with one standard library and may give others with another.
    std::mt19937 generator(seed);
    // Weights in the order of Kind: flashes and expiries often, so that countdowns run out.
    std::discrete_distribution<int> kind({8, 16, 14, 18, 20, 10, 7, 7, 14, 6, 4});
    std::uniform_int_distribution<int> library(0, kLibraryCount - 1);
    // Starts at -1 so that "nothing selected" is among the choices, along with every index in the
    // list.
    std::uniform_int_distribution<int> span(-1, Span::kCount - 1);
    std::uniform_int_distribution<int> key(0, static_cast<int>(std::size(kKeys)) - 1);
    // Goes one past the score keys' 1 to 4 at either end, so values that no key can give are tried
    // as well.
    std::uniform_int_distribution<int> score(0, 5);
    std::vector<Event> events;
    for (std::size_t i = 0; i < count; ++i) {
        // The weights add up to 124, so an expiry comes about once in six events and a report from
        // the display about once in thirty.
        Event event{static_cast<Kind>(kind(generator))};
        if (event.kind == Kind::Choose)
            event.value = library(generator);
        else if (event.kind == Kind::Timespan)
            event.value = span(generator);
        else if (event.kind == Kind::Key)
            event.value = key(generator);
        else if (event.kind == Kind::Score)
            event.value = score(generator);
        events.push_back(event);
    }
    return events;
}

// Removes chunks of events, from halves down to single ones, for as long as the rest still
// fails; replays are deterministic, so whatever is left fails the same way.
template <typename Fails>
std::vector<Event> shrink(std::vector<Event> events, Fails fails)
{
    // Starts as true so that the loop is entered even for a single event, where the chunk is 1
    // from the outset.
    bool removed = true;
    for (std::size_t chunk = std::max<std::size_t>(events.size() / 2, 1); removed || chunk > 1;) {
        removed = false;
        for (std::size_t at = 0; at < events.size();) {
            std::vector<Event> candidate = events;
            // The end is held to the list's size, since the last chunk may be shorter: with 10
            // events and chunks of 4 the third covers just two.
            candidate.erase(candidate.begin() + static_cast<std::ptrdiff_t>(at),
                            candidate.begin() + static_cast<std::ptrdiff_t>(std::min(at + chunk, events.size())));
            if (fails(candidate)) {
                // The position stays where it is after a removal, because the events behind the
                // gap have moved up into it. Only a chunk that proved necessary is stepped over.
                events = std::move(candidate);
                removed = true;
            } else {
                at += chunk;
            }
        }
        if (chunk > 1)
            chunk /= 2;
    }
    return events;
}

std::uint32_t fromEnvironment(const char* name, std::uint32_t fallback)
{
    const char* value = std::getenv(name);
    // The text is read as a decimal number, and strtoul gives 0 for text that doesn't start with
    // one. The fallback serves only when the variable is not set.
    return value ? static_cast<std::uint32_t>(std::strtoul(value, nullptr, 10)) : fallback;
}

TEST(RandomRun, ThousandsOfRandomEventsKeepEveryInvariant)
{
    const std::uint32_t seed = fromEnvironment("GLANCEWORK_RANDOM_SEED", 20260617);
    const std::size_t count = fromEnvironment("GLANCEWORK_RANDOM_EVENTS", 20000);
    const std::vector<Event> events = randomEvents(seed, count);

    const std::optional<Failure> failure = replay(events);
    if (!failure)
        return;
    const std::string invariant = failure->violation.invariant;
    // Ends with the event that broke the rule. Later events were never played, so they can't have
    // contributed, and shrinking starts from a shorter list.
    const std::vector<Event> prefix(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(failure->event) + 1);
    const std::vector<Event> shortest = shrink(prefix, [&](const std::vector<Event>& candidate) {
        const auto again = replay(candidate);
        // Only the same invariant counts. Leaving events out may well break some other rule, and
        // accepting that would lead the search away from the failure being reported.
        return again && again->violation.invariant == invariant;
    });
    std::ostringstream report;
    // The seed and the count are enough to repeat the whole run through the environment variables.
    // The event's index is raised by one to read as "3 of 20000".
    report << "seed " << seed << ", event " << failure->event + 1 << " of " << count << " broke: " << invariant;
    if (!failure->violation.detail.empty())
        report << " (" << failure->violation.detail << ")";
    report << "\nshortest sequence found after FormCreate, " << shortest.size() << " events:";
    for (const Event& event : shortest)
        report << "\n  " << describe(event);
    ADD_FAILURE() << report.str();
}

TEST(RandomRun, ShrinkingLeavesOnlyTheEventsThatMatter)
{
    // A stand-in fault: a judge anywhere after a time span of 3 fails.
    const auto fails = [](const std::vector<Event>& events) {
        // Finds the first such time span, and the search for a judge starts there, so the order
        // matters: a judge before it doesn't count. Without a time span of 3 the range is empty
        // and nothing fails.
        const auto span = std::find_if(events.begin(), events.end(),
                                       [](const Event& e) { return e.kind == Kind::Timespan && e.value == 3; });
        return std::any_of(span, events.end(), [](const Event& e) { return e.kind == Kind::Judge; });
    };
    std::vector<Event> events = randomEvents(7, 2000);
    // Shrinking keeps only candidates that fail, so it needs a list that fails to begin with. This
    // makes sure that seed 7 gives one.
    ASSERT_TRUE(fails(events));
    const std::vector<Event> shortest = shrink(events, fails);
    // Two is the least this fault needs, one time span of 3 and one judge after it, so every other
    // event of the 2000 must have been removed and the order kept.
    ASSERT_EQ(shortest.size(), 2u);
    EXPECT_EQ(describe(shortest[0]), "time span 3");
    EXPECT_EQ(describe(shortest[1]), "judge");
}

} // namespace
