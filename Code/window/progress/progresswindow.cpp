/*
 * Builds the progress dialog and fills it from practice records and glance test trials. The
 * records are boiled down to one summary, which feeds the table of spans, the chart of daily bests
 * and the line on days trained, while the calendar and the attempts list take the records
 * themselves. The trials are pooled into series for two charts on a second tab. Either part can be
 * filled again at any time: rows and charts are replaced, not added to. The export alone works
 * from the journal's path instead of the records on show.
 */
#include "window/progress/progresswindow.h"

#include <algorithm>
#include <sstream>

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QMessageBox>
#include <QPushButton>
#include <QScatterSeries>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "window/progress/attemptslist.h"
#include "window/progress/intervalbars.h"
#include "window/progress/progresscharts.h"
#include "base/glanceerror.h"
#include "base/timespan.h"
#include "base/userdatafolder.h"
#include "glancetest/glanceprogress.h"
#include "journal/journalexport.h"
#include "journal/progresssummary.h"
#include "journal/spansuggestion.h"
#include "window/progress/practicecalendar.h"


namespace {

// The span's caption where Span knows the length, else the bare number with "ms", so that a row of
// the table has a name either way.
QString spanText(int spanMs)
{
    const auto span = glancework::Span::ofMilliseconds(spanMs);
    return span ? QString::fromLatin1(span->caption()) : QStringLiteral("%1 ms").arg(spanMs);
}

// The share scored well, rounded to a whole percent: 2 good of 3 pictures give 66.67, shown as "67
// %". With no pictures there is nothing to divide by, and a dash keeps "not tried" apart from a
// true 0 %.
QString share(const glancework::SpanTally& tally)
{
    if (tally.pictures == 0)
        return QStringLiteral("–");
    return QStringLiteral("%1 %").arg(qRound(100.0 * tally.good / tally.pictures));
}

// Makes a table item that belongs to nobody yet: the caller hands it to the table through
// setItem(), which then owns it. The default alignment suits figures; names pass their own.
QTableWidgetItem* cell(const QString& text, Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment);
    return item;
}

// Replaces the chart a view shows, and lets the old one go.
void setChart(QChartView* view, QChart* chart)
{
    // Must be read before the switch, as the view afterwards knows only the new chart.
    QChart* old = view->chart();
    view->setChart(chart);
    // The view hands ownership of the replaced chart back to the caller, so without this each
    // refresh would leak one, with its series and axes.
    delete old;
}

} // namespace

// Lays out the widgets empty; showRecords() and showTrials() fill them. The path is moved into
// journalPath_ first, so the body has to use the member: the parameter no longer holds it.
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
    // Closing only hides the dialog. ProgressControls keeps its pointer and fills the same window
    // again the next time.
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
    // Placed by the position of the export button, which gives the row: days, stretch, Attempts,
    // Export, Close.
    buttons->insertWidget(buttons->indexOf(export_), attempts);
    auto* training = new QWidget(this);
    auto* trainingLayout = new QVBoxLayout(training);
    trainingLayout->addWidget(new QLabel(QStringLiteral("Pictures scored at each span, and the share of them scored 3 or 4:"), training));
    // Adding the table and the chart to this layout makes them children of the tab's page, though
    // they were created on the dialog. Spare height is split two parts to three.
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
    // The problem label, the calendar and the buttons stand outside the tabs, so they stay in view
    // whichever tab is open.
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

    // Rows past the new count are dropped, and setItem() deletes the item it replaces, so nothing
    // of an earlier call is left in the table.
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
    // Relies on the bests coming in order of day. Bests on days 100, 101 and 103 make one line
    // through 100 and 101 and start a second at 103; that one has a single point, so only its
    // marker shows. The height is the span's index, not its milliseconds, which spaces the spans
    // evenly.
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
    // The points joined the chart before the loop above and so have their theme colour by now, for
    // the lines to copy. Everything in the list but the points is a QLineSeries, which the cast
    // depends on.
    for (QAbstractSeries* each : series) {
        if (each != points) {
            chart->addSeries(each);
            // The chart's theme gives each series a colour of its own when added: one line, one colour.
            static_cast<QLineSeries*>(each)->setColor(points->color());
        }
    }
    points->setBorderColor(points->color());

    // At least the seven days up to today: with no bests and today 20000, the axis runs from 19994
    // to 20000. An older best moves the start back, and one dated after today moves the end on.
    const int first = std::min(summary.bestByDay.empty() ? today : summary.bestByDay.front().day, today - 6);
    const int last = std::max(summary.bestByDay.empty() ? today : summary.bestByDay.back().day, today);
    QCategoryAxis* dates = datesAxis(first, last);

    // Shorter spans higher up: the line climbs as the user improves.
    // Full time only takes a row when some day's best was Full time.
    const bool fullTime = std::any_of(summary.bestByDay.begin(), summary.bestByDay.end(),
                                      [](const glancework::DayBest& best) { return best.spanMs == 0; });
    // Index 0 is the row of Full time; starting at 1 leaves it out.
    const std::size_t longest = fullTime ? 0 : 1;
    auto* spans = new QCategoryAxis;
    spans->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    spans->setStartValue(static_cast<qreal>(longest) - 0.5);
    // The axis ignores a category whose value is not above the one before, so the spans have to
    // come in rising order of index.
    for (const glancework::Span& span : glancework::Span::all()) {
        if (span.index() >= static_cast<int>(longest))
            spans->append(QString::fromLatin1(span.caption()), static_cast<qreal>(span.index()));
    }
    // Half a row of room at either end keeps markers on the outermost spans clear of the chart's
    // edge.
    spans->setRange(static_cast<qreal>(longest) - 0.5, static_cast<qreal>(glancework::Span::kCount) - 0.5);
    chart->addAxis(dates, Qt::AlignBottom);
    chart->addAxis(spans, Qt::AlignLeft);
    // Attaching works only once both the series and the axes belong to the chart, hence after the
    // calls that add them.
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

// A reading problem takes the label first; without one, an empty result is explained by whether
// any answer was given at all. With series to draw and no problem the label is hidden. A problem
// does not hide the charts if some trials could still be pooled.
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
    // Replaced even when there is nothing to draw, so that no chart of earlier trials lives on
    // behind a hidden view.
    setChart(thresholdChart_, glanceThresholdsChart(progress, today));
    setChart(sharesChart_, glanceAnswersChart(progress));
    thresholdChart_->setVisible(charts);
    sharesChart_->setVisible(charts);
}

// Looks through the chart's direct child items, where glanceThresholdsChart() puts the bars. Null
// when there were no series. The pointer holds only until the next showTrials(), which deletes the
// chart and the bars with it.
IntervalBars* ProgressWindow::thresholdBars() const
{
    for (QGraphicsItem* item : thresholdChart_->chart()->childItems()) {
        if (auto* bars = dynamic_cast<IntervalBars*>(item))
            return bars;
    }
    return nullptr;
}

// Asks for a file and has the journal at journalPath_ written to it. A cancelled dialog gives an
// empty name and changes nothing, so the message of an earlier export stays.
void ProgressWindow::exportJournal()
{
    // The user's documents folder, as xdg-user-dir names it, else home.
    const QString folder = QFile::decodeName(QByteArray::fromStdString(glancework::userDirectory("DOCUMENTS")));
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Export the journal"),
                                                      QDir(folder).filePath(QStringLiteral("glancework-journal.csv")),
                                                      QStringLiteral("CSV files (*.csv);;All files (*)"));
    if (file.isEmpty())
        return;
    // Hidden before the attempt: if this export fails, the line naming an earlier file must not
    // read as its success.
    exported_->hide();
    try {
        // exportJournal() wants a stream as well; what it writes there is not shown in the window.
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
