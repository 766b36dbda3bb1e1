#pragma once
// GPainter draws a board with up to two racks into an off-screen bitmap and
// moves tiles on that picture with the mouse.
//
// A board picture (GStatus) is an int grid of the board and one int array per
// rack. In a background picture every cell holds a tile-set image index (a
// bonus square, the start square, an empty rack slot). In a tiles picture a
// cell holds 0 for no tile, a positive image index for a movable tile and a
// negated one for a fixed tile, which is drawn alike but never moves.
//
// Cells are (row, col): rows 0.. are board rows, row -1 is rack 0, row -2
// rack 1 (rack k is row -k - 1) and col is then the slot; (-1, -1) is none.
//
// Layout for a cell of w x h pixels: margins of 60% of a cell on every side
// of the board, racks below it after a gap of 80% of a cell height. Rack 0
// starts under the board's first column, rack 1 ends under its last; they
// share one row when their lengths together fit in the board's width.
//
// Mouse protocol: a left press takes a movable tile (or pulls the next free
// tile into an empty cell), dragging shows it over the picture and opens room
// in a rack it passes, the release drops it (swapping with a movable board
// tile, going back from a fixed one). A right press takes a board tile back
// to the racks, sets or turns the arrow on an empty square, lays the rack out
// along the arrow, or gathers every movable tile into an empty rack slot's
// rack. A tile held when anything else happens (another press, a lost grab,
// a repaint or a new picture) goes back where it came from first.

#include <vector>

#include "foundation/Array.h"
#include "foundation/Coord.h"
#include "ui/Bitmap.h"
#include "ui/Gtileset.h"

struct GStatus {
    mn::array2<int> board;
    mn::array<mn::array<int> > racks;

    // Unchecked: the cell must lie on the board or a rack.
    int& At(const mn::coord<int>& cell) { return cell.row >= 0 ? board[cell.row][cell.col] : racks[-cell.row - 1][cell.col]; }
    int At(const mn::coord<int>& cell) const
    {
        return cell.row >= 0 ? board[cell.row][cell.col] : racks[-cell.row - 1][cell.col];
    }
    bool HasCell(const mn::coord<int>& cell) const;
    // Same board size, rack count and rack lengths.
    bool SameShape(const GStatus& o) const;
};

// A cell with its tiles value; x and y are the point a hit test was made at.
struct GCell {
    int value = 0;
    int row = -1;
    int col = -1;
    int x = 0;
    int y = 0;

    mn::coord<int> Cell() const { return mn::coord<int>(row, col); }
};

// A saved piece of another bitmap, put back later.
class GBmpPatch {
public:
    void SetOwner(bmp::Bitmap* owner) { m_owner = owner; }
    void SetSize(int height, int width) { m_bitmap.SetSize(height, width); }
    // Copies the owner's pixels under the patch's size from p (cut to the owner).
    void Save(bmp::Point p);
    // Puts them back and forgets them; nothing when none are saved.
    void Restore();
    bool IsSaved() const { return m_saved; }
    void Discard() { m_saved = false; }

private:
    bmp::Bitmap m_bitmap;
    bmp::Rect m_area{0, 0, 0, 0};
    bmp::Bitmap* m_owner = nullptr;
    bool m_saved = false;
};

class GPainter {
public:
    static constexpr int MinCell = 5;
    // Largest drawing area and cell side accepted; larger requests are cut.
    static constexpr int MaxArea = 8192;
    static constexpr int MaxCell = GTileSet::MaxSide;

    GPainter();
    GPainter(const GPainter&) = delete;
    GPainter& operator=(const GPainter&) = delete;

    void SetTileSet(GTileSet* tiles);
    void SetBackground(const GStatus& background);
    // Throws "Sizes dont match" unless the picture has the background's shape.
    void SetTiles(const GStatus& tiles);
    const GStatus& GetTiles() const { return m_tiles; }
    const GStatus& GetBackground() const { return m_background; }
    void SetDirections(const mn::array<mn::coord<int> >& directions) { m_directions = directions; }
    void SetFixedRatio(bool fixed) { m_fixedRatio = fixed; }
    void SetShowCoords(bool show);
    bool SetBackColor(bmp::Color color);
    void SetTextColor(bmp::Color color) { m_textColor = color; }

    // Fits the largest cells into an area of aw x ah; returns the area the
    // layout takes.
    mn::point<int> Resize(int aw, int ah);
    mn::point<int> SetCellSize(mn::point<int> size);
    mn::point<int> GetPreferredSize() const;
    mn::point<int> CellSize() const { return m_cell; }
    // The area the layout takes at a cell size.
    mn::point<int> AreaSize(int w, int h) const;

    void Paint();
    const bmp::Bitmap& GetBitmap() const { return m_canvas; }
    bmp::Bitmap& GetBitmap() { return m_canvas; }
    bool IsChanged() const { return m_changed; }

    GCell HitTest(int x, int y) const;
    bool SetCell(const GCell& cell);
    bmp::Rect TileRect(const mn::coord<int>& cell) const;
    std::vector<GCell> GetBoardTiles() const;
    std::vector<GCell> GetRackTiles(int k) const;
    bool PlaceFirstTiles(int n);
    bool GatherTiles(int k);
    bool MoveTile(const mn::coord<int>& from, const mn::coord<int>& to);
    bool PlaceOnRow(int slot);

    int ArrowDirection() const { return m_arrowDir; }
    mn::coord<int> ArrowCell() const { return m_arrowCell; }
    bool IsTileTaken() const { return m_taken.col >= 0; }

    bool MouseDown(int x, int y, bool right);
    bool MouseMove(int x, int y);
    bool MouseUp(int x, int y);
    // Puts a held tile back where it came from; true when there was one.
    bool CancelDrag();

private:
    struct Layout {
        int w = 0, h = 0;
        int left = 0, top = 0, right = 0, bottom = 0;
        int gap = 0;
        int border = 0;  // width of the highlight frame
        bool sharedRackRow = false;
    };
    Layout MakeLayout(int w, int h) const;
    void ApplyCellSize(mn::point<int> cell);
    int RackRows() const;
    bmp::Point RackOrigin(int k) const;
    mn::coord<int> CellAt(int x, int y) const;
    bool Drawable() const;

    void DrawCell(const mn::coord<int>& cell, bool highlight = false);
    void DrawRack(int k);
    void DrawArrow();
    void DrawCoords();
    void RemoveArrow();
    void Move(const mn::coord<int>& from, const mn::coord<int>& to);
    void RestorePatches();
    bmp::Point TilePos(int x, int y) const;
    mn::coord<int> TargetAt(int x, int y) const;
    // Frees the slot by moving tiles toward the nearest free slot; at equal
    // distance toward the side of dx (the held tile's centre from the slot's).
    bool ShiftRack(const mn::coord<int>& slot, int dx);
    bool ShiftRackUnder(const mn::coord<int>& slot, int x);
    bool LayOut(const mn::coord<int>& pressed);
    mn::coord<int> FirstEmptySlot() const;
    // Movable tiles in reading order, then those of every rack but `skip`
    // (rack order, slot order); board tiles only when withBoard.
    std::vector<mn::coord<int> > MovableTiles(bool withBoard, int skip) const;

    GStatus m_background;
    GStatus m_tiles;
    bmp::Bitmap m_canvas;
    GTileSet* m_tileSet = nullptr;
    mn::point<int> m_cell;
    bool m_fixedRatio = false;
    bool m_showCoords = false;
    bool m_changed = false;
    bool m_resized = false;
    int m_takenValue = 0;
    mn::coord<int> m_taken;
    mn::point<int> m_grab;
    Layout m_layout;
    bmp::Color m_backColor = bmp::White;
    bmp::Color m_textColor = bmp::Black;
    GBmpPatch m_highlight;
    GBmpPatch m_drag;
    mn::array<mn::coord<int> > m_directions;
    int m_arrowDir = -1;
    mn::coord<int> m_arrowCell;
};
