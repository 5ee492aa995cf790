/*
 * Shows one finished session on two stacked pages, the thumbnails and a single large picture.
 * showReview keeps a copy of the review and fills the summary and the list in the order of its
 * pictures, so that a row of the list is also an index into review_.pictures. showLarge picks the
 * page, and fitLarge decodes the chosen picture for the label's present size, both when it is
 * opened and when the event filter sees the label resized. largeRow_ ties these together: it is -1
 * while the thumbnails are up.
 */
#include "window/sessions/reviewwindow.h"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "base/glanceerror.h"
#include "window/shared/bytetext.h"
#include "jpeg/jpegdecoder.h"
#include "window/shared/scorerow.h"

namespace {

constexpr QSize kThumbnail(160, 120);
constexpr QSize kLarge(640, 480);

// The picture as the picture box shows it, stretched to the whole box; a grey box that says so
// when it can no longer be loaded.
QPixmap pictureFor(const std::string& path, QSize box, qreal scale)
{
    // box is in logical pixels, the decoded image in device pixels: 160 by 120 at a scale of 1.5
    // is 240 by 180. Setting the pixmap's ratio at the end brings it back to 160 by 120 on screen.
    const QSize device(qRound(box.width() * scale), qRound(box.height() * scale));
    QImage image;
    try {
        const glancework::Picture picture = glancework::loadJpegFile(path, {device.width(), device.height()});
        if (!picture.isEmpty()) {
            // This QImage only borrows the decoded pixels, four bytes each, so it must not outlive
            // picture.
            const QImage wrapped(reinterpret_cast<const uchar*>(picture.pixels.data()), picture.width, picture.height,
                                 picture.width * 4, QImage::Format_RGB32);
            // scaled() to the size it has already would share the decoded pixels, which go with
            // this function.
            image = wrapped.size() == device ? wrapped.copy()
                                             : wrapped.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
    } catch (const glancework::GlanceError&) {
    }
    // Still null after a failed load or an empty picture; either way the caller gets a pixmap of
    // the size it asked for.
    if (image.isNull()) {
        image = QImage(device, QImage::Format_RGB32);
        image.fill(QColor(0x60, 0x60, 0x60));
        QPainter painter(&image);
        painter.setPen(Qt::white);
        painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("cannot be shown"));
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(scale);
    return pixmap;
}

// A length for which there is no Span is shown as plain milliseconds.
QString spanText(int spanMs)
{
    const auto span = glancework::Span::ofMilliseconds(spanMs);
    return span ? QString::fromLatin1(span->caption()) : QStringLiteral("%1 ms").arg(spanMs);
}

// One decimal place: 16.683 becomes 166.83, rounds to 167 and is shown as 16.7.
QString shownText(const std::optional<double>& shownMs)
{
    return shownMs ? QStringLiteral("%1 ms on screen").arg(std::round(*shownMs * 10) / 10)
                   : QStringLiteral("not measured");
}

const QString kNotSaved = QStringLiteral("not saved");

} // namespace

ReviewWindow::ReviewWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ReviewWindow"));
    setWindowTitle(QStringLiteral("Glancework session review"));
    setWindowFlag(Qt::Window);

    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("ReviewSummary"));
    summary_->setWordWrap(true);

    thumbnails_ = new QListWidget(this);
    thumbnails_->setObjectName(QStringLiteral("ReviewPictures"));
    thumbnails_->setViewMode(QListView::IconMode);
    thumbnails_->setIconSize(kThumbnail);
    // Room under each for four lines: the span, the score, the time on screen and "not saved".
    thumbnails_->setGridSize(kThumbnail + QSize(24, 4 * fontMetrics().lineSpacing() + 12));
    thumbnails_->setResizeMode(QListView::Adjust);
    thumbnails_->setMovement(QListView::Static);
    thumbnails_->setWordWrap(true);
    thumbnails_->setSelectionMode(QAbstractItemView::SingleSelection);
    thumbnails_->setToolTip(QStringLiteral("Click a picture to see it large"));
    // Both signals are wired so that the keyboard opens a picture too. Where a style activates on
    // a single click, showLarge runs twice for one row, and the second time fitLarge finds the
    // size already right.
    connect(thumbnails_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { showLarge(thumbnails_->row(item)); });
    connect(thumbnails_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { showLarge(thumbnails_->row(item)); });

    auto* largePage = new QWidget(this);
    large_ = new QLabel(largePage);
    large_->setObjectName(QStringLiteral("ReviewLargePicture"));
    // As large as the window lets it be, decoded again as the window changes: it may have been
    // narrowed to stay beside the main window, or made larger. The picture it holds asks for no
    // room of its own.
    large_->setMinimumSize(kLarge / 2);
    large_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    large_->setAlignment(Qt::AlignCenter);
    large_->setCursor(Qt::PointingHandCursor);
    large_->setToolTip(QStringLiteral("Click to go back to all the pictures"));
    // A QLabel has no click signal, so the filter turns a mouse release into the way back; it also
    // reports resizes.
    large_->installEventFilter(this);
    largeCaption_ = new QLabel(largePage);
    auto* back = new QPushButton(QStringLiteral("All the pictures"), largePage);
    // Push buttons in a dialog are auto-default otherwise, and Enter on a thumbnail would press
    // one as well as open the picture.
    back->setAutoDefault(false);
    connect(back, &QPushButton::clicked, this, [this] { showLarge(-1); });
    auto* largeBar = new QHBoxLayout;
    largeBar->addWidget(largeCaption_, 1);
    largeBar->addWidget(back);
    auto* largeLayout = new QVBoxLayout(largePage);
    largeLayout->setContentsMargins(0, 0, 0, 0);
    largeLayout->addWidget(large_, 1);
    largeLayout->addLayout(largeBar);

    pages_ = new QStackedWidget(this);
    // showLarge picks the pages by these indexes: 0 the thumbnails, 1 the large picture.
    pages_->addWidget(thumbnails_);
    pages_->addWidget(largePage);

    again_ = new QPushButton(QStringLiteral("Practise these again"), this);
    again_->setToolTip(QStringLiteral("A session of the pictures you scored 1 or 2, at the same spans"));
    again_->setAutoDefault(false);
    connect(again_, &QPushButton::clicked, this, [this] { emit practiseAgain(review_); });
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(again_);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary_);
    layout->addWidget(pages_, 1);
    layout->addLayout(buttons);
    resize(kLarge.width() + 40, kLarge.height() + 130);
}

void ReviewWindow::showReview(const glancework::SessionReview& review)
{
    review_ = review;
    const int scored = static_cast<int>(review.pictures.size());
    const int good = static_cast<int>(std::count_if(review.pictures.begin(), review.pictures.end(),
                                                    [](const glancework::ScoredPicture& p) { return p.score >= 3; }));
    // Whatever is not 3 or 4 counts as missed, and this number decides whether the button can be
    // pressed: 12 scored with 7 good leave 5.
    const int missed = scored - good;
    const int notSaved = static_cast<int>(std::count_if(review.pictures.begin(), review.pictures.end(),
                                                        [](const glancework::ScoredPicture& p) { return !p.saved; }));
    // Nothing when all were saved, which also covers a review with no pictures; " (not saved)"
    // when none was; otherwise the number, as in " (2 not saved)".
    const QString unsaved = notSaved == 0    ? QString()
                            : notSaved == scored ? QStringLiteral(" (%1)").arg(kNotSaved)
                                               : QStringLiteral(" (%1 %2)").arg(notSaved).arg(kNotSaved);
    QString text = QStringLiteral("%1: %2 %3 scored%4, %5 of them 3 or 4.")
                       .arg(fromBytes(review.plan.name))
                       .arg(scored)
                       .arg(scored == 1 ? QStringLiteral("picture") : QStringLiteral("pictures"))
                       .arg(unsaved)
                       .arg(good);
    if (scored < review.planned)
        text += QStringLiteral(" The session ended after %1 of its %2 pictures.").arg(scored).arg(review.planned);
    summary_->setText(text);

    thumbnails_->clear();
    const qreal scale = devicePixelRatioF();
    for (const glancework::ScoredPicture& picture : review.pictures) {
        QString caption = spanText(picture.spanMs) + QLatin1Char('\n') + ScoreRow::caption(picture.score) +
            QLatin1Char('\n') + shownText(picture.shownMs);
        if (!picture.saved)
            caption += QLatin1Char('\n') + kNotSaved;
        auto* item = new QListWidgetItem(QIcon(pictureFor(picture.path, kThumbnail, scale)), caption, thumbnails_);
        item->setToolTip(fromBytes(picture.path));
        item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
    again_->setEnabled(missed > 0);
    again_->setText(missed == 0 ? QStringLiteral("Practise these again")
                                : QStringLiteral("Practise these again (%1 scored 1 or 2)").arg(missed));
    // Back to the thumbnails: a large picture left open would belong to the review before.
    showLarge(-1);
}

void ReviewWindow::showLarge(int row)
{
    if (row < 0 || row >= static_cast<int>(review_.pictures.size())) {
        // With -1 here fitLarge ignores further resizes. The label is cleared because fitLarge
        // compares sizes only: an empty one makes the next picture load even into the same room.
        largeRow_ = -1;
        large_->clear();
        pages_->setCurrentIndex(0);
        return;
    }
    // Set before the page changes, since a resize on the way there runs fitLarge, which reads it.
    largeRow_ = row;
    const glancework::ScoredPicture& picture = review_.pictures[static_cast<std::size_t>(row)];
    QString caption = QStringLiteral("Picture %1 of %2 · %3 · %4 · %5")
                          .arg(row + 1)
                          .arg(review_.pictures.size())
                          .arg(spanText(picture.spanMs), ScoreRow::caption(picture.score), shownText(picture.shownMs));
    if (!picture.saved)
        caption += QStringLiteral(" · ") + kNotSaved;
    largeCaption_->setText(caption);
    // Laid out first: a page not shown keeps the size it last had.
    pages_->setCurrentIndex(1);
    pages_->currentWidget()->layout()->activate();
    fitLarge();
}

void ReviewWindow::fitLarge()
{
    if (largeRow_ < 0)
        return;
    const glancework::ScoredPicture& picture = review_.pictures[static_cast<std::size_t>(largeRow_)];
    // The largest 4:3 size that fits the label, up or down from 640 by 480: a label of 900 by 600
    // gives 800 by 600.
    const QSize box = kLarge.scaled(large_->size(), Qt::KeepAspectRatio);
    // Decoding is the costly part, so it is skipped when the pixmap already has this size.
    if (large_->pixmap().deviceIndependentSize().toSize() != box)
        large_->setPixmap(pictureFor(picture.path, box, devicePixelRatioF()));
}

bool ReviewWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Neither event is swallowed: the label still handles both.
    if (watched == large_ && event->type() == QEvent::MouseButtonRelease)
        showLarge(-1);
    if (watched == large_ && event->type() == QEvent::Resize)
        fitLarge();
    return QDialog::eventFilter(watched, event);
}
