// The main window's layout as the practice drives it: its elements by name, the three picture
// layers and the repaints of the picture box, the flash countdown with the frame presentation
// that locks its card to whole frames, the time span list's choice, the judge button, and the
// full-screen view that the layers move into. The window builds the layout and hands its
// elements over; the training keys of the window and of the full-screen view report here.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <QObject>

#include "flashtiming/flashtiming.h"
#include "practice/pictureboxelements.h"
#include "practice/practicekey.h"

class FramePresentation;
class FullScreenView;
class PictureLayer;
class PreciseCountdown;
class QComboBox;
class QPushButton;
class QTextEdit;
class QWidget;
class TrainingKeys;

class PictureBoxControls : public QObject, public glancework::PictureBoxElements {
    Q_OBJECT
public:
    struct Layout {
        // The window, whose client area holds the layout.
        QWidget* window;
        QWidget* client;
        // Every element, in the order of glancework::Element.
        std::array<QWidget*, glancework::kElementCount> elements;
        PreciseCountdown* countdown;
        // What lies over the cover and goes wherever the cover goes (the ready cue).
        std::vector<QWidget*> overlays;
        // The instructions text the layout starts with.
        std::vector<std::string> instructions;
    };

    explicit PictureBoxControls(const Layout& layout);
    ~PictureBoxControls() override;

    QWidget* element(glancework::Element element) const;
    // An element's own visible flag, whether or not its frame is shown.
    bool isShown(glancework::Element element) const;
    // The full-screen view while the picture layers are shown there, else none.
    FullScreenView* fullScreenView() const;
    // A session's line, shown in the full-screen view's surround too.
    void showStatus(const QString& status);
    // A score just taken: the full-screen view, where the score row is not to be seen, shows it.
    void showScoreTaken(const QString& sign);

    void setVisible(glancework::Element element, bool visible) override;
    void setCaption(glancework::Element button, const std::string& caption) override;
    void setPicture(glancework::Element layer, std::shared_ptr<const glancework::Picture> picture) override;
    glancework::Painted repaintNow(glancework::Element layer) override;
    void setInstructionsText(const std::vector<std::string>& lines) override;
    void startCountdown(int milliseconds) override;
    void stopCountdown() override;
    double screenScale() const override;
    glancework::DecodeBox pictureBox() const override;
    void selectSpan(glancework::Span span) override;
    void setCountdownLead(std::chrono::steady_clock::duration lead) override;
    void lockToFrames(int milliseconds) override;
    void setFullScreen(bool fullScreen) override;
    void allowJudging(bool allowed) override;

protected:
    // Once the window is on screen, the frame presentation sets itself up.
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // A training key in the window or in the full-screen view.
    void keyPressed(glancework::TrainingKey key);
    // Esc in the full-screen view.
    void escapePressed();
    // What a flash locked to frames got on screen.
    void flashPresented(const glancework::FlashTiming& timing);

private:
    // The frame presentation of the surface the picture layers are on now.
    FramePresentation* presentation() const;
    // Its flashes' card goes to the countdown, its report out as flashPresented.
    void follow(FramePresentation* presentation);
    // The picture layer an element is, or none.
    PictureLayer* layer(glancework::Element element) const;
    // The shown layer with a picture nearest the top: what the picture box shows, or none.
    PictureLayer* layerOnScreen() const;
    // Whether an element lies over the picture box, so that changing it changes the box.
    bool overlapsPictureBox(QWidget* element) const;
    // Full screen, the key J is named over the card while "Judge your results" could be pressed.
    bool judgeHintWanted() const;
    void showJudgeHint();

    Layout layout_;
    PictureLayer* main_;
    PictureLayer* card_;
    PictureLayer* cover_;
    TrainingKeys* keys_;
    // The layer the picture box was last painted with, while nothing has changed since.
    PictureLayer* boxShows_ = nullptr;
    // On a display that reports presentation: the frame lock and what each flash got.
    std::unique_ptr<FramePresentation> presentation_;
    // Made when first asked for.
    FullScreenView* fullScreen_ = nullptr;
    QString status_;
    bool judgeHintAsked_ = false;
};
