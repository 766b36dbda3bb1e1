/*
 * Tests GPainter against a Board fixture that joins a painter to a tile set and a status. The fit
 * search is tested through Resize, which picks cells whose AreaSize fits the given area. Other
 * tests cover the board and rack layout given by TileRect, hit testing, set-up errors and the
 * clamping of odd sizes. They also check that each cell's picture is painted and cover the editing
 * calls. Paint throws until Resize or SetCellSize has given the painter a size, so most tests call
 * one of them first. Racks are addressed by negative rows: rack k is row -k-1, as CellByRectangles
 * shows.
 */
#include <gtest/gtest.h>

#include "BoardFixture.h"

#include "UiTest.h"

using uitest::Board;

namespace {

using uitest::R0;
using uitest::R1;

// The cell that brute force finds under a point: every cell's rectangle tried.
mn::coord<int> CellByRectangles(const GPainter& p, const GStatus& s, int x, int y)
{
    // Board cells are tried first, so a point lying in both a board rectangle and a rack rectangle
    // would count as the board cell.
    for (int r = 0; r < int(s.board.rows()); ++r)
        for (int c = 0; c < int(s.board.cols()); ++c)
            if (bmp::Contains(p.TileRect(mn::coord<int>(r, c)), bmp::Point(x, y)))
                return mn::coord<int>(r, c);
    // Each rack is walked by its own size, because the racks need not be equally long; rack 0 is
    // row -1.
    for (int k = 0; k < int(s.racks.size()); ++k)
        for (int c = 0; c < int(s.racks[k].size()); ++c)
            if (bmp::Contains(p.TileRect(mn::coord<int>(-k - 1, c)), bmp::Point(x, y)))
                return mn::coord<int>(-k - 1, c);
    // (-1, -1) marks a miss; no rack has a column -1, so it cannot be mistaken for a real cell.
    return mn::coord<int>(-1, -1);
}

} // namespace

// Resize returns the area actually used, which may be smaller than the area given, while the
// bitmap keeps the full given size of 600 x 700.
TEST(GPainterTest, FitSearchMatchesTheKnownFigures)
{
    Board b;
    // With a fixed ratio the cells are square, 37 x 37, and the used area is 599 x 665; the tile
    // set is resized to the same cell size.
    b.painter.SetFixedRatio(true);
    EXPECT_EQ(b.painter.Resize(600, 700), mn::point<int>(599, 665));
    EXPECT_EQ(b.painter.CellSize(), mn::point<int>(37, 37));
    EXPECT_EQ(b.tiles.TileSize(), mn::point<int>(37, 37));
    // Without the fixed ratio the height may grow alone: 38 px rows give 682 px in height against
    // 665, while the width stays 599.
    b.painter.SetFixedRatio(false);
    EXPECT_EQ(b.painter.Resize(600, 700), mn::point<int>(599, 682));
    EXPECT_EQ(b.painter.CellSize(), mn::point<int>(37, 38));
    EXPECT_EQ(b.painter.GetBitmap().Width(), 600);
    EXPECT_EQ(b.painter.GetBitmap().Height(), 700);
}

TEST(GPainterTest, FitSearchFindsTheLargestCellsThatFit)
{
    // Widths 40, 137, ... 815 and heights 40, 129, ... 841 are tried in both modes, covering areas
    // too small and large.
    for (bool fixed : {false, true})
        for (int aw = 40; aw < 900; aw += 97)
            for (int ah = 40; ah < 900; ah += 89) {
                Board b;
                b.painter.SetFixedRatio(fixed);
                b.painter.Resize(aw, ah);
                const mn::point<int> cell = b.painter.CellSize();
                // The area's width depends on the cell width only, its height on the cell height only.
                auto fitsW = [&](int w) { return b.painter.AreaSize(w, 5).x <= aw; };
                auto fitsH = [&](int h) { return b.painter.AreaSize(5, h).y <= ah; };
                // When even 5 px cells don't fit, Paint must still not throw, and a fixed ratio
                // falls back to 5 x 5 cells.
                if (!fitsW(5) || !fitsH(5)) {
                    EXPECT_NO_THROW(b.painter.Paint());
                    if (fixed) {
                        EXPECT_EQ(cell, mn::point<int>(5, 5));
                    }
                    continue;
                }
                // The chosen cells must fit; the messages print the area so that a failing size
                // can be found again.
                ASSERT_TRUE(fitsW(cell.x) && fitsH(cell.y)) << aw << "x" << ah;
                if (fixed) {
                    EXPECT_EQ(cell.x, cell.y);
                    // A fixed ratio grows both sides together, so only the next larger square has
                    // to fail.
                    EXPECT_FALSE(fitsW(cell.x + 1) && fitsH(cell.y + 1));
                } else {
                    // A free ratio fits each side on its own, so each side must be the largest
                    // that fits.
                    EXPECT_FALSE(fitsW(cell.x + 1)) << aw << "x" << ah;
                    EXPECT_FALSE(fitsH(cell.y + 1)) << aw << "x" << ah;
                }
            }
}

TEST(GPainterTest, RacksShareARowOnlyWhenTheyFitTheBoardsWidth)
{
    // With two 7-slot racks, 14 cells fit the 15 board columns, so both racks share one row.
    Board shared(false, 7, 7);
    shared.painter.SetCellSize(mn::point<int>(20, 20));
    // 60% margins: 12 px; the racks 16 px below the board.
    EXPECT_EQ(shared.painter.AreaSize(20, 20), mn::point<int>(15 * 20 + 24, 15 * 20 + 24 + 16 + 20));
    // Rack 0 starts at the left margin, 12 px in, and 16 px below the board's 300 px: 12 + 300 +
    // 16 = 328.
    const bmp::Rect r0 = shared.painter.TileRect(mn::coord<int>(R0, 0));
    const bmp::Rect r1 = shared.painter.TileRect(mn::coord<int>(R1, 6));
    EXPECT_EQ(r0.left, 12);
    EXPECT_EQ(r0.top, 12 + 300 + 16);
    EXPECT_EQ(r1.top, r0.top);
    // The second rack ends at the board's right edge, 12 + 300 = 312.
    EXPECT_EQ(r1.right, shared.painter.TileRect(mn::coord<int>(14, 14)).right);

    // With two 8-slot racks, 16 cells exceed 15 columns, so the racks take a row each. Each row
    // adds 16 + 20 px, which gives a height of 300 + 24 + 72 = 396.
    Board apart(false, 8, 8);
    apart.painter.SetCellSize(mn::point<int>(20, 20));
    EXPECT_EQ(apart.painter.AreaSize(20, 20).y, 15 * 20 + 24 + 2 * (16 + 20));
    // Rack 1 sits one rack row (36 px) below rack 0, at 328 + 36 = 364.
    EXPECT_EQ(apart.painter.TileRect(mn::coord<int>(R1, 0)).top, 12 + 300 + 16 + 36);
    EXPECT_EQ(apart.painter.TileRect(mn::coord<int>(R1, 7)).right, 12 + 300);
    // Row -3 would be a third rack, which this board doesn't have.
    EXPECT_THROW(apart.painter.TileRect(mn::coord<int>(-3, 0)), mn::mexception);
}

TEST(GPainterTest, HitTestAgreesWithTheCellRectangles)
{
    Board b;
    // The sweep below starts at -3 so that points left of and above the area are tested as misses
    // too.
    b.painter.Resize(430, 520);
    GStatus s = b.status;
    // A board value and a negative rack value make the value check tell cells apart rather than
    // match zeros.
    s.board[3][4] = 7;
    s.racks[1][2] = -9;
    b.painter.SetTiles(s);
    for (int y = -3; y < 520; y += 3)
        for (int x = -3; x < 430; x += 3) {
            const GCell hit = b.painter.HitTest(x, y);
            ASSERT_EQ(hit.Cell(), CellByRectangles(b.painter, s, x, y)) << x << "," << y;
            // A miss carries value 0; a hit carries the status value, which At must look up for
            // negative rack rows as well.
            const int expected = hit.row == -1 && hit.col == -1 ? 0 : s.At(hit.Cell());
            ASSERT_EQ(hit.value, expected);
        }
}

TEST(GPainterTest, SetUpFailures)
{
    // A painter with nothing set up refuses both Resize and Paint.
    GPainter bare;
    EXPECT_THROW(bare.Resize(100, 100), mn::mexception);
    EXPECT_THROW(bare.Paint(), mn::mexception);
    Board b;
    // The fixture has set the tiles but no size, so Paint fails with its own message.
    try {
        b.painter.Paint();
        FAIL();
    } catch (const mn::mexception& e) {
        EXPECT_STREQ(e.msg().c_str(), "Resize has not been called");
    }
    // Rack 1 with 6 slots instead of 7 is a wrong shape. Rack 0's otherwise valid change in the
    // same status must be lost with it.
    GStatus wrong = b.status;
    wrong.racks[1] = mn::array<int>(6, 0);
    wrong.racks[0][0] = 3;
    GStatus before = b.status;
    before.board[1][1] = 4;
    b.painter.SetTiles(before);
    // The refused SetTiles leaves the previously set tiles in place, board value 4 and 7 rack
    // slots included.
    EXPECT_THROW(b.painter.SetTiles(wrong), mn::mexception);
    EXPECT_EQ(b.painter.GetTiles().board[1][1], 4);
    EXPECT_EQ(b.painter.GetTiles().racks[1].size(), 7u);
}

TEST(GPainterTest, AreaTooSmallPaintsNothing)
{
    Board b;
    // At 30 x 30 even the smallest cells need more than 30 px, and Resize reports the larger area
    // it would need.
    const mn::point<int> area = b.painter.Resize(30, 30);
    EXPECT_GT(area.x, 30);
    // Paint then draws nothing: the pixel stays white, and MouseDown doesn't act.
    EXPECT_NO_THROW(b.painter.Paint());
    EXPECT_EQ(b.painter.GetBitmap().Pixel(10, 10) & 0xFFFFFFu, bmp::White);
    EXPECT_FALSE(b.painter.MouseDown(10, 10, false));
    // Absurd sizes are cut rather than allocated.
    EXPECT_NO_THROW(b.painter.Resize(-5, 1 << 30));
    // A height of 1 << 30 is capped at MaxArea rather than allocated.
    EXPECT_LE(b.painter.GetBitmap().Height(), GPainter::MaxArea);
    // Each side is clamped separately: -1 becomes 5 and 1000000 becomes MaxCell. The result is the
    // area for the clamped sizes.
    EXPECT_EQ(b.painter.SetCellSize(mn::point<int>(-1, 1000000)), b.painter.AreaSize(5, GPainter::MaxCell));
}

TEST(GPainterTest, SetCellSizeGivesTheCanvasTheAreaSize)
{
    Board b;
    // SetCellSize doesn't search; it sizes the canvas to exactly the area of the cells given.
    const mn::point<int> area = b.painter.SetCellSize(mn::point<int>(24, 26));
    EXPECT_EQ(area, b.painter.AreaSize(24, 26));
    EXPECT_EQ(b.painter.GetBitmap().Width(), area.x);
    EXPECT_EQ(b.painter.GetBitmap().Height(), area.y);
    // The area returned is also the preferred size, and setting the size marks the painter
    // changed.
    EXPECT_EQ(b.painter.SetCellSize(mn::point<int>(24, 26)), b.painter.GetPreferredSize());
    EXPECT_TRUE(b.painter.IsChanged());
}

TEST(GPainterTest, PaintDrawsEveryCellsPicture)
{
    Board b;
    b.painter.SetCellSize(mn::point<int>(20, 20));
    GStatus s = b.status;
    // A positive value, a negative tile index and the blank on a rack are tested alongside the
    // empty cells.
    s.board[2][3] = 5;
    s.board[4][4] = -GTileSet::TileIndex(3, false);
    s.racks[0][1] = GTileSet::BlankTileIndex();
    b.painter.SetTiles(s);
    b.painter.Paint();
    const bmp::Bitmap& canvas = b.painter.GetBitmap();
    for (int r = 0; r < 15; ++r)
        for (int c = 0; c < 15; ++c) {
            const mn::coord<int> cell(r, c);
            // An empty cell shows its background picture; a negative value is drawn as the tile of
            // its absolute value.
            const int value = s.At(cell) ? std::abs(s.At(cell)) : b.painter.GetBackground().At(cell);
            const bmp::Rect rect = b.painter.TileRect(cell);
            // One sample pixel, (7, 9) of each 20 px cell, must match the same pixel of the
            // expected tile picture.
            ASSERT_EQ(canvas.Pixel(rect.left + 7, rect.top + 9), b.tiles.GetTile(value).Pixel(7, 9));
        }
    const bmp::Rect slot = b.painter.TileRect(mn::coord<int>(R0, 1));
    EXPECT_EQ(canvas.Pixel(slot.left + 5, slot.top + 5), b.tiles.GetTile(801).Pixel(5, 5));
}

TEST(GPainterTest, EditsRedrawTheirCells)
{
    Board b;
    b.painter.SetCellSize(mn::point<int>(20, 20));
    b.painter.Paint();
    GCell cell;
    cell.row = 6;
    cell.col = 2;
    cell.value = 12;
    // SetCell reports a change only the first time; the same value again returns false.
    EXPECT_TRUE(b.painter.SetCell(cell));
    EXPECT_FALSE(b.painter.SetCell(cell));
    const bmp::Rect r = b.painter.TileRect(mn::coord<int>(6, 2));
    // The edited cell is redrawn at once, without another Paint.
    EXPECT_EQ(b.painter.GetBitmap().Pixel(r.left + 3, r.top + 3), b.tiles.GetTile(12).Pixel(3, 3));
    EXPECT_TRUE(b.painter.MoveTile(mn::coord<int>(6, 2), mn::coord<int>(R1, 3)));
    // The source cell is now empty, so a second move from it fails.
    EXPECT_FALSE(b.painter.MoveTile(mn::coord<int>(6, 2), mn::coord<int>(R1, 4)));
    ASSERT_EQ(b.painter.GetRackTiles(1).size(), 1u);
    EXPECT_EQ(b.painter.GetRackTiles(1)[0].col, 3);
    // After the move, rack 1 holds the only tile; gathering into rack 0 brings that tile, value
    // 12, into rack 0. A second gather has nothing left to move.
    EXPECT_TRUE(b.painter.GatherTiles(0));
    EXPECT_EQ(b.painter.GetRackTiles(0)[0].value, 12);
    EXPECT_FALSE(b.painter.GatherTiles(0));
}

TEST(GPainterTest, PlaceFirstTilesFollowsTheArrow)
{
    Board b;
    b.painter.SetCellSize(mn::point<int>(20, 20));
    GStatus s = b.status;
    for (int i = 0; i < 5; ++i)
        s.racks[0][unsigned(i + 1)] = i + 1;
    b.painter.SetTiles(s);
    b.painter.Paint();
    const bmp::Rect square = b.painter.TileRect(mn::coord<int>(2, 9));
    EXPECT_TRUE(b.painter.MouseDown(square.left + 3, square.top + 3, true));  // arrow down
    // Only five rack tiles exist, so asking for six fails and lays nothing.
    EXPECT_FALSE(b.painter.PlaceFirstTiles(6));
    // Three tiles go down from the clicked square, (2, 9) to (4, 9), in rack order: values 1, 2,
    // 3.
    EXPECT_TRUE(b.painter.PlaceFirstTiles(3));
    std::vector<GCell> laid = b.painter.GetBoardTiles();
    ASSERT_EQ(laid.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(laid[unsigned(i)].row, 2 + i);
        EXPECT_EQ(laid[unsigned(i)].col, 9);
        EXPECT_EQ(laid[unsigned(i)].value, i + 1);
    }
    EXPECT_EQ(b.painter.ArrowDirection(), -1);
}

TEST(GPainterTest, OneRowBoardTakesRackTilesInOrder)
{
    GTileSet tiles;
    tiles.SetImage(uitest::PlainTilesImage(20));
    GStatus background;
    // A board of one row and 8 columns with one 7-slot rack, every slot showing the empty-slot
    // picture.
    background.board = mn::array2<int>(1, 8, GTileSet::EmptySlotImage());
    background.racks.resize(1);
    background.racks[0] = mn::array<int>(7, GTileSet::EmptySlotImage());
    GStatus s = uitest::EmptyTiles(background);
    s.racks[0][2] = 3;
    s.racks[0][5] = 6;
    // Column 0 is taken, so the tiles laid on the row start at column 1.
    s.board[0][0] = -9;
    GPainter painter;
    painter.SetTileSet(&tiles);
    painter.SetBackground(background);
    painter.SetTiles(s);
    painter.SetCellSize(mn::point<int>(30, 30));
    painter.Paint();
    const bmp::Rect slot = painter.TileRect(mn::coord<int>(R0, 5));
    // The right-click on rack slot 5 picks its tile, value 6, as the first one to lay.
    EXPECT_TRUE(painter.MouseDown(slot.left + 4, slot.top + 4, true));
    // The picked tile goes first, then the other rack tile: 6 lands at column 1 and 3 at column 2.
    EXPECT_TRUE(painter.PlaceOnRow(2));
    EXPECT_FALSE(painter.PlaceOnRow(2));
    EXPECT_EQ(painter.GetTiles().board[0][1], 6);
    EXPECT_EQ(painter.GetTiles().board[0][2], 3);
    uitest::SavePng(painter.GetBitmap().Image(), "painter_one_row");
}

TEST(GPainterTest, PaintsTheBuiltTilesImageReadablyAt40Pixels)
{
    uitest::App();
    Board b(true);
    // The built image has 50 px pictures and at least 32 letter columns, so every code used below
    // has a picture.
    ASSERT_EQ(b.tiles.SourceTileSize(), mn::point<int>(50, 50));
    ASSERT_GE(b.tiles.LetterCount(), 32);
    // Smooth scaling from 50 px down to 40 px is the case whose readability is checked.
    b.tiles.SetSmooth(true);
    b.painter.SetShowCoords(true);
    b.painter.SetDirections(b.rules.Directions);
    GStatus s = b.status;
    const char* word = "\x0c\x01\x18\x07\x12";  // codes of a small word across the centre
    for (int i = 0; word[i]; ++i)
        s.board[7][5 + i] = -GTileSet::LetterTileIndex(word[i], false);
    s.board[8][7] = GTileSet::LetterTileIndex(17, true);
    s.board[9][7] = GTileSet::TileIndex(21, true);
    s.board[10][7] = GTileSet::LetterTileIndex(32, false);
    // Rack 0 gets the letters 2, 6, ..., 26, four codes apart.
    for (int i = 0; i < 7; ++i)
        s.racks[0][unsigned(i)] = GTileSet::LetterTileIndex(2 + 4 * i, false);
    s.racks[1][0] = GTileSet::TileIndex(4, false);
    s.racks[1][3] = GTileSet::BlankTileIndex();
    b.painter.SetTiles(s);
    b.painter.SetCellSize(mn::point<int>(40, 40));
    b.painter.Paint();
    const bmp::Rect arrowAt = b.painter.TileRect(mn::coord<int>(3, 11));
    // The same square is right-clicked twice, so the saved picture shows the arrow after a second
    // click.
    b.painter.MouseDown(arrowAt.left + 5, arrowAt.top + 5, true);
    b.painter.MouseDown(arrowAt.left + 5, arrowAt.top + 5, true);
    uitest::SavePng(b.painter.GetBitmap().Image(), "painter_board_40px");
    const bmp::Rect rack = b.painter.TileRect(mn::coord<int>(R0, 0));
    // Rack 0's seven 40 px cells are cut out and scaled three times, to 840 x 120, for a closer
    // look.
    uitest::SavePng(b.painter.GetBitmap().Image().copy(rack.left, rack.top, 7 * 40, 40).scaled(7 * 120, 120),
        "painter_rack_40px_zoomed");

    // The whole tiles image as loaded, for a look at every picture.
    bmp::Bitmap image;
    image.LoadFromFile(uitest::BuiltTilesImage());
    uitest::SavePng(image.Image(), "tiles_image");
    // At 40 px the letter pictures still differ from each other and from the blank.
    for (int code = 2; code <= 32; ++code) {
        const bmp::Bitmap& a = b.tiles.GetTile(GTileSet::LetterTileIndex(code - 1, false));
        const bmp::Bitmap& c = b.tiles.GetTile(GTileSet::LetterTileIndex(code, false));
        int differ = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                differ += a.Pixel(x, y) != c.Pixel(x, y);
        EXPECT_GT(differ, 20) << code;
    }
}
