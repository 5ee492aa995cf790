#include "unit1.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

#include "base/glanceerror.h"
#include "base/paths.h"
#include "bytetext.h"
#include "errorreport.h"
#include "framepresentation.h"
#include "fullscreenview.h"
#include "instantbutton.h"
#include "librarylist.h"
#include "newlibrarydialog.h"
#include "picturelayer.h"
#include "practice/picturequeue.h"
#include "practicecontrols.h"
#include "precisecountdown.h"
#include "readycue.h"
#include "recallcontrols.h"
#include "scorerow.h"
#include "sessioncontrols.h"
#include "sessionplans/planstore.h"
#include "training/viewstate.h"
#include "trainingkeys.h"
#include "userlibraries/shippedlibraries.h"

using glancework::Element;

namespace {

// A frame's children are placed from the corner of its client area, which sits 2 pixels in
// from the sides and 18 from the top (below the caption line).
constexpr QPoint kFrameClientCorner(2, 18);

// The area every element lies in, from the client area's corner: smaller windows scroll.
constexpr QSize kElementsExtent(704, 592);

// A flash locked to frames ends when its frames say; its deadline only stands in, this many
// frames late, should the compositor stop showing the window.
constexpr int kFrameLockStandInFrames = 3;

QFont boldArial(int characterHeight)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(characterHeight);
    font.setBold(true);
    return font;
}

template <typename Widget>
Widget* placed(Widget* widget, const char* name, QRect geometry)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(geometry);
    return widget;
}

QRect inFrame(int left, int top, int width, int height)
{
    return QRect(kFrameClientCorner + QPoint(left, top), QSize(width, height));
}

QLabel* label(QWidget* parent, const char* name, const QString& text, QRect geometry, int boldHeight = 0)
{
    auto* widget = placed(new QLabel(text, parent), name, geometry);
    widget->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (boldHeight > 0)
        widget->setFont(boldArial(boldHeight));
    // Labels size themselves to their text, as desktop toolkits' labels do by default: a text
    // a few pixels wider than its box is shown whole, never clipped.
    const QSize needed = widget->sizeHint();
    widget->resize(std::max(geometry.width(), needed.width()), std::max(geometry.height(), needed.height()));
    return widget;
}

// The time span list's rows are 15 pixels high.
class FixedHeightRows : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), 15};
    }
};

} // namespace

TGlancework::TGlancework(glancework::Platform platform, FailureReport reportFailure, std::string journalPath,
                         JournalOpening journalOpening)
    : reportFailure_(std::move(reportFailure)), practice_(*this, std::move(platform), std::move(journalPath))
{
    if (journalOpening == JournalOpening::Ahead) {
        // Told on the journal's thread; the practice hears it on the window's.
        practice_.openJournalAhead([this] {
            QMetaObject::invokeMethod(this, [this] { dispatch([this] { practice_.journalOpened(); }); },
                                      Qt::QueuedConnection);
        });
    }
    setObjectName(QStringLiteral("Glancework"));
    setWindowTitle(QStringLiteral("Glancework"));
    setWindowIcon(QIcon(QStringLiteral(":/assets/glancework-icon.png")));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);

    client_ = new QWidget;
    client_->setObjectName(QStringLiteral("client"));
    client_->setMinimumSize(kElementsExtent);
    setWidget(client_);

    createElements();
    bindEvents();
    presentation_ = FramePresentation::forWindow(this);
    follow(presentation_.get());
    resize(726, 614);
    if (const QScreen* desktop = screen())
        move(desktop->availableGeometry().center() - rect().center());

    FormCreate();
}

TGlancework::~TGlancework() = default;

TGlancework::FailureReport TGlancework::defaultFailureReport()
{
    return [](QWidget* window, const std::string& message) { showErrorDialog(window, message); };
}

void TGlancework::createElements()
{
    // Created in this order: a later element lies above an earlier sibling.
    InstructionsGroupBox = placed(new QGroupBox(QStringLiteral("Instructions"), client_), "InstructionsGroupBox",
                                  QRect(40, 80, 480, 448));
    InstructionsMemo = placed(new QTextEdit(InstructionsGroupBox), "InstructionsMemo", inFrame(0, -16, 480, 360));
    InstructionsMemo->setReadOnly(true);
    InstructionsMemo->setAcceptRichText(false);
    InstructionsMemo->setTabChangesFocus(true);
    InstructionsMemo->setFont(boldArial(20));
    InstructionsMemo->setLineWrapMode(QTextEdit::WidgetWidth);
    InstructionsMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    InstructionsMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette memoPalette = InstructionsMemo->palette();
    memoPalette.setColor(QPalette::Text, Qt::black);
    InstructionsMemo->setPalette(memoPalette);
    HideInstructionsButton = placed(new QPushButton(QStringLiteral("OK. I understand."), InstructionsGroupBox),
                                    "HideInstructionsButton", inFrame(120, 360, 216, 33));

    PictureGroupBox = placed(new QGroupBox(client_), "PictureGroupBox", QRect(0, -8, 704, 600));
    MainImage = placed(new PictureLayer(PictureGroupBox), "MainImage", inFrame(40, 72, 480, 360));
    NowDescribeImage = placed(new PictureLayer(PictureGroupBox), "NowDescribeImage", inFrame(40, 72, 480, 360));
    BlankImage = placed(new PictureLayer(PictureGroupBox), "BlankImage", inFrame(40, 72, 480, 360));
    YouWontSeeItLabel = label(PictureGroupBox, "YouWontSeeItLabel", QStringLiteral("(You won't see it yet)"),
                              inFrame(560, 376, 110, 15));
    Timespan = placed(new QComboBox(PictureGroupBox), "Timespan", inFrame(544, 416, 141, 23));
    for (const glancework::Span& span : glancework::Span::all())
        Timespan->addItem(QString::fromLatin1(span.caption()));
    Timespan->setItemDelegate(new FixedHeightRows(Timespan));
    Timespan->setCurrentIndex(-1);
    SelectTimeLabel = label(PictureGroupBox, "SelectTimeLabel", QStringLiteral("Select the time span"),
                            inFrame(560, 400, 106, 15));
    NewPicButton = placed(new InstantButton(QStringLiteral("Get a new picture"), PictureGroupBox), "NewPicButton",
                          inFrame(544, 352, 141, 24));
    FlashPicButton = placed(new InstantButton(QString::fromLatin1(glancework::kFlashCaptionAtLayout), PictureGroupBox),
                            "FlashPicButton", inFrame(544, 448, 144, 24));
    JudgeResultsButton = placed(new InstantButton(QStringLiteral("Judge your results"), PictureGroupBox),
                                "JudgeResultsButton", inFrame(544, 480, 140, 26));
    MainTitleLabel = label(PictureGroupBox, "MainTitleLabel", QStringLiteral("GLANCEWORK PROGRAM"),
                           inFrame(96, 8, 413, 27), 23);
    ShowInstructionsButton = placed(new QPushButton(QStringLiteral("Instructions"), PictureGroupBox),
                                    "ShowInstructionsButton", inFrame(544, 320, 141, 24));
    Label1 = label(PictureGroupBox, "Label1", QStringLiteral("(BLINKFRAME)"), inFrame(200, 32, 213, 27), 23);

    ExitButton = placed(new QPushButton(QStringLiteral("Exit"), client_), "ExitButton", QRect(544, 536, 144, 40));
    LogoText = label(client_, "LogoText",
                     QStringLiteral("Glancework, a trainer for quick and careful seeing.\n"
                                    "Free to use, share and improve; no warranty of any kind.\n"
                                    "A few minutes a day, and you will notice more."),
                     QRect(128, 528, 403, 45));
    LogoPic = placed(new QLabel(client_), "LogoPic", QRect(40, 512, 72, 66));
    LogoPic->setAlignment(Qt::AlignCenter);
    QPixmap logo(QStringLiteral(":/assets/glancework-logo.png"));
    if (logo.width() > LogoPic->width() || logo.height() > LogoPic->height())
        logo = logo.scaled(LogoPic->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    LogoPic->setPixmap(logo);
    FileListBox1 = placed(new LibraryList(client_), "FileListBox1", QRect(544, 88, 144, 231));
    Label2 = label(client_, "Label2", QStringLiteral("Picture Libraries"), QRect(552, 56, 130, 19), 17);

    NewLibraryButton = placed(new QPushButton(QStringLiteral("New library…"), client_), "NewLibraryButton",
                              QRect(614, 18, 88, 26));

    Timer1 = new PreciseCountdown(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));

    // Tab order among siblings: the window's, then each frame's.
    QWidget* const tabChain[] = {ExitButton,       Timespan,   NewPicButton,           FlashPicButton,
                                 JudgeResultsButton, ShowInstructionsButton, InstructionsMemo, HideInstructionsButton,
                                 FileListBox1};
    for (std::size_t i = 1; i < std::size(tabChain); ++i)
        QWidget::setTabOrder(tabChain[i - 1], tabChain[i]);

    // Beside the layout, covering none of it: the score row and the suggested span in the strip
    // between the picture box and the logo, the Progress button left of the libraries' title.
    controls_ = new PracticeControls({PictureGroupBox, inFrame(40, 438, 480, 26), inFrame(380, 468, 140, 16),
                                      inFrame(40, 468, 336, 32), client_, QRect(544, 18, 66, 26)},
                                     this);
    // Beside the layout too: "Session…" left of the title, a session's line between the journal's
    // notice and the publisher's, the ready cue over the cover.
    sessions_ = new SessionControls({client_, QRect(8, 18, 80, 26), PictureGroupBox, inFrame(126, 498, 394, 17), BlankImage},
                                    {[this](const glancework::SessionPlan& plan) { SessionStart(plan); },
                                     [this](const glancework::SessionReview& review) { PractiseAgainClick(review); }},
                                    this);
    // "Describe…" above the picture box's right end, right of the title's second line.
    recall_ = new RecallControls(PictureGroupBox, inFrame(430, 40, 90, 26), this, MainImage);
    keys_ = new TrainingKeys(this, [this](glancework::TrainingKey key) { TrainingKeyPress(key); });
    NewPicButton->setToolTip(QStringLiteral("Key N"));
    FlashPicButton->setToolTip(QStringLiteral("Key F or Space"));
    JudgeResultsButton->setToolTip(QStringLiteral("Key J"));
    Timespan->setToolTip(QStringLiteral("Keys - (shorter) and + (longer)"));

    elements_ = {InstructionsGroupBox, InstructionsMemo, HideInstructionsButton, PictureGroupBox, MainImage,
                 NowDescribeImage, BlankImage, YouWontSeeItLabel, Timespan, SelectTimeLabel, NewPicButton,
                 FlashPicButton, JudgeResultsButton, MainTitleLabel, ShowInstructionsButton, Label1,
                 ExitButton, LogoText, LogoPic, FileListBox1, Label2};
    setInstructionsText(practice_.training().view().instructions);
}

void TGlancework::bindEvents()
{
    InstructionsGroupBox->installEventFilter(this);
    connect(InstructionsMemo, &QTextEdit::textChanged, this, &TGlancework::InstructionsMemoChange);
    connect(HideInstructionsButton, &QPushButton::clicked, this, &TGlancework::HideInstructionsButtonClick);
    // activated, not currentIndexChanged: choosing the item already chosen is a choice too.
    connect(Timespan, &QComboBox::activated, this, &TGlancework::TimespanChange);
    connect(NewPicButton, &QPushButton::clicked, this, &TGlancework::NewPicButtonClick);
    connect(FlashPicButton, &QPushButton::clicked, this, &TGlancework::FlashPicButtonClick);
    connect(JudgeResultsButton, &QPushButton::clicked, this, &TGlancework::JudgeResultsButtonClick);
    connect(ShowInstructionsButton, &QPushButton::clicked, this, &TGlancework::ShowInstructionsButtonClick);
    connect(ExitButton, &QPushButton::clicked, this, &TGlancework::ExitButtonClick);
    connect(FileListBox1, &LibraryList::fileChanged, this, &TGlancework::FileListBox1Change);
    connect(Timer1, &PreciseCountdown::expired, this, &TGlancework::Timer1Timer);
    connect(controls_->ScoreButtons, &ScoreRow::scoreChosen, this, &TGlancework::ScoreButtonClick);
    connect(controls_->ProgressButton, &QPushButton::clicked, this, &TGlancework::ProgressButtonClick);
    connect(NewLibraryButton, &QPushButton::clicked, this, &TGlancework::NewLibraryButtonClick);
    connect(FileListBox1, &LibraryList::folderDropped, this, &TGlancework::FileListBox1Drop);
    connect(sessions_->SessionButton, &QPushButton::clicked, this, &TGlancework::SessionButtonClick);
    connect(sessions_->Timer, &QTimer::timeout, this, &TGlancework::SessionTimerTimer);
    connect(recall_, &RecallControls::describeClicked, this, &TGlancework::DescribeButtonClick);
    connect(recall_, &RecallControls::descriptionChanged, this,
            [this](const std::string& text) { dispatch([&] { practice_.describe(text); }); });
    connect(recall_, &RecallControls::sketchChanged, this,
            [this](const glancework::Sketch& sketch) { dispatch([&] { practice_.sketched(sketch); }); });
    connect(recall_, &RecallControls::settled, this, [this] { dispatch([this] { practice_.recallSettled(); }); });
    // A score key in the pad acts as in the window, under the same rules.
    connect(recall_, &RecallControls::scoreKeyPressed, this, [this](int score) {
        using glancework::TrainingKey;
        TrainingKeyPress(static_cast<TrainingKey>(static_cast<int>(TrainingKey::Score1) + score - 1));
    });
    connect(recall_, &RecallControls::sketchWritten, this,
            [this](std::int64_t record, const std::string& name, const std::string& reason) {
                dispatch([&] { practice_.sketchWritten(record, name, reason); });
            });
}

void TGlancework::follow(FramePresentation* presentation)
{
    if (!presentation)
        return;
    // Queued: the card goes out from the event loop, not from inside the compositor's events.
    connect(presentation, &FramePresentation::cardDue, this, [this] { Timer1->expireNow(); }, Qt::QueuedConnection);
    connect(presentation, &FramePresentation::flashPresented, this,
            [this](const glancework::FlashTiming& timing) { dispatch([&] { practice_.presented(timing); }); });
}

FramePresentation* TGlancework::presentation() const
{
    if (FullScreenView* view = fullScreenView())
        return view->presentation();
    return presentation_.get();
}

void TGlancework::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    if (presentation_)
        presentation_->prepare();
}

bool TGlancework::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == InstructionsGroupBox && event->type() == QEvent::MouseButtonRelease)
        InstructionsGroupBoxClick();
    return QScrollArea::eventFilter(watched, event);
}

void TGlancework::closeEvent(QCloseEvent* event)
{
    // The dialog's making job cancels and waits for its thread, at most one photo's time.
    delete newLibraryDialog_.data();
    practice_.endSession(false);
    // What was recalled since the last pause is kept, and the sketches being written are waited
    // for: Exit ends the process right after this.
    dispatch([this] { practice_.recallSettled(); });
    recall_->finishWriting();
    if (fullScreen_)
        fullScreen_->leave();
    QScrollArea::closeEvent(event);
}

QWidget* TGlancework::element(Element element) const
{
    return elements_[static_cast<std::size_t>(element)];
}

void TGlancework::dispatch(const std::function<void()>& handler)
{
    std::string message;
    try {
        handler();
        return;
    } catch (const glancework::GlanceError& error) {
        message = error.message();
    } catch (const std::bad_alloc&) {
        message = "Out of memory";
    } catch (const std::exception& error) {
        message = error.what();
    }
    // Over the full-screen view, where the user is looking.
    reportFailure_(fullScreenView() ? static_cast<QWidget*>(fullScreen_) : this, message);
}

void TGlancework::FormCreate()
{
    dispatch([this] { practice_.FormCreate(); });
}

void TGlancework::FileListBox1Change(const std::string& entry)
{
    dispatch([this, &entry] { practice_.FileListBox1Change(entry); });
}

void TGlancework::NewPicButtonClick()
{
    dispatch([this] { practice_.NewPicButtonClick(); });
}

void TGlancework::TimespanChange()
{
    dispatch([this] { practice_.TimespanChange(Timespan->currentIndex()); });
}

void TGlancework::FlashPicButtonClick()
{
    dispatch([this] { practice_.FlashPicButtonClick(); });
}

void TGlancework::Timer1Timer()
{
    dispatch([this] { practice_.Timer1Timer(); });
}

void TGlancework::JudgeResultsButtonClick()
{
    dispatch([this] { practice_.JudgeResultsButtonClick(); });
}

void TGlancework::ShowInstructionsButtonClick()
{
    dispatch([this] { practice_.ShowInstructionsButtonClick(); });
    // The keys go back to the focused element while the instructions are read.
    keys_->setEnabled(isShown(Element::PictureGroupBox));
}

void TGlancework::HideInstructionsButtonClick()
{
    dispatch([this] { practice_.HideInstructionsButtonClick(); });
    keys_->setEnabled(isShown(Element::PictureGroupBox));
}

void TGlancework::ScoreButtonClick(int score)
{
    dispatch([this, score] { practice_.score(score); });
}

void TGlancework::ProgressButtonClick()
{
    dispatch([this] { controls_->showProgress(practice_.records(), practice_.today(), practice_.journal().path()); });
}

void TGlancework::DescribeButtonClick()
{
    dispatch([this] { practice_.DescribeButtonClick(); });
}

void TGlancework::TrainingKeyPress(glancework::TrainingKey key)
{
    using glancework::TrainingKey;
    // The progress window, the session window and the recall pad open beside the main window,
    // which full screen would hide.
    const bool besideTheWindow = key == TrainingKey::Progress || key == TrainingKey::Session ||
                                 (key == TrainingKey::Describe && practice_.recall().offered());
    if (besideTheWindow && fullScreenView())
        FullScreenEscape();
    if (key == TrainingKey::Progress)
        ProgressButtonClick();
    else if (key == TrainingKey::Session)
        SessionButtonClick();
    else
        dispatch([this, key] { practice_.keyPressed(key); });
}

void TGlancework::FullScreenEscape()
{
    dispatch([this] { practice_.setFullScreen(false); });
}

void TGlancework::prepareNextPicture(const std::string& path)
{
    dispatch([this, &path] { practice_.prepareNextPicture(path); });
}

FullScreenView* TGlancework::fullScreenView() const
{
    return fullScreen_ && fullScreen_->entered() ? fullScreen_ : nullptr;
}

void TGlancework::SessionButtonClick()
{
    dispatch([this] {
        sessions_->showSessionWindow(glancework::libraryName(training().library().FileDir),
                                     practice_.duePictureCount());
    });
}

void TGlancework::SessionStart(const glancework::SessionPlan& plan)
{
    std::string refused;
    dispatch([&] { refused = practice_.startSession(plan); });
    if (!refused.empty()) {
        SessionButtonClick();
        sessions_->refused(refused, plan.name);
    } else if (practice_.session() != nullptr) {
        sessions_->sessionStarted();
        // A plan that shows the session full screen: the keys go there.
        if (FullScreenView* view = fullScreenView()) {
            view->raise();
            view->activateWindow();
        }
    }
}

bool TGlancework::SessionStartNamed(const std::string& planName)
{
    const auto plans = glancework::allPlans(glancework::PlanStore(glancework::PlanStore::defaultPath()).peek());
    const glancework::SessionPlan* plan = glancework::findPlan(plans, planName);
    if (plan == nullptr)
        return false;
    SessionStart(*plan);
    return true;
}

void TGlancework::SessionTimerTimer()
{
    dispatch([this] { practice_.sessionTimer(); });
}

void TGlancework::PractiseAgainClick(const glancework::SessionReview& review)
{
    // The review offers it only when some picture was scored 1 or 2: it never refuses.
    dispatch([&] { practice_.practiseAgain(review); });
    if (practice_.session() != nullptr)
        sessions_->sessionStarted();
}

void TGlancework::ExitButtonClick()
{
    close();
    std::_Exit(0);
}

void TGlancework::NewLibraryButtonClick()
{
    dispatch([this] { openNewLibraryDialog(); });
}

void TGlancework::FileListBox1Drop(const std::string& folder)
{
    dispatch([this, &folder] {
        openNewLibraryDialog();
        newLibraryDialog_->setPhotos(folder);
    });
}

NewLibraryDialog* TGlancework::newLibraryDialog() const
{
    return newLibraryDialog_;
}

void TGlancework::openNewLibraryDialog()
{
    if (!newLibraryDialog_) {
        newLibraryDialog_ = new NewLibraryDialog(glancework::userLibrariesFolder(), this);
        newLibraryDialog_->setAttribute(Qt::WA_DeleteOnClose);
        newLibraryDialog_->placeBeside(this, MainImage);
        // Started as glancework, the list shows the user's libraries: the new one appears. Started
        // as Blinkframe in another folder, the list keeps to that folder's libraries, so say where
        // the new one can be seen rather than leave the user looking for it.
        connect(newLibraryDialog_, &NewLibraryDialog::libraryMade, this, [this] {
            FileListBox1->refresh();
            if (!glancework::sameFolder(FileListBox1->folder(), glancework::userLibrariesFolder()))
                newLibraryDialog_->addToMessage(
                    QStringLiteral("This window lists only the libraries in \"%1\"; glancework, the installed "
                                   "program, lists yours beside the shipped ones.")
                        .arg(fromBytes(FileListBox1->folder())));
        });
    }
    newLibraryDialog_->show();
    newLibraryDialog_->raise();
    newLibraryDialog_->activateWindow();
}

void TGlancework::setVisible(Element element, bool visible)
{
    if (isShown(element) == visible)
        return;
    if (overlapsPictureBox(this->element(element)))
        boxShows_ = nullptr;
    if (element == Element::PictureGroupBox && fullScreenView())
        fullScreen_->setFrameShown(visible);
    if (PictureLayer* picture = layer(element))
        picture->setShown(visible);
    else
        this->element(element)->setVisible(visible);
}

bool TGlancework::overlapsPictureBox(QWidget* element) const
{
    // Full screen, nothing of the window lies over the layers; the frame still hides them.
    if (fullScreenView())
        return element == PictureGroupBox || element == MainImage || element == NowDescribeImage || element == BlankImage;
    const QRect box(MainImage->mapTo(client_, QPoint()), MainImage->size());
    return QRect(element->mapTo(client_, QPoint()), element->size()).intersects(box);
}

bool TGlancework::isShown(Element element) const
{
    if (const PictureLayer* picture = layer(element))
        return picture->isShown();
    return !this->element(element)->isHidden();
}

void TGlancework::setCaption(Element button, const std::string& caption)
{
    static_cast<QPushButton*>(element(button))->setText(fromBytes(caption));
}

void TGlancework::setPicture(Element layer, std::shared_ptr<const glancework::Picture> picture)
{
    boxShows_ = nullptr;
    this->layer(layer)->setPicture(picture);
}

glancework::Painted TGlancework::repaintNow(Element element)
{
    PictureLayer* target = layer(element);
    // A layer beneath the one on screen shows nothing of itself: the new picture under the
    // cover is not painted. And when nothing changed in the picture box since this layer was
    // painted there, painting it again would only delay the describe card at a flash's end.
    const PictureLayer* onScreen = layerOnScreen();
    if ((onScreen != nullptr && onScreen != target) || boxShows_ == target)
        return {};
    target->repaint();
    if (onScreen == nullptr || !target->isVisible())
        return {};
    boxShows_ = target;
    glancework::Painted painted{true, PreciseCountdown::Clock::now(), false};
    if (FramePresentation* frames = presentation())
        painted.presentationFollows = frames->painted(target == NowDescribeImage);
    return painted;
}

PictureLayer* TGlancework::layerOnScreen() const
{
    for (PictureLayer* candidate : {BlankImage, NowDescribeImage, MainImage}) {
        if (candidate->isShown() && !candidate->image().isNull())
            return candidate;
    }
    return nullptr;
}

void TGlancework::setInstructionsText(const std::vector<std::string>& lines)
{
    QString text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += QLatin1Char('\n');
        text += fromBytes(lines[i]);
    }
    InstructionsMemo->setPlainText(text);
    QTextCursor everything(InstructionsMemo->document());
    everything.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    everything.mergeBlockFormat(centred);
}

void TGlancework::setListFolder(const std::string& folder)
{
    FileListBox1->setFolder(folder);
}

void TGlancework::startCountdown(int milliseconds)
{
    Timer1->start(milliseconds);
    if (FramePresentation* frames = presentation())
        frames->unlock();
}

void TGlancework::lockToFrames(int milliseconds)
{
    FramePresentation* frames = presentation();
    if (frames && frames->lock(std::chrono::milliseconds(milliseconds)))
        Timer1->holdBack(frames->period() * kFrameLockStandInFrames);
}

void TGlancework::setFullScreen(bool fullScreen)
{
    boxShows_ = nullptr;
    if (fullScreen) {
        if (!fullScreen_) {
            fullScreen_ = new FullScreenView(
                this, [this](glancework::TrainingKey key) { TrainingKeyPress(key); }, [this] { FullScreenEscape(); });
            follow(fullScreen_->presentation());
        }
        // The ready cue lies over the cover wherever the cover is.
        fullScreen_->enter(screen(), {MainImage, NowDescribeImage, BlankImage, sessions_->Cue});
        fullScreen_->setFrameShown(isShown(Element::PictureGroupBox));
        fullScreen_->setStatus(fromBytes(sessions_->status()));
    } else if (fullScreen_ && fullScreen_->entered()) {
        fullScreen_->leave();
        activateWindow();
    }
}

void TGlancework::showSessionStatus(const std::string& status)
{
    sessions_->showStatus(status);
    if (fullScreen_)
        fullScreen_->setStatus(fromBytes(status));
}

void TGlancework::showReadyCue(bool shown)
{
    sessions_->showReadyCue(shown);
}

void TGlancework::allowJudging(bool allowed)
{
    JudgeResultsButton->setEnabled(allowed);
}

void TGlancework::startSessionTimer(int milliseconds)
{
    sessions_->startTimer(milliseconds);
}

void TGlancework::stopSessionTimer()
{
    sessions_->stopTimer();
}

void TGlancework::sessionEnded(const glancework::SessionReview& review)
{
    sessions_->showReview(review);
}

void TGlancework::offerDescribe(bool offered)
{
    recall_->offerDescribe(offered);
}

void TGlancework::showRecall(const glancework::RecallView& view)
{
    recall_->showRecall(view);
}

void TGlancework::clearRecall()
{
    recall_->clearRecall();
}

void TGlancework::refuseDescription(const std::string& message)
{
    recall_->refuseDescription(message);
}

void TGlancework::writeSketch(const glancework::Sketch& sketch, const std::string& folder, const std::string& name,
                              std::int64_t record)
{
    recall_->writeSketch(sketch, folder, name, record);
}

void TGlancework::setCountdownLead(std::chrono::steady_clock::duration lead)
{
    Timer1->setLead(lead);
}

void TGlancework::selectSpan(glancework::Span span)
{
    Timespan->setCurrentIndex(span.index());
}

void TGlancework::showScoring(bool open, std::optional<int> score)
{
    controls_->showScoring(open, score);
}

void TGlancework::showNextSpan(std::optional<glancework::Span> span)
{
    controls_->showNextSpan(span);
}

void TGlancework::showNotice(const std::string& notice)
{
    controls_->showNotice(notice);
}

void TGlancework::stopCountdown()
{
    Timer1->stop();
    if (FramePresentation* frames = presentation())
        frames->unlock();
}

double TGlancework::screenScale() const
{
    return devicePixelRatioF();
}

glancework::DecodeBox TGlancework::pictureBox() const
{
    // The layers' own size and scale: the window's picture box, or the full-screen view's.
    const qreal scale = MainImage->devicePixelRatioF();
    return {qRound(MainImage->width() * scale), qRound(MainImage->height() * scale)};
}

PictureLayer* TGlancework::layer(Element element) const
{
    switch (element) {
    case Element::MainImage:
        return MainImage;
    case Element::NowDescribeImage:
        return NowDescribeImage;
    case Element::BlankImage:
        return BlankImage;
    default:
        return nullptr;
    }
}
