/*
 * A dialog that fills its fields from a session plan and builds a new plan from them on request.
 * Each row of the stage table holds a spin box and a span list, and those widgets are the only
 * record of the stages while the dialog is open. The kind of plan decides which rows and fields
 * are shown, and plan() follows the same distinction when it reads them back. OK closes the dialog
 * only if the plan so built has no problem.
 */
#include "window/sessions/planeditor.h"

#include <utility>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "window/shared/bytetext.h"

using glancework::SessionPlan;
using glancework::SessionStage;
using glancework::Span;

namespace {

// A stage flashes: the list's spans from 1 minute on, Full time left out.
QComboBox* spanChoice(Span span, QWidget* parent)
{
    auto* choice = new QComboBox(parent);
    for (const Span& item : Span::all()) {
        if (!item.isFullTime())
            choice->addItem(QString::fromLatin1(item.caption()), item.index());
    }
    // Looked up by the span's index, not by row, because leaving out Full time can make the two
    // differ. Full time itself would not be found and would leave nothing chosen.
    choice->setCurrentIndex(choice->findData(span.index()));
    return choice;
}

QSpinBox* secondsField(int value, int most, QWidget* parent)
{
    auto* field = new QSpinBox(parent);
    // The range comes before the value: a new spin box stops at 99, so a value of 120 set first
    // would be cut.
    field->setRange(0, most);
    field->setSuffix(QStringLiteral(" s"));
    // Shown in place of the lowest value, so 0 reads as "none".
    field->setSpecialValueText(QStringLiteral("none"));
    field->setValue(value);
    return field;
}

} // namespace

PlanEditor::PlanEditor(const SessionPlan& plan, std::vector<SessionPlan> others, const QString& title, QWidget* parent)
    : QDialog(parent), original_(plan), others_(std::move(others))
{
    setObjectName(QStringLiteral("PlanEditor"));
    setWindowTitle(title);

    name_ = new QLineEdit(fromBytes(plan.name), this);
    name_->setMaxLength(static_cast<int>(glancework::kMaxPlanNameBytes));

    stages_ = new QTableWidget(0, 2, this);
    stages_->setHorizontalHeaderLabels({QStringLiteral("Pictures"), QStringLiteral("Span")});
    stages_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    stages_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    stages_->setSelectionBehavior(QAbstractItemView::SelectRows);
    stages_->setSelectionMode(QAbstractItemView::SingleSelection);
    stages_->setMinimumHeight(170);
    addStage_ = new QPushButton(QStringLiteral("Add a stage"), this);
    removeStage_ = new QPushButton(QStringLiteral("Remove the stage"), this);
    connect(addStage_, &QPushButton::clicked, this, [this] {
        const int rows = stages_->rowCount();
        // Used as it stands when the table is empty; otherwise only the span is replaced and the 5
        // pictures stay.
        SessionStage next{5, Span::atStart()};
        if (rows > 0) {
            // Where a ladder goes: one step shorter than the last stage.
            const auto* last = static_cast<QComboBox*>(stages_->cellWidget(rows - 1, 1));
            const Span lastSpan = *Span::atIndex(last->currentData().toInt());
            // After the shortest span there is no shorter one, so the new stage repeats it.
            next.span = lastSpan.shorter().value_or(lastSpan);
        }
        addStage(next);
        // The count was taken before the row was added, so it is now the new row's index: with 3
        // rows before, row 3.
        stages_->selectRow(rows);
    });
    connect(removeStage_, &QPushButton::clicked, this, [this] {
        // With no row selected, currentRow() is -1 and the last stage is meant.
        const int row = stages_->currentRow() >= 0 ? stages_->currentRow() : stages_->rowCount() - 1;
        // The last remaining stage stays, so the table is not emptied from here.
        if (stages_->rowCount() > 1)
            stages_->removeRow(row);
    });
    // Comes after both the table and the Add button are made, because addStage() uses them.
    for (const SessionStage& stage : plan.stages)
        addStage(stage);

    readyCue_ = new QCheckBox(QStringLiteral("A mark in the middle of the cover for a second before each flash"), this);
    readyCue_->setChecked(plan.readyCue);
    recallLimit_ = secondsField(plan.recallLimitSeconds, glancework::kMaxRecallLimitSeconds, this);
    recallLimit_->setToolTip(QStringLiteral("Seconds on the describe card before the picture may be judged"));
    pause_ = secondsField(plan.pauseSeconds, glancework::kMaxPauseSeconds, this);
    fullScreen_ = new QCheckBox(QStringLiteral("Show the pictures on the whole screen"), this);
    fullScreen_->setChecked(plan.fullScreen);

    auto* stageButtons = new QHBoxLayout;
    stageButtons->addWidget(addStage_);
    stageButtons->addWidget(removeStage_);
    stageButtons->addStretch();
    auto* stagesBox = new QVBoxLayout;
    stagesBox->addWidget(stages_);
    stagesBox->addLayout(stageButtons);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Name:"), name_);
    // The kind is not a field of the dialog: it is fixed by the plan passed in, and so the form is
    // laid out once.
    switch (plan.kind) {
    case SessionPlan::Kind::Stages:
        form->addRow(QStringLiteral("Stages:"), stagesBox);
        break;
    case SessionPlan::Kind::WhereYouStand:
        // One stage, whose span the scores decide.
        stages_->setColumnHidden(1, true);
        stages_->setMinimumHeight(60);
        addStage_->hide();
        removeStage_->hide();
        form->addRow(QStringLiteral("Stages:"), stagesBox);
        form->addRow(QString(), new QLabel(QStringLiteral("The first picture at the span to try next, each later one "
                                                          "at the span your scores suggest."),
                                           this));
        break;
    case SessionPlan::Kind::Review:
        // The table is left out of the form, and plan() gives a review no stages whatever the rows
        // hold.
        stages_->hide();
        addStage_->hide();
        removeStage_->hide();
        form->addRow(QStringLiteral("Pictures:"),
                     new QLabel(QStringLiteral("The pictures due for review, each at the span it was last scored at"),
                                this));
        break;
    }
    form->addRow(QStringLiteral("Ready cue:"), readyCue_);
    form->addRow(QStringLiteral("&Recall limit:"), recallLimit_);
    form->addRow(QStringLiteral("&Pause between stages:"), pause_);
    form->addRow(QStringLiteral("Full screen:"), fullScreen_);
    // Without a list of stages there is no pause between them; plan() stores 0 for the other kinds
    // even if the field shows more.
    pause_->setEnabled(plan.kind == SessionPlan::Kind::Stages);

    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("PlanProblem"));
    problem_->setWordWrap(true);
    QPalette warning = problem_->palette();
    warning.setColor(QPalette::WindowText, QColor(0xB0, 0x10, 0x10));
    problem_->setPalette(warning);
    // Stays hidden until accept() has something to say.
    problem_->hide();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &PlanEditor::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PlanEditor::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(problem_);
    layout->addWidget(buttons);
    // Done once the layout is filled, so that the height suggested takes in every row.
    resize(520, sizeHint().height());
}

void PlanEditor::addStage(const SessionStage& stage)
{
    const int row = stages_->rowCount();
    stages_->insertRow(row);
    auto* pictures = new QSpinBox(stages_);
    pictures->setRange(1, glancework::kMaxStagePictures);
    pictures->setValue(stage.pictures);
    stages_->setCellWidget(row, 0, pictures);
    // The list has no Full time, so a stage that carries it opens at the starting span instead.
    stages_->setCellWidget(row, 1, spanChoice(stage.span.isFullTime() ? Span::atStart() : stage.span, stages_));
    addStage_->setEnabled(stages_->rowCount() < glancework::kMaxStages);
}

SessionPlan PlanEditor::plan() const
{
    // Starting from the original keeps what the dialog has no field for, such as the kind.
    SessionPlan plan = original_;
    plan.name = name_->text().trimmed().toStdString();
    // Whatever was opened, the result counts as the user's own plan, even if nothing was changed.
    plan.builtIn = false;
    plan.stages.clear();
    if (plan.kind != SessionPlan::Kind::Review) {
        for (int row = 0; row < stages_->rowCount(); ++row) {
            // These casts are unchecked and rely on addStage() putting a spin box in column 0 and
            // a span list in column 1.
            const auto* pictures = static_cast<QSpinBox*>(stages_->cellWidget(row, 0));
            const auto* span = static_cast<QComboBox*>(stages_->cellWidget(row, 1));
            plan.stages.push_back({pictures->value(), *Span::atIndex(span->currentData().toInt())});
        }
    }
    plan.readyCue = readyCue_->isChecked();
    plan.recallLimitSeconds = recallLimit_->value();
    plan.pauseSeconds = plan.kind == SessionPlan::Kind::Stages ? pause_->value() : 0;
    plan.fullScreen = fullScreen_->isChecked();
    return plan;
}

void PlanEditor::accept()
{
    // Checks the same plan() that a caller reads afterwards, together with the other plans. If a
    // problem comes back, it is shown and the dialog stays open with the entries as they are; a
    // later try without one hides the message and closes.
    const std::string problem = glancework::planProblem(plan(), others_);
    problem_->setText(fromBytes(problem));
    problem_->setVisible(!problem.empty());
    if (problem.empty())
        QDialog::accept();
}
