/*
 * Builds the training window with fixed pixel geometry and turns what the user does into calls on
 * one Practice object, which holds the training logic. createElements() makes the widgets and
 * hands them to the control groups, the Practice gets those groups, and bindEvents() then connects
 * their signals to the handlers here. That order matters, since the handlers use practice_ and
 * Practice is given groups that must already exist. Nearly all handlers are one line that goes
 * through dispatch(), which turns an exception into a reported message. Closing runs
 * Practice::FormClose() before the window goes away.
 */
#include "unit1.h"

#include <algorithm>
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
#include <QTextEdit>
#include <QTimer>

#include "base/glanceerror.h"
#include "training/instructions.h"
#include "training/viewstate.h"
#include "window/glancetest/glancequestionview.h"
#include "window/glancetest/glancetestcontrols.h"
#include "window/libraries/librarycontrols.h"
#include "window/libraries/librarylist.h"
#include "window/picturebox/fullscreenview.h"
#include "window/picturebox/pictureboxcontrols.h"
#include "window/picturebox/picturelayer.h"
#include "window/picturebox/precisecountdown.h"
#include "window/progress/progresscontrols.h"
#include "window/recall/recallcontrols.h"
#include "window/sessions/readycue.h"
#include "window/sessions/sessioncontrols.h"
#include "window/shared/errorreport.h"
#include "window/shared/instantbutton.h"
#include "window/shared/scorerow.h"

using glancework::Element;

namespace {

// A frame's children are placed from the corner of its client area, which sits 2 pixels in
// from the sides and 18 from the top (below the caption line).
constexpr QPoint kFrameClientCorner(2, 18);

// The area every element lies in, from the client area's corner: smaller windows scroll.
constexpr QSize kElementsExtent(704, 592);

// The height is given in pixels rather than points, so that text keeps its proportion to the pixel
// geometry of the layout whatever the screen's resolution.
QFont boldArial(int characterHeight)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(characterHeight);
    font.setBold(true);
    return font;
}

// Returns the pointer it was given, with its own type, so that creating, naming and placing a
// widget fit in one expression. The geometry counts from the parent's corner, and the name must be
// Latin-1.
template <typename Widget>
Widget* placed(Widget* widget, const char* name, QRect geometry)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(geometry);
    return widget;
}

// For example, inFrame(40, 72, 480, 360) gives a rectangle at (42, 90) of the same size. Use it
// for children of a group box only; children of client_ take plain coordinates.
QRect inFrame(int left, int top, int width, int height)
{
    return QRect(kFrameClientCorner + QPoint(left, top), QSize(width, height));
}

// A boldHeight of 0 keeps the inherited font. The font has to be set before sizeHint() is asked,
// because the hint measures the text in the font the label has at that moment.
QLabel* label(QWidget* parent, const char* name, const QString& text, QRect geometry, int boldHeight = 0)
{
    auto* widget = placed(new QLabel(text, parent), name, geometry);
    widget->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (boldHeight > 0)
        widget->setFont(boldArial(boldHeight));
    // Labels size themselves to their text, as desktop toolkits' labels do by default: a text
    // a few pixels wider than its box is shown whole, never clipped.
    const QSize needed = widget->sizeHint();
    // The label only grows, and to the right and downwards, as its top left corner stays. A box
    // 110 wide whose text needs 118 becomes 118 wide; one whose text needs 90 stays at 110.
    widget->resize(std::max(geometry.width(), needed.width()), std::max(geometry.height(), needed.height()));
    return widget;
}

// The time span list's rows are 15 pixels high.
class FixedHeightRows : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Keeps the width the base class works out for the caption and replaces only the height,
    // whatever the font or style would ask for.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), 15};
    }
};

} // namespace

// The failure report is stored first because the steps below can already need it. platform and
// journalPath are moved into the Practice and must not be read here afterwards.
TGlancework::TGlancework(glancework::Platform platform, FailureReport reportFailure, std::string journalPath,
                         JournalOpening journalOpening)
    : reportFailure_(std::move(reportFailure))
{
    setObjectName(QStringLiteral("Glancework"));
    setWindowTitle(QStringLiteral("Glancework"));
    setWindowIcon(QIcon(QStringLiteral(":/assets/glancework-icon.png")));
    setFrameShape(QFrame::NoFrame);
    // The client widget follows the size of the window, but not below the minimum size set on it
    // below; from there on the scroll bars take over.
    setWidgetResizable(true);

    client_ = new QWidget;
    client_->setObjectName(QStringLiteral("client"));
    client_->setMinimumSize(kElementsExtent);
    // The scroll area takes ownership of client_ here, which is why it was created without a
    // parent.
    setWidget(client_);

    createElements();
    // Dereferences all six control groups, so createElements() must have filled these pointers
    // before.
    practice_ = std::make_unique<glancework::Practice>(
        glancework::PracticeElements{*box_, *progress_, *sessions_, *recall_, *libraries_, *glance_}, std::move(platform),
        std::move(journalPath));
    if (journalOpening == JournalOpening::Ahead) {
        // Told on the journal's thread; the practice hears it on the window's.
        practice_->openJournalAhead(
            [this] { QMetaObject::invokeMethod(this, &TGlancework::JournalOpened, Qt::QueuedConnection); });
    }
    // Connected only now, so that signals sent while the widgets were being filled, such as a text
    // change in the memo, reach no handler before practice_ exists.
    bindEvents();
    // This is 22 pixels more than kElementsExtent in both directions (704 + 22 and 592 + 22), so
    // the layout fits at first without scrolling. The size must be set before the centring below,
    // which uses rect().
    resize(726, 614);
    // Centres on the part of the screen that task bars leave free. With a free area of 1920 by
    // 1040 at the origin the centres are (959, 519) and (362, 306), so the window goes to (597,
    // 213). Without a screen it stays where the system puts it.
    if (const QScreen* desktop = screen())
        move(desktop->availableGeometry().center() - rect().center());

    // Last, because it starts the training on a window that must be complete. A failure in it is
    // reported and does not leave the constructor, so the window exists even then.
    FormCreate();
}

// Members are destroyed before the base class deletes the child widgets, so practice_ goes while
// the controls it was given still exist.
TGlancework::~TGlancework() = default;

// The report that shows a dialog. The constructor takes the report as a parameter, so a caller can
// pass another one and receive the messages without a dialog.
TGlancework::FailureReport TGlancework::defaultFailureReport()
{
    return [](QWidget* window, const std::string& message) { showErrorDialog(window, message); };
}

// The order of creation also follows what needs what. The control groups come after the widgets
// they are given, glance_ after the three groups whose buttons it takes, and box_ at the end,
// because it receives elements_, Timer1, the ready cue and the glance question.
void TGlancework::createElements()
{
    // Created in this order: a later element lies above an earlier sibling.
    InstructionsGroupBox = placed(new QGroupBox(QStringLiteral("Instructions"), client_), "InstructionsGroupBox",
                                  QRect(40, 80, 480, 448));
    // The negative top cancels most of the caption offset: 18 - 16 puts the memo 2 pixels below
    // the group box's upper edge, over the caption line.
    InstructionsMemo = placed(new QTextEdit(InstructionsGroupBox), "InstructionsMemo", inFrame(0, -16, 480, 360));
    InstructionsMemo->setReadOnly(true);
    InstructionsMemo->setAcceptRichText(false);
    // Tab moves on to the next widget of the chain below, HideInstructionsButton, instead of
    // belonging to the text.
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
    // The three layers share one rectangle, so what the user sees depends on which are visible and
    // on their order: a visible BlankImage covers NowDescribeImage, which covers MainImage.
    // Creating them in another order would let the picture show through its cover.
    MainImage = placed(new PictureLayer(PictureGroupBox), "MainImage", inFrame(40, 72, 480, 360));
    NowDescribeImage = placed(new PictureLayer(PictureGroupBox), "NowDescribeImage", inFrame(40, 72, 480, 360));
    BlankImage = placed(new PictureLayer(PictureGroupBox), "BlankImage", inFrame(40, 72, 480, 360));
    YouWontSeeItLabel = label(PictureGroupBox, "YouWontSeeItLabel", QStringLiteral("(You won't see it yet)"),
                              inFrame(560, 376, 110, 15));
    Timespan = placed(new QComboBox(PictureGroupBox), "Timespan", inFrame(544, 416, 141, 23));
    // The rows must stay in the order of Span::all(), without extra entries, because
    // TimespanChange() turns the row number straight back into a span.
    for (const glancework::Span& span : glancework::Span::all())
        Timespan->addItem(QString::fromLatin1(span.caption()));
    Timespan->setItemDelegate(new FixedHeightRows(Timespan));
    // Adding the first item to an empty combo box selects it. This takes the selection back, so
    // that the list starts without a choice, as ViewState::chosenSpan does.
    Timespan->setCurrentIndex(-1);
    SelectTimeLabel = label(PictureGroupBox, "SelectTimeLabel", QStringLiteral("Select the time span"),
                            inFrame(560, 400, 106, 15));
    NewPicButton = placed(new InstantButton(QStringLiteral("Get a new picture"), PictureGroupBox), "NewPicButton",
                          inFrame(544, 352, 141, 24));
    // The same caption constant is the starting value of ViewState::flashCaption, so the button
    // and the state agree from the start.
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
    // Only a logo larger than its label is scaled, and it keeps its shape: 144 by 144 becomes 66
    // by 66 in the 72 by 66 label. A smaller one is shown in its own size. If the image can't be
    // loaded the pixmap is empty and the label shows nothing.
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
    // Links neighbours from front to back, eight calls for nine widgets. Qt needs the pairs in
    // this order, since a later call can undo a link made out of order.
    for (std::size_t i = 1; i < std::size(tabChain); ++i)
        QWidget::setTabOrder(tabChain[i - 1], tabChain[i]);

    // The three picture layers stand together here in the order of ViewState::layers, where an
    // element's index is its distance from MainImage. NewLibraryButton and the widgets of the
    // control groups made below are not in this list.
    elements_ = {InstructionsGroupBox, InstructionsMemo, HideInstructionsButton, PictureGroupBox, MainImage,
                 NowDescribeImage, BlankImage, YouWontSeeItLabel, Timespan, SelectTimeLabel, NewPicButton,
                 FlashPicButton, JudgeResultsButton, MainTitleLabel, ShowInstructionsButton, Label1,
                 ExitButton, LogoText, LogoPic, FileListBox1, Label2};
    NewPicButton->setToolTip(QStringLiteral("Key N"));
    FlashPicButton->setToolTip(QStringLiteral("Key F or Space"));
    JudgeResultsButton->setToolTip(QStringLiteral("Key J"));
    Timespan->setToolTip(QStringLiteral("Keys - (shorter) and + (longer)"));

    // Beside the layout, covering none of it: the score row and the suggested span in the strip
    // between the picture box and the logo, the Progress button left of the libraries' title.
    progress_ = new ProgressControls({PictureGroupBox, inFrame(40, 438, 480, 26), inFrame(380, 468, 140, 16),
                                      inFrame(40, 468, 336, 32), client_, QRect(544, 18, 66, 26), MainImage},
                                     this);
    // Beside the layout too: "Session…" left of the title, a session's line between the journal's
    // notice and the publisher's, the ready cue over the cover.
    sessions_ = new SessionControls({client_, QRect(8, 18, 80, 26), PictureGroupBox, inFrame(126, 498, 394, 17), BlankImage},
                                    this);
    // "Describe…" above the picture box's right end, right of the title's second line.
    recall_ = new RecallControls(PictureGroupBox, inFrame(430, 40, 90, 26), this, MainImage);
    // The list and MainImage are passed in as existing widgets, so both must have been created
    // above.
    libraries_ = new LibraryControls(FileListBox1, this, MainImage);
    // "Glance test…" under "Session…", left of the title's second line; its question over the
    // picture box. The training's controls rest while a run lasts.
    glance_ = new GlanceTestControls({client_, QRect(8, 50, 88, 26), PictureGroupBox, inFrame(40, 72, 480, 360),
                                      {NewPicButton, FlashPicButton, JudgeResultsButton, Timespan,
                                       ShowInstructionsButton, FileListBox1, NewLibraryButton, progress_->ProgressButton,
                                       progress_->ScoreButtons, sessions_->SessionButton, recall_->DescribeButton}},
                                     this);
    // The ready cue and the glance test's question lie over the cover wherever the cover is.
    box_ = new PictureBoxControls({this, client_, elements_, Timer1, {sessions_->Cue, glance_->Question},
                                   glancework::builtInInstructions()});
}

// Call this once only: a second call would connect the signals again and run the handlers twice
// for one click.
void TGlancework::bindEvents()
{
    // A group box that is not checkable sends no signal for a click, so its mouse events are
    // watched in eventFilter() instead.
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
    // The end of the countdown comes in like a click and takes the same path through dispatch().
    connect(Timer1, &PreciseCountdown::expired, this, &TGlancework::Timer1Timer);
    connect(NewLibraryButton, &QPushButton::clicked, this, &TGlancework::NewLibraryButtonClick);
    connect(FileListBox1, &LibraryList::folderDropped, this, &TGlancework::FileListBox1Drop);

    connect(box_, &PictureBoxControls::keyPressed, this, &TGlancework::TrainingKeyPress);
    connect(box_, &PictureBoxControls::escapePressed, this, &TGlancework::FullScreenEscape);
    connect(box_, &PictureBoxControls::flashPresented, this, &TGlancework::FlashPresented);
    connect(progress_->ScoreButtons, &ScoreRow::scoreChosen, this, &TGlancework::ScoreButtonClick);
    connect(progress_->ProgressButton, &QPushButton::clicked, this, &TGlancework::ProgressButtonClick);
    connect(sessions_->SessionButton, &QPushButton::clicked, this, &TGlancework::SessionButtonClick);
    connect(sessions_->Timer, &QTimer::timeout, this, &TGlancework::SessionTimerTimer);
    connect(sessions_, &SessionControls::startRequested, this, &TGlancework::SessionStart);
    connect(sessions_, &SessionControls::practiseAgainRequested, this, &TGlancework::PractiseAgainClick);
    // The session's line goes wherever the picture box is, full screen too, and so does the sign
    // of a score taken.
    connect(sessions_, &SessionControls::statusShown, box_, &PictureBoxControls::showStatus);
    connect(progress_, &ProgressControls::scoreTaken, box_, &PictureBoxControls::showScoreTaken);
    connect(recall_, &RecallControls::describeClicked, this, &TGlancework::DescribeButtonClick);
    connect(recall_, &RecallControls::descriptionChanged, this, &TGlancework::DescriptionChange);
    connect(recall_, &RecallControls::sketchChanged, this, &TGlancework::SketchChange);
    connect(recall_, &RecallControls::settled, this, &TGlancework::RecallSettle);
    // The recall controls send training keys of their own, to the same handler as the picture box
    // does, so a key means the same in both places.
    connect(recall_, &RecallControls::keyPressed, this, &TGlancework::TrainingKeyPress);
    connect(recall_, &RecallControls::sketchWritten, this, &TGlancework::SketchWritten);
    connect(glance_->GlanceTestButton, &QPushButton::clicked, this, &TGlancework::GlanceTestButtonClick);
    connect(glance_, &GlanceTestControls::startRequested, this, &TGlancework::GlanceTestStart);
    connect(glance_, &GlanceTestControls::optionChosen, this, &TGlancework::GlanceOptionClick);
    connect(glance_, &GlanceTestControls::prepared, this, &TGlancework::GlancePrepared);
}

// Reacts to the release of whichever mouse button, then passes the event on, so the group box's
// own handling is not cut off here.
bool TGlancework::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == InstructionsGroupBox && event->type() == QEvent::MouseButtonRelease)
        InstructionsGroupBoxClick();
    return QScrollArea::eventFilter(watched, event);
}

// Runs for the window's close button as well as for ExitButton. A failure in FormClose() is
// reported first and does not keep the window open, because the base class still gets the event.
void TGlancework::closeEvent(QCloseEvent* event)
{
    dispatch([this] { practice_->FormClose(); });
    QScrollArea::closeEvent(event);
}

// Runs the handler at once and reports its exception, because Qt does not support exceptions that
// travel through its signal delivery. The types are tried from special to general: bad_alloc is a
// std::exception too and would otherwise be reported with its library text. What the handler
// changed before it failed is not undone here.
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
    QWidget* fullScreen = box_->fullScreenView();
    // Without a full-screen view the pointer is null and this window becomes the parent of the
    // message.
    reportFailure_(fullScreen ? fullScreen : this, message);
}

void TGlancework::FormCreate()
{
    dispatch([this] { practice_->FormCreate(); });
}

// Runs on the window's thread, since the constructor queues it, and not before the event loop gets
// control.
void TGlancework::JournalOpened()
{
    dispatch([this] { practice_->journalOpened(); });
}

void TGlancework::FileListBox1Change(const std::string& entry)
{
    // Capturing by reference works here and in the handlers below because dispatch() calls the
    // lambda before it returns. A handler kept for later would need its own copy.
    dispatch([this, &entry] { practice_->FileListBox1Change(entry); });
}

void TGlancework::NewPicButtonClick()
{
    dispatch([this] { practice_->NewPicButtonClick(); });
}

void TGlancework::TimespanChange()
{
    // The row number is the span's index: choosing the third row gives Span::atIndex(2), the third
    // span added in createElements(). The activated signal comes only from a choice by the user,
    // so the -1 set at the start does not arrive here.
    dispatch([this] { practice_->TimespanChange(glancework::Span::atIndex(Timespan->currentIndex())); });
}

void TGlancework::FlashPicButtonClick()
{
    dispatch([this] { practice_->FlashPicButtonClick(); });
}

void TGlancework::Timer1Timer()
{
    dispatch([this] { practice_->Timer1Timer(); });
}

void TGlancework::JudgeResultsButtonClick()
{
    dispatch([this] { practice_->JudgeResultsButtonClick(); });
}

void TGlancework::ShowInstructionsButtonClick()
{
    dispatch([this] { practice_->ShowInstructionsButtonClick(); });
}

void TGlancework::HideInstructionsButtonClick()
{
    dispatch([this] { practice_->HideInstructionsButtonClick(); });
}

void TGlancework::ExitButtonClick()
{
    // close() delivers the close event before it returns, so FormClose() has run by the next line.
    close();
    // Ends the process without running destructors or exit handlers and without flushing C
    // streams. Whatever must be kept has to be finished in FormClose().
    std::_Exit(0);
}

void TGlancework::NewLibraryButtonClick()
{
    dispatch([this] { practice_->NewLibraryButtonClick(); });
}

void TGlancework::FileListBox1Drop(const std::string& folder)
{
    dispatch([this, &folder] { practice_->FileListBox1Drop(folder); });
}

void TGlancework::ScoreButtonClick(int score)
{
    dispatch([this, score] { practice_->score(score); });
}

void TGlancework::ProgressButtonClick()
{
    dispatch([this] { practice_->ProgressButtonClick(); });
}

void TGlancework::DescribeButtonClick()
{
    dispatch([this] { practice_->DescribeButtonClick(); });
}

void TGlancework::TrainingKeyPress(glancework::TrainingKey key)
{
    dispatch([this, key] { practice_->keyPressed(key); });
}

void TGlancework::FullScreenEscape()
{
    // Sets the mode to off rather than toggling it, so a second Escape can't bring full screen
    // back.
    dispatch([this] { practice_->setFullScreen(false); });
}

void TGlancework::FlashPresented(const glancework::FlashTiming& timing)
{
    dispatch([this, &timing] { practice_->presented(timing); });
}

void TGlancework::DescriptionChange(const std::string& description)
{
    dispatch([this, &description] { practice_->describe(description); });
}

void TGlancework::SketchChange(const glancework::Sketch& sketch)
{
    dispatch([this, &sketch] { practice_->sketched(sketch); });
}

void TGlancework::RecallSettle()
{
    dispatch([this] { practice_->recallSettled(); });
}

void TGlancework::SketchWritten(std::int64_t record, const std::string& name, const std::string& reason)
{
    // The three arguments are passed on unchanged; they are captured by reference only for the
    // length of this call.
    dispatch([&] { practice_->sketchWritten(record, name, reason); });
}

// Not connected to a signal in bindEvents(): this is an entry for code that holds the window, and
// its failures are reported like those of a click.
void TGlancework::prepareNextPicture(const std::string& path)
{
    dispatch([this, &path] { practice_->prepareNextPicture(path); });
}

void TGlancework::SessionButtonClick()
{
    dispatch([this] { practice_->SessionButtonClick(); });
}

void TGlancework::SessionStart(const glancework::SessionPlan& plan)
{
    dispatch([this, &plan] { practice_->SessionStart(plan); });
}

// Starts a session by its plan's name, for callers other than the buttons. False can mean two
// things: the Practice returned false, or it threw, in which case the failure has also been
// reported.
bool TGlancework::SessionStartNamed(const std::string& planName)
{
    bool found = false;
    // An exception leaves found untouched, which is why it starts as false.
    dispatch([&] { found = practice_->SessionStartNamed(planName); });
    return found;
}

void TGlancework::SessionTimerTimer()
{
    // Sent by sessions_->Timer, a timer separate from Timer1, which times the flash.
    dispatch([this] { practice_->SessionTimerTimer(); });
}

void TGlancework::PractiseAgainClick(const glancework::SessionReview& review)
{
    dispatch([this, &review] { practice_->PractiseAgainClick(review); });
}

void TGlancework::GlanceTestButtonClick()
{
    dispatch([this] { practice_->GlanceTestButtonClick(); });
}

void TGlancework::GlanceTestStart(const std::vector<glancework::QuestionKind>& kinds)
{
    dispatch([this, &kinds] { practice_->GlanceTestStart(kinds); });
}

void TGlancework::GlanceOptionClick(int option)
{
    dispatch([this, option] { practice_->GlanceOptionClick(option); });
}

void TGlancework::GlancePrepared(const glancework::TrialPictures& pictures)
{
    dispatch([this, &pictures] { practice_->glancePrepared(pictures); });
}

// Works like SessionStartNamed(): a failure is reported and also comes back as false, so the
// result alone does not tell the two cases apart.
bool TGlancework::GlanceTestStartNamed(const std::string& kind)
{
    bool found = false;
    dispatch([&] { found = practice_->GlanceTestStartNamed(kind); });
    return found;
}
