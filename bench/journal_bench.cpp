// The practice journal: the time from pressing a score key in the window (offscreen) to its
// record being committed, the commit alone, and the journal's size after 10 000 records.
//
//   build/bench/glancework_journal_bench
#include <cstdio>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>

#include "applicationsetup.h"
#include "journal/journalstore.h"
#include "jpegwriter.h"
#include "unit1.h"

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

BENCHMARK(BM_ScoreKeyToCommit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JournalAdd)->Unit(benchmark::kMillisecond);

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
