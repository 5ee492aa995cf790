/*
 * Offers the kinds of question as tick boxes and passes on the ticked ones when Start is pressed.
 * Box i stands for kQuestionKinds[i] throughout, so texts, ticks and the kinds read back all rest
 * on that shared order. The constructor builds the boxes without a library's name; showChoice then
 * writes the texts anew and sets the ticks, and is to be called before the window is of use. Each
 * toggle runs updateStart, which enables Start only while a box is ticked.
 */
#include "window/glancetest/glancetestwindow.h"

#include <algorithm>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "window/shared/bytetext.h"

using glancework::QuestionKind;

namespace {

// A kind that is not in kQuestionKinds gives the array's size, one past the last box, so kindBox
// must be asked only for listed kinds.
std::size_t indexOf(QuestionKind kind)
{
    return static_cast<std::size_t>(
        std::find(glancework::kQuestionKinds.begin(), glancework::kQuestionKinds.end(), kind) -
        glancework::kQuestionKinds.begin());
}

QString kindText(QuestionKind kind, const QString& library)
{
    switch (kind) {
    case QuestionKind::Objects:
        return QStringLiteral("Objects: which of four things was in the picture");
    case QuestionKind::Colour:
        return QStringLiteral("Colours: what colour the thing named was");
    case QuestionKind::Place:
        return QStringLiteral("Positions: in which quarter of the picture the thing named was");
    case QuestionKind::Count:
        return QStringLiteral("Counts: how many things there were, 1 to 4");
    // Leaves the switch for the return below, the one text that uses the library's name; it also
    // gives the function a value on every path.
    case QuestionKind::Picture:
        break;
    }
    return QStringLiteral("Pictures: which of four pictures of %1 you saw").arg(library);
}

} // namespace

GlanceTestWindow::GlanceTestWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("GlanceTestWindow"));
    setWindowTitle(QStringLiteral("Glancework glance test"));
    setWindowFlag(Qt::Window);

    auto* about = new QLabel(
        QStringLiteral("How briefly do you need to see a scene to answer a question about it? Each trial "
                       "shows a new scene for a moment, covers it with a mask and asks one question: answer "
                       "with the keys 1 to 4 or a click. The time shown follows your answers until it finds "
                       "the time at which you answer three in four right.\n\n"
                       "Each kind you choose takes 20 to 40 questions, mixed with the others. Esc ends the "
                       "test; what you answered is kept. F11 shows it full screen."),
        this);
    about->setWordWrap(true);
    auto* ask = new QLabel(QStringLiteral("Ask about:"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(about);
    layout->addSpacing(6);
    layout->addWidget(ask);
    for (std::size_t i = 0; i < kinds_.size(); ++i) {
        // No library is known yet; showChoice sets the text again with its name.
        kinds_[i] = new QCheckBox(kindText(glancework::kQuestionKinds[i], QString()), this);
        kinds_[i]->setObjectName(QStringLiteral("GlanceKind_%1").arg(
            QString::fromLatin1(glancework::questionKindName(glancework::kQuestionKinds[i]))));
        // Nothing toggles a box before start_ is set further down, which updateStart needs.
        connect(kinds_[i], &QCheckBox::toggled, this, &GlanceTestWindow::updateStart);
        layout->addWidget(kinds_[i]);
    }
    auto* buttons = new QDialogButtonBox(this);
    start_ = buttons->addButton(QStringLiteral("Start"), QDialogButtonBox::AcceptRole);
    start_->setObjectName(QStringLiteral("GlanceStart"));
    start_->setDefault(true);
    buttons->addButton(QDialogButtonBox::Close);
    layout->addSpacing(6);
    layout->addWidget(buttons);
    // Not connected to QDialog::accept, so Start by itself leaves the window open. The test for an
    // empty choice matters because the button starts out enabled while no box is ticked.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        const std::vector<QuestionKind> kinds = chosenKinds();
        if (!kinds.empty())
            emit startRequested(kinds);
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setMinimumWidth(440);
}

void GlanceTestWindow::showChoice(const std::string& libraryName, const std::vector<QuestionKind>& kinds)
{
    for (std::size_t i = 0; i < kinds_.size(); ++i) {
        const QuestionKind kind = glancework::kQuestionKinds[i];
        kinds_[i]->setText(kindText(kind, fromBytes(libraryName)));
        kinds_[i]->setChecked(std::find(kinds.begin(), kinds.end(), kind) != kinds.end());
    }
    // Needed besides the toggled signals, which come only when a tick changes: with no kinds given
    // on the first showing, no box changes and Start would stay enabled.
    updateStart();
    // After updateStart, as a disabled button does not take the focus.
    start_->setFocus();
}

std::vector<QuestionKind> GlanceTestWindow::chosenKinds() const
{
    std::vector<QuestionKind> chosen;
    for (std::size_t i = 0; i < kinds_.size(); ++i) {
        if (kinds_[i]->isChecked())
            chosen.push_back(glancework::kQuestionKinds[i]);
    }
    return chosen;
}

QCheckBox* GlanceTestWindow::kindBox(QuestionKind kind) const
{
    return kinds_[indexOf(kind)];
}

void GlanceTestWindow::updateStart()
{
    start_->setEnabled(!chosenKinds().empty());
}
