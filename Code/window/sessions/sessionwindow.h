// The session window: the plans, built-in and the user's own, what each one does, and Start. The
// user's plans are made, changed, copied and deleted here and kept in the plan store; the
// built-in ones can be copied only.
#pragma once

#include <string>
#include <vector>

#include <QDialog>

#include "sessionplans/planstore.h"
#include "sessionplans/sessionplan.h"

class QLabel;
class QListWidget;
class QPushButton;

class SessionWindow : public QDialog {
    Q_OBJECT
public:
    SessionWindow(std::string storePath, QWidget* parent);

    // Reads the stored plans afresh and shows them, with where the pictures come from now (the
    // chosen library's name) and how many are due for review.
    void showPlans(const std::string& libraryName, int duePictures);
    // Chooses the plan of that name in the list; false when there is none.
    bool choose(const std::string& name);
    // The plan chosen in the list; null when none is.
    const glancework::SessionPlan* chosenPlan() const;
    // One sentence under the list: why a plan did not start or was not saved.
    void showMessage(const std::string& message);

    QListWidget* planList() const { return list_; }
    QLabel* details() const { return details_; }
    QLabel* message() const { return message_; }
    QPushButton* startButton() const { return start_; }
    QPushButton* newButton() const { return new_; }
    QPushButton* changeButton() const { return change_; }
    QPushButton* copyButton() const { return copy_; }
    QPushButton* deleteButton() const { return delete_; }

signals:
    // Start, Enter or a double click on a plan.
    void startRequested(const glancework::SessionPlan& plan);

private:
    void fillList(const std::string& choose);
    void showDetails();
    // The editor on this plan; when OK'd, the result takes the place of the user's plan at
    // `replacing` (-1: it is added) and the plans are saved.
    void edit(const glancework::SessionPlan& plan, int replacing, const QString& title);
    void removeChosen();
    void save();
    // The chosen plan's place among the user's plans; -1 for a built-in plan or none.
    int chosenUserPlan() const;

    glancework::PlanStore store_;
    std::vector<glancework::SessionPlan> userPlans_;
    std::vector<glancework::SessionPlan> plans_; // as listed: the built-in ones, then the user's
    std::string libraryName_;
    int duePictures_ = 0;
    QListWidget* list_;
    QLabel* title_;
    QLabel* details_;
    QLabel* message_;
    QPushButton* start_;
    QPushButton* new_;
    QPushButton* change_;
    QPushButton* copy_;
    QPushButton* delete_;
};
