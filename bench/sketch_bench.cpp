// The recall pad's canvas in the process, offscreen: what one pointer move costs from the event
// to the painted paper (a mouse, and a pen whose pressure changes the width), what painting the
// whole sketch again costs after an undo, and making the PNG file's bytes of a sketch.
//
//   build/bench/glancework_sketch_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTabletEvent>

#include "applicationsetup.h"
#include "window/recall/sketchcanvas.h"
#include "window/recall/sketchimage.h"

namespace {

using glancework::Sketch;
using glancework::SketchTool;

// Points in rows across the paper, 3 pixels apart: a stroke as long as the run goes.
QPointF nextPoint(const QRect& paper, int i)
{
    // Odd rows run backwards, so that each point stays next to the one before. On a paper 320 wide
    // a row has 100 points: point 99 ends row 0 at column 99, and point 100 starts row 1 at column
    // 99 too, 4 pixels lower. After the last row the points start again at the top. The paper must
    // be at least 23 x 24, or a divisor here is zero.
    const int perRow = (paper.width() - 20) / 3;
    const int row = (i / perRow) % ((paper.height() - 20) / 4);
    const int column = i % perRow;
    return QPointF(paper.left() + 10 + 3 * (row % 2 ? perRow - 1 - column : column), paper.top() + 10 + 4 * row);
}

// Delivers the posted update requests, so the paint they ask for falls within the time measured.
// Updates left waiting would merge into one paint.
void settle() { QApplication::processEvents(); }

// The press comes before the timed loop and no release follows, so every move lengthens the same
// stroke.
void BM_MouseMoveToPaintedPaper(benchmark::State& state)
{
    SketchCanvas canvas;
    canvas.resize(540, 405);
    canvas.show();
    settle();
    const QRect paper = canvas.paper();
    QMouseEvent press(QEvent::MouseButtonPress, nextPoint(paper, 0), canvas.mapToGlobal(nextPoint(paper, 0)),
        Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(&canvas, &press);
    int i = 1;
    for (auto _ : state) {
        const QPointF at = nextPoint(paper, i++);
        // A move has no button that caused it, hence NoButton; the held left button after it is
        // what makes it a drag.
        QMouseEvent move(QEvent::MouseMove, at, canvas.mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(&canvas, &move);
        settle(); // the update: the new segment's square painted
    }
    state.counters["points in the stroke"] = i;
}
// The fixed count gives every run the same stroke: the press and 5000 moves, 5001 points.
BENCHMARK(BM_MouseMoveToPaintedPaper)->Iterations(5000)->Unit(benchmark::kMicrosecond);

void BM_PenMoveWithPressureToPaintedPaper(benchmark::State& state)
{
    SketchCanvas canvas;
    canvas.resize(540, 405);
    canvas.show();
    settle();
    const QRect paper = canvas.paper();
    QPointingDevice pen(QStringLiteral("pen"), 1001, QInputDevice::DeviceType::Stylus,
        QPointingDevice::PointerType::Pen, QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1,
        3);
    const auto send = [&](QEvent::Type type, QPointF at, qreal pressure) {
        QTabletEvent event(
            type, &pen, at, canvas.mapToGlobal(at), pressure, 0, 0, 0, 0, 0, {}, Qt::LeftButton, Qt::LeftButton);
        QApplication::sendEvent(&canvas, &event);
    };
    send(QEvent::TabletPress, nextPoint(paper, 0), 0.3);
    int i = 1;
    for (auto _ : state) {
        // The pressure climbs from 0.2 in steps of 0.012 and drops back every 50 moves: 0.5 at
        // point 25, 0.788 at 49, 0.2 again at 50.
        send(QEvent::TabletMove, nextPoint(paper, i), 0.2 + 0.6 * ((i % 50) / 50.0));
        ++i;
        settle();
    }
}
BENCHMARK(BM_PenMoveWithPressureToPaintedPaper)->Iterations(5000)->Unit(benchmark::kMicrosecond);

Sketch sketchOf(int strokes)
{
    Sketch sketch;
    for (int s = 0; s < strokes; ++s) {
        // The same count gives the same sketch each time. The remainders keep the points within
        // bounds, and a stroke that passes the edge jumps back across: stroke 24 starts at x 888
        // and its point 7 lands at 951 % 950 = 1.
        sketch.begin(SketchTool::Pen, Sketch::kPenWidths[static_cast<std::size_t>(s % 3)],
            {static_cast<float>(s * 37 % 900), static_cast<float>(s * 53 % 700), 0.5F});
        for (int p = 1; p < 50; ++p)
            sketch.extend({static_cast<float>((s * 37 + p * 9) % 950), static_cast<float>((s * 53 + p * 5) % 710),
                0.3F + 0.01F * static_cast<float>(p)});
        sketch.end();
    }
    return sketch;
}

void BM_UndoPaintsTheWholeSketchAgain(benchmark::State& state)
{
    SketchCanvas canvas;
    canvas.resize(540, 405);
    canvas.show();
    settle();
    const QRect paper = canvas.paper();
    // The strokes drawn through the canvas, as the user would.
    const Sketch strokes = sketchOf(static_cast<int>(state.range(0)));
    for (const auto* step : strokes.visibleSteps()) {
        const auto& points = step->stroke.points;
        // From sketch to widget coordinates. Both axes use the width's scale, which keeps the
        // proportions.
        const auto widget = [&](std::size_t k) {
            return QPointF(paper.left() + points[k].x * paper.width() / Sketch::kWidth,
                paper.top() + points[k].y * paper.width() / Sketch::kWidth);
        };
        QMouseEvent press(
            QEvent::MouseButtonPress, widget(0), canvas.mapToGlobal(widget(0)), Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(&canvas, &press);
        for (std::size_t k = 1; k < points.size(); ++k) {
            QMouseEvent move(
                QEvent::MouseMove, widget(k), canvas.mapToGlobal(widget(k)), Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(&canvas, &move);
        }
        QMouseEvent release(QEvent::MouseButtonRelease, widget(points.size() - 1),
            canvas.mapToGlobal(widget(points.size() - 1)), Qt::LeftButton, Qt::NoButton, {});
        QApplication::sendEvent(&canvas, &release);
    }
    // Paints what the drawing left pending, so the first timed undo does not pay for it.
    settle();
    for (auto _ : state) {
        // The redo puts back what the undo took, so each iteration starts from the same sketch;
        // settling after each keeps the two paints apart.
        canvas.undo();
        settle();
        canvas.redo();
        settle();
    }
    // Two repaints per iteration, inverted from a rate to seconds for one: an iteration of 8 ms
    // shows 0.004.
    state.counters["per repaint"]
        = benchmark::Counter(2, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UndoPaintsTheWholeSketchAgain)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_SketchToPngBytes(benchmark::State& state)
{
    const Sketch sketch = sketchOf(static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state)
        bytes = static_cast<std::size_t>(sketchPng(sketch).size());
    state.counters["PNG bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SketchToPngBytes)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    prepareEnvironment();
    // Set before the QApplication, which chooses its platform as it is constructed, and after
    // prepareEnvironment, so that this value is the one that holds.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    applyApplicationLook();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
