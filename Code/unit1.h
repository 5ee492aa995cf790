// The main window: builds the layout, gives each feature's controls their place beside it, and
// routes every event to the practice, which runs the rule and asks each feature's controls for
// what it must show.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QScrollArea>

#include "flashtiming/flashtiming.h"
#include "journal/practicejournal.h"
#include "practice/practice.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTextEdit;
class GlanceTestControls;
class LibraryControls;
class LibraryList;
class PictureBoxControls;
class PictureLayer;
class PreciseCountdown;
class ProgressControls;
class RecallControls;
class SessionControls;

class TGlancework : public QScrollArea {
    Q_OBJECT
public:
    using FailureReport = std::function<void(QWidget* window, const std::string& message)>;

    // When the journal opens: before the window is shown, or on a thread of its own while it
    // comes up, the span suggested and the journal's notice shown once it has.
    enum class JournalOpening { AtOnce, Ahead };

    // Builds the window and runs FormCreate; a failure there is reported and the window can
    // still be shown. Scores go to the journal at journalPath.
    explicit TGlancework(glancework::Platform platform = glancework::systemPlatform(),
                         FailureReport reportFailure = defaultFailureReport(),
                         std::string journalPath = glancework::PracticeJournal::defaultPath(),
                         JournalOpening journalOpening = JournalOpening::AtOnce);
    ~TGlancework() override;

    static FailureReport defaultFailureReport();

    // The elements, named as the rest of the program and its documentation name them.
    QGroupBox* InstructionsGroupBox;
    QTextEdit* InstructionsMemo;
    QPushButton* HideInstructionsButton;
    QGroupBox* PictureGroupBox;
    PictureLayer* MainImage;
    PictureLayer* NowDescribeImage;
    PictureLayer* BlankImage;
    QLabel* YouWontSeeItLabel;
    QComboBox* Timespan;
    QLabel* SelectTimeLabel;
    QPushButton* NewPicButton;
    QPushButton* FlashPicButton;
    QPushButton* JudgeResultsButton;
    QLabel* MainTitleLabel;
    QPushButton* ShowInstructionsButton;
    QLabel* Label1;
    QPushButton* ExitButton;
    QLabel* LogoText;
    QLabel* LogoPic;
    LibraryList* FileListBox1;
    QLabel* Label2;
    PreciseCountdown* Timer1;
    // Beside the layout: makes a library of the user's photos.
    QPushButton* NewLibraryButton;

    QWidget* element(glancework::Element element) const { return elements_[static_cast<std::size_t>(element)]; }
    const glancework::Practice& practice() const { return *practice_; }
    const glancework::FlashTraining& training() const { return practice_->training(); }
    // Each feature's controls: the layout's picture box with its countdown and full-screen view;
    // the score row, the suggested span, the journal's notice and the progress window; "Session…",
    // the session's line and ready cue, the session and review windows; "Describe…", the recall
    // pad and the sketches' writing; the library list's folder and the New library dialog;
    // "Glance test…", its question over the picture box, its scenes and its windows.
    PictureBoxControls& pictureBoxControls() const { return *box_; }
    ProgressControls& progressControls() const { return *progress_; }
    SessionControls& sessionControls() const { return *sessions_; }
    RecallControls& recallControls() const { return *recall_; }
    LibraryControls& libraryControls() const { return *libraries_; }
    GlanceTestControls& glanceTestControls() const { return *glance_; }

    // The event handlers: each is one call of the practice, which runs the training rule.
    void FormCreate();
    // The journal, opened ahead on a thread of its own, is open.
    void JournalOpened();
    void FileListBox1Change(const std::string& entry);
    void NewPicButtonClick();
    void TimespanChange();
    void FlashPicButtonClick();
    void Timer1Timer();
    void JudgeResultsButtonClick();
    void ShowInstructionsButtonClick();
    void HideInstructionsButtonClick();
    void ExitButtonClick();
    // Bound to the instructions frame's click and the text's change; they do nothing.
    void InstructionsGroupBoxClick() {}
    void InstructionsMemoChange() {}
    // "New library…", and a folder of photos dropped onto the library list.
    void NewLibraryButtonClick();
    void FileListBox1Drop(const std::string& folder);
    void ScoreButtonClick(int score);
    void ProgressButtonClick();
    void DescribeButtonClick();
    // A key of the training cycle, pressed in the window whatever has the focus, in the
    // full-screen view, or a score key in the recall pad.
    void TrainingKeyPress(glancework::TrainingKey key);
    // Esc in the full-screen view: back to the window.
    void FullScreenEscape();
    // What the display presented of a flash locked to frames.
    void FlashPresented(const glancework::FlashTiming& timing);
    // The recall pad: the description or the sketch changed, the user paused or left the pad, and
    // a sketch was written for a record (or why not).
    void DescriptionChange(const std::string& description);
    void SketchChange(const glancework::Sketch& sketch);
    void RecallSettle();
    void SketchWritten(std::int64_t record, const std::string& name, const std::string& reason);
    // The picture at this path comes next (a session's next step): it is decoded ahead.
    void prepareNextPicture(const std::string& path);
    // "Session…" and the key S: the session window. Start there starts the plan's session.
    void SessionButtonClick();
    void SessionStart(const glancework::SessionPlan& plan);
    // The plan of that name, built-in or the user's, as the command line names it; false when
    // there is none.
    bool SessionStartNamed(const std::string& planName);
    void SessionTimerTimer();
    // "Practise these again" in the review at a session's end.
    void PractiseAgainClick(const glancework::SessionReview& review);
    // "Glance test…" and the key G: the window to choose a run in. Start there starts the run;
    // an option of its question clicked answers; a trial's pictures made ready come back here.
    void GlanceTestButtonClick();
    void GlanceTestStart(const std::vector<glancework::QuestionKind>& kinds);
    void GlanceOptionClick(int option);
    void GlancePrepared(const glancework::TrialPictures& pictures);
    // A run of the kind the command line names (empty: objects; "all"); false when there is none.
    bool GlanceTestStartNamed(const std::string& kind);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A library still being made is stopped and its half-made folder removed before the window
    // goes: Exit ends the process right after closing, with no destructor run.
    void closeEvent(QCloseEvent* event) override;

private:
    void createElements();
    void bindEvents();
    // The one place every event passes: Qt must not see an exception leave its event loop.
    void dispatch(const std::function<void()>& handler);

    QWidget* client_;
    std::array<QWidget*, glancework::kElementCount> elements_{};
    FailureReport reportFailure_;
    PictureBoxControls* box_ = nullptr;
    ProgressControls* progress_ = nullptr;
    SessionControls* sessions_ = nullptr;
    RecallControls* recall_ = nullptr;
    LibraryControls* libraries_ = nullptr;
    GlanceTestControls* glance_ = nullptr;
    // Made once the controls it drives are there.
    std::unique_ptr<glancework::Practice> practice_;
};
