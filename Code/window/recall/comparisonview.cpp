/*
 * Draws a picture and a sketch three ways: each on its own, side by side, and the sketch laid over
 * the faded picture. The three ComparisonPanel widgets keep no images or settings; whenever they
 * paint they read them back from the ComparisonView that made them. The setters therefore only
 * store the image with its "missing" text and ask the affected panels to repaint, and the slider
 * and both check boxes share one lambda that refreshes the percentage and all three panels.
 */
#include "window/recall/comparisonview.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// Fixed for each panel when it is made. It picks the content and the size hint; the white ground,
// the grid and the frame are common to all three.
enum class Shows { Picture, Sketch, Overlay };

// One view of the comparison: the largest 4:3 area of its box, centred.
class ComparisonPanel : public QWidget {
public:
    ComparisonPanel(const ComparisonView* view, Shows shows, QWidget* parent)
        : QWidget(parent), view_(view), shows_(shows)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

    // Both hints are themselves 4:3 (236 * 3 / 4 = 177), so a panel at its hinted size has no
    // unused strip around the image area.
    QSize sizeHint() const override { return shows_ == Shows::Overlay ? QSize(480, 360) : QSize(236, 177); }
    QSize minimumSizeHint() const override { return {160, 120}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The width leads unless the height it asks for does not fit. A 480 x 300 panel would need
        // 360 in height, so the height leads instead: h = 300, w = 400, and the area starts at x =
        // 40.
        int w = width(), h = w * 3 / 4;
        if (h > height()) {
            h = height();
            w = h * 4 / 3;
        }
        const QRect area((width() - w) / 2, (height() - h) / 2, w, h);
        painter.fillRect(area, Qt::white);

        const bool mirrored = view_->mirrorSwitch()->isChecked();
        // Returns false without a sketch, so that the Sketch case can put a text in its place. The
        // overlay ignores the result, since the picture alone is still worth showing.
        const auto drawSketch = [&] {
            if (view_->sketch().isNull())
                return false;
            // The flip has to end with the sketch: the grid and the frame are drawn later with the
            // same painter.
            painter.save();
            if (mirrored) {
                // QRect::right() is left + width - 1, so the + 1 makes the sum twice the centre
                // line. With left 40 and width 400 it is 40 + 439 + 1 = 480: x goes to 480 - x,
                // the edges 40 and 440 change places and the sketch stays inside the area. Without
                // it the sketch would sit one pixel too far left.
                painter.translate(area.left() + area.right() + 1, 0);
                painter.scale(-1, 1);
            }
            painter.drawImage(area, view_->sketch());
            painter.restore();
            return true;
        };
        // Stays empty in the overlay, which is plain white when both images are null.
        QString missing;
        switch (shows_) {
        case Shows::Picture:
            if (view_->picture().isNull())
                missing = view_->pictureMissing();
            else
                painter.drawImage(area, view_->picture()); // stretched, as the picture box shows it
            break;
        case Shows::Sketch:
            if (!drawSketch())
                missing = view_->sketchMissing();
            break;
        case Shows::Overlay:
            // The picture faded by the slider, the sketch multiplied over it: its white paper lets
            // the picture through, its lines stay dark, a photo of paper as much as a drawing.
            painter.setOpacity(view_->opacitySlider()->value() / 100.0);
            if (!view_->picture().isNull())
                painter.drawImage(area, view_->picture());
            // Full strength again before the sketch, or the slider would fade its lines along with
            // the picture.
            painter.setOpacity(1);
            painter.setCompositionMode(QPainter::CompositionMode_Multiply);
            drawSketch();
            // Multiplying by white changes nothing, so the light grid lines below would not show
            // if this mode were left on.
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            break;
        }
        if (!missing.isEmpty()) {
            painter.setPen(palette().color(QPalette::PlaceholderText));
            painter.drawText(area.adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, missing);
        }
        if (view_->gridSwitch()->isChecked()) {
            painter.setRenderHint(QPainter::Antialiasing, false);
            // Dark and light together: the lines show on any picture.
            const std::pair<QColor, int> lines[] = {{QColor(0, 0, 0, 140), 0}, {QColor(255, 255, 255, 160), 1}};
            for (const auto& [colour, offset] : lines) {
                painter.setPen(QPen(colour, 1));
                for (int third = 1; third < 3; ++third) {
                    // Multiplied before dividing, so rounding is not doubled: a width of 401 gives
                    // 133 and 267, where 401 / 3 * 2 would give 266. The offset puts the light
                    // line one pixel right of and below the dark one.
                    const int x = area.left() + area.width() * third / 3 + offset;
                    const int y = area.top() + area.height() * third / 3 + offset;
                    painter.drawLine(x, area.top(), x, area.bottom());
                    painter.drawLine(area.left(), y, area.right(), y);
                }
            }
        }
        painter.setPen(palette().color(QPalette::Mid));
        painter.setBrush(Qt::NoBrush);
        // An outline drawn with a one pixel pen reaches one pixel beyond the rectangle's width and
        // height; the reduction keeps the right and bottom edges inside the area.
        painter.drawRect(area.adjusted(0, 0, -1, -1));
    }

private:
    // Not owned. The view is also passed as the panel's parent, which deletes the panel.
    const ComparisonView* view_;
    Shows shows_;
};

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

} // namespace

ComparisonView::ComparisonView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ComparisonView"));
    // The panels follow the pointers to the slider and the two check boxes on each paint, so all
    // three must exist before anything is painted.
    opacity_ = new QSlider(Qt::Horizontal, this);
    opacity_->setObjectName(QStringLiteral("OpacitySlider"));
    opacity_->setRange(0, 100);
    opacity_->setValue(50);
    opacity_->setSingleStep(5);
    opacity_->setPageStep(25);
    opacity_->setToolTip(QStringLiteral("How strongly the picture shows under your sketch"));
    opacityValue_ = new QLabel(this);
    // Room for the longest text, so the slider beside it keeps its length as the value goes from
    // one digit to three.
    opacityValue_->setMinimumWidth(opacityValue_->fontMetrics().horizontalAdvance(QStringLiteral("100 %")));
    grid_ = new QCheckBox(QStringLiteral("3 × 3 grid"), this);
    grid_->setObjectName(QStringLiteral("GridSwitch"));
    grid_->setToolTip(
        QStringLiteral("Thirds across and down over the picture and the sketch, to compare where things are"));
    mirror_ = new QCheckBox(QStringLiteral("Mirror the sketch"), this);
    mirror_->setObjectName(QStringLiteral("MirrorSwitch"));
    mirror_->setToolTip(QStringLiteral("Left and right swapped: a mirror-image error shows at once"));

    pictureView_ = new ComparisonPanel(this, Shows::Picture, this);
    pictureView_->setObjectName(QStringLiteral("PictureView"));
    sketchView_ = new ComparisonPanel(this, Shows::Sketch, this);
    sketchView_->setObjectName(QStringLiteral("SketchView"));
    overlayView_ = new ComparisonPanel(this, Shows::Overlay, this);
    overlayView_->setObjectName(QStringLiteral("OverlayView"));

    auto* sideBySide = new QGridLayout;
    sideBySide->addWidget(caption(QStringLiteral("The picture"), this), 0, 0);
    sideBySide->addWidget(caption(QStringLiteral("Your sketch"), this), 0, 1);
    sideBySide->addWidget(pictureView_, 1, 0);
    sideBySide->addWidget(sketchView_, 1, 1);
    sideBySide->setRowStretch(1, 1);

    auto* controls = new QHBoxLayout;
    auto* opacityLabel = new QLabel(QStringLiteral("Picture under the sketch:"), this);
    opacityLabel->setBuddy(opacity_);
    controls->addWidget(opacityLabel);
    controls->addWidget(opacity_, 1);
    controls->addWidget(opacityValue_);
    controls->addSpacing(8);
    controls->addWidget(grid_);
    controls->addWidget(mirror_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Spare height is shared one part to the side-by-side row and two parts to the overlay.
    layout->addLayout(sideBySide, 1);
    layout->addWidget(overlayView_, 2);
    layout->addLayout(controls);

    // update() only schedules a paint, so a fast drag of the slider does not paint once for each
    // value.
    const auto repaintViews = [this] {
        opacityValue_->setText(QStringLiteral("%1 %").arg(opacity_->value()));
        for (QWidget* view : {pictureView_, sketchView_, overlayView_})
            view->update();
    };
    connect(opacity_, &QSlider::valueChanged, this, repaintViews);
    connect(grid_, &QCheckBox::toggled, this, repaintViews);
    connect(mirror_, &QCheckBox::toggled, this, repaintViews);
    // The slider got its value before it was connected, so without this call the percentage would
    // stay blank until the first change.
    repaintViews();
}

// The text is stored even when there is a picture; a panel reads it only if the image is null. The
// sketch's own panel does not depend on the picture and is left alone.
void ComparisonView::setPicture(const QImage& picture, const QString& missing)
{
    picture_ = picture;
    pictureMissing_ = missing;
    pictureView_->update();
    overlayView_->update();
}

void ComparisonView::setSketch(const QImage& sketch, const QString& missing)
{
    sketch_ = sketch;
    sketchMissing_ = missing;
    sketchView_->update();
    overlayView_->update();
}
