// Candidate evaluation speed on the Polish game: built-in board 0, tile set
// ScrabblePl, main.dic and 7set.dic built from the default word list
// slowa.txt by the program's own builders.
//
// Positions come from greedy games of the engine against itself from seeded
// bags. Figures: the exchange table of a full rack at 300 samples (pools of
// 86 and 40 unseen tiles), EvaluateCandidates on 1,000 moves of one position
// (target under 20 ms, the exchange table included), and the opponent
// simulation of 20 candidates over 10 racks, cached and uncached (target
// under 100 ms).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "PolishWorld.h"
#include "WordListPath.h"
#include "dictionary/Dict.h"
#include "dictionary/Dictmaker.h"
#include "dictionary/Setdict.h"
#include "engine/Exchanger.h"
#include "engine/Moveeval.h"
#include "engine/Simengine.h"
#include "engine/Wgengine.h"
#include "rules/Rules.h"

namespace evalbench {
namespace {

namespace fs = std::filesystem;

constexpr int kSamples = 300;
constexpr int kPositions = 20;  // positions per figure, each measured in turn

// A position with the tiles its player has not seen.
struct Position {
    wg::Status pos;                  // board and a full rack
    std::vector<unsigned char> unseen;  // tile codes, the blank as 128
};

struct Corpus {
    wg::Rules rules{0};
    sc::Dictionary dict;
    sc::SetDictionary sets;
    std::vector<Position> opening;  // one greedy move played: about 90 unseen tiles
    std::vector<Position> rich;     // the same, with racks that have 1,000 moves or more
    std::vector<Position> midgame;  // 5 to 8 moves played
};

std::vector<unsigned char> FullSet(const wg::Rules& rules)
{
    std::vector<unsigned char> tiles;
    for (uint32_t i = 0; i < rules.Tiles.size(); ++i)
        tiles.insert(tiles.end(), rules.Tiles[i].count, i == 0 ? 0x80 : static_cast<unsigned char>(i));
    return tiles;
}

// Fills the empty rack slots from the shuffled bag's end.
void Refill(std::vector<unsigned char>& bag, wg::Status& pos)
{
    for (uint32_t i = 0; i < pos.rack.size() && !bag.empty(); ++i)
        if (pos.rack[i] == 0) {
            pos.rack[i] = bag.back();
            bag.pop_back();
        }
}

void TakeFromRack(const wg::EMove& m, wg::Status& pos)
{
    for (unsigned i = 0; i < m.count; ++i) {
        const unsigned char tile = sc::ToTileCode(m.Letters()[i]);
        auto slot = std::find(pos.rack.begin(), pos.rack.end(), tile);
        if (slot != pos.rack.end())
            *slot = 0;
    }
}

// A greedy game of `moves` moves by one player; the position after it, its
// rack refilled, with the bag as the unseen tiles. False when a rack had no move.
bool GreedyPosition(const Corpus& c, std::mt19937& rng, int moves, Position& out)
{
    std::vector<unsigned char> bag = FullSet(c.rules);
    std::shuffle(bag.begin(), bag.end(), rng);
    out.pos.Init(c.rules);
    for (int m = 0; m < moves; ++m) {
        Refill(bag, out.pos);
        const wg::EMovePtr best = wg::Engine::FindBestMove(c.dict, c.rules, out.pos);
        if (!best)
            return false;
        wg::SimEngine::PlaceMove(*best, out.pos.board);
        TakeFromRack(*best, out.pos);
    }
    Refill(bag, out.pos);
    out.unseen = bag;
    return true;
}

void MakePositions(Corpus& c)
{
    std::mt19937 rng(11);
    while (int(c.opening.size()) < kPositions) {
        Position p;
        if (GreedyPosition(c, rng, 1, p))
            c.opening.push_back(p);
    }
    while (int(c.rich.size()) < kPositions) {
        Position p;
        wg::MoveLst moves;
        mn::mrepv store;
        if (GreedyPosition(c, rng, 1, p) && wg::Engine::FindMoves(c.dict, c.rules, p.pos, moves, store, 0) >= 1000)
            c.rich.push_back(p);
    }
    while (int(c.midgame.size()) < kPositions) {
        Position p;
        if (GreedyPosition(c, rng, 5 + int(rng() % 4), p))
            c.midgame.push_back(p);
    }
}

// Null without the word list.
std::unique_ptr<Corpus> LoadCorpus()
{
    const std::string list = lexbench::FindWordList();
    if (list.empty())
        return nullptr;
    auto c = std::make_unique<Corpus>();
    lexbench::LoadPolishDicts(list, "eval", c->rules, c->dict, c->sets);
    MakePositions(*c);
    return c;
}

// The corpus, built on first use; null, the benchmark skipped, without the list.
Corpus* Ready(benchmark::State& state)
{
    static const std::unique_ptr<Corpus> corpus = LoadCorpus();
    if (!corpus)
        state.SkipWithError(lexbench::MissingWordList);
    return corpus.get();
}

// The unseen tiles as a pool of `size` tiles (all of them when fewer), seeded.
mn::random_bag PoolOf(const Corpus& c, const Position& p, uint32_t size)
{
    std::vector<unsigned char> tiles = p.unseen;
    std::mt19937 rng(size);
    std::shuffle(tiles.begin(), tiles.end(), rng);
    tiles.resize(std::min<size_t>(tiles.size(), size));
    mn::random_bag pool;
    pool.Resize(c.rules.Tiles.size());
    for (unsigned char t : tiles)
        pool.Add(sc::IsBlank(t) ? 0 : t, 1);
    return pool;
}

wg::Rack RackOf(const wg::Status& pos)
{
    wg::Rack rack;
    rack.SetSize(pos.rack.size());
    for (uint32_t i = 0; i < pos.rack.size(); ++i)
        rack[i] = pos.rack[i];
    return rack;
}

// Wall time of the measured loops, reported per item in milliseconds.
class PerItem {
public:
    void Start() { start_ = std::chrono::steady_clock::now(); }
    void Stop(int64_t items)
    {
        elapsed_ += std::chrono::steady_clock::now() - start_;
        items_ += items;
    }
    void Report(benchmark::State& state, const char* name) const
    {
        const double ms = std::chrono::duration<double, std::milli>(elapsed_).count();
        state.counters[name] = items_ != 0 ? ms / double(items_) : 0;
    }

private:
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::duration elapsed_{};
    int64_t items_ = 0;
};

// Exchanger::Evaluate for a full rack: 128 leaves at 300 samples.
void BM_ExchangerEvaluate(benchmark::State& state)
{
    Corpus* corpus = Ready(state);
    if (corpus == nullptr)
        return;
    const Corpus& c = *corpus;
    const uint32_t poolSize = uint32_t(state.range(0));
    std::vector<mn::random_bag> pools;
    for (const Position& p : c.opening)
        pools.push_back(PoolOf(c, p, poolSize));
    wg::ExchMap map;
    PerItem timer;
    for (auto _ : state) {
        timer.Start();
        for (size_t i = 0; i < c.opening.size(); ++i)
            wg::Exchanger(c.sets).Evaluate(pools[i], RackOf(c.opening[i].pos), kSamples, map);
        timer.Stop(int64_t(c.opening.size()));
    }
    state.counters["leaves"] = double(map.size());
    timer.Report(state, "ms/rack");
}
BENCHMARK(BM_ExchangerEvaluate)->ArgName("pool")->Arg(86)->Arg(40)->Unit(benchmark::kMillisecond);

// EvaluateCandidates on the 1,000 best moves of a full rack, the exchange
// table of the rack included, pool of 86 unseen tiles.
void BM_EvaluateCandidates(benchmark::State& state)
{
    Corpus* corpus = Ready(state);
    if (corpus == nullptr)
        return;
    const Corpus& c = *corpus;
    struct Job {
        wg::MoveLst moves;
        mn::random_bag pool;
    };
    std::vector<Job> jobs(c.rich.size());
    std::vector<mn::mrepv> stores(c.rich.size());
    double moves = 0;
    for (size_t i = 0; i < c.rich.size(); ++i) {
        wg::Engine::FindMoves(c.dict, c.rules, c.rich[i].pos, jobs[i].moves, stores[i], 1000);
        jobs[i].pool = PoolOf(c, c.rich[i], 86);
        moves += double(jobs[i].moves.size());
    }
    ExtMoveLst out;
    wg::ExchMap map;
    PerItem timer;
    for (auto _ : state) {
        timer.Start();
        for (size_t i = 0; i < jobs.size(); ++i) {
            out.clear();
            EvaluateCandidates(jobs[i].moves, c.rules, c.rich[i].pos, jobs[i].pool, 0, c.sets, kSamples, out, map);
        }
        timer.Stop(int64_t(jobs.size()));
    }
    state.counters["moves/pos"] = moves / double(jobs.size());
    timer.Report(state, "ms/pos");
}
BENCHMARK(BM_EvaluateCandidates)->Unit(benchmark::kMillisecond);

// FindBestOppScores: the 20 best moves of a mid-game position against 10
// opponent racks drawn from its unseen tiles.
void BM_FindBestOppScores(benchmark::State& state)
{
    Corpus* corpus = Ready(state);
    if (corpus == nullptr)
        return;
    const Corpus& c = *corpus;
    const bool cached = state.range(0) != 0;
    std::vector<wg::MoveLst> candidates(c.midgame.size());
    std::vector<mn::mrepv> stores(c.midgame.size());
    std::vector<mn::random_bag> pools;
    for (size_t i = 0; i < c.midgame.size(); ++i) {
        wg::Engine::FindMoves(c.dict, c.rules, c.midgame[i].pos, candidates[i], stores[i], 20);
        pools.push_back(PoolOf(c, c.midgame[i], uint32_t(c.midgame[i].unseen.size())));
    }
    wg::SimEngine sim;
    sim.SetCacheEnabled(cached);
    mn::array<int> scores;
    int64_t searched = 0, reused = 0;
    PerItem timer;
    for (auto _ : state) {
        timer.Start();
        for (size_t i = 0; i < c.midgame.size(); ++i) {
            sim.FindBestOppScores(c.dict, c.rules, c.midgame[i].pos, pools[i], candidates[i], 10, scores);
            searched += sim.SearchedSquares();
            reused += sim.ReusedSquares();
        }
        timer.Stop(int64_t(c.midgame.size()));
    }
    timer.Report(state, "ms/sim");
    state.counters["reused%"] = searched + reused != 0 ? 100.0 * double(reused) / double(searched + reused) : 0;
}
BENCHMARK(BM_FindBestOppScores)->ArgName("cached")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace evalbench
