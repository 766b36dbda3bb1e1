#pragma once
// A board painter set up the way the windows use it: a tile set, the
// background of a built-in board with two racks, and an empty tiles picture.
#include <filesystem>
#include <string>

#include "foundation/Mexception.h"
#include "rules/Rules.h"
#include "ui/Gpainter.h"
#include "ui/Gtileset.h"

namespace uitest {

// The rows a GCell gives the squares of rack 0 and rack 1.
constexpr int R0 = -1;
constexpr int R1 = -2;

// The tiles image the build draws into the program folder <build>/app; tests
// run in <build>/tests (ctest) or <build>/tests/ui.
inline const char* BuiltTilesImage()
{
    for (const char* path : {"../app/tiles.bmp", "../../app/tiles.bmp"})
        if (std::filesystem::exists(path))
            return path;
    return "../app/tiles.bmp";
}

// A tiles image of 32 columns of side x side pictures, each of its own colour.
inline bmp::Bitmap PlainTilesImage(int side)
{
    bmp::Bitmap image(5 * side, 32 * side);
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            const unsigned r = unsigned(y / side), c = unsigned(x / side);
            const bool edge = x % side == 0 || y % side == 0;
            image.Pixel(x, y) = edge ? bmp::RGB(60, 60, 60) : bmp::RGB(40 + r * 50, 80 + c * 5, 200 - c * 5);
        }
    return image;
}

inline GStatus MakeBackground(const wg::Rules& rules, const GTileSet& tiles, int rack0, int rack1)
{
    GStatus s;
    s.board = mn::array2<int>(uint32_t(rules.Height), uint32_t(rules.Width));
    for (int r = 0; r < rules.Height; ++r)
        for (int c = 0; c < rules.Width; ++c)
            s.board[r][c] = tiles.GetBonusImage(rules.Bonuses[r][c]);
    for (const mn::coord<int>& start : rules.Start)
        s.board[start.row][start.col] = GTileSet::StartImage();
    s.racks.resize(rack1 > 0 ? 2 : 1);
    s.racks[0] = mn::array<int>(uint32_t(rack0), GTileSet::EmptySlotImage());
    if (rack1 > 0)
        s.racks[1] = mn::array<int>(uint32_t(rack1), GTileSet::EmptySlotImage());
    return s;
}

inline GStatus EmptyTiles(const GStatus& background)
{
    GStatus s = background;
    s.board.fill(0);
    for (mn::array<int>& rack : s.racks)
        rack.fill(0);
    return s;
}

struct Board {
    wg::Rules rules{1};
    GTileSet tiles;
    GPainter painter;
    GStatus status;

    explicit Board(bool builtImage = false, int rack0 = 7, int rack1 = 7)
    {
        if (builtImage)
            tiles.Load(BuiltTilesImage());
        else
            tiles.SetImage(PlainTilesImage(20));
        tiles.BuildBonusMap(rules);
        const GStatus background = MakeBackground(rules, tiles, rack0, rack1);
        status = EmptyTiles(background);
        painter.SetTileSet(&tiles);
        painter.SetBackground(background);
        painter.SetTiles(status);
        painter.SetDirections(rules.Directions);
    }
};

} // namespace uitest
