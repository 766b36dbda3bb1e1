// Main dictionary on the default word list (slowa.txt in the working folder,
// made by scripts/bench from Debian's wpolish, about 3.3 million words):
// building main.dic, loading it, and looking up every word of the list.
// Targets on one core: build under 1.5 s with peak memory under 400 MB, load
// under 50 ms, at least 30 million lookups a second.

#include "dictionary/Dict.h"
#include "dictionary/Dictmaker.h"
#include "dictionary/Lang.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace dictbench {
namespace {

const char ListPath[] = "slowa.txt";

bool ListMissing(benchmark::State& state)
{
    if (std::filesystem::exists(ListPath))
        return false;
    state.SkipWithError("slowa.txt is missing from the working folder (scripts/bench makes it from wpolish)");
    return true;
}

// A temporary folder for the built main.dic, removed at exit.
class Workspace {
public:
    Workspace()
        : dir_(std::filesystem::temp_directory_path() / ("lexoran_dict_bench_" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(dir_);
    }
    ~Workspace()
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    std::string File(const char* name) const { return (dir_ / name).string(); }

private:
    std::filesystem::path dir_;
};

const Workspace& Work()
{
    static const Workspace work;
    return work;
}

const sc::Language& Polish()
{
    static const sc::Language polish(sc::Language::Polish1250);
    return polish;
}

void Build(const std::string& out)
{
    DictMaker().BuildMainDictionary(Polish(), ListPath, out.c_str(), nullptr);
}

// main.dic built once for the load and lookup benchmarks.
const std::string& BuiltDictionary()
{
    static const std::string path = [] {
        const std::string p = Work().File("main.dic");
        Build(p);
        return p;
    }();
    return path;
}

// Peak resident memory of one build in a child process, in MB: the child
// resets its high-water mark (where the system allows) so that only the build
// counts. 0 when it could not be measured.
double BuildPeakMegabytes()
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return 0;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        std::ofstream("/proc/self/clear_refs") << "5";
        Build(Work().File("peak.dic"));
        long kilobytes = 0;
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmHWM:", 0) == 0)
                kilobytes = std::stol(line.substr(6));
        const ssize_t written = write(pipeEnds[1], &kilobytes, sizeof kilobytes);
        _exit(written == sizeof kilobytes ? 0 : 1);
    }
    close(pipeEnds[1]);
    long kilobytes = 0;
    const ssize_t got = child > 0 ? read(pipeEnds[0], &kilobytes, sizeof kilobytes) : 0;
    close(pipeEnds[0]);
    if (child > 0)
        waitpid(child, nullptr, 0);
    return got == sizeof kilobytes ? kilobytes / 1024.0 : 0;
}

void BM_BuildMainDic(benchmark::State& state)
{
    if (ListMissing(state))
        return;
    const std::string out = Work().File("build.dic");
    for (auto _ : state)
        Build(out);
    state.counters["peak_MB"] = BuildPeakMegabytes();
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(out)) / (1024.0 * 1024.0);
}
BENCHMARK(BM_BuildMainDic)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LoadMainDic(benchmark::State& state)
{
    if (ListMissing(state))
        return;
    const std::string& path = BuiltDictionary();
    for (auto _ : state) {
        sc::Dictionary dict;
        dict.Load(path.c_str());
        benchmark::DoNotOptimize(dict.Root());
    }
}
BENCHMARK(BM_LoadMainDic)->Unit(benchmark::kMillisecond);

// Contains of every word of the list, in list order.
void BM_ContainsEveryWord(benchmark::State& state)
{
    if (ListMissing(state))
        return;
    sc::Dictionary dict;
    dict.Load(BuiltDictionary().c_str());
    mn::mbuffer text;
    mn::array<const char*> words;
    DictMaker().LoadWordList(Polish(), ListPath, text, words);
    uint64_t found = 0;
    for (auto _ : state)
        for (const char* word : words)
            found += dict.Contains(word);
    if (found != static_cast<uint64_t>(state.iterations()) * words.size())
        state.SkipWithError("a word of the list was not found");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * words.size()));
    state.counters["words"] = static_cast<double>(words.size());
    state.counters["lookups"] =
        benchmark::Counter(static_cast<double>(state.iterations() * words.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ContainsEveryWord)->Unit(benchmark::kMillisecond);

} // namespace
}  // namespace dictbench
