#include "window/progress/progresswindow.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QMessageBox>
#include <QPen>
#include <QPushButton>
#include <QScatterSeries>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "window/progress/attemptslist.h"
#include "window/progress/intervalbars.h"
#include "base/glanceerror.h"
#include "base/timespan.h"
#include "base/userdatafolder.h"
#include "glancetest/glanceprogress.h"
#include "journal/journalexport.h"
#include "journal/progresssummary.h"
#include "journal/spansuggestion.h"
#include "window/progress/practicecalendar.h"


namespace {

QString spanText(int spanMs)
{
    const auto span = glancework::Span::ofMilliseconds(spanMs);
    return span ? QString::fromLatin1(span->caption()) : QStringLiteral("%1 ms").arg(spanMs);
}

QString share(const glancework::SpanTally& tally)
{
    if (tally.pictures == 0)
        return QStringLiteral("–");
    return QStringLiteral("%1 %").arg(qRound(100.0 * tally.good / tally.pictures));
}

QTableWidgetItem* cell(const QString& text, Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment);
    return item;
}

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

// Replaces the chart a view shows, and lets the old one go.
void setChart(QChartView* view, QChart* chart)
{
    QChart* old = view->chart();
    view->setChart(chart);
    delete old;
}

// The series only shows the data, not a name in the legend.
void leaveOutOfLegend(QChart* chart, QAbstractSeries* series)
{
    for (QLegendMarker* marker : chart->legend()->markers(series))
        marker->setVisible(false);
}

QChart* thresholdsChart(const glancework::GlanceProgress& progress, int today)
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

QChart* answersChart(const glancework::GlanceProgress& progress)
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

} // namespace

ProgressWindow::ProgressWindow(std::string journalPath, QWidget* parent)
    : QDialog(parent), journalPath_(std::move(journalPath))
{
    setObjectName(QStringLiteral("ProgressWindow"));
    setWindowTitle(QStringLiteral("Glancework progress"));
    resize(720, 800);

    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("JournalProblemLabel"));
    problem_->setWordWrap(true);
    problem_->setContentsMargins(0, 0, 0, 8);
    problem_->hide();

    table_ = new QTableWidget(0, 5, this);
    table_->setHorizontalHeaderLabels({QStringLiteral("Span"), QStringLiteral("Last %1 days").arg(glancework::kRecentDays),
                                       QStringLiteral("Scored 3 or 4"), QStringLiteral("All time"),
                                       QStringLiteral("Scored 3 or 4")});
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setFocusPolicy(Qt::NoFocus);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    // Qt Charts draws the axes and their labels; the series and where the labels go are ours.
    chart_ = new QChartView(this);
    chart_->setRenderHint(QPainter::Antialiasing);
    chart_->setMinimumHeight(280);

    days_ = new QLabel(this);
    days_->setObjectName(QStringLiteral("DaysLabel"));

    export_ = new QPushButton(QStringLiteral("Export…"), this);
    export_->setToolTip(QStringLiteral("Write the whole journal as a CSV file"));
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    attempts_ = new AttemptsList(journalPath_, this);
    auto* attempts = new QPushButton(QStringLiteral("Attempts…"), this);
    attempts->setToolTip(QStringLiteral("Each scored picture with what you described and sketched of it"));
    connect(attempts, &QPushButton::clicked, this, [this] { attempts_->open(this); });
    connect(export_, &QPushButton::clicked, this, &ProgressWindow::exportJournal);
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    exported_ = new QLabel(this);
    exported_->setObjectName(QStringLiteral("ExportLabel"));
    exported_->setWordWrap(true);
    exported_->setTextInteractionFlags(Qt::TextSelectableByMouse); // the path, to copy
    exported_->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(days_);
    buttons->addStretch(1);
    buttons->addWidget(export_);
    buttons->addWidget(close);
    buttons->insertWidget(buttons->indexOf(export_), attempts);
    auto* training = new QWidget(this);
    auto* trainingLayout = new QVBoxLayout(training);
    trainingLayout->addWidget(new QLabel(QStringLiteral("Pictures scored at each span, and the share of them scored 3 or 4:"), training));
    trainingLayout->addWidget(table_, 2);
    trainingLayout->addWidget(chart_, 3);

    auto* glance = new QWidget(this);
    glanceLabel_ = new QLabel(glance);
    glanceLabel_->setObjectName(QStringLiteral("GlanceLabel"));
    glanceLabel_->setWordWrap(true);
    glanceLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    thresholdChart_ = new QChartView(glance);
    thresholdChart_->setRenderHint(QPainter::Antialiasing);
    sharesChart_ = new QChartView(glance);
    sharesChart_->setRenderHint(QPainter::Antialiasing);
    auto* glanceLayout = new QVBoxLayout(glance);
    glanceLayout->addWidget(glanceLabel_);
    glanceLayout->addWidget(thresholdChart_, 1);
    glanceLayout->addWidget(sharesChart_, 1);

    tabs_ = new QTabWidget(this);
    tabs_->addTab(training, QStringLiteral("Training"));
    tabs_->addTab(glance, QStringLiteral("Glance test"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(problem_);
    layout->addWidget(tabs_, 1);
    layout->addWidget(calendar_ = new PracticeCalendar(this));
    layout->addLayout(buttons);
    layout->addWidget(exported_);
}

void ProgressWindow::showRecords(const std::vector<glancework::JournalRecord>& records, int today, const QString& problem)
{
    attempts_->showRecords(records);
    const glancework::ProgressSummary summary = glancework::summarizeProgress(records, today);

    problem_->setText(problem);
    problem_->setVisible(!problem.isEmpty());

    table_->setRowCount(static_cast<int>(summary.spans.size()));
    for (int row = 0; row < table_->rowCount(); ++row) {
        const glancework::SpanProgress& span = summary.spans[static_cast<std::size_t>(row)];
        QString name = spanText(span.spanMs);
        if (span.framesUsed)
            name += QStringLiteral(" (%1 frames)").arg(*span.framesUsed);
        table_->setItem(row, 0, cell(name, Qt::AlignLeft | Qt::AlignVCenter));
        table_->setItem(row, 1, cell(QString::number(span.lastDays.pictures)));
        table_->setItem(row, 2, cell(share(span.lastDays)));
        table_->setItem(row, 3, cell(QString::number(span.allTime.pictures)));
        table_->setItem(row, 4, cell(share(span.allTime)));
    }

    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("Shortest span with at least %1 % scored 3 or 4 (days with %2 or more pictures at it)")
                        .arg(glancework::kMasteryPercent)
                        .arg(glancework::kMasteryPictures));
    chart->legend()->hide();
    // A point on each day's own date; the line joins days in a row only, so a day without a
    // point stays a gap.
    auto* points = new QScatterSeries;
    points->setMarkerSize(8);
    chart->addSeries(points);
    std::vector<QAbstractSeries*> series = {points};
    QLineSeries* line = nullptr;
    int previousDay = 0;
    for (const glancework::DayBest& best : summary.bestByDay) {
        const qreal index = glancework::Span::ofMilliseconds(best.spanMs).value_or(glancework::Span::fullTime()).index();
        points->append(best.day, index);
        if (line == nullptr || best.day != previousDay + 1) {
            line = new QLineSeries;
            series.push_back(line);
        }
        line->append(best.day, index);
        previousDay = best.day;
    }
    for (QAbstractSeries* each : series) {
        if (each != points) {
            chart->addSeries(each);
            // The chart's theme gives each series a colour of its own when added: one line, one colour.
            static_cast<QLineSeries*>(each)->setColor(points->color());
        }
    }
    points->setBorderColor(points->color());

    const int first = std::min(summary.bestByDay.empty() ? today : summary.bestByDay.front().day, today - 6);
    const int last = std::max(summary.bestByDay.empty() ? today : summary.bestByDay.back().day, today);
    QCategoryAxis* dates = datesAxis(first, last);

    // Shorter spans higher up: the line climbs as the user improves.
    // Full time only takes a row when some day's best was Full time.
    const bool fullTime = std::any_of(summary.bestByDay.begin(), summary.bestByDay.end(),
                                      [](const glancework::DayBest& best) { return best.spanMs == 0; });
    const std::size_t longest = fullTime ? 0 : 1;
    auto* spans = new QCategoryAxis;
    spans->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    spans->setStartValue(static_cast<qreal>(longest) - 0.5);
    for (const glancework::Span& span : glancework::Span::all()) {
        if (span.index() >= static_cast<int>(longest))
            spans->append(QString::fromLatin1(span.caption()), static_cast<qreal>(span.index()));
    }
    spans->setRange(static_cast<qreal>(longest) - 0.5, static_cast<qreal>(glancework::Span::kCount) - 0.5);
    chart->addAxis(dates, Qt::AlignBottom);
    chart->addAxis(spans, Qt::AlignLeft);
    for (QAbstractSeries* each : series) {
        each->attachAxis(dates);
        each->attachAxis(spans);
    }
    setChart(chart_, chart);

    calendar_->showRecords(records, today);
    days_->setText(QStringLiteral("Days trained: %1    Current streak: %2 %3")
                       .arg(summary.daysTrained)
                       .arg(summary.currentStreak)
                       .arg(summary.currentStreak == 1 ? QStringLiteral("day") : QStringLiteral("days")));
    // None trained would say the user never trained, where the journal could not say.
    days_->setVisible(problem.isEmpty() || !records.empty());
}

void ProgressWindow::showTrials(const std::vector<glancework::TrialRecord>& trials, int today, const QString& problem)
{
    const glancework::GlanceProgress progress = glancework::glanceProgress(trials);
    QString sentence = problem;
    if (sentence.isEmpty() && progress.series.empty()) {
        sentence = progress.answered == 0
                       ? QStringLiteral("No glance test yet: your thresholds are shown here, run by run, once you have "
                                        "taken one.")
                       : QStringLiteral("No glance test run is long enough to show yet: a run is shown once it has "
                                        "%1 answers.")
                             .arg(glancework::kFewestTrialsToPool);
    }
    glanceLabel_->setText(sentence);
    glanceLabel_->setVisible(!sentence.isEmpty());
    // No empty charts: the sentence says why there is nothing to draw.
    const bool charts = !progress.series.empty();
    setChart(thresholdChart_, thresholdsChart(progress, today));
    setChart(sharesChart_, answersChart(progress));
    thresholdChart_->setVisible(charts);
    sharesChart_->setVisible(charts);
}

IntervalBars* ProgressWindow::thresholdBars() const
{
    for (QGraphicsItem* item : thresholdChart_->chart()->childItems()) {
        if (auto* bars = dynamic_cast<IntervalBars*>(item))
            return bars;
    }
    return nullptr;
}

void ProgressWindow::exportJournal()
{
    // The user's documents folder, as xdg-user-dir names it, else home.
    const QString folder = QFile::decodeName(QByteArray::fromStdString(glancework::userDirectory("DOCUMENTS")));
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Export the journal"),
                                                      QDir(folder).filePath(QStringLiteral("glancework-journal.csv")),
                                                      QStringLiteral("CSV files (*.csv);;All files (*)"));
    if (file.isEmpty())
        return;
    exported_->hide();
    try {
        std::ostringstream unused;
        glancework::exportJournal(journalPath_, QFile::encodeName(file).toStdString(), unused);
    } catch (const glancework::GlanceError& error) {
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("The journal was not exported: %1.").arg(QString::fromStdString(error.message())));
        return;
    }
    exported_->setText(QStringLiteral("The journal was written to %1").arg(QDir::toNativeSeparators(file)));
    exported_->show();
}
