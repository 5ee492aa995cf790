// The review at a session's end: every picture scored in it as a thumbnail with its span, score,
// measured time on screen and, where the journal could not keep its score, "not saved"; a click
// shows the picture as large as the window; "Practise these again" starts a session of the
// pictures scored 1 or 2.
#pragma once

#include <QDialog>

#include "practice/session.h"

class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;

class ReviewWindow : public QDialog {
    Q_OBJECT
public:
    explicit ReviewWindow(QWidget* parent);

    void showReview(const glancework::SessionReview& review);
    // The picture of this row large, in place of the thumbnails; -1 goes back to them.
    void showLarge(int row);

    const glancework::SessionReview& review() const { return review_; }
    QLabel* summary() const { return summary_; }
    QListWidget* thumbnails() const { return thumbnails_; }
    QLabel* largePicture() const { return large_; }
    QPushButton* againButton() const { return again_; }

signals:
    void practiseAgain(const glancework::SessionReview& review);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The large picture decoded for the room it has now.
    void fitLarge();

    glancework::SessionReview review_;
    int largeRow_ = -1;
    QLabel* summary_;
    QStackedWidget* pages_;
    QListWidget* thumbnails_;
    QLabel* large_;
    QLabel* largeCaption_;
    QPushButton* again_;
};
