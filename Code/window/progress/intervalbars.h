// Intervals drawn as bars over a chart's plot, each in its series' colour: Qt Charts draws no
// error bars, and a line series for each bar makes a chart of a few hundred runs slow to build.
#pragma once

#include <vector>

#include <QColor>
#include <QGraphicsObject>
#include <QPointF>

class QAbstractSeries;
class QChart;

class IntervalBars : public QGraphicsObject {
public:
    struct Bar {
        QPointF low; // in the values of the series' axes
        QPointF high;
        QColor colour;
    };

    // Over the chart's plot, mapped as `series` maps its values; every bar's points belong to
    // series on the same axes.
    IntervalBars(QChart* chart, QAbstractSeries* series, std::vector<Bar> bars);

    const std::vector<Bar>& bars() const { return bars_; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QChart* chart_;
    QAbstractSeries* series_;
    std::vector<Bar> bars_;
};
