/*
 * Gathers what a new library needs (a photo folder, a name, a description, fit and size) and runs
 * one making at a time while the dialog stays open. A folder that is picked or dropped enters
 * through setPhotos, photosFolder settles which path counts, and startMaking checks the input and
 * hands it to a LibraryMakingJob. The job's signals drive the progress bar and end in
 * finishMaking. The pointer job_ is the shared state: while it is set the inputs are locked and
 * Cancel stops the making instead of closing. Every message goes through setMessage, which also
 * refits the window's least height.
 */
#include "window/libraries/newlibrarydialog.h"

#include <cstring>

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "base/userdatafolder.h"
#include "window/libraries/librarymakingjob.h"
#include "window/shared/windowplacement.h"

namespace {

// A path as the file system's names decode, so that encodeName gives its bytes back.
QString fileNameText(const std::string& text)
{
    return QFile::decodeName(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
}

} // namespace

NewLibraryDialog::NewLibraryDialog(std::string librariesFolder, QWidget* parent)
    : QDialog(parent), librariesFolder_(std::move(librariesFolder))
{
    setObjectName(QStringLiteral("NewLibraryDialog"));
    setWindowTitle(QStringLiteral("New library"));

    photos_ = new QLineEdit(this);
    photos_->setObjectName(QStringLiteral("PhotosEdit"));
    photos_->setPlaceholderText(QStringLiteral("A folder of your photos"));
    choose_ = new QPushButton(QStringLiteral("Choose…"), this);
    auto* photosRow = new QHBoxLayout;
    photosRow->addWidget(photos_, 1);
    photosRow->addWidget(choose_);
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("NameEdit"));
    name_->setPlaceholderText(QStringLiteral("For example 07-Holiday"));
    description_ = new QPlainTextEdit(this);
    description_->setObjectName(QStringLiteral("DescriptionEdit"));
    description_->setPlaceholderText(QStringLiteral("What to look for; shown when the library is chosen"));
    // Tab moves on to the next field; otherwise it would type a tab here and hold keyboard users
    // in the box.
    description_->setTabChangesFocus(true);
    description_->setFixedHeight(72);
    crop_ = new QRadioButton(QStringLiteral("Fill the frame, cutting off what sticks out"), this);
    crop_->setObjectName(QStringLiteral("CropButton"));
    crop_->setChecked(true);
    letterbox_ = new QRadioButton(QStringLiteral("Show the whole photo, with dark bars to fill the frame"), this);
    letterbox_->setObjectName(QStringLiteral("LetterboxButton"));
    auto* fitColumn = new QVBoxLayout;
    fitColumn->addWidget(crop_);
    fitColumn->addWidget(letterbox_);
    // Each pair of choices is one choice: the sizes must not uncheck the fit.
    auto* fits = new QButtonGroup(this);
    fits->addButton(crop_);
    fits->addButton(letterbox_);
    standardSize_ = new QRadioButton(QStringLiteral("Standard, 640 × 480"), this);
    standardSize_->setObjectName(QStringLiteral("StandardSizeButton"));
    standardSize_->setChecked(true);
    largeSize_ = new QRadioButton(QStringLiteral("Large, 1920 × 1440: detail for full screen on a large screen"), this);
    largeSize_->setObjectName(QStringLiteral("LargeSizeButton"));
    auto* sizes = new QButtonGroup(this);
    sizes->addButton(standardSize_);
    sizes->addButton(largeSize_);
    auto* sizeColumn = new QVBoxLayout;
    sizeColumn->addWidget(standardSize_);
    sizeColumn->addWidget(largeSize_);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Photos:"), photosRow);
    form->addRow(QStringLiteral("Name:"), name_);
    form->addRow(QStringLiteral("Description:"), description_);
    form->addRow(QStringLiteral("Pictures:"), fitColumn);
    form->addRow(QStringLiteral("Size:"), sizeColumn);

    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("MessageLabel"));
    message_->setWordWrap(true);
    // Room for the usual messages and the progress from the start, so the dialog keeps its size,
    // and the place it opened in clear of the picture box, while it makes a library.
    message_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    message_->setMinimumHeight(4 * message_->fontMetrics().lineSpacing());
    progress_ = new QProgressBar(this);
    progress_->setFormat(QStringLiteral("%v of %m photos"));
    // The hidden bar keeps its space in the layout, so showing it when a making starts moves
    // nothing.
    QSizePolicy keepPlace = progress_->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    progress_->setSizePolicy(keepPlace);
    progress_->hide();

    // The roles only place the buttons: the box's own accepted and rejected signals are not
    // connected, so "Make library" does not close the dialog.
    auto* buttons = new QDialogButtonBox(this);
    make_ = buttons->addButton(QStringLiteral("Make library"), QDialogButtonBox::AcceptRole);
    cancel_ = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    make_->setObjectName(QStringLiteral("MakeButton"));
    cancel_->setObjectName(QStringLiteral("CancelButton"));
    make_->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(message_);
    layout->addWidget(progress_);
    layout->addStretch(1);
    layout->addWidget(buttons);
    resize(460, sizeHint().height());

    // Each call places its second widget after its first, so the calls form one chain and a new
    // field must be linked in at its place. "Choose…" comes last, although it stands beside the
    // photos field.
    setTabOrder(photos_, name_);
    setTabOrder(name_, description_);
    setTabOrder(description_, crop_);
    setTabOrder(crop_, letterbox_);
    setTabOrder(letterbox_, standardSize_);
    setTabOrder(standardSize_, largeSize_);
    setTabOrder(largeSize_, make_);
    setTabOrder(make_, cancel_);
    setTabOrder(cancel_, choose_);

    connect(choose_, &QPushButton::clicked, this, &NewLibraryDialog::choosePhotos);
    // textEdited comes only from the user's typing, not from setText. With textChanged, setPhotos
    // would wipe the bytes it has just stored.
    connect(photos_, &QLineEdit::textEdited, this, [this] { droppedPhotos_.clear(); });
    // These are connected last because forgetOutcome reads message_ and progress_, which have no
    // value until they are created above. textChanged also covers text set by setPhotos.
    connect(photos_, &QLineEdit::textChanged, this, &NewLibraryDialog::forgetOutcome);
    connect(name_, &QLineEdit::textChanged, this, &NewLibraryDialog::forgetOutcome);
    connect(description_, &QPlainTextEdit::textChanged, this, &NewLibraryDialog::forgetOutcome);
    // One button of each pair is enough: in an exclusive group, checking the other one toggles
    // this one too.
    connect(crop_, &QRadioButton::toggled, this, &NewLibraryDialog::forgetOutcome);
    connect(standardSize_, &QRadioButton::toggled, this, &NewLibraryDialog::forgetOutcome);
    connect(make_, &QPushButton::clicked, this, &NewLibraryDialog::startMaking);
    connect(cancel_, &QPushButton::clicked, this, &NewLibraryDialog::reject);
}

bool NewLibraryDialog::making() const
{
    return job_ != nullptr;
}

void NewLibraryDialog::setPhotos(const std::string& folder)
{
    // The bytes are kept beside the text because a name that is not valid in the file system's
    // encoding cannot be recovered from what is displayed.
    droppedPhotos_ = folder;
    photos_->setText(fileNameText(folder));
    // The last part of the path becomes the name: "/home/me/07-Holiday" suggests "07-Holiday".
    // Without a "/", npos + 1 wraps to 0 and the whole text is taken. A name already given is left
    // alone.
    if (name_->text().isEmpty())
        name_->setText(fileNameText(folder.substr(folder.rfind('/') + 1)));
}

void NewLibraryDialog::placeBeside(const QWidget* mainWindow, const QWidget* keepClear)
{
    ::placeBeside(this, mainWindow, keepClear);
}

void NewLibraryDialog::choosePhotos()
{
    const QString start = photos_->text().isEmpty() ? fileNameText(glancework::userDirectory("PICTURES")) : photos_->text();
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("A folder of your photos"), start);
    // Empty when the user dismissed the chooser; the folder given before stays.
    if (folder.isEmpty())
        return;
    setPhotos(QFile::encodeName(folder).toStdString());
}

std::string NewLibraryDialog::photosFolder() const
{
    // Dropped or picked bytes are used exactly, so a folder name ending in a space still works;
    // only typed text is trimmed.
    if (!droppedPhotos_.empty())
        return droppedPhotos_;
    return QFile::encodeName(photos_->text().trimmed()).toStdString();
}

void NewLibraryDialog::startMaking()
{
    if (job_)
        return;
    // Each check below returns before anything is locked or a job exists, so after a refusal the
    // user can correct the input and try again.
    const std::string photos = photosFolder();
    const std::string name = QFile::encodeName(name_->text().trimmed()).toStdString();
    if (photos.empty() || name.empty()) {
        setMessage(QStringLiteral("Give the folder of photos and a name for the library."));
        return;
    }
    // The name is appended to the libraries folder as a single path part; "a/b" would point into a
    // folder "a" instead.
    if (name.find('/') != std::string::npos) {
        setMessage(QStringLiteral("A library's name cannot hold a \"/\"."));
        return;
    }
    if (librariesFolder_.empty()) {
        setMessage(QStringLiteral("You have no home folder to keep libraries in."));
        return;
    }
    // The result is 0 on success and otherwise an errno value, which strerror puts into words.
    if (const int error = glancework::makeFolders(librariesFolder_); error != 0) {
        setMessage(QStringLiteral("Cannot make the folder \"%1\": %2.")
                       .arg(fileNameText(librariesFolder_), QString::fromLocal8Bit(std::strerror(error))));
        return;
    }
    const auto fit = letterbox_->isChecked() ? glancework::librarymaking::Fit::Letterbox : glancework::librarymaking::Fit::Crop;
    const auto size = largeSize_->isChecked() ? glancework::librarymaking::PictureSize::Large
                                              : glancework::librarymaking::PictureSize::Standard;
    // The dialog is the job's parent, so destroying the dialog during a making destroys the job
    // too, which cancels and waits for its thread.
    job_ = new LibraryMakingJob({photos, librariesFolder_ + "/" + name, fit, false, size},
                                description_->toPlainText().toUtf8().toStdString(),
                                this);
    connect(job_, &LibraryMakingJob::progressed, this, [this](int done, int total) {
        progress_->setMaximum(total);
        progress_->setValue(done);
    });
    connect(job_, &LibraryMakingJob::finished, this, &NewLibraryDialog::finishMaking);
    setEditable(false);
    setMessage(QStringLiteral("Making the library…"));
    // Busy until the making has counted the photos.
    progress_->setRange(0, 0);
    progress_->show();
    // After an earlier success the button reads "Close", but from here on it stops the making.
    cancel_->setText(QStringLiteral("Cancel"));
    // Started last, once job_ is set, the signals are connected and the inputs are locked.
    job_->start();
}

void NewLibraryDialog::finishMaking(const QString& message, bool made)
{
    // Ended from within the job's own signal: it goes once the signal has returned.
    job_->deleteLater();
    // From here making() is false and Cancel closes the dialog again; forgetOutcome also works
    // again once the user edits something.
    job_ = nullptr;
    setMessage(message);
    // Refused before a photo was counted: there is no progress to show.
    if (progress_->maximum() == 0)
        progress_->hide();
    setEditable(true);
    // reject() disables the button while a cancelled making winds down.
    cancel_->setEnabled(true);
    if (made) {
        cancel_->setText(QStringLiteral("Close"));
        // Emitted last, with the dialog idle and the outcome shown, so a listener can use
        // addToMessage to append to that outcome.
        emit libraryMade();
    }
}

void NewLibraryDialog::addToMessage(const QString& sentence)
{
    setMessage(message_->text() + QLatin1Char(' ') + sentence);
}

void NewLibraryDialog::forgetOutcome()
{
    // Returning when nothing is shown matters as well: clearing the message shrinks the window to
    // its least height, which would otherwise undo the user's own resizing at every keystroke.
    if (job_ || (message_->text().isEmpty() && progress_->isHidden()))
        return;
    progress_->hide();
    setMessage({});
    cancel_->setText(QStringLiteral("Cancel"));
}

void NewLibraryDialog::setMessage(const QString& message)
{
    message_->setText(message);
    // The least height has to be worked out for the new text first, because the resize below
    // shrinks to it.
    fitMessage();
    // The lines an earlier message took are given back.
    if (message.isEmpty() && isVisible())
        resize(width(), minimumHeight());
}

void NewLibraryDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // A new width wraps the message differently: a narrower window may need more lines and so more
    // height.
    fitMessage();
}

bool NewLibraryDialog::event(QEvent* event)
{
    const bool handled = QDialog::event(event);
    // Whatever else changes the layout (a font, a style) changes the height needed too.
    if (event->type() == QEvent::LayoutRequest)
        fitMessage();
    return handled;
}

void NewLibraryDialog::fitMessage()
{
    // A window is kept no smaller than its layout's minimum, which leaves out the lines a
    // word-wrapped message takes at the window's width: the message would be drawn over the
    // description. So the height it needs at this width is the least the window may have.
    int needed = heightForWidth(width());
    if (needed <= 0)
        needed = minimumSizeHint().height();
    // Raising the minimum can itself resize the window and lead back here; at an unchanged width
    // the height needed is the same, so the second pass changes nothing and it ends.
    if (needed != minimumHeight())
        setMinimumHeight(needed);
}

void NewLibraryDialog::setEditable(bool editable)
{
    // Cancel is left out, since it must stay usable during a making. The casts give the braced
    // list one element type, without which the loop does not compile.
    for (QWidget* input : {static_cast<QWidget*>(photos_), static_cast<QWidget*>(choose_),
                           static_cast<QWidget*>(name_), static_cast<QWidget*>(description_),
                           static_cast<QWidget*>(crop_), static_cast<QWidget*>(letterbox_),
                           static_cast<QWidget*>(standardSize_), static_cast<QWidget*>(largeSize_),
                           static_cast<QWidget*>(make_)})
        input->setEnabled(editable);
}

// Esc and the window's close button arrive here as well as Cancel, so during a making they also
// cancel it and leave the dialog open.
void NewLibraryDialog::reject()
{
    // Cancel while making stops the making; the dialog stays to say that nothing was made.
    if (job_) {
        // job_ stays set: the making ends only when the job's finished signal reaches
        // finishMaking, which unlocks the dialog.
        job_->cancel();
        cancel_->setEnabled(false);
        setMessage(QStringLiteral("Cancelling…"));
        return;
    }
    cancel_->setEnabled(true);
    QDialog::reject();
}
