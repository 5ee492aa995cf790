// The practice journal: the time from pressing a score key in the window (offscreen) to its
// record being committed, the commit alone, the commit with a sketch's steps (40 drawn strokes of
// 50 points; a photo of a paper sketch as large as the sketch, kept before or in the steps), a
// photo kept as it is given, and the journal's size after 10 000 records. The glance test's
// trials: reading the objects threshold the suggested span heeds (done when the journal opens at
// start), working out the progress window's figures, and drawing its tab.
//
//   build/bench/glancework_journal_bench
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QTabWidget>
#include <QTest>

#include "applicationsetup.h"
#include "glancetest/glanceprogress.h"
#include "journal/journalstore.h"
#include "journal/journaltime.h"
#include "jpegwriter.h"
#include "practice/sketch.h"
#include "trialtable.h"
#include "unit1.h"
#include "window/progress/progresswindow.h"

namespace {

using namespace glancework;

testing::TempFolder& scratch()
{
    static testing::TempFolder folder;
    return folder;
}

JournalRecord aRecord(int i)
{
    return {0, "2026-06-17T14:03:22+02:00", "01-Random", std::to_string(1 + i % 300) + ".jpg", 250, 1 + i % 3,
            250.0 + (i % 100) / 100.0, 1 + i % 4};
}

// A working folder whose default library has small pictures.
std::string windowFolder()
{
    const std::string folder = scratch().path() + "/window";
    if (std::filesystem::exists(folder))
        return folder;
    const auto picture = testing::makeJpeg({.width = 64, .height = 48, .solid = 0xD02020});
    testing::makeDefaultLibrary(folder, picture, picture, picture);
    return folder;
}

void BM_ScoreKeyToCommit(benchmark::State& state)
{
    const std::string folder = windowFolder();
    TGlancework window(Platform{[folder] { return folder; }, [] { return 1u; }},
                       [](QWidget*, const std::string& message) { throw std::runtime_error(message); },
                       folder + "/journal.sqlite3");
    window.show();
    if (!QTest::qWaitForWindowActive(&window)) {
        state.SkipWithError("the window did not become active");
        return;
    }
    const auto recordsBefore = JournalStore(folder + "/journal.sqlite3").records().size();
    for (auto _ : state) {
        state.PauseTiming();
        window.NewPicButtonClick();
        window.JudgeResultsButtonClick();
        state.ResumeTiming();
        QTest::keyClick(&window, Qt::Key_3);
    }
    // 1: every key press made a record.
    const auto recordsAfter = JournalStore(folder + "/journal.sqlite3").records().size();
    state.counters["records_per_key"] =
        static_cast<double>(recordsAfter - recordsBefore) / static_cast<double>(state.iterations());
}

void BM_JournalAdd(benchmark::State& state)
{
    JournalStore journal(scratch().path() + "/add/journal.sqlite3");
    int i = 0;
    for (auto _ : state)
        journal.add(aRecord(i++));
}

// A sketch of 40 drawn strokes of 50 points, or a photo of a paper sketch as large as the sketch
// with one stroke over it.
Sketch benchSketch(bool photo)
{
    Sketch sketch;
    if (photo) {
        auto pixels = std::make_shared<Picture>();
        pixels->width = Sketch::kWidth;
        pixels->height = Sketch::kHeight;
        pixels->pixels.assign(std::size_t(Sketch::kWidth) * Sketch::kHeight, 0xFFE8E4DC);
        for (std::size_t p = 0; p < pixels->pixels.size(); p += 7)
            pixels->pixels[p] ^= std::uint32_t(p * 2654435761u) & 0x0F0F0F;
        sketch.usePhoto(pixels);
    }
    for (int s = 0; s < (photo ? 1 : 40); ++s) {
        sketch.begin(SketchTool::Pen, Sketch::kPenWidths[1], {20.F + 20 * s, 40.F, 0.5F});
        for (int p = 1; p < 50; ++p)
            sketch.extend({20.F + 20 * s + p % 7, 40.F + 12 * p, 0.3F + 0.01F * p});
        sketch.end();
    }
    return sketch;
}

// The score's commit with its sketch's steps: 0 drawn strokes, 1 a photo kept when it was given,
// which the steps name, 2 the same photo held in the steps themselves.
void BM_JournalAddWithSketch(benchmark::State& state)
{
    const Sketch sketch = benchSketch(state.range(0) != 0);
    JournalStore journal(scratch().path() + "/sketch" + std::to_string(state.range(0)) + "/journal.sqlite3");
    const std::int64_t photo = state.range(0) == 1 ? journal.keepSketchPhoto(photoBytes(*shownPhoto(sketch))) : 0;
    const std::string steps = sketchBytes(sketch, photo);
    int i = 0;
    for (auto _ : state)
        journal.add(aRecord(i++), sketchBytes(sketch, photo), photo);
    state.counters["steps_bytes"] = static_cast<double>(steps.size());
}

// A photo of a paper sketch kept as it is given, and forgotten again.
void BM_KeepSketchPhoto(benchmark::State& state)
{
    const std::string pixels = photoBytes(*shownPhoto(benchSketch(true)));
    JournalStore journal(scratch().path() + "/photos/journal.sqlite3");
    for (auto _ : state) {
        const std::int64_t number = journal.keepSketchPhoto(pixels);
        state.PauseTiming();
        journal.forgetSketchPhoto(number);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_ScoreKeyToCommit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JournalAdd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JournalAddWithSketch)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeepSketchPhoto)->Unit(benchmark::kMillisecond);

constexpr std::time_t kToday = 1781700000;

// `runs` glance test runs a day apart, each of four kinds with 30 answers (31 trials).
std::vector<TrialRecord> glanceRuns(int runs)
{
    std::vector<TrialRecord> trials;
    for (int run = 0; run < runs; ++run) {
        const std::string time = localDate(kToday - (runs - run) * 86400L) + "T18:00:00+01:00";
        for (const char* kind : {"objects", "colour", "place", "count"}) {
            const double threshold = 60 + (run * 7 + kind[1]) % 80;
            testing::append(trials, testing::trialsOf({.run = "run-" + std::to_string(run), .question = kind, .time = time,
                                                       .thresholdMs = threshold, .lowMs = threshold * 0.8,
                                                       .highMs = threshold * 1.25, .answered = 30,
                                                       .shownMs = 40.0 + (run % 12) * 10}));
        }
    }
    return trials;
}

// A journal holding that many runs, made once.
std::string journalOfRuns(int runs)
{
    const std::string path = scratch().path() + "/runs-" + std::to_string(runs) + "/journal.sqlite3";
    if (!std::filesystem::exists(path)) {
        JournalStore journal(path);
        for (const TrialRecord& trial : glanceRuns(runs))
            journal.addTrial(trial);
    }
    return path;
}

void BM_ObjectsThresholdRead(benchmark::State& state)
{
    const JournalStore journal(journalOfRuns(static_cast<int>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(objectsThresholdIn(journal));
}

void BM_ObjectsTrialsRead(benchmark::State& state)
{
    const JournalStore journal(journalOfRuns(static_cast<int>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(journal.trialsOfQuestion("objects"));
}

void BM_GlanceProgressFigures(benchmark::State& state)
{
    const std::vector<TrialRecord> trials = glanceRuns(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(glanceProgress(trials));
}

// The journal's trials read, the figures worked out, both charts made and the tab painted.
void BM_ProgressGlanceTab(benchmark::State& state)
{
    const JournalStore journal(journalOfRuns(static_cast<int>(state.range(0))));
    ProgressWindow progress("", nullptr);
    progress.tabs()->setCurrentIndex(1);
    progress.show();
    for (auto _ : state) {
        progress.showTrials(journal.trials(), dayNumber(localDate(kToday)).value_or(0));
        benchmark::DoNotOptimize(progress.tabs()->currentWidget()->grab());
    }
    state.counters["series"] = static_cast<double>(progress.thresholdChart()->chart()->series().size());
}

BENCHMARK(BM_ObjectsThresholdRead)->Arg(0)->Arg(30)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObjectsTrialsRead)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlanceProgressFigures)->Arg(30)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgressGlanceTab)->Arg(30)->Arg(300)->Unit(benchmark::kMillisecond);

void reportSizeOf10000Records()
{
    const std::string path = scratch().path() + "/size/journal.sqlite3";
    {
        JournalStore journal(path);
        for (int i = 0; i < 10000; ++i)
            journal.add(aRecord(i));
    }
    std::uintmax_t bytes = 0;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        if (std::filesystem::exists(path + suffix))
            bytes += std::filesystem::file_size(path + suffix);
    }
    std::printf("journal after 10000 records: %ju bytes (%.1f kB), %.0f bytes a record\n", bytes,
                static_cast<double>(bytes) / 1024.0, static_cast<double>(bytes) / 10000.0);
}

} // namespace

int main(int argc, char** argv)
{
    prepareEnvironment();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    applyApplicationLook();
    benchmark::Initialize(&argc, argv);
    reportSizeOf10000Records();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
