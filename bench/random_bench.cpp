// The random generator, the flat bag's draw and the enumeration of all
// distinct sub-multisets of a 7-letter rack.

#include <benchmark/benchmark.h>

#include "foundation/Comb.h"
#include "foundation/Random.h"

namespace randombench {
namespace {

void BM_RandgenNext(benchmark::State& state)
{
    mn::randgen g(false);
    for (auto _ : state)
        benchmark::DoNotOptimize(g.Next());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RandgenNext);

void BM_RandgenRandom(benchmark::State& state)
{
    mn::randgen g(false);
    const uint32_t n = uint32_t(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(g.Random(n));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RandgenRandom)->Arg(7)->Arg(100);

// An opponent's rack from a 100-tile bag, put back for the next sample.
void BM_LinearBagDrawRack(benchmark::State& state)
{
    mn::random_bag counts;
    counts.Resize(33);
    for (uint32_t i = 0; i < 33; ++i)
        counts.Add(i, 3);
    counts.Add(0, 1);
    mn::linear_bag bag(counts);
    mn::randgen g(false);
    uint32_t rack[7];
    for (auto _ : state) {
        bag.Draw(g, 7, rack);
        bag.PutBack(7);
        benchmark::DoNotOptimize(rack);
    }
    state.SetItemsProcessed(state.iterations() * 7);
}
BENCHMARK(BM_LinearBagDrawRack);

// Every distinct sub-multiset (all sizes 0..7) of a sorted 7-letter rack:
// 128 of them for 7 different letters, fewer with repeats.
void BM_CombUniqRack(benchmark::State& state)
{
    static const char* const racks[] = {"abcdefg", "aabccde", "aaabbbc", "aaaaaaa"};
    const char* rack = racks[state.range(0)];
    char out[7];
    int64_t produced = 0;
    for (auto _ : state) {
        for (int k = 0; k <= 7; ++k) {
            mn::comb_uniq<const char*> c(rack, rack + 7, k);
            while (c.Next(out)) {
                benchmark::DoNotOptimize(out);
                ++produced;
            }
        }
    }
    state.SetLabel(rack);
    state.SetItemsProcessed(produced);
}
BENCHMARK(BM_CombUniqRack)->DenseRange(0, 3);

}  // namespace
}  // namespace randombench
