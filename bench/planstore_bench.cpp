// Reading the user's session plans: the largest plans file the store takes (short plans up to the
// size limit, each checked against every one before it), with names in ASCII and with names that
// need Unicode's case folding, and asking whether the file changed since.
//
//   build/bench/glancework_planstore_bench
#include <string>

#include <benchmark/benchmark.h>

#include "jpegwriter.h"
#include "sessionplans/planstore.h"

namespace {

using namespace glancework;

// As many plans as the size limit leaves room for, and how many that is.
std::pair<std::string, int> largestPlansText(bool ascii)
{
    std::string text = "glancework-plans 1\n";
    int count = 0;
    for (;; ++count) {
        const std::string plan = (ascii ? "plan P" : "plan Ü") + std::to_string(count) + "\nstage 1 100\n";
        if (text.size() + plan.size() > PlanStore::kMaxBytes)
            return {text, count};
        text += plan;
    }
}

// The time per thousand plans beside the time per read.
void perThousandPlans(benchmark::State& state, int plans)
{
    state.counters["plans"] = plans;
    state.counters["per_1000_plans"] = benchmark::Counter(
        plans / 1000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_LoadLargestPlansFile(benchmark::State& state)
{
    testing::TempFolder folder;
    const std::string path = folder.path() + "/plans.txt";
    const auto [text, count] = largestPlansText(state.range(0) == 0);
    testing::writeFile(path, text);
    for (auto _ : state) {
        PlanStore store(path);
        const auto plans = store.load();
        if (plans.size() != static_cast<std::size_t>(count) || !store.notice().empty()) {
            state.SkipWithError("the plans did not read whole");
            return;
        }
        benchmark::DoNotOptimize(plans.data());
    }
    perThousandPlans(state, count);
}
BENCHMARK(BM_LoadLargestPlansFile)->ArgName("unicode")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ParseLargestPlansText(benchmark::State& state)
{
    const auto [text, count] = largestPlansText(state.range(0) == 0);
    for (auto _ : state) {
        const auto file = parsePlans(text);
        benchmark::DoNotOptimize(file->plans.data());
    }
    perThousandPlans(state, count);
}
BENCHMARK(BM_ParseLargestPlansText)->ArgName("unicode")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_UnchangedSinceLoad(benchmark::State& state)
{
    testing::TempFolder folder;
    const std::string path = folder.path() + "/plans.txt";
    testing::writeFile(path, largestPlansText(true).first);
    PlanStore store(path);
    store.load();
    for (auto _ : state)
        benchmark::DoNotOptimize(store.unchangedSinceLoad());
}
BENCHMARK(BM_UnchangedSinceLoad)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
