// The recall pad as the main window has it: "Describe…" beside the layout, the pad itself
// (made when it is first shown), and the sketches written away from the window's thread. They
// show what the practice tells them; their events are routed by the window.
#pragma once

#include <cstdint>
#include <string>

#include <QObject>
#include <QPointer>
#include <QRect>

#include "practice/practicekey.h"
#include "practice/recallelements.h"
#include "practice/sketch.h"
#include "window/recall/recallpad.h"

class QPushButton;
class SketchSaver;

class RecallControls : public QObject, public glancework::RecallElements {
    Q_OBJECT
public:
    // The button goes into the picture frame at describeButton; the pad opens beside window,
    // clear of keepClear (the picture box).
    RecallControls(QWidget* pictureFrame, QRect describeButton, QWidget* window, QWidget* keepClear);
    ~RecallControls() override;

    void offerDescribe(bool offered) override;
    void showRecall(const glancework::RecallView& view) override;
    void clearRecall() override;
    void refuseDescription(const std::string& message) override;
    void writeSketch(const glancework::Sketch& sketch, const std::string& folder, const std::string& name,
                     std::int64_t record) override;
    // Waits for the sketches being written and reports them: before the program ends.
    void finishWriting() override;

    QPushButton* DescribeButton;
    // Null until the pad was first shown.
    RecallPad* pad() const { return pad_; }

signals:
    void describeClicked();
    void descriptionChanged(const std::string& description);
    void sketchChanged(const glancework::Sketch& sketch);
    void settled();
    // A score key in the pad: it acts as in the window.
    void keyPressed(glancework::TrainingKey key);
    void sketchWritten(std::int64_t record, const std::string& name, const std::string& reason);

private:
    RecallPad* makePad();

    QWidget* window_;
    QWidget* keepClear_;
    QPointer<RecallPad> pad_;
    SketchSaver* saver_;
    // What the pad is for, kept for when it is made.
    glancework::RecallStage stage_ = glancework::RecallStage::Waiting;
};
