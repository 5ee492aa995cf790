// The charts of the progress window that are more than a few lines: the dates under a chart of
// days, and the glance test's two charts. Each is made new; the view that shows it owns it.
#pragma once

class QCategoryAxis;
class QChart;

namespace glancework {
struct GlanceProgress;
}

// Days from first to last (days since 1970-01-01), labelled as finely as fits under a chart.
QCategoryAxis* datesAxis(int first, int last);

// Each run's threshold per kind and mask over the days, on a log axis of milliseconds, with its
// 90 % interval as a bar.
QChart* glanceThresholdsChart(const glancework::GlanceProgress& progress, int today);

// The pooled share right against the duration shown, per kind and mask, with the fitted curve.
QChart* glanceAnswersChart(const glancework::GlanceProgress& progress);
