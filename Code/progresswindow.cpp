/*
 * Presents journal records as a table by span, a chart of the best span by day, a calendar and a
 * line of totals. The constructor builds the lasting widgets, and showRecords fills them from one
 * summary, so it can be called again whenever the records change. The table and labels are
 * refilled in place, but the chart is replaced whole. Export works from the journal's path, not
 * from the records on show.
 */
#include "progresswindow.h"

#include <algorithm>
#include <sstream>

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QDate>
#include <QDateTimeAxis>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QMessageBox>
#include <QPushButton>
#include <QScatterSeries>
#include <QTableWidget>
#include <QVBoxLayout>

#include "base/glanceerror.h"
#include "journal/journalexport.h"
#include "journal/progresssummary.h"
#include "journal/spansuggestion.h"
#include "base/timespan.h"
#include "practicecalendar.h"


namespace {

// A length that matches no listed span is shown as plain milliseconds.
QString spanText(int spanMs)
{
    const auto span = glancework::Span::ofMilliseconds(spanMs);
    return span ? QString::fromLatin1(span->caption()) : QStringLiteral("%1 ms").arg(spanMs);
}

// A dash tells a span with no pictures from one with 0 % good, and avoids dividing by zero. 5 good
// of 7 is 71.4, shown as 71 %.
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

// Days are counted from 1 January 1970. Taking the start of the local day, rather than multiplying
// by a day's milliseconds, keeps points on the right date across time zones and clock changes.
qint64 msSinceEpoch(int day)
{
    return QDate(1970, 1, 1).addDays(day).startOfDay().toMSecsSinceEpoch();
}

} // namespace

ProgressWindow::ProgressWindow(std::string journalPath, QWidget* parent)
    : QDialog(parent), journalPath_(std::move(journalPath))
{
    setObjectName(QStringLiteral("ProgressWindow"));
    setWindowTitle(QStringLiteral("Glancework progress"));
    resize(720, 800);

    // Each share column belongs to the count on its left, so two headings read the same;
    // showRecords fills the cells by these column numbers.
    table_ = new QTableWidget(0, 5, this);
    table_->setHorizontalHeaderLabels({QStringLiteral("Span"), QStringLiteral("Last %1 days").arg(glancework::kRecentDays),
                                       QStringLiteral("Scored 3 or 4"), QStringLiteral("All time"),
                                       QStringLiteral("Scored 3 or 4")});
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setFocusPolicy(Qt::NoFocus);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    // Qt Charts draws the axes, their labels and the dates; only the series are ours.
    chart_ = new QChartView(this);
    chart_->setRenderHint(QPainter::Antialiasing);
    chart_->setMinimumHeight(280);

    days_ = new QLabel(this);
    days_->setObjectName(QStringLiteral("DaysLabel"));

    export_ = new QPushButton(QStringLiteral("Export…"), this);
    export_->setToolTip(QStringLiteral("Write the whole journal as a CSV file"));
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    connect(export_, &QPushButton::clicked, this, &ProgressWindow::exportJournal);
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    auto* buttons = new QHBoxLayout;
    // The stretch gives the label all spare width and so keeps the buttons at the right.
    buttons->addWidget(days_, 1);
    buttons->addWidget(export_);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Pictures scored at each span, and the share of them scored 3 or 4:"), this));
    // Spare height is split 2 to 3 between table and chart; the calendar and buttons take no
    // stretch.
    layout->addWidget(table_, 2);
    layout->addWidget(chart_, 3);
    layout->addWidget(calendar_ = new PracticeCalendar(this));
    layout->addLayout(buttons);
}

// The day number today must be counted as in msSinceEpoch, since it sets both the summary's
// periods and the chart's dates.
void ProgressWindow::showRecords(const std::vector<glancework::JournalRecord>& records, int today)
{
    const glancework::ProgressSummary summary = glancework::summarizeProgress(records, today);

    // The rows must exist before setItem can fill them. A smaller count drops leftover rows, and
    // setItem deletes the item it replaces.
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
    auto* line = new QLineSeries;
    auto* points = new QScatterSeries;
    points->setMarkerSize(8);
    for (const glancework::DayBest& best : summary.bestByDay) {
        // The height of a point is the span's index, not its milliseconds, so neighbouring spans
        // lie equally far apart.
        const double index = glancework::Span::ofMilliseconds(best.spanMs).value_or(glancework::Span::fullTime()).index();
        line->append(static_cast<qreal>(msSinceEpoch(best.day)), index);
        points->append(static_cast<qreal>(msSinceEpoch(best.day)), index);
    }
    chart->addSeries(line);
    chart->addSeries(points);
    points->setColor(line->color()); // the chart's theme gives each series its colour when added
    points->setBorderColor(line->color());

    auto* dates = new QDateTimeAxis;
    dates->setFormat(QStringLiteral("d MMM"));
    // Without any best the axis covers the last 14 days; otherwise it starts at the first best,
    // which must be the oldest, but covers at least 7 days. With today 20000 and a first best on
    // 19998, first is 19994.
    const int first = summary.bestByDay.empty() ? today - 13 : std::min(summary.bestByDay.front().day, today - 6);
    // A day is added at each end so that the outer points do not sit on the chart's edge: 19993 to
    // 20001 in that example.
    dates->setRange(QDateTime::fromMSecsSinceEpoch(msSinceEpoch(first - 1)),
                    QDateTime::fromMSecsSinceEpoch(msSinceEpoch(today + 1)));
    dates->setTickCount(std::min(today - first + 3, 8));
    // Shorter spans higher up: the line climbs as the user improves.
    // Full time only takes a row when some day's best was Full time.
    const bool fullTime = std::any_of(summary.bestByDay.begin(), summary.bestByDay.end(),
                                      [](const glancework::DayBest& best) { return best.spanMs == 0; });
    // The lowest index given a row: 0 is Full time, 1 the next span.
    const std::size_t longest = fullTime ? 0 : 1;
    auto* spans = new QCategoryAxis;
    spans->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // Each row is one unit high and centred on its index, hence the half unit below the first and
    // above the last. Without Full time the axis starts at 0.5.
    spans->setStartValue(static_cast<qreal>(longest) - 0.5);
    // QCategoryAxis takes a category only if its value is above the one before, so the spans must
    // come in rising index order.
    for (const glancework::Span& span : glancework::Span::all()) {
        if (span.index() >= static_cast<int>(longest))
            spans->append(QString::fromLatin1(span.caption()), static_cast<qreal>(span.index()));
    }
    spans->setRange(static_cast<qreal>(longest) - 0.5, static_cast<qreal>(glancework::Span::kCount) - 0.5);
    // Series and axes must both belong to the chart before they can be attached to each other. The
    // line and the points share both axes, or they would not coincide.
    chart->addAxis(dates, Qt::AlignBottom);
    chart->addAxis(spans, Qt::AlignLeft);
    for (QAbstractSeries* series : {static_cast<QAbstractSeries*>(line), static_cast<QAbstractSeries*>(points)}) {
        series->attachAxis(dates);
        series->attachAxis(spans);
    }
    // setChart hands the previous chart back to the caller, so it is deleted here, with its series
    // and axes, once the view has let go of it. On the first call this is the empty chart the view
    // was made with.
    QChart* old = chart_->chart();
    chart_->setChart(chart);
    delete old;

    calendar_->showRecords(records, today);
    days_->setText(QStringLiteral("Days trained: %1    Current streak: %2 %3")
                       .arg(summary.daysTrained)
                       .arg(summary.currentStreak)
                       .arg(summary.currentStreak == 1 ? QStringLiteral("day") : QStringLiteral("days")));
}

// Cancelling the dialog gives an empty name and writes nothing. A GlanceError from the export
// becomes a warning, and the window stays open.
void ProgressWindow::exportJournal()
{
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Export the journal"),
                                                      QStringLiteral("glancework-journal.csv"),
                                                      QStringLiteral("CSV files (*.csv);;All files (*)"));
    if (file.isEmpty())
        return;
    try {
        // exportJournal needs a stream as well as the file name; whatever it writes there is
        // dropped.
        std::ostringstream unused;
        glancework::exportJournal(journalPath_, QFile::encodeName(file).toStdString(), unused);
    } catch (const glancework::GlanceError& error) {
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("The journal was not exported: %1.").arg(QString::fromStdString(error.message())));
    }
}
