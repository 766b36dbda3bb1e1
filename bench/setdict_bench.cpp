// Sets dictionary speed: building 7set.dic from the default word list (target
// under 1 s on one core) and the multiset lookups that the candidate
// evaluation performs for every refilled rack.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "WordListPath.h"
#include "dictionary/Dictmaker.h"
#include "dictionary/Lang.h"
#include "dictionary/Setdict.h"

namespace setdictbench {
namespace {

namespace fs = std::filesystem;

constexpr unsigned kSetLength = 7;

// A scratch folder holding the 7set.dic that a benchmark builds; removed with it.
class Scratch {
public:
    Scratch() : dir_(fs::temp_directory_path() / ("lexoran_setdict_bench_" + std::to_string(::getpid())))
    {
        fs::create_directories(dir_);
    }
    ~Scratch()
    {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    std::string SetsFile() const { return (dir_ / "7set.dic").string(); }

private:
    fs::path dir_;
};

// Builds 7set.dic from the default list; false (the benchmark skipped) without it.
bool BuildDefaultSets(benchmark::State& state, const std::string& out)
{
    const std::string list = lexbench::FindWordList();
    if (list.empty()) {
        state.SkipWithError(lexbench::MissingWordList);
        return false;
    }
    DictMaker().BuildSetsDictionary(sc::Language(sc::Language::Polish1250), list.c_str(), kSetLength, out.c_str(),
                                    nullptr);
    return true;
}

void BM_BuildSetsDictionary(benchmark::State& state)
{
    Scratch scratch;
    for (auto _ : state)
        if (!BuildDefaultSets(state, scratch.SetsFile()))
            return;
    sc::SetDictionary sets;
    sets.Load(scratch.SetsFile().c_str());
    state.counters["multisets"] = sets.Tree().WordCount();
    state.counters["nodes"] = sets.Tree().NodeCount();
    state.counters["file_KB"] = static_cast<double>(fs::file_size(scratch.SetsFile())) / 1024.0;
}
BENCHMARK(BM_BuildSetsDictionary)->Unit(benchmark::kMillisecond)->Iterations(3);

// Random sorted multisets of 1..7 of the 32 Polish letters, fixed by the seed
// so that runs compare.
std::vector<std::string> RandomKeys(unsigned letters, unsigned count)
{
    std::mt19937 rng(20261214);
    std::uniform_int_distribution<unsigned> length(1, kSetLength);
    std::uniform_int_distribution<unsigned> letter(1, letters);
    std::vector<std::string> keys(count);
    for (std::string& key : keys) {
        for (unsigned n = length(rng); n > 0; --n)
            key += static_cast<char>(letter(rng));
        std::sort(key.begin(), key.end());
    }
    return keys;
}

void BM_SetsContains(benchmark::State& state)
{
    Scratch scratch;
    if (!BuildDefaultSets(state, scratch.SetsFile()))
        return;
    sc::SetDictionary sets;
    sets.Load(scratch.SetsFile().c_str());
    const std::vector<std::string> keys = RandomKeys(sc::Language(sc::Language::Polish1250).Size(), 1 << 16);
    uint64_t found = 0;
    for (auto _ : state)
        for (const std::string& key : keys)
            found += sets.Contains(key.c_str());
    benchmark::DoNotOptimize(found);
    const double lookups = static_cast<double>(state.iterations()) * static_cast<double>(keys.size());
    state.SetItemsProcessed(static_cast<int64_t>(lookups));
    state.counters["found_share"] = static_cast<double>(found) / lookups;
}
BENCHMARK(BM_SetsContains)->Unit(benchmark::kMillisecond);

} // namespace
}  // namespace setdictbench
