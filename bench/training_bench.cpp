// The training game over the default Polish word list (slowa.txt, which
// scripts/bench makes): drawing a training set at the training options'
// defaults (7 to 8 letters, blanks by the tile set, the threshold of
// "trening"), each draw timed on its own - target: median under 20 ms, 99th
// percentile under 200 ms. The anagram window's search is in
// anagramwindow_bench.cpp.
// The model headers come before Qt's keyword macros.
#include "WordStudyWorld.h"
#include "foundation/Mexception.h"
#include "ui/Wordstudy.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

namespace trainingbench {
namespace {

using wordstudybench::Percentile;
using wordstudybench::Shared;
using wordstudybench::World;

constexpr double DrawMedianTargetMs = 20;
constexpr double DrawP99TargetMs = 200;

void BM_TrainingDraw(benchmark::State& state)
{
    World& w = Shared();
    if (!w.problem.empty()) {
        state.SkipWithError(w.problem.c_str());
        return;
    }
    TrainingOptions options;  // 7 to 8 letters, 3, hints 10, blanks by the tile set
    options.ProbValue = 0.00008396;
    TrainingGame game;
    game.SetObjects(w.objects.GetDict(), w.objects.GetRules());
    game.Generator().SetSeed(20260101);
    game.Start(options);  // the first set, not timed
    std::vector<double> ms;
    size_t words = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        game.NextSet();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        for (int len = 0; len <= game.RackLength(); ++len)
            words += game.Remaining(len).size();
    }
    const double median = Percentile(ms, 0.5), p99 = Percentile(ms, 0.99);
    state.counters["median_ms"] = median;
    state.counters["p99_ms"] = p99;
    state.counters["words_per_set"] = double(words) / double(ms.size());
    std::printf("Training set draw over %zu sets: median %.2f ms (target < %.0f ms), 99th percentile %.2f ms "
                "(target < %.0f ms)\n",
                ms.size(), median, DrawMedianTargetMs, p99, DrawP99TargetMs);
}
BENCHMARK(BM_TrainingDraw)->Iterations(500)->Unit(benchmark::kMillisecond);

// The longest racks the options allow, with three blanks: the words hidden
// in them are found within the search's work limit (no target).
void BM_TrainingDrawLongest(benchmark::State& state)
{
    World& w = Shared();
    if (!w.problem.empty()) {
        state.SkipWithError(w.problem.c_str());
        return;
    }
    TrainingOptions options;
    options.MinLength = 15;
    options.MaxLength = 20;
    options.BlankCount = 3;
    TrainingGame game;
    game.SetObjects(w.objects.GetDict(), w.objects.GetRules());
    game.Generator().SetSeed(7);
    size_t words = 0, sets = 0, refused = 0;
    for (auto _ : state) {
        try {
            // The first set starts the game; a refused one leaves it unstarted.
            if (game.Rack().empty())
                game.Start(options);
            else
                game.NextSet();
        } catch (const mn::mexception& e) {
            // A set whose search passes the work limit is refused with its message.
            if (refused++ == 0)
                std::printf("Longest racks: a set refused: %s\n", e.msg().c_str());
            continue;
        }
        ++sets;
        for (int len = 0; len <= game.RackLength(); ++len)
            words += game.Remaining(len).size();
    }
    state.counters["words_per_set"] = sets > 0 ? double(words) / double(sets) : 0;
    state.counters["refused"] = double(refused);
}
BENCHMARK(BM_TrainingDrawLongest)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace
}  // namespace trainingbench
