// The anagram window's search over the default Polish word list: eight
// letters with one blank, every word shown in its memo - target: under
// 100 ms. A window needs a widgets application: one is made for the
// benchmark and gone after it, so that benchmarks run later may make their
// own kind.
// The model headers come before Qt's keyword macros.
#include "WordStudyWorld.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/Controls.h"
#include "ui/Formanagrammer.h"

#include "BenchApp.h"

namespace anagramwindowbench {
namespace {

using wordstudybench::Percentile;
using wordstudybench::Shared;
using wordstudybench::World;

constexpr double AnagramTargetMs = 100;

void Search(benchmark::State& state, World& w)
{
    TfrmAnagrammer form;
    form.SetUserObjects(&w.objects);
    form.cbxUseAllLetters->setChecked(true);
    form.cbxUseWholePattern->setChecked(true);
    form.txtLetters->setText(QStringLiteral("spikera?"));
    form.txtPattern->setText(QStringLiteral("*"));
    int lines = 0;
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        form.Search();
        lines = form.txtWords->document()->blockCount();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    const double median = Percentile(ms, 0.5);
    state.counters["median_ms"] = median;
    state.counters["lines"] = lines;
    std::printf("Anagram window, \"spikera?\" into the memo (%d lines): median %.2f ms (target < %.0f ms)\n", lines,
                median, AnagramTargetMs);
}

void BM_AnagramWindowSearch(benchmark::State& state)
{
    World& w = Shared();
    if (!w.problem.empty()) {
        state.SkipWithError(w.problem.c_str());
        return;
    }
    benchapp::WithApp(state, [&] { Search(state, w); });
}
BENCHMARK(BM_AnagramWindowSearch)->Iterations(100)->Unit(benchmark::kMillisecond);

} // namespace
}  // namespace anagramwindowbench
