/*
 * Drives a shown paint box bound to a board painter with simulated mouse and focus events, then
 * checks the painter's tiles, arrow, canvas pixels and change signals. Each Case starts from its
 * before tiles and runs its actions in order. It then expects exactly its after tiles and, when
 * arrowDir is at least 0, that arrow. Both sides of the tile check are flattened by Cells into
 * maps keyed by row and column. In those maps rack k sits at row -k-1 and empty squares are left
 * out. BoxFixture turns each action into an event at a cell's centre in the box's own pixels.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "BoardFixture.h"
#include "ui/Paintbox.h"

#include "UiTest.h"

#include <QApplication>
#include <QFocusEvent>
#include <QSignalSpy>
#include <QTest>

using uitest::Board;

namespace {

struct Tile {
    int row, col, value;
};

// FocusOut sends a lost-focus event to the box rather than a mouse event. Its cell is still turned
// into a point but is not used.
enum Kind { Press, RightPress, Move, Release, RightRelease, FocusOut };

// A mouse event at the centre of a cell, shifted by (dx, dy) pixels.
struct Action {
    Kind kind;
    int row, col;
    int dx = 0, dy = 0;
};

// An arrowDir of -1 means no arrow is expected, and then the arrow cell is not compared.
struct Case {
    const char* name;
    std::vector<Tile> before;
    std::vector<Action> actions;
    std::vector<Tile> after;
    int arrowDir = -1;
    int arrowRow = -1, arrowCol = -1;
};

using uitest::R0;
using uitest::R1;

// Rack k is keyed under row -k-1, so rack 0 uses row -1 and rack 1 uses row -2. Zero cells are
// skipped, so only placed tiles are compared.
std::map<std::pair<int, int>, int> Cells(const GStatus& s)
{
    std::map<std::pair<int, int>, int> out;
    for (int r = 0; r < int(s.board.rows()); ++r)
        for (int c = 0; c < int(s.board.cols()); ++c)
            if (s.board[r][c])
                out[{r, c}] = s.board[r][c];
    for (int k = 0; k < int(s.racks.size()); ++k)
        for (int c = 0; c < int(s.racks[k].size()); ++c)
            if (s.racks[k][c])
                out[{-k - 1, c}] = s.racks[k][c];
    return out;
}

// If two tiles name the same cell, the later one wins.
std::map<std::pair<int, int>, int> Cells(const std::vector<Tile>& tiles)
{
    std::map<std::pair<int, int>, int> out;
    for (const Tile& t : tiles)
        out[{t.row, t.col}] = t.value;
    return out;
}

// A shown paint box bound to a painter over a 15 x 15 board with two racks of 7.
struct BoxFixture {
    QApplication& app = uitest::App();
    Board board;
    PaintBox box;
    PainterBox binding{&box, &board.painter};

    BoxFixture()
    {
        // The painter is sized to the box before its first paint, so TileRect gives coordinates in
        // the box's own pixels.
        box.resize(640, 720);
        board.painter.Resize(box.width(), box.height());
        board.painter.Paint();
        box.show();
    }

    void Set(const std::vector<Tile>& tiles)
    {
        // Starts from a copy of board.status, writes each tile's value at its coordinate, then
        // hands the result to the painter and repaints.
        GStatus s = board.status;
        for (const Tile& t : tiles)
            s.At(mn::coord<int>(t.row, t.col)) = t.value;
        board.painter.SetTiles(s);
        board.painter.Paint();
    }

    QPoint Centre(int row, int col, int dx = 0, int dy = 0) const
    {
        const bmp::Rect r = board.painter.TileRect(mn::coord<int>(row, col));
        // Integer halves of the tile rectangle give the centre. The offsets let a case place the
        // pointer, for example, 10 pixels left or right of a slot's centre.
        return QPoint((r.left + r.right) / 2 + dx, (r.top + r.bottom) / 2 + dy);
    }

    void Run(const Action& a)
    {
        const QPoint p = Centre(a.row, a.col, a.dx, a.dy);
        switch (a.kind) {
        case Press:
            QTest::mousePress(&box, Qt::LeftButton, Qt::NoModifier, p);
            break;
        case RightPress:
            QTest::mousePress(&box, Qt::RightButton, Qt::NoModifier, p);
            break;
        case Move:
            QTest::mouseMove(&box, p);
            break;
        case Release:
            QTest::mouseRelease(&box, Qt::LeftButton, Qt::NoModifier, p);
            break;
        case RightRelease:
            QTest::mouseRelease(&box, Qt::RightButton, Qt::NoModifier, p);
            break;
        case FocusOut: {
            // Sent directly, so the box sees the focus loss without a real window switch.
            QFocusEvent lost(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
            QApplication::sendEvent(&box, &lost);
            break;
        }
        }
    }
};

// Tile values: the plain letter tile of code c is c, a fixed one -c, a blank
// played as c 400 + c.
const std::vector<Case> kCases = {
    {"DropOnFixedTileGoesBack", {{7, 7, -5}, {R0, 0, 1}}, {{Press, R0, 0}, {Move, 7, 7}, {Release, 7, 7}},
        {{7, 7, -5}, {R0, 0, 1}}},
    {"DropOnMovableBoardTileSwaps", {{7, 7, 5}, {R0, 0, 1}}, {{Press, R0, 0}, {Move, 7, 7}, {Release, 7, 7}},
        {{7, 7, 1}, {R0, 0, 5}}},
    {"DropOnEmptySquare", {{R0, 0, 1}}, {{Press, R0, 0}, {Move, 3, 4}, {Release, 3, 4}}, {{3, 4, 1}}},
    {"ClickWithoutMovingPutsTheTileBack", {{R0, 2, 3}}, {{Press, R0, 2}, {Release, R0, 2}}, {{R0, 2, 3}}},
    {"RackShiftsLeftToOpenASlot", {{7, 7, 1}, {R0, 1, 2}, {R0, 2, 3}, {R0, 3, 4}, {R0, 4, 5}, {R0, 5, 6}, {R0, 6, 7}},
        {{Press, 7, 7}, {Move, R0, 2}, {Release, R0, 2}},
        {{R0, 0, 2}, {R0, 1, 3}, {R0, 2, 1}, {R0, 3, 4}, {R0, 4, 5}, {R0, 5, 6}, {R0, 6, 7}}},
    {"RackShiftsRightToOpenASlot", {{7, 7, 9}, {R0, 0, 1}, {R0, 1, 2}, {R0, 2, 3}, {R0, 3, 4}, {R0, 4, 5}, {R0, 5, 6}},
        {{Press, 7, 7}, {Move, R0, 4}, {Release, R0, 4}},
        {{R0, 0, 1}, {R0, 1, 2}, {R0, 2, 3}, {R0, 3, 4}, {R0, 4, 9}, {R0, 5, 5}, {R0, 6, 6}}},
    {"EqualDistanceShiftsTowardThePointersSideLeft", {{7, 7, 9}, {R0, 0, 1}, {R0, 2, 3}, {R0, 4, 5}},
        {{Press, 7, 7}, {Move, R0, 2, -10}, {Release, R0, 2, -10}}, {{R0, 0, 1}, {R0, 1, 3}, {R0, 2, 9}, {R0, 4, 5}}},
    {"EqualDistanceShiftsTowardThePointersSideRight", {{7, 7, 9}, {R0, 0, 1}, {R0, 2, 3}, {R0, 4, 5}},
        {{Press, 7, 7}, {Move, R0, 2, 10}, {Release, R0, 2, 10}}, {{R0, 0, 1}, {R0, 2, 9}, {R0, 3, 3}, {R0, 4, 5}}},
    {"TileMovesAlongItsOwnRack", {{R0, 0, 1}, {R0, 1, 2}, {R0, 2, 3}, {R0, 3, 4}},
        {{Press, R0, 0}, {Move, R0, 1}, {Move, R0, 2}, {Release, R0, 2}},
        {{R0, 0, 2}, {R0, 1, 3}, {R0, 2, 1}, {R0, 3, 4}}},
    {"BoardTileOverFullRackGoesBack",
        {{7, 7, 9}, {R0, 0, 1}, {R0, 1, 2}, {R0, 2, 3}, {R0, 3, 4}, {R0, 4, 5}, {R0, 5, 6}, {R0, 6, 7}, {R1, 0, 1},
            {R1, 1, 2}, {R1, 2, 3}, {R1, 3, 4}, {R1, 4, 5}, {R1, 5, 6}, {R1, 6, 7}},
        {{Press, 7, 7}, {Move, R0, 3}, {Move, R1, 2}, {Release, R0, 3}},
        {{7, 7, 9}, {R0, 0, 1}, {R0, 1, 2}, {R0, 2, 3}, {R0, 3, 4}, {R0, 4, 5}, {R0, 5, 6}, {R0, 6, 7}, {R1, 0, 1},
            {R1, 1, 2}, {R1, 2, 3}, {R1, 3, 4}, {R1, 4, 5}, {R1, 5, 6}, {R1, 6, 7}}},
    {"FixedTilesCannotBeTaken", {{7, 7, -5}, {R1, 0, -3}}, {{Press, 7, 7}, {Move, 3, 3}, {Release, 3, 3}, {Press, R1, 0},
        {Move, 2, 2}, {Release, 2, 2}}, {{7, 7, -5}, {R1, 0, -3}}},
    {"ArrowTurnsOnTheSameSquareAndKeepsItsDirectionElsewhere", {},
        {{RightPress, 7, 7}, {RightRelease, 7, 7}, {RightPress, 7, 7}, {RightRelease, 7, 7}, {RightPress, 3, 3},
            {RightRelease, 3, 3}},
        {}, 1, 3, 3},
    {"ArrowCyclesBackToTheFirstDirection", {},
        {{RightPress, 7, 7}, {RightRelease, 7, 7}, {RightPress, 7, 7}, {RightRelease, 7, 7}, {RightPress, 7, 7},
            {RightRelease, 7, 7}},
        {}, 0, 7, 7},
    {"LayoutAlongTheArrowStepsOverFilledSquares",
        {{7, 8, -9}, {R0, 0, 1}, {R0, 1, 2}, {R0, 3, 3}, {R0, 4, 4}, {R0, 5, 5}, {R0, 6, 6}},
        {{RightPress, 7, 6}, {RightRelease, 7, 6}, {RightPress, 7, 6}, {RightRelease, 7, 6}, {RightPress, R0, 3},
            {RightRelease, R0, 3}},
        {{7, 6, 1}, {7, 7, 2}, {7, 8, -9}, {7, 9, 3}, {R0, 4, 4}, {R0, 5, 5}, {R0, 6, 6}}},
    {"LayoutDownStopsAtTheBoardsEdge", {{R0, 0, 1}, {R0, 1, 2}, {R0, 2, 3}},
        {{RightPress, 13, 4}, {RightRelease, 13, 4}, {RightPress, R0, 2}, {RightRelease, R0, 2}},
        {{13, 4, 1}, {14, 4, 2}, {R0, 2, 3}}},
    {"RightPressOnARackTileWithoutArrowDoesNothing", {{R0, 0, 1}}, {{RightPress, R0, 0}, {RightRelease, R0, 0}},
        {{R0, 0, 1}}},
    {"GatheringTakesBoardTilesThenTheOtherRack", {{1, 1, 5}, {2, 2, 6}, {3, 3, -8}, {R0, 0, 1}, {R1, 4, 7}},
        {{RightPress, R0, 1}, {RightRelease, R0, 1}}, {{3, 3, -8}, {R0, 0, 1}, {R0, 1, 5}, {R0, 2, 6}, {R0, 3, 7}}},
    {"PullingIntoARackSlotTakesTheFirstBoardTile", {{0, 0, -3}, {4, 4, 8}, {5, 1, 9}, {R1, 0, 2}},
        {{Press, R0, 0}, {Release, R0, 0}}, {{0, 0, -3}, {5, 1, 9}, {R0, 0, 8}, {R1, 0, 2}}},
    {"PullingOntoTheBoardTakesTheFirstRackTile", {{R0, 3, 4}, {R1, 0, 2}}, {{Press, 5, 5}, {Release, 5, 5}},
        {{5, 5, 4}, {R1, 0, 2}}},
    {"RightPressTakesABoardTileBack", {{6, 6, 4}, {R0, 0, 1}}, {{RightPress, 6, 6}, {RightRelease, 6, 6}},
        {{R0, 0, 1}, {R0, 1, 4}}},
    {"RightPressOnABlanksLetterDoesNothing", {{7, 7, 405}}, {{RightPress, 7, 7}, {RightRelease, 7, 7}}, {{7, 7, 405}}},
    {"APressWhileATileIsHeldReturnsItFirst", {{R0, 0, 1}, {R0, 1, 2}},
        {{Press, R0, 0}, {Move, 7, 7}, {RightPress, 7, 7}, {RightRelease, 7, 7}, {Release, 7, 7}},
        {{R0, 0, 1}, {R0, 1, 2}}, 0, 7, 7},
    {"LostFocusReturnsTheHeldTile", {{R0, 0, 1}, {R0, 1, 2}},
        // Passing slot 1 opened it (the tie goes right, where the tile's
        // centre lies), so slot 1 became the tile's home.
        {{Press, R0, 0}, {Move, R0, 1}, {Move, 7, 7}, {FocusOut, 7, 7}, {Release, 7, 7}},
        {{R0, 1, 1}, {R0, 2, 2}}},
};

} // namespace

TEST(PaintBoxTest, MouseSequencesGiveTheExpectedBoardAndRacks)
{
    // Each case gets a fresh fixture, so no tile, arrow or drag state carries over between cases.
    for (const Case& c : kCases) {
        BoxFixture f;
        f.Set(c.before);
        for (const Action& a : c.actions)
            f.Run(a);
        // Whatever the sequence, including one cut short by a focus loss, no tile may still be
        // held at the end.
        EXPECT_FALSE(f.board.painter.IsTileTaken()) << c.name;
        EXPECT_EQ(Cells(f.board.painter.GetTiles()), Cells(c.after)) << c.name;
        EXPECT_EQ(f.board.painter.ArrowDirection(), c.arrowDir) << c.name;
        if (c.arrowDir >= 0) {
            EXPECT_EQ(f.board.painter.ArrowCell(), mn::coord<int>(c.arrowRow, c.arrowCol)) << c.name;
        }
    }
}

TEST(PaintBoxTest, GrabEqualsThePaintersBitmap)
{
    BoxFixture f;
    // Covers a movable board tile, a fixed tile (a negative value), a rack tile and a blank (400 +
    // c).
    f.Set({{7, 7, 5}, {7, 8, -6}, {R0, 0, 1}, {R1, 6, 405}});
    f.board.painter.SetShowCoords(true);
    f.board.painter.Paint();
    // In the middle of a drag, too: the box shows the canvas as it is.
    f.Run({Press, R0, 0});
    // The pointer is moved 3 pixels right and 2 down from the centre of 5,5 while the rack tile is
    // held.
    f.Run({Move, 5, 5, 3, 2});
    // repaint paints at once, so the grab holds the current canvas.
    f.box.repaint();
    // Converting to RGB32 lets each pixel be compared as a packed value against the bitmap.
    const QImage grab = f.box.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const bmp::Bitmap& canvas = f.board.painter.GetBitmap();
    ASSERT_EQ(grab.width(), canvas.Width());
    ASSERT_EQ(grab.height(), canvas.Height());
    int differ = 0;
    for (int y = 0; y < grab.height(); ++y)
        for (int x = 0; x < grab.width(); ++x)
            differ += (grab.pixel(x, y) & 0xFFFFFFu) != (canvas.Pixel(x, y) & 0xFFFFFFu);
    EXPECT_EQ(differ, 0);
    // The grab is saved as an image for inspection.
    uitest::SavePng(grab, "paintbox_grab_dragging");
}

TEST(PaintBoxTest, MouseChangesAreAnnounced)
{
    BoxFixture f;
    f.Set({{R0, 0, 1}});
    QSignalSpy changed(&f.binding, &PainterBox::tilesChanged);
    f.Run({Press, R0, 0});
    f.Run({Move, 4, 4});
    f.Run({Release, 4, 4});
    // Press, move and release each announce one change while a tile is held.
    EXPECT_EQ(changed.count(), 3);
    f.Run({Move, 5, 5});  // nothing held: nothing to show
    EXPECT_EQ(changed.count(), 3);
}
