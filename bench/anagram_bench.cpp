// The anagram search over the main dictionary of the default word list
// (slowa.txt in the working folder, which scripts/bench makes): the anagram
// window's search of a rack with two blanks, and the training window's search
// of every word hidden in the same rack.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "dictionary/Anagrammer.h"
#include "dictionary/Dict.h"
#include "dictionary/Dictmaker.h"
#include "dictionary/Lang.h"
#include "foundation/Mexception.h"

namespace anagrambench {
namespace {

const char WordList[] = "slowa.txt";

// main.dic built once from the word list into a temporary folder, removed at exit.
class DefaultDictionary {
public:
    DefaultDictionary() : lang(sc::Language::Polish1250)
    {
        if (!std::filesystem::exists(WordList)) {
            problem = std::string(WordList) + " not found in the working folder (scripts/bench makes it): skipped";
            return;
        }
        folder_ = std::filesystem::temp_directory_path() / ("lexoran_anagram_bench_" + std::to_string(std::random_device()()));
        std::filesystem::create_directories(folder_);
        const std::string path = (folder_ / "main.dic").string();
        try {
            DictMaker().BuildMainDictionary(lang, WordList, path.c_str(), nullptr);
            dict.Load(path.c_str());
        } catch (const mn::mexception& e) {
            problem = std::string("main.dic from ") + WordList + " failed: " + e.msg().c_str();
        }
    }
    ~DefaultDictionary()
    {
        std::error_code ignored;
        if (!folder_.empty())
            std::filesystem::remove_all(folder_, ignored);
    }

    sc::Language lang;
    sc::Dictionary dict;
    std::string problem;

private:
    std::filesystem::path folder_;
};

DefaultDictionary& Shared()
{
    static DefaultDictionary dictionary;
    return dictionary;
}

void BM_FindAnagrams(benchmark::State& state, const char* letters, const char* pattern, sc::AnagramOptions options)
{
    DefaultDictionary& d = Shared();
    if (!d.problem.empty()) {
        state.SkipWithError(d.problem.c_str());
        return;
    }
    sc::AnagramList words;
    int found = 0;
    for (auto _ : state) {
        found = sc::FindAnagrams(&d.lang, &d.dict, letters, pattern, options, words);
        benchmark::DoNotOptimize(found);
    }
    state.counters["words"] = found;
}

sc::AnagramOptions TrainingOptions()
{
    sc::AnagramOptions o;
    o.UseAllLetters = 0;
    o.MarkBlanks = 0;
    o.KeepCodes = 1;
    return o;
}

// Target: under 15 ms.
BENCHMARK_CAPTURE(BM_FindAnagrams, spikera_2_blanks, "spikera??", "*", sc::AnagramOptions())
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindAnagrams, spikera_2_blanks_all_lengths, "spikera??", "*", TrainingOptions())
    ->Unit(benchmark::kMillisecond);

} // namespace
}  // namespace anagrambench
