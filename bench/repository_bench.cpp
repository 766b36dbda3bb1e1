// Games repository: opening and saving a large group, filtering its headers,
// parsing a large game list page, and downloading records from a local game
// server. Each figure is printed with its target.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <algorithm>
#include <list>
#include <random>
#include <string>

#include "AnalysedGroup.h"
#include "dictionary/Dict.h"
#include "foundation/Conv.h"
#include "foundation/Mtime.h"
#include "repository/Gamesrep.h"
#include "repository/Serverpages.h"
#include "rules/Gparser.h"
#include "rules/Gvalid.h"
#include "tests/repository/GameServer.h"
#include "tests/rules/RandomGame.h"

namespace repositorybench {
namespace {

constexpr int Headers = 100000;
constexpr int Logins = 20000;

// A repository folder under the system's temporary folder, removed at exit.
struct BigGroup {
    std::filesystem::path dir;

    BigGroup()
    {
        dir = std::filesystem::temp_directory_path() / ("lexoran-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        gm::Explorer::CreateGroup("g", dir.string().c_str());
        gm::Explorer e;
        e.Open("g", dir.string().c_str());
        std::mt19937 random(1);
        for (int i = 0; i < Logins; ++i)
            e.AddLogin(("gracz" + std::to_string(i)).c_str());
        std::list<gm::StrHeader> headers;
        for (int i = 0; i < Headers; ++i) {
            gm::StrHeader h;
            h.pid = 1000000 + i;
            h.player1 = static_cast<int>(random() % 50);
            h.player2 = static_cast<int>(random() % Logins);
            h.score1 = static_cast<int>(random() % 600);
            h.score2 = static_cast<int>(random() % 600);
            h.time = 1200000000 + i * 600;
            headers.push_back(h);
        }
        e.AddGames(0, headers, {});
        e.Save();
    }
    ~BigGroup() { std::filesystem::remove_all(dir); }
    mn::mstring Dir() const { return dir.string().c_str(); }
};

BigGroup& Group()
{
    static BigGroup group;
    return group;
}

void BM_OpenGroup(benchmark::State& state)
{
    BigGroup& group = Group();
    for (auto _ : state) {
        gm::Explorer e;
        e.Open("g", group.Dir());
        benchmark::DoNotOptimize(e.HeaderCount());
    }
    state.counters["headers"] = Headers;
    state.counters["logins"] = Logins;
    state.counters["target_ms"] = 100;  // at most
}
BENCHMARK(BM_OpenGroup)->Unit(benchmark::kMillisecond);

// Every map file changed (a new login, a new header, a new count), then saved.
void BM_SaveGroup(benchmark::State& state)
{
    BigGroup& group = Group();
    gm::Explorer e;
    e.Open("g", group.Dir());
    int next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const mn::mstring login = ("nowy" + std::to_string(next)).c_str();
        gm::StrHeader h;
        h.pid = 5000000 + next++;
        h.player1 = e.GetLoginId(login);
        h.player2 = 0;
        e.AddLogin(login);
        e.AddGames(h.player1, {h}, {});
        state.ResumeTiming();
        e.Save();
    }
    state.counters["target_ms"] = 100;  // at most
}
BENCHMARK(BM_SaveGroup)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_FilterHeaders(benchmark::State& state)
{
    BigGroup& group = Group();
    gm::Explorer e;
    e.Open("g", group.Dir());
    gm::Filter filter;
    filter.playerLogins = mn::array<mn::mstring>(2);
    filter.playerLogins[0] = "gracz3";
    filter.playerLogins[1] = "gracz7";
    filter.timeRange = gm::IntPair(1200000000, 1200000000 + Headers * 300);
    std::list<gm::StrHeader> out;
    for (auto _ : state)
        benchmark::DoNotOptimize(e.GetHeaders(filter, out));
    state.counters["matched"] = double(out.size());
    state.counters["target_ms"] = 20;  // at most
}
BENCHMARK(BM_FilterHeaders)->Unit(benchmark::kMillisecond);

// The reports of 100,000 analysed games, as the statistics collect them: in
// the order of the games list, which shows the newest game first (offsets
// descending, argument 0), or in an order sorted by another column (offsets
// shuffled, argument 1).
void BM_ReadReports(benchmark::State& state)
{
    static benchgroup::AnalysedGroup group(Headers, "reports");
    gm::Explorer e;
    e.Open("g", group.Dir());
    std::vector<int> offsets;
    for (uint32_t i = e.HeaderCount(); i-- > 0;)
        offsets.push_back(e.GetHeader(i).anaOffset);
    if (state.range(0) == 1)
        std::shuffle(offsets.begin(), offsets.end(), std::mt19937(7));
    std::vector<gm::Report> reports;
    for (auto _ : state) {
        e.ReadReports(offsets, reports);
        benchmark::DoNotOptimize(reports.data());
    }
    state.counters["reports"] = double(reports.size());
    state.counters["target_ms"] = 150;  // at most
}
BENCHMARK(BM_ReadReports)->ArgName("shuffled")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

mn::mstring BigListPage()
{
    std::string rows;
    int pid = 1;
    while (rows.size() < 300 * 1024) {
        lxtest::ServerGame g;
        g.pid = pid++;
        g.login1 = "gracz" + std::to_string(pid % 97);
        g.login2 = "przeciwnik" + std::to_string(pid % 89);
        g.scores = std::to_string(300 + pid % 100) + ":" + std::to_string(280 + pid % 70);
        g.result = pid % 3 ? "zw." : "po.";
        g.time = "2009-07-01 12:00:00 (" + std::to_string(pid % 20) + ")";
        rows += lxtest::GameServer::Row(g);
    }
    const std::string page = lxtest::GameServer::ListPage(rows);
    return mn::mstring(page.data(), static_cast<uint32_t>(page.size()));
}

void BM_ParseListPage(benchmark::State& state)
{
    const mn::mstring page = BigListPage();
    mn::mvector<gm::StrHeader> headers;
    for (auto _ : state)
        benchmark::DoNotOptimize(gm::ParseHeadersPage(page, headers));
    state.counters["KB"] = page.length() / 1024.0;
    state.counters["rows"] = double(headers.size());
    state.counters["target_ms"] = 5;  // at most
}
BENCHMARK(BM_ParseListPage)->Unit(benchmark::kMillisecond);

// Processor time of the calling thread in user mode: the time spent in the
// program's own code (system calls and the server's thread excluded).
double ThreadUserSeconds()
{
    rusage usage;
    getrusage(RUSAGE_THREAD, &usage);
    return double(usage.ru_utime.tv_sec) + usage.ru_utime.tv_usec * 1e-6;
}

// 1,000 records from the local game server, which answers at once or after
// a network-like delay (the argument, in ms). "own" is the user-mode
// processor time of the downloading thread (building requests, reading
// replies, parsing and encoding the records) as a share of the whole time;
// the rest is the system's sockets, the server and the waits between the two.
void BM_DownloadRecords(benchmark::State& state)
{
    lxtest::GameServer server;
    server.Install(5000);
    server.SetLatency(static_cast<int>(state.range(0)));
    wg::Rules rules(0);
    rules.Language = sc::Language(0);
    sc::Dictionary dictionary;
    std::list<gm::StrHeader> headers;
    for (int i = 0; i < 1000; ++i) {
        gp::Game game = lxtest::RandomGame(rules, static_cast<unsigned>(i + 1)).Make(40);
        game.players[0].name = "ala";
        game.players[1].name = "ola";
        GValidator::DecodeMoves(rules.Language, game);
        lxtest::ServerGame g;
        g.pid = 1 + i;
        g.record = gp::GParser::FormatGame(game).c_str();
        server.SetRecord(g.pid, g.record);
        gm::StrHeader h;
        h.pid = g.pid;
        headers.push_back(h);
    }
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("lexoran-bench-dl-" + std::to_string(::getpid()));
    gm::Explorer::CreateGroup("g", dir.string().c_str());
    gm::Explorer e;
    e.Open("g", dir.string().c_str());
    e.SetObjects(&dictionary, &rules);
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        std::list<gp::Game> games;
        const double cpu0 = ThreadUserSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(e.DownloadRecords(headers, games, nullptr));
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        cpu += ThreadUserSeconds() - cpu0;
    }
    std::filesystem::remove_all(dir);
    state.counters["records"] = 1000;
    state.counters["own_%"] = 100.0 * cpu / wall;
    state.counters["own_us/record"] = 1e6 * cpu / (1000.0 * double(state.iterations()));
    state.counters["target_own_%"] = 10;  // at most
}
BENCHMARK(BM_DownloadRecords)->ArgName("latency_ms")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// The check that the first "Dodaj gry" after opening a group makes before
// completing it: every stored record read once (20,000 records of 40 moves,
// none missing, so nothing is downloaded).
void BM_CheckStoredRecords(benchmark::State& state)
{
    constexpr int Records = 20000;
    wg::Rules rules(0);
    rules.Language = sc::Language(0);
    sc::Dictionary dictionary;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("lexoran-bench-check-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const mn::mstring folder = dir.string().c_str();
    gm::Explorer::CreateGroup("g", folder);
    {
        gm::SavesFile saves;
        saves.SetPath(folder + "/g.sav");
        gm::HeaderIndex index;
        index.Load(folder + "/g.ind");
        for (int i = 0; i < Records; ++i) {
            gm::Header h;
            h.pid = 1 + i;
            gm::Notation n;
            n.pid = mn::Conv<int>::ToString(h.pid);
            n.game = lxtest::RandomGame(rules, static_cast<unsigned>(i % 500 + 1)).Make(40);
            h.savOffset = saves.Append(n);
            index.Add(h);
        }
        saves.Close();
        index.Save();
    }
    gm::Explorer e;
    e.SetObjects(&dictionary, &rules);
    double wall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        e.Open("g", folder);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(e.CompleteGames(nullptr));
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    std::filesystem::remove_all(dir);
    state.counters["records"] = Records;
    state.counters["us/record"] = 1e6 * wall / (double(Records) * double(state.iterations()));
    state.counters["target_us/record"] = 30;  // at most: 3 s for a group of 100,000 games
}
BENCHMARK(BM_CheckStoredRecords)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace repositorybench
