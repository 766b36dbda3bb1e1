// The computer players on the Polish game: built-in board 0, tile set
// ScrabblePl, the default word list slowa.txt built into main.dic and 7set.dic
// by the program's own builders, the [AI] settings at their defaults.
//
// BM_AIMoveTime: seeded games of the AI against the plain computer, driven by
// Step as the game window drives them; the time from the request of each AI
// move to its hand-over (median, 95th percentile, maximum). Target: median
// under 0.3 s, maximum under 2 s.
//
// BM_StopLatency: AI searches on positions of those games, stopped after
// 0 to 90 ms (mid-simulation for most); the time from the stop request to
// the end of the thread. Target: well under 100 ms.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "PolishWorld.h"
#include "WordListPath.h"
#include "dictionary/Dict.h"
#include "dictionary/Dictmaker.h"
#include "dictionary/Setdict.h"
#include "engine/Wgame.h"
#include "engine/Wgplayer.h"
#include "rules/Rules.h"

namespace playbench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kGames = 6;
constexpr int kStopSamples = 40;

struct PlayWorld {
    wg::Rules rules{0};
    sc::Dictionary dict;
    sc::SetDictionary sets;
    bool ready = false;
};

void Load(PlayWorld& w)
{
    const std::string list = lexbench::FindWordList();
    if (list.empty())
        return;
    lexbench::LoadPolishDicts(list, "play", w.rules, w.dict, w.sets);
    w.ready = true;
}

PlayWorld& World()
{
    static PlayWorld world;
    static const bool loaded = (Load(world), true);
    (void)loaded;
    return world;
}

bool Skip(benchmark::State& state, const PlayWorld& w)
{
    if (w.ready)
        return false;
    std::printf("%s\n", lexbench::MissingWordList);
    state.SkipWithError(lexbench::MissingWordList);
    return true;
}

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// The value below which `share` of the sorted samples lie.
double Percentile(const std::vector<double>& sorted, double share)
{
    const size_t at = std::min(sorted.size() - 1, size_t(share * double(sorted.size() - 1) + 0.5));
    return sorted[at];
}

struct Seats {
    wg::Player ai{wg::PlayerType::AI};
    wg::Player plain{wg::PlayerType::Computer};
    wg::Game game;

    Seats(const PlayWorld& w, int seed)
    {
        wg::GameOpts opts;
        opts.players.resize(2);
        opts.players[0] = wg::PlayerType::AI;
        opts.players[1] = wg::PlayerType::Computer;
        opts.seed = seed;
        game.Init(wg::GameObjs{&w.rules, &w.dict}, opts);
        ai.SetSetDict(&w.sets);
        plain.SetSetDict(&w.sets);
        game.SetPlayer(0, &ai);
        game.SetPlayer(1, &plain);
    }
    ~Seats() { game.Stop(); }
};

// Plays one game; appends the AI's move times, and the AI's views of the
// game (for the stop measurements) when asked. Returns the final scores,
// the AI's first.
std::pair<int, int> PlayGame(const PlayWorld& w, int seed, std::vector<double>& times,
                             std::vector<wg::SeatView>* views)
{
    Seats seats(w, seed);
    seats.game.Start();
    Clock::time_point asked = Clock::now();
    while (!seats.game.IsStopped()) {
        const int seat = seats.game.GetCurrentPlayer();
        wg::Player* player = seats.game.GetPlayer(seat);
        while (!player->IsReady())
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        if (seat == 0) {
            times.push_back(Seconds(Clock::now() - asked));
            if (views != nullptr && seats.game.GetBagCount() > 0) {
                views->emplace_back();
                seats.game.GetSeatView(0, views->back());
            }
        }
        seats.game.Step();
        asked = Clock::now();
    }
    return {seats.game.GetScore(0), seats.game.GetScore(1)};
}

void BM_AIMoveTime(benchmark::State& state)
{
    PlayWorld& w = World();
    if (Skip(state, w))
        return;
    std::vector<double> times;
    int wins = 0, aiTotal = 0, plainTotal = 0;
    for (auto _ : state) {
        for (int seed = 1; seed <= kGames; ++seed) {
            const auto [ai, plain] = PlayGame(w, seed, times, nullptr);
            wins += ai > plain;
            aiTotal += ai;
            plainTotal += plain;
        }
    }
    std::sort(times.begin(), times.end());
    const double median = Percentile(times, 0.5), p95 = Percentile(times, 0.95), worst = times.back();
    state.counters["moves"] = double(times.size());
    state.counters["median_s"] = median;
    state.counters["p95_s"] = p95;
    state.counters["max_s"] = worst;
    std::printf("AI time per move over %zu moves of %d seeded games: median %.3f s, 95th percentile %.3f s, "
                "maximum %.3f s (targets: median < 0.3 s, maximum < 2 s)\n",
                times.size(), kGames, median, p95, worst);
    std::printf("The AI won %d of %d games against the plain computer; mean scores %d to %d\n", wins, kGames,
                aiTotal / kGames, plainTotal / kGames);
}
BENCHMARK(BM_AIMoveTime)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_StopLatency(benchmark::State& state)
{
    PlayWorld& w = World();
    if (Skip(state, w))
        return;
    std::vector<wg::SeatView> views;
    std::vector<double> unused;
    PlayGame(w, 101, unused, &views);
    // Searches that would simulate for ever unless stopped.
    wg::AISettings endless;
    endless.SimIterCount = 1000000;
    std::vector<double> waits;
    for (auto _ : state) {
        for (int i = 0; i < kStopSamples && !views.empty(); ++i) {
            wg::SeatView view = views[size_t(i) % views.size()];
            view.canExchange = false;
            wg::Player owner(wg::PlayerType::AI);
            wg::BestMoveSearch search(&owner, &w.sets, view, endless);
            search.Start();
            std::this_thread::sleep_for(std::chrono::milliseconds(i * 90 / kStopSamples));
            const Clock::time_point asked = Clock::now();
            search.Terminate();
            search.Join();
            waits.push_back(Seconds(Clock::now() - asked) * 1000.0);
        }
    }
    std::sort(waits.begin(), waits.end());
    const double median = Percentile(waits, 0.5), worst = waits.back();
    state.counters["stops"] = double(waits.size());
    state.counters["median_ms"] = median;
    state.counters["max_ms"] = worst;
    std::printf("Stopping an AI search: median %.1f ms, maximum %.1f ms over %zu stops (target: well under 100 ms)\n",
                median, worst, waits.size());
}
BENCHMARK(BM_StopLatency)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace playbench
