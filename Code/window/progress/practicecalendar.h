// The progress window's calendar of practice days: a year of days, each coloured by the pictures
// scored that day, as activity calendars are; a click on a day lists its sessions. Above it, how
// many pictures are due for review.
#pragma once

#include <vector>

#include <QWidget>

#include "journal/journalrecord.h"
#include "journal/practicedays.h"

class QLabel;

class PracticeCalendar : public QWidget {
public:
    // Days shown: the weeks of a year up to today's.
    static constexpr int kWeeks = 53;

    explicit PracticeCalendar(QWidget* parent);

    // The records' days up to `today`, a day number as dayNumber() counts days; the latest day
    // practised is chosen.
    void showRecords(const std::vector<glancework::JournalRecord>& records, int today);
    // Lists the day's sessions under the calendar.
    void chooseDay(int day);
    int chosenDay() const { return chosen_; }
    // The colour the day is shown in.
    QColor colourOf(int day) const;

    int today() const { return today_; }
    // The figures of a day; null for a day without practice.
    const glancework::PracticeDay* practiceDay(int day) const;

    QLabel* dueLabel() const { return due_; }
    QLabel* dayLabel() const { return dayText_; }
    QWidget* grid() const { return grid_; }

private:

    std::vector<glancework::PracticeDay> days_;
    int today_ = 0;
    int chosen_ = 0;
    QLabel* due_;
    QWidget* grid_;
    QLabel* dayText_;
};
