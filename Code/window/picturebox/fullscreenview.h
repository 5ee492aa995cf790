// The full-screen practice view: while it is shown it hosts the window's three picture layers,
// the same widgets driven by the same element operations, in the largest 4:3 box of the screen on
// a dark surround. Leaving gives them back to the picture frame, where and as they were stacked.
// What the window's buttons and score row would tell, the view tells over the box: the key that
// judges while the card is up, and each score as it is taken; and a session's line in the
// surround, sized to the screen.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QPointer>
#include <QRect>
#include <QWidget>

#include "practice/practicekey.h"

class FramePresentation;
class QLabel;
class QScreen;
class QTimer;
class TrainingKeys;

class FullScreenView : public QWidget {
public:
    // A window of the main window's own. The training keys act as in the main window; Esc asks
    // to leave, and closing the view closes the main window, as closing the program's window
    // does.
    FullScreenView(QWidget* mainWindow, std::function<void(glancework::TrainingKey)> keyPressed,
                   std::function<void()> escape);
    ~FullScreenView() override;

    // The largest box of the shape 4:3 that a screen of this size holds, centred in it.
    static QRect largestBox(QSize screen);

    // Takes the layers (lowest first) from their frame and shows them full screen on this screen.
    void enter(QScreen* screen, const std::vector<QWidget*>& layers);
    // Gives the layers back to their frame, in their places and stacking, and hides.
    void leave();
    bool entered() const { return !layers_.empty(); }
    // Where the layers are, in the view.
    QRect box() const;
    // The picture frame is hidden (the instructions are read): so are the layers here.
    void setFrameShown(bool shown);
    // A session's line, in the surround beside or under the box, in letters sized to the screen
    // (beside it, each of its parts on a line of its own); on a screen of the box's own shape
    // there is no room for it, and the picture keeps the whole screen.
    void setStatus(const QString& status);
    // Over the foot of the box: which key judges, for the button the view does not show.
    void setJudgeHint(bool shown);
    // Over the foot of the box for a moment: the score just taken, as the score row would show it.
    // It goes by itself, or as soon as the picture is flashed.
    void showScoreTaken(const QString& sign);
    void clearScoreTaken();
    // What the foot of the box tells now; empty when nothing.
    QString judgeHint() const;
    QString scoreTaken() const;
    // The frame presentation of the view's own surface, where the display reports it.
    FramePresentation* presentation() const { return presentation_.get(); }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    class Badge;

    void placeStatus();
    void placeBadges();

    struct Home {
        QWidget* layer;
        QRect geometry;
        QPointer<QWidget> above;
    };

    QWidget* mainWindow_;
    std::function<void()> escape_;
    QWidget* box_;
    QLabel* status_;
    QString statusText_;
    Badge* judgeHint_;
    Badge* scoreTaken_;
    QTimer* scoreTakenShown_;
    TrainingKeys* keys_;
    std::unique_ptr<FramePresentation> presentation_;
    // Where the layers came from: their frame, their places, and the siblings they lay under.
    QPointer<QWidget> frame_;
    std::vector<Home> layers_;
};
