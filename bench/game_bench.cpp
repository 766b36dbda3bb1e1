// The game window on the Polish game: built-in board 0, tile set ScrabblePl,
// main.dic and 7set.dic built from the default word list slowa.txt, the
// Scrabble tiles image the build draws, the [AI] settings at their defaults, the
// window at its default size.
//
// Figures, each printed beside its target:
// - one timer tick while a human thinks (the players list and a step that
//   waits), and one tick that applies a human's move (the move line, the
//   board redrawn with the move marked, the unseen tiles) - under 2 ms;
// - whole games of two AI seats driven by the window's tick: the time from
//   the request of each move to the tick that applies it (median under
//   0.3 s, maximum under 2 s).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "PolishWorld.h"
#include "WordListPath.h"
#include "dictionary/Dictmaker.h"
#include "engine/Wgame.h"
#include "engine/Wgplayer.h"
#include "rules/Rules.h"
#include "ui/Formgame.h"
#include "ui/Formoptions.h"
#include "ui/Gtileset.h"
#include "ui/Userobjs.h"

#include "BenchApp.h"

#include <QApplication>
#include <QTimer>

namespace gamebench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kAIGames = 3;

struct GameWorld {
    UserObjects objects;
    bool ready = false;
};

void Load(GameWorld& w)
{
    const std::string list = lexbench::FindWordList();
    const std::string tiles = "../app/tiles_scrabble.bmp";
    if (list.empty() || !fs::exists(tiles))
        return;
    lexbench::LoadPolishObjects(list, "game", w.objects);
    w.objects.LoadTiles(tiles.c_str());
    w.objects.GetTileSet()->BuildBonusMap(*w.objects.GetRules());
    w.ready = true;
}

GameWorld& World()
{
    static GameWorld world;
    static const bool loaded = (Load(world), true);
    (void)loaded;
    return world;
}

bool Skip(benchmark::State& state, const GameWorld& w)
{
    if (w.ready)
        return false;
    const char* why =
        "slowa.txt or the tiles image ../app/tiles_scrabble.bmp not found (scripts/bench makes both): skipped";
    std::printf("%s\n", why);
    state.SkipWithError(why);
    return true;
}

wg::GameOpts Options(wg::PlayerType a, wg::PlayerType b, int seed)
{
    wg::GameOpts opts;
    opts.players = mn::array<wg::PlayerType>(2);
    opts.players[0] = a;
    opts.players[1] = b;
    opts.seed = seed;
    opts.stepTick = 50;
    return opts;
}

// The game window at its default size, its timer stopped so that the
// benchmark ticks it.
struct Window {
    TfrmOptions options;
    TfrmGame form{&options};

    explicit Window(UserObjects& objects)
    {
        form.SetUserObjects(&objects);
        form.show();
    }
    void Start(wg::PlayerType a, wg::PlayerType b, int seed)
    {
        form.StartGame(Options(a, b, seed));
        form.Timer1->stop();
    }
};

// Runs body(window) in a game window over the Polish world.
template <class F>
void InWindow(benchmark::State& state, F&& body)
{
    GameWorld& w = World();
    if (Skip(state, w))
        return;
    benchapp::WithApp(state, [&] {
        Window window(w.objects);
        body(window);
    });
}

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

double Percentile(const std::vector<double>& sorted, double share)
{
    const size_t at = std::min(sorted.size() - 1, size_t(share * double(sorted.size() - 1) + 0.5));
    return sorted[at];
}

// A tick while the human at seat 0 thinks.
void BM_GameTickWaiting(benchmark::State& state)
{
    InWindow(state, [&](Window& window) {
        window.Start(wg::PlayerType::Human, wg::PlayerType::Human, 7);
        TfrmGame& form = window.form;
        const Clock::time_point t0 = Clock::now();
        long ticks = 0;
        for (auto _ : state) {
            form.Timer1Timer();
            ++ticks;
        }
        std::printf("Game window tick while a human thinks: mean %.4f ms over %ld ticks (target: under 2 ms)\n",
                    1000.0 * Seconds(Clock::now() - t0) / double(std::max(1L, ticks)), ticks);
    });
}
BENCHMARK(BM_GameTickWaiting)->Unit(benchmark::kMicrosecond);

// A tick that applies a human's move (a pass): the line, the board redrawn
// with the marking compared, the players and the unseen tiles.
void BM_GameTickApplyingAMove(benchmark::State& state)
{
    InWindow(state, [&](Window& window) {
        TfrmGame& form = window.form;
        int seed = 1;
        auto start = [&] { window.Start(wg::PlayerType::Human, wg::PlayerType::Human, seed++); };
        start();
        double total = 0;
        long ticks = 0;
        for (auto _ : state) {
            state.PauseTiming();
            if (!form.IsRunning())
                start();
            wg::Game& game = form.Game();
            gp::Move pass;
            pass.kind = gp::Move::Pass;
            game.GetPlayer(game.GetCurrentPlayer())->SetMove(pass);
            state.ResumeTiming();
            const Clock::time_point t0 = Clock::now();
            form.Timer1Timer();
            total += Seconds(Clock::now() - t0);
            ++ticks;
        }
        std::printf("Game window tick applying a move: mean %.3f ms over %ld ticks (target: under 2 ms)\n",
                    1000.0 * total / double(std::max(1L, ticks)), ticks);
    });
}
BENCHMARK(BM_GameTickApplyingAMove)->Unit(benchmark::kMicrosecond);

// Seeded games of two AI seats at the default [AI] settings, driven by the
// window's tick as its timer drives them (the tick polls; the test's wait
// between ticks is short so as not to add to the figures).
void BM_ComputerGameMoveTime(benchmark::State& state)
{
    InWindow(state, [&](Window& window) {
        TfrmGame& form = window.form;
        std::vector<double> times;
        for (auto _ : state) {
            for (int seed = 1; seed <= kAIGames; ++seed) {
                window.Start(wg::PlayerType::AI, wg::PlayerType::AI, seed);
                Clock::time_point asked = Clock::now();
                int moves = form.Game().GetMoveCount();
                while (form.IsRunning()) {
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                    form.Timer1Timer();
                    if (form.Game().GetMoveCount() == moves)
                        continue;
                    // Settlement lines at the end are not moves anyone asked for.
                    if (form.IsRunning() || form.Game().GetMove(moves).kind != gp::Move::EndRack)
                        times.push_back(Seconds(Clock::now() - asked));
                    moves = form.Game().GetMoveCount();
                    asked = Clock::now();
                }
            }
        }
        std::sort(times.begin(), times.end());
        if (times.empty())
            return;
        const double median = Percentile(times, 0.5), p95 = Percentile(times, 0.95), worst = times.back();
        state.counters["moves"] = double(times.size());
        state.counters["median_s"] = median;
        state.counters["max_s"] = worst;
        std::printf("AI against AI in the game window: time per move over %zu moves of %d seeded games: median "
                    "%.3f s, 95th percentile %.3f s, maximum %.3f s (targets: median < 0.3 s, maximum < 2 s)\n",
                    times.size(), kAIGames, median, p95, worst);
    });
}
BENCHMARK(BM_ComputerGameMoveTime)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace gamebench
