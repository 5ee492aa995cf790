// The dialog that makes or changes one of the user's session plans: its name, its stages and its
// options. It closes with OK only on a sound plan.
#pragma once

#include <vector>

#include <QDialog>

#include "sessionplans/sessionplan.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

class PlanEditor : public QDialog {
public:
    // others: the plans whose names this one may not take.
    PlanEditor(const glancework::SessionPlan& plan, std::vector<glancework::SessionPlan> others, const QString& title,
               QWidget* parent);

    // The plan as it stands in the dialog.
    glancework::SessionPlan plan() const;

    QLineEdit* nameField() const { return name_; }
    QTableWidget* stageTable() const { return stages_; }
    QLabel* problemLabel() const { return problem_; }

    void accept() override;

private:
    void addStage(const glancework::SessionStage& stage);

    glancework::SessionPlan original_;
    std::vector<glancework::SessionPlan> others_;
    QLineEdit* name_;
    QTableWidget* stages_;
    QPushButton* addStage_;
    QPushButton* removeStage_;
    QCheckBox* readyCue_;
    QSpinBox* recallLimit_;
    QSpinBox* pause_;
    QCheckBox* fullScreen_;
    QLabel* problem_;
};
