// The main window: owns every element, turns each event into one call of the practice, and gives
// the practice and the training rules the element operations they ask for.
#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QPointer>
#include <QScrollArea>

#include "flashtiming/flashtiming.h"
#include "journal/practicejournal.h"
#include "practice/practice.h"
#include "practice/practiceelements.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTextEdit;
class LibraryList;
class NewLibraryDialog;
class PictureLayer;
class PracticeControls;
class SessionControls;
class PreciseCountdown;
class RecallControls;
class TrainingKeys;
class FramePresentation;
class FullScreenView;

class TGlancework : public QScrollArea, private glancework::PracticeElements {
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

    QWidget* element(glancework::Element element) const;
    // An element's own visible flag, whether or not its frame is shown.
    bool isShown(glancework::Element element) const;
    const glancework::Practice& practice() const { return practice_; }
    const glancework::FlashTraining& training() const { return practice_.training(); }
    // The score row, the suggested span, the journal's notice and the progress window.
    PracticeControls& practiceControls() const { return *controls_; }
    // "Session…", the session's status line and ready cue, the session and review windows.
    SessionControls& sessionControls() const { return *sessions_; }
    // "Describe…", the recall pad and the sketches' writing.
    RecallControls& recallControls() const { return *recall_; }

    // The event handlers: each is one call of the practice, which runs the training rule.
    void FormCreate();
    void FileListBox1Change(const std::string& entry);
    void NewPicButtonClick();
    void TimespanChange();
    void FlashPicButtonClick();
    void Timer1Timer();
    void JudgeResultsButtonClick();
    void ShowInstructionsButtonClick();
    void HideInstructionsButtonClick();
    void ExitButtonClick();
    // "New library…", and a folder of photos dropped onto the library list: the dialog that makes
    // a library among the user's own, which the list shows once it is made.
    void NewLibraryButtonClick();
    void FileListBox1Drop(const std::string& folder);
    NewLibraryDialog* newLibraryDialog() const;
    // Bound to the instructions frame's click and the text's change; they do nothing.
    void InstructionsGroupBoxClick() {}
    void InstructionsMemoChange() {}
    void ScoreButtonClick(int score);
    void ProgressButtonClick();
    void DescribeButtonClick();
    // A key of the training cycle, pressed in the window whatever has the focus.
    void TrainingKeyPress(glancework::TrainingKey key);
    // Esc in the full-screen view: back to the window.
    void FullScreenEscape();
    // The picture at this path comes next (a session's next step): it is decoded ahead.
    void prepareNextPicture(const std::string& path);
    // The full-screen view while the picture layers are shown there, else none.
    FullScreenView* fullScreenView() const;
    // "Session…" and the key S: the session window. Start there starts the plan's session.
    void SessionButtonClick();
    void SessionStart(const glancework::SessionPlan& plan);
    // The plan of that name, built-in or the user's, as the command line names it; false when
    // there is none.
    bool SessionStartNamed(const std::string& planName);
    void SessionTimerTimer();
    // "Practise these again" in the review at a session's end.
    void PractiseAgainClick(const glancework::SessionReview& review);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A library still being made is stopped and its half-made folder removed before the window
    // goes: Exit ends the process right after closing, with no destructor run.
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void createElements();
    void bindEvents();
    // The one place every event passes: Qt must not see an exception leave its event loop.
    void dispatch(const std::function<void()>& handler);

    // What the practice and the training rules ask of the window.
    void setVisible(glancework::Element element, bool visible) override;
    void setCaption(glancework::Element button, const std::string& caption) override;
    void setPicture(glancework::Element layer, std::shared_ptr<const glancework::Picture> picture) override;
    glancework::Painted repaintNow(glancework::Element layer) override;
    void setInstructionsText(const std::vector<std::string>& lines) override;
    void setListFolder(const std::string& folder) override;
    void startCountdown(int milliseconds) override;
    void stopCountdown() override;
    double screenScale() const override;
    glancework::DecodeBox pictureBox() const override;
    void selectSpan(glancework::Span span) override;
    void showScoring(bool open, std::optional<int> score) override;
    void showNextSpan(std::optional<glancework::Span> span) override;
    void showNotice(const std::string& notice) override;
    void setCountdownLead(std::chrono::steady_clock::duration lead) override;
    void lockToFrames(int milliseconds) override;
    void setFullScreen(bool fullScreen) override;
    void showSessionStatus(const std::string& status) override;
    void showReadyCue(bool shown) override;
    void allowJudging(bool allowed) override;
    void startSessionTimer(int milliseconds) override;
    void stopSessionTimer() override;
    void sessionEnded(const glancework::SessionReview& review) override;
    void offerDescribe(bool offered) override;
    void showRecall(const glancework::RecallView& view) override;
    void clearRecall() override;
    void refuseDescription(const std::string& message) override;
    void writeSketch(const glancework::Sketch& sketch, const std::string& folder, const std::string& name,
                     std::int64_t record) override;

    // The frame presentation of the surface the picture layers are on now.
    FramePresentation* presentation() const;
    // Its flashes' card and report go to the countdown and the practice.
    void follow(FramePresentation* presentation);
    // The picture layer an element is, or none.
    PictureLayer* layer(glancework::Element element) const;
    // The shown layer with a picture nearest the top: what the picture box shows, or none.
    PictureLayer* layerOnScreen() const;
    // Whether an element lies over the picture box, so that changing it changes the box.
    bool overlapsPictureBox(QWidget* element) const;
    void openNewLibraryDialog();

    QWidget* client_;
    QPointer<NewLibraryDialog> newLibraryDialog_;
    // The layer the picture box was last painted with, while nothing has changed since.
    PictureLayer* boxShows_ = nullptr;
    // On a display that reports presentation: the frame lock and what each flash got.
    std::unique_ptr<FramePresentation> presentation_;
    // Made when first asked for.
    FullScreenView* fullScreen_ = nullptr;
    std::array<QWidget*, glancework::kElementCount> elements_{};
    FailureReport reportFailure_;
    glancework::Practice practice_;
    PracticeControls* controls_ = nullptr;
    SessionControls* sessions_ = nullptr;
    RecallControls* recall_ = nullptr;
    TrainingKeys* keys_ = nullptr;
};
