// The main window: owns every element, turns each event into one call of the training logic,
// and gives the training logic the element operations it asks for.
#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QScrollArea>

#include "elementoperations.h"
#include "flashtraining.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTextEdit;
class LibraryList;
class PictureLayer;
class PreciseCountdown;

class TGlancework : public QScrollArea, private glancework::ElementOperations {
    Q_OBJECT
public:
    using FailureReport = std::function<void(QWidget* window, const std::string& message)>;

    // Builds the window and runs FormCreate; a failure there is reported and the window can
    // still be shown.
    explicit TGlancework(glancework::Platform platform = glancework::systemPlatform(),
                         FailureReport reportFailure = defaultFailureReport());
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

    QWidget* element(glancework::Element element) const;
    // An element's own visible flag, whether or not its frame is shown.
    bool isShown(glancework::Element element) const;
    const glancework::FlashTraining& training() const { return training_; }

    // The event handlers. Each runs one rule of the training logic and reports its failure.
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
    // Bound to the instructions frame's click and the text's change; they do nothing.
    void InstructionsGroupBoxClick() {}
    void InstructionsMemoChange() {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createElements();
    void bindEvents();
    // The one place every event passes: Qt must not see an exception leave its event loop.
    void dispatch(const std::function<void()>& handler);

    // What the training logic asks of the window.
    void setVisible(glancework::Element element, bool visible) override;
    void setCaption(glancework::Element button, const std::string& caption) override;
    void setPicture(glancework::Element layer, std::shared_ptr<const glancework::Picture> picture) override;
    void repaintNow(glancework::Element layer) override;
    void setInstructionsText(const std::vector<std::string>& lines) override;
    void setListFolder(const std::string& folder) override;
    void startCountdown(int milliseconds) override;
    void stopCountdown() override;

    // The picture layer an element is, or none.
    PictureLayer* layer(glancework::Element element) const;
    // The shown layer with a picture nearest the top: what the picture box shows, or none.
    PictureLayer* layerOnScreen() const;

    QWidget* client_;
    // The layer the picture box was last painted with, while nothing has changed since.
    PictureLayer* boxShows_ = nullptr;
    void learnExpiryTime(std::chrono::steady_clock::duration took);

    // When the countdown's expiry handler began, while it runs.
    std::optional<std::chrono::steady_clock::time_point> expiryStarted_;
    std::array<std::chrono::steady_clock::duration, 5> recentExpiryTimes_{};
    std::size_t expiryTimesSeen_ = 0;
    std::array<QWidget*, glancework::kElementCount> elements_{};
    FailureReport reportFailure_;
    glancework::FlashTraining training_;
};
