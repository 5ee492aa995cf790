#include "window/progress/intervalbars.h"

#include <QChart>
#include <QPainter>
#include <QPen>

IntervalBars::IntervalBars(QChart* chart, QAbstractSeries* series, std::vector<Bar> bars)
    : QGraphicsObject(chart), chart_(chart), series_(series), bars_(std::move(bars))
{
    // Above the grid and axes, below the series: Qt Charts stacks its own items at 3, 4 and 5.
    setZValue(4.5);
    connect(chart, &QChart::plotAreaChanged, this, [this] {
        prepareGeometryChange();
        update();
    });
}

QRectF IntervalBars::boundingRect() const
{
    return chart_->plotArea();
}

void IntervalBars::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->setClipRect(chart_->plotArea());
    painter->setRenderHint(QPainter::Antialiasing);
    for (const Bar& bar : bars_) {
        const QPointF low = chart_->mapToPosition(bar.low, series_);
        const QPointF high = chart_->mapToPosition(bar.high, series_);
        painter->setPen(QPen(bar.colour, 2, Qt::SolidLine, Qt::FlatCap));
        painter->drawLine(low, high);
        // Caps, so that a bar reads as an interval where bars overlap.
        painter->drawLine(low - QPointF(3, 0), low + QPointF(3, 0));
        painter->drawLine(high - QPointF(3, 0), high + QPointF(3, 0));
    }
}
