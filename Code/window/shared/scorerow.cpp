/*
 * Lays out four checkable buttons for the scores 1 to 4 and turns a click on one into scoreChosen
 * with its number. Which button stays marked is set from outside, through showScore.
 */
#include "window/shared/scorerow.h"

#include <QHBoxLayout>

#include "window/shared/instantbutton.h"

QString ScoreRow::caption(int score)
{
    static const char* const kCaptions[] = {"1 Missed it", "2 The gist", "3 Most of it", "4 Every detail"};
    // Any other score falls back to its bare number: 7 gives "7".
    return score >= 1 && score <= 4 ? QString::fromLatin1(kCaptions[score - 1]) : QString::number(score);
}

ScoreRow::ScoreRow(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (int score = 1; score <= 4; ++score) {
        // An InstantButton paints its pressed and released looks after the click's handler, so the
        // row shows the score only once it has been written.
        auto* button = new InstantButton(caption(score), this);
        button->setObjectName(QStringLiteral("ScoreButton%1").arg(score));
        button->setCheckable(true);
        button->setToolTip(QStringLiteral("Key %1").arg(score));
        connect(button, &QPushButton::clicked, this, [this, score] { emit scoreChosen(score); });
        layout->addWidget(button);
        // Score 1 sits at index 0, as button() expects.
        buttons_[static_cast<std::size_t>(score - 1)] = button;
    }
}

void ScoreRow::showScore(std::optional<int> score)
{
    for (int i = 1; i <= 4; ++i) {
        // An empty optional equals no number, so it unchecks all four. setChecked does not emit
        // clicked, so showing a score never reports one.
        button(i)->setChecked(score == i);
        QFont font = button(i)->font();
        font.setBold(score == i);
        button(i)->setFont(font);
    }
}
