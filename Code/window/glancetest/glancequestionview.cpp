/*
 * Draws a question with four numbered tiles and turns a left click on a tile into that option's
 * number. showQuestion keeps the prompt, the options and the field colour, and paintEvent draws
 * from them alone, so the view can be repainted at whatever size it is given. Painting and hit
 * testing both take the tiles from optionRect, which keeps what is clicked in step with what is
 * drawn. pressed_ links a press to its release, and is cleared whenever a question is shown or
 * withdrawn.
 */
#include "window/glancetest/glancequestionview.h"

#include <algorithm>
#include <cmath>

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// Light or dark words, whichever stands out on the field.
QColor wordsOn(QColor field)
{
    // Green counts most and blue least, roughly as the eye weighs them: pure blue gives about 29
    // and gets light words, a grey of 200 gets dark ones.
    const double luma = 0.299 * field.red() + 0.587 * field.green() + 0.114 * field.blue();
    return luma > 128 ? QColor(24, 24, 24) : QColor(240, 240, 240);
}

QFont sized(const QFont& base, double pixels, bool bold)
{
    QFont font(base);
    // The floor of 8 keeps words legible and the size above zero in a tiny box: a height of 100 at
    // 0.04 would otherwise give 4 pixels.
    font.setPixelSize(std::max(8, static_cast<int>(std::lround(pixels))));
    font.setBold(bold);
    return font;
}

} // namespace

GlanceQuestionView::GlanceQuestionView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("GlanceQuestion"));
    // The keys stay with the window's training keys; the pointer shows here, even full screen.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    // Hidden explicitly, so showing the parent does not bring the view up before there is a
    // question.
    hide();
}

// The tiles are squares, limited by the width or by 42 % of the height, whichever is smaller, and
// centred as a row. A box of 800 by 600 has margin 24 and gap 28, so the side is (800 - 48 - 84) /
// 4 = 167, option 1 starts at x = 24 and option 2 at 219. In 1600 by 600 the height decides: side
// 252.
QRect GlanceQuestionView::optionRect(QSize box, int option)
{
    const int width = box.width(), height = box.height();
    const int margin = static_cast<int>(std::lround(height * 0.04));
    const int gap = static_cast<int>(std::lround(width * 0.035));
    const int side = std::min((width - 2 * margin - 3 * gap) / 4, static_cast<int>(std::lround(height * 0.42)));
    const int left = (width - (4 * side + 3 * gap)) / 2;
    const int top = static_cast<int>(std::lround(height * 0.30));
    return QRect(left + (option - 1) * (side + gap), top, side, side);
}

void GlanceQuestionView::showQuestion(const QString& prompt, const std::array<Option, 4>& options, QColor field)
{
    prompt_ = prompt;
    options_ = options;
    field_ = field;
    // A press begun on the previous question must not be completed on this one.
    pressed_ = 0;
    raise();
    show();
    // update() would only queue the painting until the event loop runs again.
    repaint();
}

void GlanceQuestionView::withdraw()
{
    pressed_ = 0;
    hide();
}

// Options count from 1, which leaves 0 to mean the gaps and the field around the tiles.
int GlanceQuestionView::optionAt(QPoint point) const
{
    for (int option = 1; option <= 4; ++option) {
        if (optionRect(size(), option).contains(point))
            return option;
    }
    return 0;
}

void GlanceQuestionView::mousePressEvent(QMouseEvent* event)
{
    // Another button, or a press beside the tiles, clears a press remembered earlier. The event is
    // not passed to the base class, so it does not go on to the parent.
    pressed_ = event->button() == Qt::LeftButton ? optionAt(event->position().toPoint()) : 0;
}

void GlanceQuestionView::mouseReleaseEvent(QMouseEvent* event)
{
    const int option = event->button() == Qt::LeftButton ? optionAt(event->position().toPoint()) : 0;
    // A choice needs press and release on the same tile: pressed on 2 and released on 3, nothing
    // is sent. pressed_ is cleared before the signal goes out, so a slot that shows the next
    // question starts afresh.
    if (option != 0 && option == std::exchange(pressed_, 0))
        emit optionChosen(option);
}

void GlanceQuestionView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QColor words = wordsOn(field_);
    const int height = this->height();

    painter.setPen(words);
    painter.setFont(sized(font(), height * 0.065, true));
    // Heights are shares of the view: the prompt takes 8 to 24 %, the tiles start at 30 % and end
    // by 72 %, their numbers end by about 82 %, and the hint starts at 86 %.
    painter.drawText(QRect(0, static_cast<int>(height * 0.08), width(), static_cast<int>(height * 0.16)),
                     Qt::AlignCenter | Qt::TextWordWrap, prompt_);

    const QFont keyFont = sized(font(), height * 0.055, true);
    for (int option = 1; option <= 4; ++option) {
        const QRect tile = optionRect(size(), option);
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(tile), tile.width() * 0.06, tile.width() * 0.06);
        painter.fillPath(rounded, Qt::white);
        painter.setPen(QPen(QColor(150, 150, 150), 1));
        painter.drawPath(rounded);
        const int inset = std::max(4, static_cast<int>(std::lround(tile.width() * 0.08)));
        paintOption(painter, tile.adjusted(inset, inset, -inset, -inset), options_[static_cast<std::size_t>(option - 1)]);
        // Set again for each tile, since paintOption leaves its own pen and sometimes its own font
        // on the painter.
        painter.setPen(words);
        painter.setFont(keyFont);
        // QRect::bottom() is the last row inside the tile, so + 1 is the first row below it.
        painter.drawText(QRect(tile.left(), tile.bottom() + 1, tile.width(), static_cast<int>(height * 0.1)),
                         Qt::AlignCenter, QString::number(option));
    }
    painter.setPen(words);
    painter.setFont(sized(font(), height * 0.04, false));
    painter.drawText(QRect(0, static_cast<int>(height * 0.86), width(), static_cast<int>(height * 0.1)), Qt::AlignCenter,
                     QStringLiteral("Keys 1 to 4, or a click"));
}

void GlanceQuestionView::paintOption(QPainter& painter, QRect inside, const Option& option) const
{
    if (!option.picture.isNull()) {
        // The whole picture is fitted and centred, not cropped: 360 by 270 in a square of 141
        // becomes 141 by 105, starting 18 rows down.
        const QSize fitted = option.picture.size().scaled(inside.size(), Qt::KeepAspectRatio);
        const QRect target(inside.left() + (inside.width() - fitted.width()) / 2,
                           inside.top() + (inside.height() - fitted.height()) / 2, fitted.width(), fitted.height());
        painter.drawImage(target, option.picture);
    } else if (option.swatch) {
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(inside), inside.width() * 0.08, inside.width() * 0.08);
        painter.fillPath(rounded, *option.swatch);
        painter.setPen(QPen(QColor(120, 120, 120), 1));
        painter.drawPath(rounded);
    } else if (option.quarter >= 0) {
        // The picture's outline in its 4:3 shape, the quarter filled.
        const QSize shape = QSize(4, 3).scaled(inside.size(), Qt::KeepAspectRatio);
        const QRect picture(inside.left() + (inside.width() - shape.width()) / 2,
                            inside.top() + (inside.height() - shape.height()) / 2, shape.width(), shape.height());
        const int halfWidth = picture.width() / 2, halfHeight = picture.height() / 2;
        // The remainder gives the column and the division the row: quarter 2 is column 0, row 1,
        // the bottom left. The outline and cross are drawn afterwards so that they lie over the
        // fill.
        painter.fillRect(QRect(picture.left() + (option.quarter % 2) * halfWidth,
                               picture.top() + (option.quarter / 2) * halfHeight, halfWidth, halfHeight),
                         QColor(40, 70, 140));
        painter.setPen(QPen(QColor(60, 60, 60), std::max(1.0, picture.height() / 40.0)));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(picture);
        painter.drawLine(picture.center().x(), picture.top(), picture.center().x(), picture.bottom());
        painter.drawLine(picture.left(), picture.center().y(), picture.right(), picture.center().y());
    } else {
        painter.setPen(QColor(24, 24, 24));
        // Up to two characters are taken as a number and drawn large and bold; longer text is
        // drawn small so it can wrap. With 141 pixels of height that is 85 against 25.
        const bool number = option.text.size() <= 2;
        painter.setFont(sized(font(), inside.height() * (number ? 0.6 : 0.18), number));
        painter.drawText(inside, Qt::AlignCenter | Qt::TextWordWrap, option.text);
    }
}
