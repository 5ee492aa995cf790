// A window stand-in that records every element operation, so tests can check the order of
// visible effects, and that holds the countdown as "armed for N ms" instead of a real timer. The
// glance test's scenes are asked for and recorded; the test hands them back.
// Its picture box shows the top shown layer that holds a picture while the picture frame is
// shown, and a repaint reaches the screen only for that layer, timed by the stand-in clock.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "practice/practiceelements.h"
#include "practice/sketch.h"

namespace glancework::testing {

// The training rules' operations and every feature's: one override answers both where they share
// a name.
class RecordingElements : public ElementOperations,
                          public PictureBoxElements,
                          public ProgressElements,
                          public SessionElements,
                          public RecallElements,
                          public LibraryElements,
                          public GlanceTestElements {
public:
    using Clock = std::chrono::steady_clock;

    // Every feature's operations, all recorded here.
    operator PracticeElements() { return {*this, *this, *this, *this, *this, *this}; }

    void setVisible(Element element, bool visible) override
    {
        shown[static_cast<std::size_t>(element)] = visible;
        log.push_back(std::string(visible ? "show " : "hide ") + elementName(element));
    }
    void setCaption(Element button, const std::string& caption) override
    {
        log.push_back(std::string("caption ") + elementName(button) + " " + caption);
    }
    void setPicture(Element layer, std::shared_ptr<const Picture> picture) override
    {
        holdsPicture[static_cast<std::size_t>(layer)] = picture && !picture->isEmpty();
        log.push_back(std::string("picture ") + elementName(layer));
    }
    Painted repaintNow(Element layer) override
    {
        log.push_back(std::string("repaint ") + elementName(layer));
        if (!isShown(Element::PictureGroupBox) || boxShows() != layer)
            return {};
        return {true, now + paintTakes, presentationFollows && layer == Element::NowDescribeImage};
    }
    void setInstructionsText(const std::vector<std::string>& lines) override
    {
        log.push_back("text " + std::to_string(lines.size()) + " lines");
    }
    void setListFolder(const std::string& folder) override { log.push_back("folder " + folder); }
    void showNewLibrary(const std::string& photos) override { log.push_back("new library " + photos); }
    void stopMaking() override { log.push_back("stop making"); }
    void startCountdown(int milliseconds) override
    {
        armedFor = milliseconds;
        log.push_back("start " + std::to_string(milliseconds));
    }
    void stopCountdown() override
    {
        armedFor = -1;
        log.push_back("stop");
    }

    void selectSpan(Span span) override
    {
        selectedSpan = span.index();
        log.push_back(std::string("select ") + span.caption());
    }
    void showScoring(bool open, std::optional<int> score) override
    {
        scoringShown = open;
        scoreShown = score;
    }
    void showScoreTaken(int score, bool saved) override { scoresTaken.push_back({score, saved}); }
    void showNextSpan(std::optional<Span> span) override { nextSpanShown = span; }
    void showNotice(const std::string& notice) override { noticeShown = notice; }
    void setCountdownLead(Clock::duration duration) override { lead = duration; }
    void lockToFrames(int milliseconds) override
    {
        lockedFor = milliseconds;
        log.push_back("lock " + std::to_string(milliseconds));
    }
    void setFullScreen(bool on) override
    {
        fullScreen = on;
        log.push_back(on ? "full screen" : "window");
    }
    double screenScale() const override { return 1.0; }
    DecodeBox pictureBox() const override { return fullScreen ? fullScreenBox : DecodeBox{480, 360}; }
    void showProgress(const JournalReading&, const TrialReading& trials, int, const std::string&) override
    {
        progressTrialsShown = trials.trials.size();
        log.push_back("progress");
    }

    void showSessionWindow(const std::string& library, int due) override
    {
        duePictures = due;
        log.push_back("session window " + library);
    }
    void sessionStarted() override { log.push_back("session started"); }
    void refuseSession(const std::string& why, const std::string& planName) override
    {
        sessionRefusal = why;
        log.push_back("refuse session " + planName);
    }
    void showSessionStatus(const std::string& status) override { sessionStatus = status; }
    void showReadyCue(bool shown) override
    {
        readyCue = shown;
        log.push_back(shown ? "ready cue" : "no ready cue");
    }
    void allowJudging(bool allowed) override { judgingAllowed = allowed; }
    void startSessionTimer(int milliseconds) override { sessionTimerFor = milliseconds; }
    void stopSessionTimer() override { sessionTimerFor = -1; }
    void sessionEnded(const SessionReview& review) override
    {
        reviews.push_back(review);
        reviewedInFullScreen.push_back(fullScreen);
    }
    void offerDescribe(bool offered) override
    {
        describeOffered = offered;
        log.push_back(offered ? "offer describe" : "withdraw describe");
    }
    void showRecall(const RecallView& view) override
    {
        recallStage = view.stage;
        if (view.show != RecallShow::AsItIs)
            recallOpen = true;
        recallFocused = view.show == RecallShow::Focused;
        comparedWith = view.picture;
        static const char* const stages[] = {"waiting", "recalling", "comparing"};
        static const char* const shows[] = {"", " beside", " focused"};
        log.push_back(std::string("recall ") + stages[static_cast<int>(view.stage)] +
                      shows[static_cast<int>(view.show)]);
    }
    void clearRecall() override { log.push_back("clear recall"); }
    void refuseDescription(const std::string& message) override
    {
        refusal = message;
        log.push_back("refuse description");
    }
    void writeSketch(const Sketch& sketch, const std::string& folder, const std::string& name,
                     std::int64_t record) override
    {
        sketchWrites.push_back({sketch, folder, name, record});
        log.push_back("write sketch " + name);
    }
    void finishWriting() override { log.push_back("finish writing"); }

    void showGlanceTestWindow(const std::string& library, const std::vector<QuestionKind>&) override
    {
        log.push_back("glance test window " + library);
    }
    void glanceRunStarted() override { log.push_back("glance run started"); }
    void glanceRunEnded() override { log.push_back("glance run ended"); }
    std::vector<CutOut> openScenery(const std::string& workingFolder) override
    {
        sceneryOpenedIn = workingFolder;
        return catalogue;
    }
    std::optional<double> refreshRate() const override { return statedRate; }
    void composeScene(const SceneRequest& request, int objects, std::uint32_t seed, DecodeBox box) override
    {
        compositions.push_back({request, objects, seed, box});
        lastAsked = "compose " + std::to_string(objects) + " at " + std::to_string(box.width) + "x" +
                    std::to_string(box.height);
        log.push_back(lastAsked);
    }
    void prepareLibraryPicture(const std::string& path, std::uint32_t, DecodeBox box) override
    {
        libraryPictures.push_back({path, box});
        lastAsked = "prepare " + path + " at " + std::to_string(box.width) + "x" + std::to_string(box.height);
        log.push_back(lastAsked);
    }
    void showQuestion(const Question& question, Rgb field) override
    {
        questionShown = question;
        questionField = field;
        log.push_back(std::string("question ") + questionKindName(question.kind));
    }
    void hideQuestion() override
    {
        if (questionShown)
            log.push_back("hide question");
        questionShown.reset();
    }
    void showGlanceResults(const std::vector<KindResult>& results, const Display&) override
    {
        glanceResults = results;
        log.push_back("glance results");
    }

    bool isShown(Element element) const { return shown[static_cast<std::size_t>(element)]; }
    // The layer the picture box shows: the top shown one with a picture.
    Element boxShows() const
    {
        for (Element layer : {Element::BlankImage, Element::NowDescribeImage, Element::MainImage}) {
            if (isShown(layer) && holdsPicture[static_cast<std::size_t>(layer)])
                return layer;
        }
        return Element::PictureGroupBox; // nothing
    }

    // Returns the log since the last call and starts a new one.
    std::vector<std::string> take()
    {
        std::vector<std::string> taken;
        taken.swap(log);
        return taken;
    }

    std::vector<std::string> log;
    int armedFor = -1; // the pending expiry's interval; -1 when none is pending
    int lockedFor = -1; // the last flash locked to frames

    // The practice's controls as last shown.
    int selectedSpan = -1;
    bool scoringShown = false;
    std::optional<int> scoreShown;
    // Each score taken, and whether it was saved.
    std::vector<std::pair<int, bool>> scoresTaken;
    std::optional<Span> nextSpanShown;
    std::string noticeShown;
    Clock::duration lead{};
    bool fullScreen = false;
    // The largest 4:3 box of the stand-in screen, in device pixels.
    DecodeBox fullScreenBox{1024, 768};
    // A session's line, cue, judging and timer as last shown; the reviews of the sessions ended.
    std::string sessionStatus;
    bool readyCue = false;
    bool judgingAllowed = true;
    int sessionTimerFor = -1;
    std::vector<SessionReview> reviews;
    std::vector<bool> reviewedInFullScreen; // whether each review came while the full-screen view was up
    // The due pictures the session window last showed, and why a plan last did not start.
    int duePictures = -1;
    std::string sessionRefusal;
    // How many trials the progress window last showed.
    std::size_t progressTrialsShown = 0;

    // The recall pad as last shown, and the sketches asked to be written.
    bool describeOffered = false;
    RecallStage recallStage = RecallStage::Waiting;
    bool recallOpen = false;
    bool recallFocused = false;
    std::shared_ptr<const Picture> comparedWith;
    std::string refusal;
    struct SketchWrite {
        Sketch sketch;
        std::string folder;
        std::string name;
        std::int64_t record;
    };
    std::vector<SketchWrite> sketchWrites;

    // The glance test: the scene parts' catalogue and the refresh rate the screen states, what was
    // asked to be made ready, the question on screen and the results last shown.
    std::string sceneryOpenedIn;
    std::vector<CutOut> catalogue;
    std::optional<double> statedRate = 60.0;
    struct Composition {
        SceneRequest request;
        int objects;
        std::uint32_t seed;
        DecodeBox box;
    };
    std::vector<Composition> compositions;
    struct LibraryPicture {
        std::string path;
        DecodeBox box;
    };
    std::vector<LibraryPicture> libraryPictures;
    // The last of them: "compose 3 at 480x360" or "prepare PATH at 480x360".
    std::string lastAsked;
    std::optional<Question> questionShown;
    Rgb questionField;
    std::optional<std::vector<KindResult>> glanceResults;

    // The stand-in clock: a paint reaches the screen `paintTakes` after `now`.
    Clock::time_point now = Clock::time_point{} + std::chrono::hours(1);
    Clock::duration paintTakes{};
    // The display reports when it showed a describe card (a flash locked to frames).
    bool presentationFollows = false;

private:
    std::array<bool, kElementCount> shown = [] {
        std::array<bool, kElementCount> all{};
        all.fill(true); // the layout shows every element
        return all;
    }();
    std::array<bool, kElementCount> holdsPicture{};
};

} // namespace glancework::testing
