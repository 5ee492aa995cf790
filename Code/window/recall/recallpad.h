// The recall pad: a window of its own beside the main window, where the user describes what was
// seen ("What did you see?") and sketches it; once the picture is judged, the sketch is compared
// with it there. The pad keeps what the user writes and draws; the window hands each change on.
//
// Keys: Esc gives the keyboard back to the main window; 1-4 score when the text box does not
// have it; Ctrl+Z and Ctrl+Shift+Z undo and redo the sketch (in the text box, its text).
#pragma once

#include <QString>
#include <QWidget>

#include "practice/recallelements.h"
#include "practice/sketch.h"

class QLabel;
class QPlainTextEdit;
class QToolButton;
class QStackedWidget;
class QTimer;
class ComparisonView;
class SketchCanvas;

class RecallPad : public QWidget {
    Q_OBJECT
public:
    explicit RecallPad(QWidget* parent);

    // What the pad is for now; Comparing shows the sketch against this picture.
    void setStage(glancework::RecallStage stage, const QImage& picture = {});
    glancework::RecallStage stage() const { return stage_; }
    // Empty, for a new attempt.
    void clear();
    // The last change of the description was not taken: the text goes back, and the message says why.
    void refuseDescription(const QString& message);
    // Gives its text box the keyboard.
    void focusDescription();
    // Moves the pad, not yet shown, beside the main window, clear of keepClear.
    void placeBeside(const QWidget* mainWindow, const QWidget* keepClear);

    QString description() const;
    const glancework::Sketch& sketch() const;

    QPlainTextEdit* descriptionEdit() const { return description_; }
    SketchCanvas* canvas() const { return canvas_; }
    ComparisonView* comparison() const { return comparison_; }
    QLabel* messageLabel() const { return message_; }
    QToolButton* photoButton() const { return photo_; }
    QToolButton* penButton(int width) const { return pens_[width]; }
    QToolButton* eraserButton() const { return eraser_; }
    QToolButton* undoButton() const { return undo_; }
    QToolButton* redoButton() const { return redo_; }
    QToolButton* clearButton() const { return clear_; }

    // How long the user pauses before what changed counts as settled.
    static constexpr int kSettleMs = 1500;

signals:
    void descriptionChanged(const QString& description);
    void sketchChanged();
    // The user paused or left the pad: a good moment to keep what changed.
    void settled();
    void scoreKeyPressed(int score);
    // Esc: the main window is to have the keyboard again.
    void leaveRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void choosePhoto();
    void usePhoto(const QString& path);
    void descriptionEdited();
    void sketchEdited();
    void showTools();
    void setMessage(const QString& message);

    glancework::RecallStage stage_ = glancework::RecallStage::Waiting;
    QLabel* hint_;
    QPlainTextEdit* description_;
    QLabel* count_;
    QLabel* message_;
    QStackedWidget* pages_;
    SketchCanvas* canvas_;
    ComparisonView* comparison_;
    QToolButton* pens_[3];
    QToolButton* eraser_;
    QToolButton* undo_;
    QToolButton* redo_;
    QToolButton* clear_;
    QToolButton* photo_;
    QTimer* settle_;
    // The description as it was last taken, and whether the change being handed on was refused.
    QString taken_;
    bool refused_ = false;
};
