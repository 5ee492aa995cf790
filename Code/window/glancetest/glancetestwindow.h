// The window to choose a glance test run in: what the test does, the kinds of question to ask,
// each with a line on what it asks, and Start.
#pragma once

#include <array>
#include <string>
#include <vector>

#include <QDialog>

#include "glancetest/questions.h"

class QCheckBox;
class QLabel;
class QPushButton;

class GlanceTestWindow : public QDialog {
    Q_OBJECT
public:
    explicit GlanceTestWindow(QWidget* parent);

    // The picture question shows pictures of this library; `kinds` are ticked, the others not.
    void showChoice(const std::string& libraryName, const std::vector<glancework::QuestionKind>& kinds);
    // The kinds ticked, in the order of the list.
    std::vector<glancework::QuestionKind> chosenKinds() const;

    QCheckBox* kindBox(glancework::QuestionKind kind) const;
    QPushButton* startButton() const { return start_; }

signals:
    // Start or Enter, with the kinds ticked.
    void startRequested(const std::vector<glancework::QuestionKind>& kinds);

private:
    void updateStart();

    std::array<QCheckBox*, glancework::kQuestionKinds.size()> kinds_{};
    QPushButton* start_;
};
