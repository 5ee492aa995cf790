/*
 * Draws a year of practice as a grid of coloured day cells, with the number of pictures due and a
 * text about the chosen day. showRecords groups the journal's records into days_ and then chooses
 * a day. The grid keeps no data of its own: it asks the calendar for today, the chosen day and the
 * colours whenever it paints. A click goes from the grid to chooseDay, which writes the text and
 * has the grid repainted. Days are whole numbers counted from 1 January 1970 throughout.
 */
#include "window/progress/practicecalendar.h"

#include <algorithm>
#include <optional>

#include <QDate>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>

#include "window/shared/bytetext.h"
#include "practice/reviewschedule.h"

namespace {

constexpr int kCell = 10;
constexpr int kGap = 2;
// From one cell to the next, 12 pixels. cellOf multiplies by it and dayAt divides by it, so
// drawing and clicking agree as long as both use it.
constexpr int kPitch = kCell + kGap;
constexpr int kLeft = 30; // room for the names of the days
constexpr int kTop = 16;  // room for the names of the months

// From no pictures to many: the bands' lower bounds, and their colours.
constexpr int kBands[] = {1, 5, 15, 30};
// One colour more than there are bounds: the first is for days below the lowest bound, those
// without pictures.
const QColor kColours[] = {QColor(0xD6, 0xDA, 0xDF), QColor(0xC6, 0xE4, 0x8B), QColor(0x7B, 0xC9, 0x6F),
                           QColor(0x23, 0x9A, 0x3B), QColor(0x19, 0x61, 0x27)};

// Day 0 is 1 January 1970, so 31 is 1 February 1970.
QDate dateOf(int day)
{
    return QDate(1970, 1, 1).addDays(day);
}

QString pictures(int count)
{
    return count == 1 ? QStringLiteral("1 picture") : QStringLiteral("%1 pictures").arg(count);
}

// The grid of days: weeks from left to right, the days of a week from top to bottom.
class CalendarGrid : public QWidget {
public:
    explicit CalendarGrid(PracticeCalendar* calendar) : QWidget(calendar), calendar_(calendar)
    {
        setObjectName(QStringLiteral("CalendarGrid"));
        // Eight rows below the months' names: seven for the days of the week and one for the key.
        setFixedSize(kLeft + PracticeCalendar::kWeeks * kPitch, kTop + 8 * kPitch + 4);
        setMouseTracking(true);
    }

    // The first day shown: the first day of the week a year before today's week.
    int firstDay() const
    {
        const int firstOfWeek = QLocale().firstDayOfWeek();
        // Days since the week began; the 7 added keeps the difference from going negative. On a
        // Wednesday (3) with weeks from Sunday (7) it is (3 - 7 + 7) % 7 = 3.
        const int back = (dateOf(calendar_->today()).dayOfWeek() - firstOfWeek + 7) % 7;
        // Back to the start of this week, then by the other weeks, so that today falls in the last
        // column.
        return calendar_->today() - back - (PracticeCalendar::kWeeks - 1) * 7;
    }

    QRect cellOf(int day) const
    {
        // Day 9 of the grid lies in column 9 / 7 = 1 and row 9 % 7 = 2, at x = 30 + 12 and y = 16
        // + 24. Expects a day from firstDay() on.
        const int offset = day - firstDay();
        return QRect(kLeft + offset / 7 * kPitch, kTop + offset % 7 * kPitch, kCell, kCell);
    }

    // The day under a point of the grid; none (-1 apart from every day) outside the days shown.
    std::optional<int> dayAt(QPoint point) const
    {
        // Checked before the division, which rounds towards zero: a point 5 pixels left of the
        // grid would otherwise count as week 0.
        if (point.x() < kLeft || point.y() < kTop)
            return std::nullopt;
        const int week = (point.x() - kLeft) / kPitch, weekday = (point.y() - kTop) / kPitch;
        const int day = firstDay() + week * 7 + weekday;
        // Leaves out what lies right of the last week, the key's row below the seventh day, and
        // the days of this week still to come. The gap after a cell counts as part of it.
        if (week >= PracticeCalendar::kWeeks || weekday >= 7 || day > calendar_->today())
            return std::nullopt;
        return day;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QFont small = font();
        small.setPixelSize(9);
        painter.setFont(small);
        painter.setPen(palette().color(QPalette::WindowText));
        const int first = firstDay();
        // The names of three days of the week, and of each month where its first week begins.
        for (int weekday : {1, 3, 5}) {
            // Taken from the date and not from the row's number, since the first row depends on
            // the locale: with weeks from Monday, row 1 is Tuesday.
            const QString name = QLocale().dayName(dateOf(first + weekday).dayOfWeek(), QLocale::ShortFormat);
            painter.drawText(QRect(0, kTop + weekday * kPitch - 2, kLeft - 4, kPitch + 2), Qt::AlignRight | Qt::AlignVCenter,
                             name);
        }
        for (int week = 0; week < PracticeCalendar::kWeeks; ++week) {
            const QDate start = dateOf(first + week * 7);
            // Week starts are seven days apart, so exactly one of them falls on the 1st to 7th of
            // a month, and a month is named once.
            if (start.day() <= 7)
                painter.drawText(kLeft + week * kPitch, kTop - 4, QLocale().monthName(start.month(), QLocale::ShortFormat));
        }
        for (int day = first; day <= calendar_->today(); ++day) {
            const QRect cell = cellOf(day);
            // Set again for each cell, because the chosen day leaves an outline pen and no brush
            // behind.
            painter.setPen(Qt::NoPen);
            painter.setBrush(calendar_->colourOf(day));
            painter.drawRoundedRect(cell, 2, 2);
            if (day == calendar_->chosenDay()) {
                painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
                painter.setBrush(Qt::NoBrush);
                // A pixel wider on each side, the 2-pixel outline runs in the gap around the cell
                // and covers neither its colour nor its neighbours.
                painter.drawRoundedRect(cell.adjusted(-1, -1, 1, 1), 2, 2);
            }
        }
        // The key: from less to more.
        int x = kLeft + PracticeCalendar::kWeeks * kPitch - 5 * kPitch - 36;
        const int y = kTop + 7 * kPitch + 4;
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRect(x - 40, y - 2, 36, kPitch + 2), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Less"));
        for (const QColor& colour : kColours) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
            painter.drawRoundedRect(QRect(x, y, kCell, kCell), 2, 2);
            x += kPitch;
        }
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRect(x + 2, y - 2, 40, kPitch + 2), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("More"));
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // A click on the names, the key or a day to come finds no day and leaves the choice as it
        // was.
        if (const auto day = dayAt(event->position().toPoint()))
            calendar_->chooseDay(*day);
    }

    bool event(QEvent* event) override
    {
        // Qt has no separate handler for tooltips, so they are caught here. Other events must go
        // on to QWidget::event, which calls the paint and mouse handlers above.
        if (event->type() == QEvent::ToolTip) {
            const auto* help = static_cast<QHelpEvent*>(event);
            if (const auto day = dayAt(help->pos())) {
                const glancework::PracticeDay* practised = calendar_->practiceDay(*day);
                QString text = QLocale().toString(dateOf(*day), QLocale::LongFormat) + QStringLiteral(": ") +
                    (practised ? pictures(practised->pictures) + QStringLiteral(" scored") : QStringLiteral("no practice"));
                if (practised && !practised->sessions.empty())
                    text += QStringLiteral(", %1 %2").arg(practised->sessions.size()).arg(
                        practised->sessions.size() == 1 ? QStringLiteral("session") : QStringLiteral("sessions"));
                QToolTip::showText(help->globalPos(), text, this);
            } else {
                // Takes away the tip of a day the pointer has left.
                QToolTip::hideText();
            }
            return true;
        }
        return QWidget::event(event);
    }

private:
    PracticeCalendar* calendar_;
};

} // namespace

PracticeCalendar::PracticeCalendar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PracticeCalendar"));
    auto* title = new QLabel(QStringLiteral("Practice days: pictures scored each day over the last year (click a day "
                                            "for its sessions)"),
                             this);
    due_ = new QLabel(this);
    due_->setObjectName(QStringLiteral("DueLabel"));
    grid_ = new CalendarGrid(this);
    dayText_ = new QLabel(this);
    dayText_->setObjectName(QStringLiteral("DayLabel"));
    // The text holds plan names from the journal; as plain text they appear as written and are not
    // read as markup.
    dayText_->setTextFormat(Qt::PlainText);
    dayText_->setWordWrap(true);
    dayText_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* header = new QHBoxLayout;
    header->addWidget(title, 1);
    header->addWidget(due_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(header);
    layout->addWidget(grid_);
    layout->addWidget(dayText_);
}

void PracticeCalendar::showRecords(const std::vector<glancework::JournalRecord>& records, int today)
{
    // Replaced before chooseDay, which looks its day up here. Pointers got earlier from
    // practiceDay end with the old list.
    days_ = glancework::practiceDays(records);
    today_ = today;
    const auto due = static_cast<int>(glancework::duePictures(records, today).size());
    due_->setText(due == 1 ? QStringLiteral("1 picture is due for review")
                           : QStringLiteral("%1 pictures are due for review").arg(due));
    // Starts at the latest day with practice, or at today when there is none or when that day lies
    // after today. A choice made before is given up.
    chooseDay(days_.empty() ? today : std::min(days_.back().day, today));
}

void PracticeCalendar::chooseDay(int day)
{
    chosen_ = day;
    const QString date = QLocale().toString(dateOf(day), QLocale::LongFormat);
    const glancework::PracticeDay* practised = practiceDay(day);
    if (practised == nullptr) {
        dayText_->setText(date + QStringLiteral(": no practice."));
    } else {
        QString text = date + QStringLiteral(": %1, %2 scored 3 or 4.").arg(pictures(practised->pictures)).arg(practised->good);
        for (const glancework::DaySession& session : practised->sessions)
            text += QStringLiteral("\n%1 %2: %3, %4 scored 3 or 4")
                        .arg(fromBytes(session.start), fromBytes(session.plan), pictures(session.pictures))
                        .arg(session.good);
        // Told only beside sessions: without them the first line's total already says it.
        if (!practised->sessions.empty() && practised->outsideSessions > 0)
            text += QStringLiteral("\n%1 outside sessions").arg(pictures(practised->outsideSessions));
        dayText_->setText(text);
    }
    // Moves the outline to the new day, and after showRecords brings in the new colours too.
    grid_->update();
}

QColor PracticeCalendar::colourOf(int day) const
{
    const glancework::PracticeDay* practised = practiceDay(day);
    const int count = practised ? practised->pictures : 0;
    // Counts the bounds that are not above the count, which is the colour's index: 0 pictures give
    // 0, 5 give 2, and 30 or more give 4, the last colour.
    const auto band = std::upper_bound(std::begin(kBands), std::end(kBands), count) - std::begin(kBands);
    return kColours[band];
}

// Null for a day without practice. The binary search needs days_ in ascending order of day.
const glancework::PracticeDay* PracticeCalendar::practiceDay(int day) const
{
    const auto found = std::lower_bound(days_.begin(), days_.end(), day,
                                        [](const glancework::PracticeDay& d, int wanted) { return d.day < wanted; });
    // The search stops at the first day not before the wanted one, which may be a later day, hence
    // the comparison.
    return found != days_.end() && found->day == day ? &*found : nullptr;
}
