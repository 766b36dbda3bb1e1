// The games browser at the size of a large group: filling the games list
// from 100,000 headers, sorting it again, showing the statistics window for
// 100,000 reports in 42 columns (given, and collected from a group on disk),
// and one progress step of a job, each printed with its target.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QTableView>

#include <list>
#include <random>
#include <vector>

#include "AnalysedGroup.h"
#include "BenchApp.h"
#include "ui/Formgames.h"
#include "ui/Formstatcols.h"
#include "ui/Formstats.h"
#include "ui/Gameslist.h"

namespace browserbench {
namespace {

constexpr int GameCount = 100000;

void ReportMs(benchmark::State& state, double target)
{
    state.counters["time"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["target_ms"] = target;
}

std::list<gm::StrHeader> Headers()
{
    std::mt19937 rng(11);
    const char* names[] = {"anna", "bartek", "celina", "darek", "\x9C" "wistak", "zenek"};
    std::list<gm::StrHeader> headers;
    for (int i = 0; i < GameCount; ++i) {
        gm::StrHeader h;
        h.pid = 1000000 + static_cast<int32_t>(rng() % 9000000);
        h.time = 1200000000 + static_cast<int32_t>(rng() % 300000000);
        h.length = static_cast<int32_t>(rng() % 100);
        h.login1 = names[rng() % 6];
        h.login2 = names[rng() % 6];
        h.result = static_cast<int8_t>(rng() % 5) - 1;
        h.score1 = static_cast<int32_t>(rng() % 600);
        h.score2 = static_cast<int32_t>(rng() % 600);
        h.anaOffset = i % 3 == 0 ? -1 : i * 184;
        headers.push_back(h);
    }
    return headers;
}

// The list view shown with the model, as the browser has it.
struct ListWorld {
    GamesListModel model;
    QTableView view;
    std::list<gm::StrHeader> headers = Headers();

    ListWorld()
    {
        view.setModel(&model);
        view.resize(1000, 600);
        view.show();
        QCoreApplication::processEvents();
    }
};

void BM_FillGamesList(benchmark::State& state)
{
    benchapp::App();
    ListWorld world;
    for (auto _ : state) {
        state.PauseTiming();
        std::list<gm::StrHeader> copy = world.headers;
        state.ResumeTiming();
        world.model.SetHeaders(std::move(copy));
        world.view.viewport()->repaint();
    }
    ReportMs(state, 200);
}
BENCHMARK(BM_FillGamesList)->Unit(benchmark::kMillisecond);

void BM_ResortGamesList(benchmark::State& state)
{
    benchapp::App();
    ListWorld world;
    world.model.SetHeaders(std::move(world.headers));
    int column = 0;
    for (auto _ : state) {
        world.model.ColumnClick(column);
        world.view.viewport()->repaint();
        column = (column + 1) % 8;
    }
    ReportMs(state, 100);
}
BENCHMARK(BM_ResortGamesList)->Unit(benchmark::kMillisecond);

// The same with every third game selected (33,334 separate rows): the
// selection follows its games through each sort.
void BM_ResortGamesListWithSelection(benchmark::State& state)
{
    benchapp::App();
    ListWorld world;
    world.model.SetHeaders(std::move(world.headers));
    QItemSelection chosen;
    for (int row = 0; row < world.model.Count(); row += 3)
        chosen.select(world.model.index(row, 0), world.model.index(row, GamesListModel::ColumnCount - 1));
    world.view.selectionModel()->select(chosen, QItemSelectionModel::Select);
    int column = 0;
    for (auto _ : state) {
        world.model.ColumnClick(column);
        world.view.viewport()->repaint();
        column = (column + 1) % 8;
    }
    state.counters["selected"] = double(world.view.selectionModel()->selectedRows().size());
    ReportMs(state, 100);
}
BENCHMARK(BM_ResortGamesListWithSelection)->Unit(benchmark::kMillisecond);

void BM_ShowStatistics(benchmark::State& state)
{
    benchapp::App();
    TfrmStatCols columns;
    TfrmStats stats(&columns);
    std::mt19937 rng(5);
    std::vector<gm::Report> reports(GameCount);
    for (size_t i = 0; i < reports.size(); ++i) {
        gm::Report& r = reports[i];
        r.pid = static_cast<int32_t>(i + 1);
        r.playerIndex = static_cast<int32_t>(rng() % 2);
        for (int& count : r.moveCounts)
            count = static_cast<int32_t>(rng() % 20);
        r.fullRack = {static_cast<int32_t>(rng() % 5), static_cast<int32_t>(rng() % 9)};
    }
    for (auto _ : state) {
        stats.Clear();
        stats.ShowReports(reports);
        stats.show();
        stats.lsvStats->viewport()->repaint();
        state.PauseTiming();
        stats.hide();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    ReportMs(state, 300);
}
BENCHMARK(BM_ShowStatistics)->Unit(benchmark::kMillisecond);

// "Szczegóły" over a group of 100,000 analysed games with no row selected:
// the browser collects every listed game's report from the group's files,
// sums them and shows the statistics window.
void BM_ShowGroupStatistics(benchmark::State& state)
{
    benchapp::App();
    static benchgroup::AnalysedGroup group(GameCount, "stats");
    TfrmStatCols columns;
    TfrmStats stats(&columns);
    TfrmGames games;
    frmStatCols = &columns;
    frmStats = &stats;
    games.Repository().Open("g", group.Dir());
    games.FillList();
    for (auto _ : state) {
        games.CollectReports();
        games.ShowStats();
        stats.lsvStats->viewport()->repaint();
        state.PauseTiming();
        stats.hide();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["reports"] = double(games.Reports().size());
    frmStats = nullptr;
    frmStatCols = nullptr;
    ReportMs(state, 300);
}
BENCHMARK(BM_ShowGroupStatistics)->Unit(benchmark::kMillisecond);

// A step of a job that reports after every unit of work.
void BM_ProgressStep(benchmark::State& state)
{
    benchapp::App();
    TfrmGames games;
    frmGames = &games;
    games.show();
    mn::ProgressInfo info;
    info.title = "Zadanie";
    info.phase = mn::progStart;
    info.value = 1u << 30;
    TfrmGames::OnProgress(&info);
    info.phase = mn::progStep;
    uint32_t done = 0;
    for (auto _ : state) {
        info.value = ++done;
        benchmark::DoNotOptimize(TfrmGames::OnProgress(&info));
    }
    frmGames = nullptr;
    state.counters["time"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["target_us"] = 200;
}
BENCHMARK(BM_ProgressStep)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace browserbench
