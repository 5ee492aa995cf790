// The glance test's question over the picture box: the question on the plain field, its four
// options side by side as pictures, swatches, quarters or numbers, each with the key that
// chooses it. It lies over the cover wherever the cover is, full screen too, and takes a click
// on an option; the keys 1 to 4 reach the practice through the window's training keys.
#pragma once

#include <array>
#include <optional>

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

class QPainter;

class GlanceQuestionView : public QWidget {
    Q_OBJECT
public:
    // What an option shows: a picture, else a swatch, else a quarter of the picture, else text.
    struct Option {
        QImage picture{};
        std::optional<QColor> swatch{};
        int quarter = -1; // 0 top left to 3 bottom right
        QString text{};
    };

    explicit GlanceQuestionView(QWidget* parent);

    // Shown above its siblings and painted before this returns. `field` is the grey under it,
    // which the words are written to stand out on.
    void showQuestion(const QString& prompt, const std::array<Option, 4>& options, QColor field);
    void withdraw();

    const QString& prompt() const { return prompt_; }
    const std::array<Option, 4>& options() const { return options_; }
    // Where option 1 to 4 lies in a box of this size.
    static QRect optionRect(QSize box, int option);

signals:
    void optionChosen(int option);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int optionAt(QPoint point) const;
    void paintOption(QPainter& painter, QRect inside, const Option& option) const;

    QString prompt_;
    std::array<Option, 4> options_{};
    QColor field_;
    int pressed_ = 0;
};
