#include "window/progress/progresscharts.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QCategoryAxis>
#include <QChart>
#include <QDate>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QPen>
#include <QScatterSeries>

#include "glancetest/glanceprogress.h"
#include "window/progress/intervalbars.h"

namespace {

QDate dateOf(int day)
{
    return QDate(1970, 1, 1).addDays(day);
}

// At most this many dates fit under the chart.
constexpr std::size_t kMostDateLabels = 10;

struct DateLabels {
    std::vector<int> days; // the days labelled, each on its own grid line
    QString format;
};

// The dates axis labels whole days: every day or every few, the first day of every week or
// every other, of every month or every few, of every year or every few; the finest of these
// that fits the range from first to last.
DateLabels dateLabels(int first, int last)
{
    const auto labelled = [&](const char* format, const auto& isLabelled) {
        DateLabels labels{{}, QString::fromLatin1(format)};
        for (int day = first; day <= last && labels.days.size() <= kMostDateLabels; ++day) {
            if (isLabelled(day, dateOf(day)))
                labels.days.push_back(day);
        }
        return labels;
    };
    for (int step : {1, 2, 3}) {
        // Counted back from the last day, so that it is always labelled.
        DateLabels labels = labelled("d MMM", [&](int day, QDate) { return (last - day) % step == 0; });
        if (labels.days.size() <= kMostDateLabels)
            return labels;
    }
    const int weekStart = QLocale().firstDayOfWeek();
    for (int step : {1, 2}) {
        DateLabels labels = labelled("d MMM", [&](int day, QDate date) {
            return date.dayOfWeek() == weekStart && (day / 7) % step == 0;
        });
        if (labels.days.size() <= kMostDateLabels)
            return labels;
    }
    for (int step : {1, 2, 3, 6}) {
        DateLabels labels = labelled("MMM yyyy", [&](int, QDate date) {
            return date.day() == 1 && (date.month() - 1) % step == 0;
        });
        if (labels.days.size() <= kMostDateLabels)
            return labels;
    }
    for (int step = 1;; step *= 10) {
        for (int multiple : {1, 2, 5}) {
            DateLabels labels = labelled("yyyy", [&](int, QDate date) {
                return date.dayOfYear() == 1 && date.year() % (step * multiple) == 0;
            });
            if (labels.days.size() <= kMostDateLabels)
                return labels;
        }
    }
}

} // namespace

// Days from first to last, each labelled on its own value as dateLabels() chooses.
QCategoryAxis* datesAxis(int first, int last)
{
    auto* dates = new QCategoryAxis;
    dates->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    dates->setStartValue(first - 0.5);
    const DateLabels labels = dateLabels(first, last);
    for (int day : labels.days)
        dates->append(QLocale().toString(dateOf(day), labels.format), day);
    dates->setRange(first - 0.5, last + 0.5);
    return dates;
}

namespace {

// A log axis of milliseconds: the series' values are log10 of their ms, and the labels sit at 1,
// 2 and 5 of each decade. Qt's own log axis labels only the powers of its base, and a chart of
// thresholds seldom spans two of them.
QCategoryAxis* millisecondsAxis(double lowLog10, double highLog10)
{
    auto* axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setStartValue(lowLog10);
    for (int decade = static_cast<int>(std::floor(lowLog10)); decade <= static_cast<int>(std::ceil(highLog10)); ++decade) {
        for (int mantissa : {1, 2, 5}) {
            const double ms = mantissa * std::pow(10.0, decade);
            if (std::log10(ms) < lowLog10 || std::log10(ms) > highLog10)
                continue;
            axis->append(ms >= 1000 ? QStringLiteral("%1 s").arg(ms / 1000) : QStringLiteral("%1 ms").arg(ms), std::log10(ms));
        }
    }
    axis->setRange(lowLog10, highLog10);
    return axis;
}

// Each kind and mask in a colour of its own, the same in both charts of the glance test.
QColor seriesColour(std::size_t index)
{
    static const QColor colours[] = {QColor(0x20, 0x9f, 0xdf), QColor(0xe0, 0x6c, 0x1b), QColor(0x4c, 0xa8, 0x3a),
                                     QColor(0x8e, 0x5c, 0xc9), QColor(0xc8, 0x3b, 0x5a), QColor(0x7a, 0x6a, 0x4f)};
    return colours[index % std::size(colours)];
}

// The series only shows the data, not a name in the legend.
void leaveOutOfLegend(QChart* chart, QAbstractSeries* series)
{
    for (QLegendMarker* marker : chart->legend()->markers(series))
        marker->setVisible(false);
}

} // namespace

QChart* glanceThresholdsChart(const glancework::GlanceProgress& progress, int today)
{
    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("Your threshold at each run, with its 90 % interval"));
    chart->legend()->setAlignment(Qt::AlignBottom);
    // A run's point sits within its day's column, as far across it as its time of day.
    const auto across = [](double day) { return day - 0.5; };
    int first = today - 6;
    int last = today;
    double low = std::log10(50.0);
    double high = std::log10(500.0);
    std::vector<QAbstractSeries*> series;
    std::vector<IntervalBars::Bar> bars;
    for (std::size_t i = 0; i < progress.series.size(); ++i) {
        const glancework::GlanceSeries& kind = progress.series[i];
        const QColor colour = seriesColour(i);
        auto* line = new QLineSeries;
        line->setPen(QPen(colour, 1));
        auto* points = new QScatterSeries;
        points->setName(QString::fromStdString(kind.caption));
        points->setMarkerSize(8);
        points->setColor(colour);
        points->setBorderColor(colour);
        series.push_back(line);
        for (const glancework::RunThreshold& run : kind.runs) {
            const double x = across(run.day);
            first = std::min(first, static_cast<int>(std::floor(run.day)));
            last = std::max(last, static_cast<int>(std::floor(run.day)));
            low = std::min(low, std::log10(run.lowMs));
            high = std::max(high, std::log10(run.highMs));
            bars.push_back({{x, std::log10(run.lowMs)}, {x, std::log10(run.highMs)}, colour});
            line->append(x, std::log10(run.ms));
            points->append(x, std::log10(run.ms));
        }
        series.push_back(points);
    }
    for (QAbstractSeries* each : series)
        chart->addSeries(each);
    for (QAbstractSeries* each : series) {
        if (qobject_cast<QScatterSeries*>(each) == nullptr)
            leaveOutOfLegend(chart, each);
    }
    QCategoryAxis* dates = datesAxis(first, last);
    QCategoryAxis* ms = millisecondsAxis(low - 0.05, high + 0.05);
    chart->addAxis(dates, Qt::AlignBottom);
    chart->addAxis(ms, Qt::AlignLeft);
    for (QAbstractSeries* each : series) {
        each->attachAxis(dates);
        each->attachAxis(ms);
    }
    if (!series.empty())
        new IntervalBars(chart, series.front(), std::move(bars));
    return chart;
}

QChart* glanceAnswersChart(const glancework::GlanceProgress& progress)
{
    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("Answered right at each duration (latest runs), and the model at your threshold"));
    chart->legend()->setAlignment(Qt::AlignBottom);
    double low = std::log10(20.0);
    double high = std::log10(glancework::GlanceTrack::kLongestMs);
    std::vector<QAbstractSeries*> series;
    for (std::size_t i = 0; i < progress.series.size(); ++i) {
        const glancework::GlanceSeries& kind = progress.series[i];
        const QColor colour = seriesColour(i);
        auto* curve = new QLineSeries;
        curve->setPen(QPen(colour, 2));
        for (const glancework::CurvePoint& point : kind.curve) {
            curve->append(std::log10(point.ms), 100 * point.shareRight);
            low = std::min(low, std::log10(point.ms));
            high = std::max(high, std::log10(point.ms));
        }
        auto* points = new QScatterSeries;
        points->setName(QString::fromStdString(kind.caption));
        points->setMarkerSize(8);
        points->setColor(colour);
        points->setBorderColor(colour);
        for (const glancework::ShareRight& share : kind.shares)
            points->append(std::log10(share.ms), 100 * share.share());
        series.push_back(curve);
        series.push_back(points);
    }
    // Where a guess among four lands.
    auto* chance = new QLineSeries;
    chance->setName(QStringLiteral("By chance"));
    chance->setPen(QPen(Qt::gray, 1, Qt::DashLine));
    chance->append(low, 25);
    chance->append(high, 25);
    series.push_back(chance);
    for (QAbstractSeries* each : series)
        chart->addSeries(each);
    for (QAbstractSeries* each : series) {
        if (qobject_cast<QScatterSeries*>(each) == nullptr && each != chance)
            leaveOutOfLegend(chart, each);
    }
    QCategoryAxis* ms = millisecondsAxis(low, high);
    auto* shares = new QCategoryAxis;
    shares->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    shares->setStartValue(0);
    for (int percent : {0, 25, 50, 75, 100})
        shares->append(QStringLiteral("%1 %").arg(percent), percent);
    shares->setRange(0, 105);
    chart->addAxis(ms, Qt::AlignBottom);
    chart->addAxis(shares, Qt::AlignLeft);
    for (QAbstractSeries* each : series) {
        each->attachAxis(ms);
        each->attachAxis(shares);
    }
    return chart;
}
