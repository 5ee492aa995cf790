/*
 * Passes recall requests on to a pad window that is made only when needed, and hands the pad's and
 * the sketch saver's events out as its own signals. The last stage is remembered here, so a pad
 * made later starts in the right one. Requests that concern only the pad's contents do nothing
 * while there is no pad.
 */
#include "window/recall/recallcontrols.h"

#include <QPushButton>

#include "window/shared/bytetext.h"
#include "window/recall/recallpad.h"
#include "window/recall/sketchimage.h"
#include "window/recall/sketchsaver.h"

RecallControls::RecallControls(QWidget* pictureFrame, QRect describeButton, QWidget* window, QWidget* keepClear)
    : QObject(window), window_(window), keepClear_(keepClear), saver_(new SketchSaver(this))
{
    DescribeButton = new QPushButton(QStringLiteral("Describe…"), pictureFrame);
    DescribeButton->setObjectName(QStringLiteral("DescribeButton"));
    DescribeButton->setGeometry(describeButton);
    DescribeButton->setToolTip(QStringLiteral("Describe and sketch what you saw (key D)"));
    DescribeButton->hide();
    connect(DescribeButton, &QPushButton::clicked, this, &RecallControls::describeClicked);
    connect(saver_, &SketchSaver::written, this, &RecallControls::sketchWritten);
}

RecallControls::~RecallControls() = default;

void RecallControls::offerDescribe(bool offered)
{
    DescribeButton->setVisible(offered);
}

RecallPad* RecallControls::makePad()
{
    // pad_ is a QPointer: it turns null if the pad is destroyed, and the next call then builds and
    // connects a new one.
    if (pad_)
        return pad_;
    pad_ = new RecallPad(window_);
    pad_->setStage(stage_);
    pad_->placeBeside(window_, keepClear_);
    // A refusal has to come back through refuseDescription() before this signal returns, because
    // the pad checks for it straight after emitting. A queued connection here would break that.
    connect(pad_, &RecallPad::descriptionChanged, this,
            [this](const QString& text) { emit descriptionChanged(text.toUtf8().toStdString()); });
    connect(pad_, &RecallPad::sketchChanged, this, [this] { emit sketchChanged(pad_->sketch()); });
    connect(pad_, &RecallPad::settled, this, &RecallControls::settled);
    connect(pad_, &RecallPad::scoreKeyPressed, this, [this](int score) {
        using glancework::TrainingKey;
        // Relies on the four score keys having consecutive values: score 1 gives Score1 + 0, score
        // 4 gives Score1 + 3.
        emit keyPressed(static_cast<TrainingKey>(static_cast<int>(TrainingKey::Score1) + score - 1));
    });
    connect(pad_, &RecallPad::leaveRequested, this, [this] {
        window_->raise();
        window_->activateWindow();
    });
    return pad_;
}

void RecallControls::showRecall(const glancework::RecallView& view)
{
    stage_ = view.stage;
    // A request that leaves visibility alone must not create the pad. The stage is already stored
    // for makePad() to use.
    if (!pad_ && view.show == glancework::RecallShow::AsItIs)
        return;
    RecallPad* pad = makePad();
    // Without a picture a null image goes in, which the comparison shows as missing.
    pad->setStage(view.stage, view.picture ? pictureImage(*view.picture) : QImage());
    switch (view.show) {
    case glancework::RecallShow::AsItIs:
        break;
    case glancework::RecallShow::Beside:
        // Up for comparing, while the keyboard stays with the window that scores.
        if (!pad->isVisible()) {
            // Has to be set before show(), which acts on it, and taken back afterwards so that a
            // later Focused request shows the pad in the normal way.
            pad->setAttribute(Qt::WA_ShowWithoutActivating);
            pad->show();
            pad->setAttribute(Qt::WA_ShowWithoutActivating, false);
        }
        break;
    case glancework::RecallShow::Focused:
        // Shown first, because a hidden window cannot be activated; the text box gets the focus
        // last.
        pad->show();
        pad->raise();
        pad->activateWindow();
        pad->focusDescription();
        break;
    }
}

void RecallControls::clearRecall()
{
    if (pad_)
        pad_->clear();
}

void RecallControls::refuseDescription(const std::string& message)
{
    if (pad_)
        pad_->refuseDescription(fromBytes(message));
}

void RecallControls::writeSketch(const glancework::Sketch& sketch, const std::string& folder, const std::string& name,
                                 std::int64_t record)
{
    saver_->save(sketch, folder, name, record);
}

void RecallControls::finishWriting()
{
    saver_->finish();
}
