// Move generator speed on mid-game positions of the Polish game: built-in
// board 0, tile set ScrabblePl, the default word list slowa.txt built into
// main.dic by the program's own builder.
//
// The corpus is fixed: greedy games of the engine against itself from seeded
// bags give the boards; racks for them are drawn from each board's unseen
// tiles with a fixed seed, with 0, 1 and 2 blanks reported apart.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "WordListPath.h"
#include "dictionary/Dict.h"
#include "dictionary/Dictmaker.h"
#include "engine/Wgengine.h"
#include "rules/Rules.h"

namespace enginebench {
namespace {

namespace fs = std::filesystem;

constexpr int kBoards = 200;         // mid-game boards
constexpr int kRacksPerBoard = 5;    // racks per board and blank count: 1,000 positions each

struct Corpus {
    wg::Rules rules{0};
    sc::Dictionary dict;
    std::vector<wg::Status> byBlanks[3];  // racks with exactly 0, 1, 2 blanks
    std::vector<wg::Status> natural;      // racks as the bag gives them
    bool ready = false;
};

// Tile codes of a full set, the blank as 128.
std::vector<unsigned char> FullBag(const wg::Rules& rules)
{
    std::vector<unsigned char> bag;
    for (uint32_t i = 0; i < rules.Tiles.size(); ++i)
        bag.insert(bag.end(), rules.Tiles[i].count, i == 0 ? 0x80 : (unsigned char)i);
    return bag;
}

void DrawRack(std::mt19937& rng, std::vector<unsigned char>& bag, wg::Status& pos)
{
    for (uint32_t i = 0; i < pos.rack.size() && !bag.empty(); ++i)
        if (pos.rack[i] == 0) {
            const size_t k = rng() % bag.size();
            pos.rack[i] = bag[k];
            bag[k] = bag.back();
            bag.pop_back();
        }
}

// Lays the move and takes its tiles off the rack.
void Play(const wg::EMove& m, wg::Status& pos)
{
    int r = m.row, c = m.col;
    for (unsigned i = 0; i < m.count; r += m.drow, c += m.dcol) {
        if (pos.board[r][c] != 0)
            continue;
        const unsigned char code = m.Letters()[i++];
        pos.board[r][c] = code;
        const unsigned char tile = code & 0x80 ? 0x80 : code;
        for (uint32_t s = 0; s < pos.rack.size(); ++s)
            if (pos.rack[s] == tile) {
                pos.rack[s] = 0;
                break;
            }
    }
}

// The tiles not on the board: what a rack for this board is drawn from.
std::vector<unsigned char> Unseen(const wg::Rules& rules, const wg::Status& pos)
{
    std::vector<unsigned char> bag = FullBag(rules);
    for (uint32_t r = 0; r < pos.board.rows(); ++r)
        for (uint32_t c = 0; c < pos.board.cols(); ++c)
            if (const unsigned char code = pos.board[r][c]) {
                const auto it = std::find(bag.begin(), bag.end(), code & 0x80 ? 0x80 : code);
                if (it != bag.end())
                    bag.erase(it);
            }
    return bag;
}

wg::Status WithRack(const wg::Status& board, std::vector<unsigned char> tiles, std::mt19937& rng, int blanks)
{
    wg::Status pos = board;
    std::erase(tiles, 0x80);
    std::shuffle(tiles.begin(), tiles.end(), rng);
    for (uint32_t i = 0; i < pos.rack.size(); ++i)
        pos.rack[i] = int(i) < blanks ? 0x80 : tiles[i];
    return pos;
}

// Greedy games from seeded bags; boards are taken after 4 to 11 moves.
void MakeCorpus(Corpus& corpus)
{
    std::mt19937 rng(7);
    const wg::Rules& rules = corpus.rules;
    while (int(corpus.natural.size()) < kBoards * kRacksPerBoard) {
        std::vector<unsigned char> bag = FullBag(rules);
        wg::Status pos;
        pos.Init(rules);
        const int moves = 4 + int(rng() % 8);
        bool stuck = false;
        for (int m = 0; m < moves && !stuck; ++m) {
            DrawRack(rng, bag, pos);
            const wg::EMovePtr best = wg::Engine::FindBestMove(corpus.dict, rules, pos);
            stuck = !best;
            if (best)
                Play(*best, pos);
        }
        if (stuck)
            continue;
        std::fill(pos.rack.begin(), pos.rack.end(), 0);
        const std::vector<unsigned char> unseen = Unseen(rules, pos);
        for (int k = 0; k < kRacksPerBoard; ++k) {
            for (int blanks = 0; blanks < 3; ++blanks)
                corpus.byBlanks[blanks].push_back(WithRack(pos, unseen, rng, blanks));
            std::vector<unsigned char> left = unseen;
            wg::Status natural = pos;
            DrawRack(rng, left, natural);
            corpus.natural.push_back(natural);
        }
    }
}

void LoadCorpus(Corpus& c)
{
    const std::string list = lexbench::FindWordList();
    if (list.empty())
        return;
    const fs::path dir = fs::temp_directory_path() / ("lexoran_engine_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string dic = (dir / "main.dic").string();
    c.rules.Language = sc::Language(sc::Language::Polish1250);
    DictMaker().BuildMainDictionary(c.rules.Language, list.c_str(), dic.c_str(), nullptr);
    c.dict.Load(dic.c_str());
    c.dict.SetLanguage(&c.rules.Language);
    fs::remove_all(dir);
    MakeCorpus(c);
    c.ready = true;
}

Corpus& GetCorpus()
{
    static Corpus corpus;
    static const bool loaded = (LoadCorpus(corpus), true);
    (void)loaded;
    return corpus;
}

bool Skip(benchmark::State& state, const Corpus& corpus)
{
    if (corpus.ready)
        return false;
    state.SkipWithError(lexbench::MissingWordList);
    return true;
}

// The timed loops, one function per blank count (and list length), so that an
// instruction count can take each apart from the rest of the run:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*Timed*'
// then the inclusive count of each function (callgrind_annotate --inclusive=yes).
template <int Blanks, unsigned Count>
[[gnu::noinline]] int64_t TimedFindMoves(const Corpus& corpus, wg::MoveLst& moves, mn::mrepv& store)
{
    int64_t found = 0;
    for (const wg::Status& pos : corpus.byBlanks[Blanks])
        found += wg::Engine::FindMoves(corpus.dict, corpus.rules, pos, moves, store, Count);
    return found;
}

template <int Blanks>
[[gnu::noinline]] void TimedFindBestMove(const Corpus& corpus)
{
    for (const wg::Status& pos : corpus.byBlanks[Blanks])
        benchmark::DoNotOptimize(wg::Engine::FindBestMove(corpus.dict, corpus.rules, pos));
}

// The counters every per-position row shows; the number of positions searched.
// Google Benchmark writes its own unit after a rate ("/s") and an inverted
// rate (seconds with a prefix: time/pos=200.2us), so these names carry none.
double PositionCounters(benchmark::State& state, size_t positions)
{
    const double n = double(positions) * double(state.iterations());
    state.counters["positions"] = double(positions);
    state.counters["pos"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
    state.counters["time/pos"] = benchmark::Counter(n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    return n;
}

// FindMoves over every position with the given blank count; count 0 keeps
// every move, sorted.
void BM_FindMoves(benchmark::State& state)
{
    Corpus& corpus = GetCorpus();
    if (Skip(state, corpus))
        return;
    const std::vector<wg::Status>& positions = corpus.byBlanks[state.range(0)];
    const unsigned count = unsigned(state.range(1));
    using Loop = int64_t (*)(const Corpus&, wg::MoveLst&, mn::mrepv&);
    constexpr Loop kAll[3] = {TimedFindMoves<0, 0>, TimedFindMoves<1, 0>, TimedFindMoves<2, 0>};
    constexpr Loop kHead[3] = {TimedFindMoves<0, 1000>, TimedFindMoves<1, 1000>, TimedFindMoves<2, 1000>};
    if (count != 0 && count != 1000) {
        state.SkipWithError("count 0 or 1000 only");
        return;
    }
    const Loop loop = (count == 0 ? kAll : kHead)[state.range(0)];
    wg::MoveLst moves;
    mn::mrepv store;
    int64_t found = 0;
    for (auto _ : state)
        found += loop(corpus, moves, store);
    const double n = PositionCounters(state, positions.size());
    state.counters["moves"] = benchmark::Counter(double(found), benchmark::Counter::kIsRate);
    state.counters["moves/pos"] = double(found) / n;
    // The mean time per position a full sorted list must stay under.
    constexpr double kTargetMs[3] = {0.15, 1.5, 10.0};
    if (count == 0)
        state.counters["target_ms/pos"] = kTargetMs[state.range(0)];
}
BENCHMARK(BM_FindMoves)
    ->ArgNames({"blanks", "count"})
    ->Args({0, 0})->Args({0, 1000})
    ->Args({1, 0})->Args({1, 1000})
    ->Args({2, 0})->Args({2, 1000})
    ->Unit(benchmark::kMillisecond)->Iterations(1);

// FindBestMove over every position with the given blank count.
void BM_FindBestMove(benchmark::State& state)
{
    Corpus& corpus = GetCorpus();
    if (Skip(state, corpus))
        return;
    const std::vector<wg::Status>& positions = corpus.byBlanks[state.range(0)];
    constexpr void (*kLoop[3])(const Corpus&) = {TimedFindBestMove<0>, TimedFindBestMove<1>, TimedFindBestMove<2>};
    for (auto _ : state)
        kLoop[state.range(0)](corpus);
    PositionCounters(state, positions.size());
    // The mean time per position the best-move search must stay under.
    constexpr double kTargetMs[3] = {0.08, 0.45, 1.5};
    state.counters["target_ms/pos"] = kTargetMs[state.range(0)];
}
BENCHMARK(BM_FindBestMove)->ArgName("blanks")->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(1);

// FindBestMove over the naturally drawn racks.
void BM_FindBestMoveNatural(benchmark::State& state)
{
    Corpus& corpus = GetCorpus();
    if (Skip(state, corpus))
        return;
    int64_t calls = 0;
    for (auto _ : state)
        for (const wg::Status& pos : corpus.natural) {
            benchmark::DoNotOptimize(wg::Engine::FindBestMove(corpus.dict, corpus.rules, pos));
            ++calls;
        }
    state.counters["positions"] = double(corpus.natural.size());
    state.counters["calls"] = benchmark::Counter(double(calls), benchmark::Counter::kIsRate);
    state.counters["target_calls/s"] = 4000;  // at least
}
BENCHMARK(BM_FindBestMoveNatural)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace enginebench
