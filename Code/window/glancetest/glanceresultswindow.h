// The results of a glance test run, beside the main window: each kind's threshold with its 90 %
// interval and how it compares with the last runs, the long looks missed, and whether the
// screen's refresh rate was read.
#pragma once

#include <vector>

#include <QDialog>

#include "glancetest/glanceelements.h"
#include "glancetest/glancetrack.h"

class QLabel;

class GlanceResultsWindow : public QDialog {
    Q_OBJECT
public:
    explicit GlanceResultsWindow(QWidget* parent);

    void showResults(const std::vector<glancework::KindResult>& results, const glancework::Display& display);

    QLabel* text() const { return text_; }

private:
    QLabel* text_;
};
