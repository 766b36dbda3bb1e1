// Move-by-move analysis on the Polish game: built-in board 0, tile set
// ScrabblePl, main.dic and 7set.dic built from the default word list
// slowa.txt, default settings (1,000 engine moves, 300 samples, 200 shown).
//
// Figures, each printed beside its target:
// - a whole analysis of a seeded greedy game of 40 positions, run by
//   the worker thread with its hand-overs applied on this thread as the
//   window's would be (target under 0.5 s);
// - the peak memory added by analysing a 100-move game (under 200 MB);
// - one hand-over on the window thread: a move's results stored in its
//   frame and its line rewritten, and the final one that sums the scores and
//   fills the players and the best moves (under 5 ms);
// - stop latency: from the stop request to the joined worker (under 100 ms).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "PolishWorld.h"
#include "WordListPath.h"
#include "dictionary/Dictmaker.h"
#include "engine/Simengine.h"
#include "engine/Wgengine.h"
#include "rules/Gvalid.h"
#include "rules/Rules.h"
#include "tests/rules/RandomGame.h"
#include "tests/ui/GreedyGame.h"
#include "tests/ui/CallQueue.h"
#include "tests/ui/FakeViews.h"
#include "ui/Bestmovesthread.h"
#include "ui/Ganalizer.h"
#include "ui/Gvisualizer.h"
#include "ui/Userobjs.h"

namespace analysisbench {
namespace {

namespace fs = std::filesystem;

constexpr int kEngineMoves = 1000;
constexpr int kSampleCount = 300;
constexpr int kShownMoves = 200;

using analysistest::CallQueue;

// A greedy game on the built-in bag lasts some 15 moves; the games here are
// played from bags of three and four full tile sets to reach their lengths.
constexpr int kGreedyBags = 3;
constexpr int kHundredBags = 4;

struct World {
    UserObjects objects;
    mn::array<wg::Tile> tiles;  // the built-in tile set
    gp::Game greedy;            // about 40 positions
    gp::Game hundred;           // 100 moves

    // The loaded rules' bag becomes `sets` full tile sets.
    void UseBag(int sets)
    {
        mn::array<wg::Tile>& current = objects.GetRules()->Tiles;
        for (uint32_t i = 0; i < tiles.size(); ++i)
            current[i].count = static_cast<unsigned char>(tiles[i].count * sets);
    }
};

std::unique_ptr<World> LoadWorld()
{
    const std::string list = lexbench::FindWordList();
    if (list.empty())
        return nullptr;
    auto w = std::make_unique<World>();
    lexbench::LoadPolishObjects(list, "analysis", w->objects);
    w->tiles = w->objects.GetRules()->Tiles;
    w->UseBag(kGreedyBags);
    w->greedy = analysistest::GreedyGame(*w->objects.GetRules(), *w->objects.GetDict(), 17, 39);
    w->UseBag(kHundredBags);
    w->hundred = lxtest::RandomGame(*w->objects.GetRules(), 21).Make(100);
    return w;
}

World* Ready(benchmark::State& state)
{
    static const std::unique_ptr<World> world = LoadWorld();
    if (!world)
        state.SkipWithError(lexbench::MissingWordList);
    return world.get();
}

// An analysis with its view over stand-in controls, as the window holds it.
struct Session {
    GAnalizer analizer;
    GVisualizer view;
    analysistest::FakeListView list;
    analysistest::FakeBoard board;
    CallQueue queue;
    bool ended = false;
    struct Receiver : AnalysisReceiver {
        Session* s;
        explicit Receiver(Session* session) : AnalysisReceiver(&session->analizer, &session->view, nullptr), s(session) {}
        void AnalysisEnded(unsigned generation) override
        {
            AnalysisReceiver::AnalysisEnded(generation);
            s->ended = true;
        }
    } receiver{this};

    Session(World& w, const gp::Game& game, int bags)
    {
        w.UseBag(bags);
        w.objects.SetGame(game);
        analizer.SetEngineMoves(kEngineMoves);
        analizer.SetSampleCount(kSampleCount);
        analizer.SetGame(&w.objects);
        view.SetObjects(&analizer, &board);
        view.SetLists(std::make_unique<analysistest::FakeListBox>(), std::make_unique<analysistest::FakeListBox>());
        view.SetListView(&list);
        view.SetShownMoves(kShownMoves);
        view.RefreshMoves();
    }
    std::unique_ptr<BestMovesSearchThread> Start()
    {
        ended = false;
        analizer.ResetResults();
        auto worker = std::make_unique<BestMovesSearchThread>(true);
        worker->SetObjects(&analizer, &receiver, queue.Poster());
        worker->Resume();
        return worker;
    }
    void Run()
    {
        auto worker = Start();
        queue.RunUntil([this] { return ended; });
    }
};

long ReadStatusKb(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    return -1;
}

void BM_AnalysisWhole(benchmark::State& state)
{
    World* w = Ready(state);
    if (!w)
        return;
    Session session(*w, w->greedy, kGreedyBags);
    for (auto _ : state)
        session.Run();
    state.counters["positions"] = session.analizer.FrameCount();
    state.counters["target_ms"] = 500;
}
BENCHMARK(BM_AnalysisWhole)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AnalysisPeakMemory100Moves(benchmark::State& state)
{
    World* w = Ready(state);
    if (!w)
        return;
    double added = 0;
    int moves = 0;
    for (auto _ : state) {
        const long before = ReadStatusKb("VmRSS");
        std::ofstream("/proc/self/clear_refs") << "5";  // resets the peak to the current size
        {
            Session session(*w, w->hundred, kHundredBags);
            session.Run();
            moves = session.analizer.GetGame().MoveCount();
        }
        added = double(ReadStatusKb("VmHWM") - before) / 1024.0;
    }
    state.counters["moves"] = moves;
    state.counters["peak_added_MB"] = added;
    state.counters["target_MB"] = 200;
}
BENCHMARK(BM_AnalysisPeakMemory100Moves)->Unit(benchmark::kMillisecond)->Iterations(1);

// The two hand-overs of one move (the search's moves into its frame and its
// line rewritten, then the evaluated result into the frame), each move of
// the game in turn; the results are computed beforehand.
void BM_AnalysisMoveHandOver(benchmark::State& state)
{
    World* w = Ready(state);
    if (!w)
        return;
    Session session(*w, w->greedy, kGreedyBags);
    const int moves = session.analizer.GetGame().MoveCount();
    double worst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<GMoveResult> searched(static_cast<size_t>(moves)), results(static_cast<size_t>(moves));
        for (int i = 0; i < moves; ++i) {
            session.analizer.SearchMove(i, results[static_cast<size_t>(i)]);
            searched[static_cast<size_t>(i)] = results[static_cast<size_t>(i)];
            session.analizer.EvaluateMove(i, results[static_cast<size_t>(i)]);
        }
        const unsigned generation = session.analizer.Generation();
        state.ResumeTiming();
        for (int i = 0; i < moves; ++i) {
            const auto start = std::chrono::steady_clock::now();
            session.receiver.MoveSearched(generation, i, std::move(searched[static_cast<size_t>(i)]));
            session.receiver.MoveAnalysed(generation, i, std::move(results[static_cast<size_t>(i)]));
            worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    state.SetItemsProcessed(state.iterations() * moves);
    state.counters["worst_ms"] = worst;
    state.counters["target_ms"] = 5;
}
BENCHMARK(BM_AnalysisMoveHandOver)->Unit(benchmark::kMicrosecond)->Iterations(3);

// The final hand-over: sums, players list and 200 best moves of a position.
void BM_AnalysisFinalHandOver(benchmark::State& state)
{
    World* w = Ready(state);
    if (!w)
        return;
    Session session(*w, w->greedy, kGreedyBags);
    session.Run();
    session.view.SelectMove(1);
    for (auto _ : state)
        session.receiver.AnalysisEnded(session.analizer.Generation());
    state.counters["rows"] = static_cast<double>(session.list.rows.size());
    state.counters["target_ms"] = 5;
}
BENCHMARK(BM_AnalysisFinalHandOver)->Unit(benchmark::kMillisecond)->Iterations(20);

// From the stop request, made as the first move is handed over, to the
// joined worker.
void BM_AnalysisStopLatency(benchmark::State& state)
{
    World* w = Ready(state);
    if (!w)
        return;
    Session session(*w, w->greedy, kGreedyBags);
    double worst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto worker = session.Start();
        int handed = 0;
        session.queue.RunUntil([&] { return handed++ >= 1; });
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        worker.reset();
        worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        state.PauseTiming();
        session.queue.Clear();
        state.ResumeTiming();
    }
    state.counters["worst_ms"] = worst;
    state.counters["target_ms"] = 100;
}
BENCHMARK(BM_AnalysisStopLatency)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace analysisbench
