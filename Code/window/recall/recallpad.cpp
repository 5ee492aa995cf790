/*
 * Takes a written description and a sketch of what was recalled, and swaps the sketch page for a
 * comparison with the picture once the stage is Comparing. setStage() decides what can be edited
 * and which page is up. Each accepted edit is emitted at once and restarts a one-shot timer;
 * settled goes out when that runs down, or when the pad is deactivated or hidden. A listener may
 * refuse a text while descriptionChanged is being emitted, and the pad then returns to taken_, the
 * last text accepted.
 */
#include "window/recall/recallpad.h"

#include <algorithm>

#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/userdatafolder.h"
#include "window/recall/comparisonview.h"
#include "practice/recall.h"
#include "window/recall/sketchcanvas.h"
#include "window/recall/sketchimage.h"
#include "window/shared/windowplacement.h"

using glancework::RecallStage;

namespace {

// Characters as the user counts them: a character outside the basic plane is one, not two.
qsizetype characters(const QString& text)
{
    // Such a character is stored as two QChars, and skipping the low half counts the pair once: a
    // letter followed by an emoji of one pair is three QChars but gives 2.
    qsizetype count = 0;
    for (QChar c : text)
        count += !c.isLowSurrogate();
    return count;
}

QToolButton* toolButton(const QString& text, const QString& tip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    // Clicking a tool leaves the keyboard in the text box.
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(tip);
    return button;
}

} // namespace

RecallPad::RecallPad(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("RecallPad"));
    setWindowTitle(QStringLiteral("Glancework recall pad"));

    hint_ = new QLabel(this);
    hint_->setObjectName(QStringLiteral("RecallHint"));
    hint_->setWordWrap(true);
    auto* question = new QLabel(QStringLiteral("What did you see?"), this);
    QFont bold = question->font();
    bold.setBold(true);
    question->setFont(bold);
    description_ = new QPlainTextEdit(this);
    description_->setObjectName(QStringLiteral("DescriptionEdit"));
    description_->setPlaceholderText(QStringLiteral("Colours, shapes, how many, where, which way…"));
    description_->setTabChangesFocus(true);
    // A few lines, the rest a scroll away: the sketch and the comparison get the room.
    description_->setMinimumHeight(description_->fontMetrics().lineSpacing() * 3 + 12);
    description_->setMaximumHeight(description_->fontMetrics().lineSpacing() * 6 + 12);
    question->setBuddy(description_);
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("DescriptionCount"));
    count_->hide();
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("RecallMessage"));
    message_->setWordWrap(true);
    message_->hide();

    canvas_ = new SketchCanvas(this);
    // Button groups are exclusive by default, so the three pens and the eraser release one
    // another.
    auto* widths = new QButtonGroup(this);
    const char* const names[] = {"Fine", "Medium", "Broad"};
    for (int i = 0; i < 3; ++i) {
        const QString name = QString::fromLatin1(names[i]);
        pens_[i] = toolButton(name, QStringLiteral("A %1 pen").arg(name.toLower()), this);
        pens_[i]->setCheckable(true);
        widths->addButton(pens_[i]);
        // The button's index is the pen width handed to the canvas, so the order of the names
        // matters.
        connect(pens_[i], &QToolButton::clicked, canvas_, [this, i] { canvas_->setPenWidth(i); });
    }
    eraser_ = toolButton(QStringLiteral("Eraser"),
                         QStringLiteral("Erases what it goes over (so does a pen's eraser end)"), this);
    eraser_->setCheckable(true);
    widths->addButton(eraser_);
    connect(eraser_, &QToolButton::clicked, canvas_, [this] { canvas_->setEraser(true); });
    // setChecked() does not emit clicked, so this only mirrors the canvas's own starting width and
    // does not set it again. That width is used as an index and must lie in 0 to 2.
    pens_[canvas_->penWidth()]->setChecked(true);
    undo_ = toolButton(QStringLiteral("Undo"), QStringLiteral("Undo the last step of the sketch (Ctrl+Z)"), this);
    redo_ = toolButton(QStringLiteral("Redo"), QStringLiteral("Redo it (Ctrl+Shift+Z)"), this);
    clear_ = toolButton(QStringLiteral("Clear"), QStringLiteral("Wipe the sketch (Undo brings it back)"), this);
    connect(undo_, &QToolButton::clicked, canvas_, &SketchCanvas::undo);
    connect(redo_, &QToolButton::clicked, canvas_, &SketchCanvas::redo);
    connect(clear_, &QToolButton::clicked, canvas_, &SketchCanvas::clear);
    photo_ = toolButton(QStringLiteral("Use a photo of my sketch…"),
                        QStringLiteral("A photo of a sketch on paper becomes your sketch; you can also drop "
                                       "one on the sketch"),
                        this);
    connect(photo_, &QToolButton::clicked, this, &RecallPad::choosePhoto);

    auto* tools = new QHBoxLayout;
    for (QToolButton* pen : pens_)
        tools->addWidget(pen);
    tools->addWidget(eraser_);
    tools->addSpacing(8);
    tools->addWidget(undo_);
    tools->addWidget(redo_);
    tools->addWidget(clear_);
    tools->addStretch(1);
    auto* sketchPage = new QWidget(this);
    auto* sketchLayout = new QVBoxLayout(sketchPage);
    sketchLayout->setContentsMargins(0, 0, 0, 0);
    sketchLayout->addLayout(tools);
    sketchLayout->addWidget(canvas_, 1);

    comparison_ = new ComparisonView(this);
    pages_ = new QStackedWidget(this);
    // The sketch page must be added first: setStage() returns to it by index 0.
    pages_->addWidget(sketchPage);
    pages_->addWidget(comparison_);

    auto* messageRow = new QHBoxLayout;
    messageRow->addWidget(message_, 1);
    messageRow->addWidget(count_, 0, Qt::AlignRight | Qt::AlignTop);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(photo_);
    bottom->addStretch(1);
    auto* keys = new QLabel(QStringLiteral("Esc: back to the main window"), this);
    keys->setEnabled(false);
    bottom->addWidget(keys);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hint_);
    layout->addWidget(question);
    layout->addWidget(description_, 0);
    layout->addLayout(messageRow);
    layout->addWidget(pages_, 1);
    layout->addLayout(bottom);

    // start() on a running timer begins the wait anew, so a burst of edits less than kSettleMs
    // apart gives one settled, after the last of them.
    settle_ = new QTimer(this);
    settle_->setSingleShot(true);
    settle_->setInterval(kSettleMs);
    connect(settle_, &QTimer::timeout, this, &RecallPad::settled);

    connect(description_, &QPlainTextEdit::textChanged, this, &RecallPad::descriptionEdited);
    connect(canvas_, &SketchCanvas::changed, this, &RecallPad::sketchEdited);
    connect(canvas_, &SketchCanvas::refused, this, &RecallPad::setMessage);

    auto* leave = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(leave, &QShortcut::activated, this, &RecallPad::leaveRequested);
    // In the text box these keys undo and redo its text: it claims them before a shortcut sees them.
    auto* undo = new QShortcut(QKeySequence::Undo, this);
    // The shortcut works independently of the Undo button, so a disabled button does not stop it
    // and the canvas has to be asked here.
    connect(undo, &QShortcut::activated, this, [this] {
        if (canvas_->editable())
            canvas_->undo();
    });
    auto* redo = new QShortcut(this);
    redo->setKeys({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    connect(redo, &QShortcut::activated, this, [this] {
        if (canvas_->editable())
            canvas_->redo();
    });

    // Room for a description of a few lines and a sketch 540 pixels wide.
    resize(560, 680);
    // Comes last because it touches the widgets made above: the text box, the canvas, the pages,
    // the hint and the tool buttons.
    setStage(RecallStage::Waiting);
}

// Fits the size first, then leaves the position to the free function of the same name; the leading
// :: is needed because this method hides it.
void RecallPad::placeBeside(const QWidget* mainWindow, const QWidget* keepClear)
{
    // No taller than the screen, nor wider than the room beside the main window where there is
    // enough of it for a sketch.
    if (const QScreen* screen = mainWindow->screen()) {
        const QRect free = screen->availableGeometry();
        const QRect window = mainWindow->frameGeometry();
        // The wider of the two sides counts, less a gap of 24. With a screen from 0 to 1919 and a
        // window from 100 to 1499, the right offers 420 and the left 100, so beside is 396 and the
        // pad gets the lower bound of 400. The upper bound is the present width, so this never
        // widens the pad; std::clamp needs that width to be at least 400.
        const int beside = std::max(free.right() - window.right(), window.left() - free.left()) - 24;
        resize(std::clamp(beside, 400, width()), std::min(height(), free.height() - 40));
    }
    ::placeBeside(this, mainWindow, keepClear);
}

// The text can be edited in every stage but Waiting, while drawing is possible only in Recalling.
// A photo may still replace the sketch while comparing. The picture is used only in Comparing.
void RecallPad::setStage(RecallStage stage, const QImage& picture)
{
    stage_ = stage;
    const bool recalling = stage == RecallStage::Recalling;
    description_->setReadOnly(stage == RecallStage::Waiting);
    canvas_->setEditable(recalling);
    photo_->setEnabled(stage != RecallStage::Waiting);
    if (stage == RecallStage::Comparing) {
        comparison_->setPicture(picture, QStringLiteral("No picture"));
        // A blank sketch is passed as a null image, so the comparison says "No sketch" instead of
        // showing empty paper.
        comparison_->setSketch(canvas_->sketch().isBlank() ? QImage() : sketchImage(canvas_->sketch()),
                               QStringLiteral("No sketch"));
        pages_->setCurrentWidget(comparison_);
        hint_->setText(QStringLiteral("Your sketch beside the picture and over it. Score with the keys 1–4 here "
                                      "(outside the text box) or under the picture."));
    } else {
        pages_->setCurrentIndex(0);
        hint_->setText(recalling ? QStringLiteral("Describe and sketch what you saw, while it is fresh.")
                                 : QStringLiteral("Flash the picture: when the card comes, describe and sketch here "
                                                  "what you saw."));
    }
    // Reads whether the canvas is editable, so it has to follow setEditable() above.
    showTools();
}

void RecallPad::clear()
{
    // Emptying the box would otherwise run descriptionEdited() and report an empty description as
    // if the user had typed it. The count, the message and taken_ are therefore reset by hand.
    const QSignalBlocker quiet(description_);
    description_->clear();
    taken_.clear();
    count_->hide();
    setMessage({});
    canvas_->reset();
    // After the canvas is reset: a change reported by it would go through sketchEdited() and start
    // the timer again.
    settle_->stop();
    showTools();
}

void RecallPad::focusDescription()
{
    description_->setFocus(Qt::OtherFocusReason);
}

QString RecallPad::description() const
{
    return description_->toPlainText();
}

const glancework::Sketch& RecallPad::sketch() const
{
    return canvas_->sketch();
}

// Meant to be called while descriptionChanged is being emitted; descriptionEdited() tests the flag
// as soon as the signal returns. The flag is set first because setMessage() copies it onto the
// label.
void RecallPad::refuseDescription(const QString& message)
{
    refused_ = true;
    setMessage(message);
}

void RecallPad::descriptionEdited()
{
    const QString text = description_->toPlainText();
    // textChanged can also come without a change of the characters, for instance for formatting;
    // such a call reports nothing and does not restart the timer.
    if (text == taken_)
        return;
    // Cleared before the signal, so that a true value afterwards can only come from this text's
    // refusal.
    refused_ = false;
    emit descriptionChanged(text);
    if (refused_) {
        // Back to the text taken last, once the edit that is being reported is over.
        const int cursor = description_->textCursor().position();
        // Signals are blocked so that putting the old text back is not reported as a new edit. The
        // cursor is kept within the shorter text: with "red" taken and a refused paste that left
        // the cursor at 10, it goes to 3. taken_ itself was not touched by the refusal.
        QTimer::singleShot(0, this, [this, cursor] {
            const QSignalBlocker quiet(description_);
            description_->setPlainText(taken_);
            QTextCursor back = description_->textCursor();
            back.setPosition(std::min(cursor, static_cast<int>(taken_.size())));
            description_->setTextCursor(back);
        });
        return;
    }
    taken_ = text;
    // An accepted text removes only a message marked as a refusal; one without the mark stays.
    // isHidden() asks about the label's own state, so the check also holds while the whole pad is
    // not on screen.
    if (!message_->isHidden() && message_->property("refusal").toBool())
        setMessage({});
    // The count appears from nine tenths of the limit: were the limit 1000, it would show from 900
    // characters on, and hide again below that.
    const qsizetype count = characters(text);
    // Shown near the limit, where it helps.
    count_->setVisible(count >= static_cast<qsizetype>(glancework::Recall::kMaxDescriptionCharacters) * 9 / 10);
    count_->setText(QStringLiteral("%1 / %2").arg(count).arg(glancework::Recall::kMaxDescriptionCharacters));
    settle_->start();
}

void RecallPad::sketchEdited()
{
    showTools();
    // The canvas cannot be drawn on in this stage, but a photo can still replace the sketch, and
    // the comparison holds its own image that has to be renewed.
    if (stage_ == RecallStage::Comparing)
        comparison_->setSketch(sketchImage(canvas_->sketch()), QStringLiteral("No sketch"));
    emit sketchChanged();
    settle_->start();
}

void RecallPad::showTools()
{
    const bool editable = canvas_->editable();
    // The Clear button gets its final state further down, where it also needs at least one visible
    // step to wipe.
    for (QToolButton* tool : {pens_[0], pens_[1], pens_[2], eraser_, clear_})
        tool->setEnabled(editable);
    undo_->setEnabled(editable && canvas_->sketch().canUndo());
    redo_->setEnabled(editable && canvas_->sketch().canRedo());
    clear_->setEnabled(editable && !canvas_->sketch().visibleSteps().empty());
}

void RecallPad::setMessage(const QString& message)
{
    message_->setText(message);
    // Remembers on the label whether the refusal flag was set when this text was shown;
    // descriptionEdited() reads it back to decide whether the message may go.
    message_->setProperty("refusal", refused_);
    message_->setVisible(!message.isEmpty());
}

void RecallPad::choosePhoto()
{
    QStringList patterns;
    // Builds the filter from the formats the installed Qt can read, as a list separated by spaces
    // such as "*.png *.jpg".
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    const QString folder = QFile::decodeName(QByteArray::fromStdString(glancework::userDirectory("PICTURES")));
    const QString file = QFileDialog::getOpenFileName(
        this, QStringLiteral("Use a photo of my sketch"), folder,
        QStringLiteral("Pictures (%1);;All files (*)").arg(patterns.join(QLatin1Char(' '))));
    // Cancelling the dialog returns an empty name and leaves the sketch as it was.
    if (!file.isEmpty())
        usePhoto(file);
}

void RecallPad::usePhoto(const QString& path)
{
    QString reason;
    const QImage photo = readPhoto(path, &reason);
    // A photo that cannot be read leaves the present sketch alone and says why.
    if (photo.isNull()) {
        setMessage(QStringLiteral("\"%1\" was not used as your sketch: %2.").arg(QFileInfo(path).fileName(), reason));
        return;
    }
    // Cleared before the canvas gets the photo: the canvas's refused signal also ends in
    // setMessage(), and clearing afterwards would wipe its reason.
    setMessage({});
    canvas_->usePhoto(photo);
}

void RecallPad::keyPressEvent(QKeyEvent* event)
{
    // Keys the focused element leaves alone come here: outside the text box, 1-4 score.
    const int key = event->key();
    // The keypad flag is masked out, so digits on the number pad score too, while Ctrl+1 or Alt+1
    // goes on to the base class. Key_3 - Key_1 + 1 gives score 3.
    if (key >= Qt::Key_1 && key <= Qt::Key_4 && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Holding a key down scores once; its repeats are swallowed here and not passed on.
        if (!event->isAutoRepeat())
            emit scoreKeyPressed(key - Qt::Key_1 + 1);
        return;
    }
    QWidget::keyPressEvent(event);
}

void RecallPad::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // This event comes on gaining as well as on losing activation; only the loss settles the
    // input.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) {
        // Stopped first, so the pending timer does not report the same edits a second time. The
        // signal goes out even if nothing was edited, so a receiver must accept it without a
        // change.
        settle_->stop();
        emit settled();
    }
}

// Closing or hiding the pad settles at once too. An active pad may then emit settled twice, here
// and on losing activation, so receivers have to bear repeats.
void RecallPad::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    settle_->stop();
    emit settled();
}
