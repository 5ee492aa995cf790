/*
 * Lists the built-in and the user's plans, starts the chosen one and lets the user make, change,
 * copy and delete their own. userPlans_ is what the store reads and writes; plans_ is the joined
 * list built from it, and a row of the list is an index into plans_. Every change goes the same
 * way: userPlans_ is altered, save writes it, and fillList rebuilds plans_ and the rows. Pointers
 * from chosenPlan go into plans_, so they hold only until the next fillList.
 */
#include "window/sessions/sessionwindow.h"

#include <utility>

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/glanceerror.h"
#include "window/shared/bytetext.h"
#include "window/sessions/planeditor.h"

using glancework::SessionPlan;

SessionWindow::SessionWindow(std::string storePath, QWidget* parent) : QDialog(parent), store_(std::move(storePath))
{
    setObjectName(QStringLiteral("SessionWindow"));
    setWindowTitle(QStringLiteral("Glancework sessions"));
    setWindowFlag(Qt::Window);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("PlanList"));
    list_->setMinimumWidth(190);
    title_ = new QLabel(this);
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    title_->setTextFormat(Qt::PlainText);
    details_ = new QLabel(this);
    details_->setObjectName(QStringLiteral("PlanDetails"));
    details_->setWordWrap(true);
    details_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    details_->setTextFormat(Qt::PlainText);
    details_->setMinimumWidth(260);
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("SessionMessage"));
    message_->setWordWrap(true);
    message_->hide();

    start_ = new QPushButton(QStringLiteral("Start"), this);
    start_->setDefault(true);
    start_->setToolTip(QStringLiteral("Start the chosen plan (Enter). Esc ends a session early."));
    new_ = new QPushButton(QStringLiteral("New…"), this);
    change_ = new QPushButton(QStringLiteral("Change…"), this);
    copy_ = new QPushButton(QStringLiteral("Copy…"), this);
    delete_ = new QPushButton(QStringLiteral("Delete"), this);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setAutoDefault(false);
    // Without this a button with the focus would take Enter from Start.
    for (QPushButton* button : {new_, change_, copy_, delete_})
        button->setAutoDefault(false);

    connect(list_, &QListWidget::currentRowChanged, this, &SessionWindow::showDetails);
    // Enter reaches Start, the default button; the list's own activation would start it twice.
    connect(list_, &QListWidget::itemDoubleClicked, start_, &QPushButton::click);
    connect(start_, &QPushButton::clicked, this, [this] {
        if (const SessionPlan* plan = chosenPlan())
            emit startRequested(*plan);
    });
    connect(new_, &QPushButton::clicked, this, [this] {
        SessionPlan plan;
        plan.name = "My plan";
        plan.stages = {{5, glancework::Span::atStart()}};
        // Takes the first free name: "My plan", then "My plan 2", "My plan 3" and so on, looking
        // among the built-in plans too.
        for (int n = 2; glancework::findPlan(plans_, plan.name) != nullptr; ++n)
            plan.name = "My plan " + std::to_string(n);
        edit(plan, -1, QStringLiteral("New session plan"));
    });
    connect(change_, &QPushButton::clicked, this, [this] {
        if (const int index = chosenUserPlan(); index >= 0)
            edit(userPlans_[static_cast<std::size_t>(index)], index, QStringLiteral("Change the session plan"));
    });
    connect(copy_, &QPushButton::clicked, this, [this] {
        const SessionPlan* chosen = chosenPlan();
        if (chosen == nullptr)
            return;
        // A copy keeps the stages, options and kind of the plan it came from; with builtIn cleared
        // it can be changed and deleted.
        SessionPlan plan = *chosen;
        plan.builtIn = false;
        plan.name = chosen->name + " (copy)";
        for (int n = 2; glancework::findPlan(plans_, plan.name) != nullptr; ++n)
            plan.name = chosen->name + " (copy " + std::to_string(n) + ")";
        edit(plan, -1, QStringLiteral("Copy of a session plan"));
    });
    connect(delete_, &QPushButton::clicked, this, &SessionWindow::removeChosen);
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    auto* about = new QVBoxLayout;
    about->addWidget(title_);
    about->addWidget(details_, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(list_, 2);
    top->addLayout(about, 3);
    auto* edits = new QHBoxLayout;
    for (QPushButton* button : {new_, change_, copy_, delete_})
        edits->addWidget(button);
    edits->addStretch();
    edits->addWidget(close);
    edits->addWidget(start_);
    auto* intro = new QLabel(QStringLiteral("Choose a plan and press Start. The pictures come one after another with "
                                            "no button to press: F or Space flashes, J judges, 1-4 score, Esc ends "
                                            "the session."),
                             this);
    intro->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(top);
    layout->addWidget(message_);
    layout->addLayout(edits);
    resize(560, 340);
}

void SessionWindow::showPlans(const std::string& libraryName, int duePictures)
{
    libraryName_ = libraryName;
    duePictures_ = duePictures;
    const SessionPlan* chosen = chosenPlan();
    // Kept by name and as a copy, because fillList replaces plans_ and a plan may have moved to
    // another row in the file.
    const std::string keep = chosen ? chosen->name : std::string();
    // A file of many plans takes a moment to read: it is read again only when it changed.
    if (!store_.unchangedSinceLoad())
        userPlans_ = store_.load();
    // Also takes away an older message when the store has nothing to report.
    showMessage(store_.notice());
    fillList(keep);
}

void SessionWindow::fillList(const std::string& choose)
{
    plans_ = glancework::allPlans(userPlans_);
    // Clearing and filling would otherwise send currentRowChanged, and showDetails would run for
    // rows in between. It is quiet for choose as well, hence the one call of showDetails at the
    // end.
    const QSignalBlocker quiet(list_);
    list_->clear();
    // One item for each plan, in the same order: chosenPlan and choose turn rows into indexes and
    // back on the strength of that.
    for (const SessionPlan& plan : plans_) {
        QString text = fromBytes(plan.name);
        if (plan.kind == SessionPlan::Kind::Review)
            text += QStringLiteral("  (%1 due)").arg(duePictures_);
        auto* item = new QListWidgetItem(text, list_);
        if (!plan.builtIn) {
            QFont own = item->font();
            own.setItalic(true);
            item->setFont(own);
        }
    }
    // The first plan is the fallback when no name is given or the name is gone.
    list_->setCurrentRow(0);
    // The parameter hides the method of the same name, so the call needs this->.
    if (!choose.empty())
        this->choose(choose);
    showDetails();
}

bool SessionWindow::choose(const std::string& name)
{
    const SessionPlan* plan = glancework::findPlan(plans_, name);
    if (plan == nullptr)
        return false;
    // findPlan must return an element of plans_ itself, not of a copy: its distance from the start
    // is the row. Outside fillList the change of row brings showDetails with it.
    list_->setCurrentRow(static_cast<int>(plan - plans_.data()));
    return true;
}

const SessionPlan* SessionWindow::chosenPlan() const
{
    const int row = list_->currentRow();
    return row >= 0 && row < static_cast<int>(plans_.size()) ? &plans_[static_cast<std::size_t>(row)] : nullptr;
}

int SessionWindow::chosenUserPlan() const
{
    const SessionPlan* plan = chosenPlan();
    if (plan == nullptr || plan->builtIn)
        return -1;
    // The user's plans come last in plans_, so the number of built-in ones is taken off the row.
    // With 3 built-in plans and 2 of the user's, row 4 is 4 - (5 - 2) = 1, the second of
    // userPlans_. plans_ and userPlans_ must be in step here.
    return static_cast<int>(plan - plans_.data()) - static_cast<int>(plans_.size() - userPlans_.size());
}

void SessionWindow::showDetails()
{
    const SessionPlan* plan = chosenPlan();
    start_->setEnabled(plan != nullptr);
    copy_->setEnabled(plan != nullptr);
    change_->setEnabled(plan != nullptr && !plan->builtIn);
    delete_->setEnabled(plan != nullptr && !plan->builtIn);
    if (plan == nullptr) {
        title_->clear();
        details_->clear();
        return;
    }
    title_->setText(fromBytes(plan->name));
    QString text = fromBytes(glancework::describePlan(*plan)) + QStringLiteral(".\n\n");
    if (plan->kind == SessionPlan::Kind::Review) {
        text += duePictures_ == 1 ? QStringLiteral("1 picture is due for review today.")
                                  : QStringLiteral("%1 pictures are due for review today.").arg(duePictures_);
    } else {
        text += QStringLiteral("%1 pictures from the library %2, those you have not seen for longest first.")
                    .arg(glancework::plannedPictures(*plan))
                    .arg(fromBytes(libraryName_));
    }
    if (plan->builtIn)
        text += QStringLiteral("\n\nThis plan comes with Glancework: copy it to make one of your own from it.");
    details_->setText(text);
}

void SessionWindow::showMessage(const std::string& message)
{
    message_->setText(fromBytes(message));
    message_->setVisible(!message.empty());
}

// replacing is an index into userPlans_, or -1 to add the plan at the end. Nothing is touched
// until the editor is accepted.
void SessionWindow::edit(const SessionPlan& plan, int replacing, const QString& title)
{
    std::vector<SessionPlan> others = glancework::builtInPlans();
    for (std::size_t i = 0; i < userPlans_.size(); ++i) {
        // The plan being changed is left out, or it could not keep its own name; with -1 none is
        // left out.
        if (static_cast<int>(i) != replacing)
            others.push_back(userPlans_[i]);
    }
    PlanEditor editor(plan, std::move(others), title, this);
    if (editor.exec() != QDialog::Accepted)
        return;
    const SessionPlan edited = editor.plan();
    if (replacing >= 0)
        userPlans_[static_cast<std::size_t>(replacing)] = edited;
    else
        userPlans_.push_back(edited);
    save();
    fillList(edited.name);
}

void SessionWindow::removeChosen()
{
    const int index = chosenUserPlan();
    if (index < 0)
        return;
    const QString name = fromBytes(userPlans_[static_cast<std::size_t>(index)].name);
    if (QMessageBox::question(this, windowTitle(), QStringLiteral("Delete the plan \"%1\"?").arg(name)) !=
        QMessageBox::Yes)
        return;
    userPlans_.erase(userPlans_.begin() + index);
    save();
    // No name to choose: the first plan becomes the chosen one.
    fillList({});
}

// A failed write does not undo the change: userPlans_ keeps it and the list shows it, with the
// reason below. A successful one clears any earlier message.
void SessionWindow::save()
{
    try {
        store_.save(userPlans_);
        showMessage({});
    } catch (const glancework::GlanceError& error) {
        showMessage("The plans were not saved: " + error.message() + ".");
    }
}
