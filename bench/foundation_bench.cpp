// Move-store speed: the move engine hands out tens of thousands of packed
// move records (9 + n bytes) per search from one mn::mrepv and clears it at
// the start of the next search.

#include "foundation/Pools.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace foundationbench {
namespace {

constexpr int kRecords = 50000;

// Record sizes of 9 to 20 bytes, fixed by the seed so runs compare.
const std::vector<uint32_t>& RecordSizes()
{
    static const std::vector<uint32_t> sizes = [] {
        std::mt19937 rng(20261214);
        std::uniform_int_distribution<uint32_t> size(9, 20);
        std::vector<uint32_t> out(kRecords);
        for (uint32_t& n : out)
            n = size(rng);
        return out;
    }();
    return sizes;
}

void FillStore(mn::mrepv& store, const std::vector<uint32_t>& sizes)
{
    for (uint32_t n : sizes) {
        unsigned char* record = store.Alloc(n);
        record[0] = static_cast<unsigned char>(n); // touch it as the engine does
        benchmark::DoNotOptimize(record);
    }
}

// One search's worth of records, then the clear that starts the next search.
void BM_MrepvAllocAndClear(benchmark::State& state)
{
    const std::vector<uint32_t>& sizes = RecordSizes();
    mn::mrepv store;
    for (auto _ : state) {
        FillStore(store, sizes);
        store.Clear();
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_MrepvAllocAndClear);

// The allocations alone.
void BM_MrepvAlloc(benchmark::State& state)
{
    const std::vector<uint32_t>& sizes = RecordSizes();
    mn::mrepv store;
    for (auto _ : state) {
        FillStore(store, sizes);
        state.PauseTiming();
        store.Clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_MrepvAlloc);

// The clear alone, of a store holding 50k records.
void BM_MrepvClear(benchmark::State& state)
{
    const std::vector<uint32_t>& sizes = RecordSizes();
    mn::mrepv store;
    for (auto _ : state) {
        state.PauseTiming();
        FillStore(store, sizes);
        state.ResumeTiming();
        store.Clear();
    }
}
BENCHMARK(BM_MrepvClear);

} // namespace
}  // namespace foundationbench
