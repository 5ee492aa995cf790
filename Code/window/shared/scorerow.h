// The row of four score buttons under the picture box, shown while a judged picture can be scored.
#pragma once

#include <array>
#include <optional>

#include <QWidget>

class QPushButton;

class ScoreRow : public QWidget {
    Q_OBJECT
public:
    explicit ScoreRow(QWidget* parent);

    // "3 Most of it"
    static QString caption(int score);

    // Shows the score given as the pressed button; none pressed when there is none.
    void showScore(std::optional<int> score);
    QPushButton* button(int score) const { return buttons_.at(static_cast<std::size_t>(score - 1)); }

signals:
    void scoreChosen(int score);

private:
    std::array<QPushButton*, 4> buttons_{};
};
