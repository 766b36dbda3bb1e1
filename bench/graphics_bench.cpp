// The board graphics: painting a whole board, resizing the tile set, one
// drag step and loading the tiles image, each printed with its target.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "foundation/Mexception.h"
#include "rules/Rules.h"
#include "ui/Bitmap.h"
#include "ui/Gpainter.h"
#include "ui/Gtileset.h"

#include "BenchApp.h"

namespace graphicsbench {
namespace {

// The coordinates need the font database of an application (offscreen).
void EnsureApp()
{
    benchapp::App();
}

// The tiles image the build draws (scripts/bench runs in build/bench/bench),
// or one made here of the same size when it is missing.
const std::string& TilesImage()
{
    static const std::string path = [] {
        const std::string built = "../app/tiles.bmp";
        if (std::filesystem::exists(built))
            return built;
        const std::string made = (std::filesystem::temp_directory_path() / "lexoran_bench_tiles.bmp").string();
        bmp::Bitmap image(250, 1600);
        for (int y = 0; y < 250; ++y)
            for (int x = 0; x < 1600; ++x)
                image.Pixel(x, y) = bmp::RGB(unsigned(x * 7), unsigned(y * 3), unsigned(x ^ y));
        image.SaveToFile(made.c_str());
        return made;
    }();
    return path;
}

// Time per iteration beside the most the target allows.
void ReportMs(benchmark::State& state, double target)
{
    state.counters["time"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["target_ms"] = target;
}

struct Board {
    wg::Rules rules{1};
    GTileSet tiles;
    GPainter painter;

    Board()
    {
        EnsureApp();
        tiles.Load(TilesImage().c_str());
        tiles.BuildBonusMap(rules);
        GStatus background;
        background.board = mn::array2<int>(15, 15);
        for (int r = 0; r < 15; ++r)
            for (int c = 0; c < 15; ++c)
                background.board[r][c] = tiles.GetBonusImage(rules.Bonuses[r][c]);
        background.board[7][7] = GTileSet::StartImage();
        background.racks.resize(2);
        for (auto& rack : background.racks)
            rack = mn::array<int>(7, GTileSet::EmptySlotImage());
        GStatus status = background;
        for (int r = 0; r < 15; ++r)
            for (int c = 0; c < 15; ++c)
                status.board[r][c] = (r * 15 + c) % 3 == 0 ? -GTileSet::LetterTileIndex(1 + (r + c) % 32, false) : 0;
        for (int s = 0; s < 7; ++s) {
            status.racks[0][unsigned(s)] = GTileSet::LetterTileIndex(1 + s, false);
            status.racks[1][unsigned(s)] = -GTileSet::LetterTileIndex(10 + s, false);
        }
        tiles.SetSmooth(true);
        painter.SetTileSet(&tiles);
        painter.SetBackground(background);
        painter.SetTiles(status);
        painter.SetDirections(rules.Directions);
        painter.SetShowCoords(true);
        painter.SetCellSize(mn::point<int>(40, 40));
    }
};

void PaintBoard(benchmark::State& state)
{
    Board b;
    for (auto _ : state) {
        b.painter.Paint();
        benchmark::DoNotOptimize(b.painter.GetBitmap().Pixel(100, 100));
    }
    ReportMs(state, 2.0);
}
BENCHMARK(PaintBoard)->Unit(benchmark::kMillisecond);

void SmoothResize(benchmark::State& state)
{
    Board b;
    int side = 40;
    for (auto _ : state) {
        side = side == 40 ? 41 : 40;  // a new size each time, so the pictures are rebuilt
        b.tiles.Resize(side, side);
    }
    ReportMs(state, 10.0);
}
BENCHMARK(SmoothResize)->Unit(benchmark::kMillisecond);

void DragStep(benchmark::State& state)
{
    Board b;
    b.painter.Paint();
    const bmp::Rect from = b.painter.TileRect(mn::coord<int>(-1, 3));
    b.painter.MouseDown(from.left + 20, from.top + 20, false);
    int x = 100;
    for (auto _ : state) {
        // Back and forth over the board and the racks.
        x = x >= 560 ? 100 : x + 7;
        benchmark::DoNotOptimize(b.painter.MouseMove(x, 150 + x));
    }
    ReportMs(state, 0.5);
}
BENCHMARK(DragStep)->Unit(benchmark::kMicrosecond);

void LoadTilesImage(benchmark::State& state)
{
    EnsureApp();
    for (auto _ : state) {
        GTileSet tiles;
        tiles.Load(TilesImage().c_str());
        benchmark::DoNotOptimize(tiles.LetterCount());
    }
    ReportMs(state, 20.0);
}
BENCHMARK(LoadTilesImage)->Unit(benchmark::kMillisecond);

} // namespace
}  // namespace graphicsbench
