/*
 * Draws a word-game board and its racks from two pictures of the same shape, a background of
 * square images and a layer of tiles, and lets the mouse move tiles between them. One coordinate
 * names every cell: row >= 0 is a board square, row -(k+1) with col s is slot s of rack k. Tile
 * values are 0 for empty, positive for movable and negative for fixed, and are drawn by their
 * absolute value. SetTileSet, then Resize or SetCellSize, must come before Paint. During a drag
 * (MouseDown, MouseMove, MouseUp) two GBmpPatch copies of the canvas are restored before each
 * redraw, and the edit methods redraw only the cells they touch, and only while Drawable.
 */
#include "ui/Gpainter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/Mexception.h"

namespace {

// Row -1 would name rack 0, but HasCell rejects any negative col, so this is never a cell.
const mn::coord<int> kNoCell(-1, -1);
const bmp::Color kHighlightColor = bmp::RGB(0, 0, 200);
const bmp::Color kArrowColor = bmp::RGB(80, 160, 240);

} // namespace

// Example: (-1, 2) is slot 2 of rack 0 and exists only when rack 0 has at least 3 slots.
bool GStatus::HasCell(const mn::coord<int>& cell) const
{
    if (cell.col < 0)
        return false;
    if (cell.row >= 0)
        return unsigned(cell.row) < board.rows() && unsigned(cell.col) < board.cols();
    const unsigned k = unsigned(-(cell.row + 1));
    return k < racks.size() && unsigned(cell.col) < racks[k].size();
}

// Shapes must match before m_tiles and m_background can share coordinates; SetTiles relies on this
// and SetBackground enforces it.
bool GStatus::SameShape(const GStatus& o) const
{
    if (board.rows() != o.board.rows() || board.cols() != o.board.cols() || racks.size() != o.racks.size())
        return false;
    for (unsigned k = 0; k < racks.size(); ++k)
        if (racks[k].size() != o.racks[k].size())
            return false;
    return true;
}

// Copies the part of the canvas that an image of the patch's size drawn at p would cover, clipped
// to the canvas, so Restore can put it back. Nothing is saved without an owner or when the image
// lies wholly off the canvas.
void GBmpPatch::Save(bmp::Point p)
{
    m_saved = false;
    if (!m_owner)
        return;
    m_area = bmp::Intersect(bmp::Rect(p.x, p.y, p.x + m_bitmap.Width(), p.y + m_bitmap.Height()), m_owner->GetRect());
    if (bmp::IsEmpty(m_area))
        return;
    m_bitmap.Blit(*m_owner, m_area, bmp::Point(0, 0));
    m_saved = true;
}

// Restores at most once per Save; a second call does nothing.
void GBmpPatch::Restore()
{
    if (!m_saved)
        return;
    m_saved = false;
    m_owner->Blit(m_bitmap, bmp::Rect(0, 0, bmp::Width(m_area), bmp::Height(m_area)), bmp::Point(m_area.left, m_area.top));
}

// A cell size of 0 by 0 means none has been chosen yet, which SetTileSet checks.
GPainter::GPainter() : m_cell(0, 0), m_taken(kNoCell), m_grab(0, 0), m_arrowCell(kNoCell)
{
    m_highlight.SetOwner(&m_canvas);
    m_drag.SetOwner(&m_canvas);
}

// ---------------------------------------------------------------- set-up

void GPainter::SetTileSet(GTileSet* tiles)
{
    // The first tile set gives the cell its natural tile size; a later one is scaled to the
    // current cell, so changing tile sets keeps the layout.
    m_tileSet = tiles;
    if (!m_tileSet)
        return;
    if (m_cell == mn::point<int>(0, 0))
        m_cell = m_tileSet->TileSize();
    else
        m_tileSet->Resize(m_cell.x, m_cell.y);
    ApplyCellSize(m_cell);
}

void GPainter::SetBackground(const GStatus& background)
{
    m_background = background;
    // When the shape is unchanged the tiles are kept, so placed tiles survive a change of squares.
    if (!m_tiles.SameShape(m_background)) {
        // The tiles picture always has the background's shape, so that no
        // cell is ever read outside either.
        CancelDrag();
        m_tiles = m_background;
        for (int& v : m_tiles.board)
            v = 0;
        for (mn::array<int>& rack : m_tiles.racks)
            rack.fill(0);
        m_arrowDir = -1;
        m_layout = MakeLayout(m_cell.x, m_cell.y);
    }
}

void GPainter::SetTiles(const GStatus& tiles)
{
    // Throws before anything changes.
    if (!tiles.SameShape(m_background))
        throw mn::mexception("Sizes dont match");
    // The new picture replaces whatever a held tile belonged to.
    m_takenValue = 0;
    m_taken = kNoCell;
    m_highlight.Discard();
    m_drag.Discard();
    m_tiles = tiles;
    m_arrowDir = -1;
    m_layout = MakeLayout(m_cell.x, m_cell.y);
}

void GPainter::SetShowCoords(bool show)
{
    m_showCoords = show;
    m_changed = true;
}

bool GPainter::SetBackColor(bmp::Color color)
{
    // Returns whether the colour changed, so the caller knows a repaint is due.
    if (color == m_backColor)
        return false;
    m_backColor = color;
    m_changed = true;
    return true;
}

// ---------------------------------------------------------------- layout

GPainter::Layout GPainter::MakeLayout(int w, int h) const
{
    // Margins scale with the cell: for a 40 by 40 cell, left = top = right = bottom = 24, gap = 32
    // and border = 3; border stays at least 1 for tiny cells.
    Layout l;
    l.w = w;
    l.h = h;
    l.left = 60 * w / 100;
    l.top = 60 * h / 100;
    l.right = 60 * w / 100;
    l.bottom = 60 * h / 100;
    l.gap = 80 * h / 100;
    l.border = std::max(1, 8 * w / 100);
    const auto& racks = m_background.racks;
    // Two racks share one row when both fit under the board, e.g. 7 + 7 slots under 15 columns;
    // rack 0 then sits at the left and rack 1 at the right.
    l.sharedRackRow = racks.size() == 2 && racks[0].size() + racks[1].size() <= m_background.board.cols();
    return l;
}

int GPainter::RackRows() const
{
    const int racks = int(m_background.racks.size());
    // Only sharedRackRow is used, and it does not depend on the cell size.
    return MakeLayout(0, 0).sharedRackRow ? 1 : racks;
}

mn::point<int> GPainter::AreaSize(int w, int h) const
{
    const Layout l = MakeLayout(w, h);
    const int rows = int(m_background.board.rows());
    const int cols = int(m_background.board.cols());
    // Example: 15 by 15 board, two 7-slot racks, 40 by 40 cell: width 600 + 24 + 24 = 648, height
    // 600 + 48 + (32 + 40) * 1 = 720.
    return mn::point<int>(cols * w + l.left + l.right, rows * h + l.top + l.bottom + (l.gap + h) * RackRows());
}

void GPainter::ApplyCellSize(mn::point<int> cell)
{
    m_cell = cell;
    m_layout = MakeLayout(cell.x, cell.y);
    // The patch sizes are given as height, then width. The highlight patch covers the cell plus a
    // border on each side, matching where DrawCell saves it.
    m_drag.SetSize(cell.y, cell.x);
    m_highlight.SetSize(cell.y + 2 * m_layout.border, cell.x + 2 * m_layout.border);
    if (m_tileSet)
        m_tileSet->Resize(cell.x, cell.y);
}

mn::point<int> GPainter::Resize(int aw, int ah)
{
    if (!m_tileSet)
        throw mn::mexception("Tiles not set");
    // Width in AreaSize depends only on w and height only on h, so in the free-ratio case each
    // side grows until it alone no longer fits.
    aw = std::clamp(aw, 0, MaxArea);
    ah = std::clamp(ah, 0, MaxArea);
    CancelDrag();
    // Grow each side by a pixel while the area at the tried size still fits;
    // with a fixed ratio both grow together and stop together.
    int w = MinCell, h = MinCell;
    bool growW = true, growH = true;
    while ((growW || growH) && w < MaxCell && h < MaxCell) {
        const mn::point<int> tried = AreaSize(growW ? w + 1 : w, growH ? h + 1 : h);
        const bool fitsW = tried.x <= aw;
        const bool fitsH = tried.y <= ah;
        if (m_fixedRatio) {
            if (!fitsW || !fitsH)
                break;
            ++w;
            ++h;
            continue;
        }
        if (growW && fitsW)
            ++w;
        else
            growW = false;
        if (growH && fitsH)
            ++h;
        else
            growH = false;
    }
    if (!(m_cell == mn::point<int>(w, h)))
        m_changed = true;
    ApplyCellSize(mn::point<int>(w, h));
    // The canvas takes the whole given area; the returned size is the part the picture uses.
    m_canvas.SetSize(ah, aw);
    m_resized = true;
    return AreaSize(w, h);
}

mn::point<int> GPainter::SetCellSize(mn::point<int> size)
{
    if (!m_tileSet)
        throw mn::mexception("Tiles not set");
    CancelDrag();
    // Unlike Resize, the canvas here is sized to the picture itself, capped at MaxArea.
    size.x = std::clamp(size.x, MinCell, MaxCell);
    size.y = std::clamp(size.y, MinCell, MaxCell);
    if (!(size == m_cell)) {
        m_changed = true;
        ApplyCellSize(size);
    }
    const mn::point<int> area = AreaSize(m_cell.x, m_cell.y);
    m_canvas.SetSize(std::min(area.y, MaxArea), std::min(area.x, MaxArea));
    m_resized = true;
    return area;
}

mn::point<int> GPainter::GetPreferredSize() const
{
    if (!m_tileSet)
        throw mn::mexception("Tiles not set");
    const mn::point<int> tile = m_tileSet->TileSize();
    return AreaSize(tile.x, tile.y);
}

bool GPainter::Drawable() const
{
    // Until this holds, edit methods change m_tiles without drawing, and Paint only clears the
    // canvas.
    if (!m_tileSet || !m_resized || m_cell.x < MinCell || m_cell.y < MinCell)
        return false;
    const mn::point<int> area = AreaSize(m_cell.x, m_cell.y);
    return m_canvas.Width() >= area.x && m_canvas.Height() >= area.y;
}

bmp::Point GPainter::RackOrigin(int k) const
{
    if (k < 0 || unsigned(k) >= m_background.racks.size())
        throw mn::mexception("Invalid tile coord");
    const Layout& l = m_layout;
    const int rows = int(m_background.board.rows());
    const int cols = int(m_background.board.cols());
    // Racks start one gap below the board. Rack 1 is right-aligned with the board: with 15 columns
    // and 7 slots, x = left + 8 * w. Rack k sits on row k unless the racks share row 0.
    const int y0 = l.top + rows * l.h + l.gap;
    if (k == 0)
        return bmp::Point(l.left, y0);
    const int x = k == 1 ? l.left + (cols - int(m_background.racks[1].size())) * l.w : l.left;
    const int row = l.sharedRackRow ? 0 : k;
    return bmp::Point(x, y0 + row * (l.gap + l.h));
}

bmp::Rect GPainter::TileRect(const mn::coord<int>& cell) const
{
    // Throws for coordinates outside both pictures, so callers check HasCell first where a miss is
    // expected.
    if (!m_background.HasCell(cell))
        throw mn::mexception("Invalid tile coord");
    const Layout& l = m_layout;
    bmp::Point p = cell.row >= 0 ? bmp::Point(l.left + cell.col * l.w, l.top + cell.row * l.h)
                                 : RackOrigin(-cell.row - 1);
    if (cell.row < 0)
        p.x += cell.col * l.w;
    return bmp::Rect(p.x, p.y, p.x + l.w, p.y + l.h);
}

mn::coord<int> GPainter::CellAt(int x, int y) const
{
    const Layout& l = m_layout;
    if (l.w <= 0 || l.h <= 0)
        return kNoCell;
    const int rows = int(m_background.board.rows());
    const int cols = int(m_background.board.cols());
    // Integer division maps pixels to cells: with left = 24 and w = 40, x = 100 gives column 1.
    // Board squares are tested before racks.
    if (bmp::Contains(bmp::Rect(l.left, l.top, l.left + cols * l.w, l.top + rows * l.h), bmp::Point(x, y)))
        return mn::coord<int>((y - l.top) / l.h, (x - l.left) / l.w);
    for (unsigned k = 0; k < m_background.racks.size(); ++k) {
        const bmp::Point o = RackOrigin(int(k));
        const int length = int(m_background.racks[k].size());
        if (bmp::Contains(bmp::Rect(o.x, o.y, o.x + length * l.w, o.y + l.h), bmp::Point(x, y)))
            return mn::coord<int>(-int(k) - 1, (x - o.x) / l.w);
    }
    return kNoCell;
}

// ---------------------------------------------------------------- painting

void GPainter::Paint()
{
    if (!m_tileSet)
        throw mn::mexception("Tiles not set");
    if (!m_resized)
        throw mn::mexception("Resize has not been called");
    // A full repaint redraws every cell: a held tile simply goes home.
    if (IsTileTaken()) {
        m_highlight.Discard();
        m_drag.Discard();
        m_tiles.At(m_taken) = m_takenValue;
        m_taken = kNoCell;
    }
    m_canvas.Clear(m_backColor);
    if (!Drawable())
        return;
    for (int r = 0; r < int(m_background.board.rows()); ++r)
        for (int c = 0; c < int(m_background.board.cols()); ++c)
            DrawCell(mn::coord<int>(r, c));
    for (unsigned k = 0; k < m_background.racks.size(); ++k)
        DrawRack(int(k));
    if (m_showCoords)
        DrawCoords();
}

void GPainter::DrawCell(const mn::coord<int>& cell, bool highlight)
{
    const bmp::Rect r = TileRect(cell);
    const int value = m_tiles.At(cell);
    // Empty cells show the background square; fixed tiles are negative and are drawn by their
    // absolute value.
    m_canvas.Draw(m_tileSet->GetTile(value != 0 ? std::abs(value) : m_background.At(cell)), bmp::Point(r.left, r.top));
    if (m_arrowDir >= 0 && cell == m_arrowCell)
        DrawArrow();
    if (highlight) {
        const int b = m_layout.border;
        // The patch is saved before the frame is drawn, so Restore removes the frame; the pen
        // width is put back afterwards.
        m_highlight.Save(bmp::Point(r.left - b, r.top - b));
        const int width = m_canvas.PenWidth();
        m_canvas.SetPenWidth(b);
        m_canvas.Frame(r, kHighlightColor);
        m_canvas.SetPenWidth(width);
    }
}

void GPainter::DrawRack(int k)
{
    for (int s = 0; s < int(m_background.racks[unsigned(k)].size()); ++s)
        DrawCell(mn::coord<int>(-k - 1, s));
}

void GPainter::DrawArrow()
{
    if (unsigned(m_arrowDir) >= m_directions.size())
        return;
    const bmp::Rect r = TileRect(m_arrowCell);
    // The shape spans -10..10 units, so scaling by s * 0.05 makes the arrow s pixels long.
    // Rotating by the unit vector (col, row) turns it: direction (0, 1) points right, and (1, 0)
    // points down because rows grow downward.
    const double s = std::min(m_layout.w, m_layout.h) - 4;
    const double cx = (r.left + r.right) / 2;
    const double cy = (r.top + r.bottom) / 2;
    const mn::coord<int> d = m_directions[unsigned(m_arrowDir)];
    const double length = std::sqrt(double(d.row) * d.row + double(d.col) * d.col);
    if (length == 0)
        return;
    static const int shape[7][2] = {{-10, 2}, {6, 2}, {6, 5}, {10, 0}, {6, -5}, {6, -2}, {-10, -2}};
    std::vector<bmp::Point> points;
    for (const auto& p : shape) {
        const double px = p[0], py = p[1];
        points.emplace_back(int((px * d.col - py * d.row) / length * s * 0.05 + cx + 0.5),
            int((py * d.col + px * d.row) / length * s * 0.05 + cy + 0.5));
    }
    m_canvas.SetPenWidth(1);
    m_canvas.SetPenColor(bmp::Black);
    m_canvas.SetBrushColor(kArrowColor);
    m_canvas.Polygon(points);
}

void GPainter::DrawCoords()
{
    const Layout& l = m_layout;
    m_canvas.SetPenColor(m_textColor);
    m_canvas.SetBrushColor(m_backColor);
    // Row numbers from 1 are centred midway across the left margin, and column letters from a are
    // centred in the top margin.
    auto centred = [&](int x, int y, const QString& text) {
        m_canvas.TextOut(x - m_canvas.TextWidth(text) / 2, y - m_canvas.TextHeight(text) / 2, text);
    };
    for (int r = 0; r < int(m_background.board.rows()); ++r)
        centred(l.left - l.left / 2, l.top + l.h / 2 + r * l.h, QString::number(r + 1));
    for (int c = 0; c < int(m_background.board.cols()); ++c)
        centred(l.left + l.w / 2 + c * l.w, l.top - l.top / 2, QString(QChar(char16_t(u'a' + c))));
}

void GPainter::RemoveArrow()
{
    if (m_arrowDir < 0)
        return;
    m_arrowDir = -1;
    // Only the arrow's square is redrawn, which wipes the arrow.
    if (Drawable() && m_background.HasCell(m_arrowCell))
        DrawCell(m_arrowCell);
}

// ---------------------------------------------------------------- queries and edits

GCell GPainter::HitTest(int x, int y) const
{
    GCell hit;
    const mn::coord<int> cell = CellAt(x, y);
    hit.row = cell.row;
    hit.col = cell.col;
    // A point outside every cell reports kNoCell with value 0.
    hit.value = m_tiles.HasCell(cell) ? m_tiles.At(cell) : 0;
    hit.x = x;
    hit.y = y;
    return hit;
}

bool GPainter::SetCell(const GCell& cell)
{
    const mn::coord<int> at = cell.Cell();
    // Returns false for no cell or an unchanged value, with nothing redrawn.
    if (!m_tiles.HasCell(at) || m_tiles.At(at) == cell.value)
        return false;
    m_tiles.At(at) = cell.value;
    m_changed = true;
    if (Drawable())
        DrawCell(at);
    return true;
}

std::vector<GCell> GPainter::GetBoardTiles() const
{
    std::vector<GCell> out;
    for (int r = 0; r < int(m_tiles.board.rows()); ++r)
        for (int c = 0; c < int(m_tiles.board.cols()); ++c)
            if (m_tiles.board[r][c] > 0) {
                GCell cell;
                cell.value = m_tiles.board[r][c];
                cell.row = r;
                cell.col = c;
                out.push_back(cell);
            }
    return out;
}

std::vector<GCell> GPainter::GetRackTiles(int k) const
{
    if (k < 0 || unsigned(k) >= m_tiles.racks.size())
        throw mn::mexception("Invalid tile coord");
    std::vector<GCell> out;
    const mn::array<int>& rack = m_tiles.racks[unsigned(k)];
    for (int s = 0; s < int(rack.size()); ++s)
        if (rack[unsigned(s)] != 0) {
            GCell cell;
            cell.value = rack[unsigned(s)];
            cell.row = -k - 1;
            cell.col = s;
            out.push_back(cell);
        }
    return out;
}

void GPainter::Move(const mn::coord<int>& from, const mn::coord<int>& to)
{
    // Does no checks: callers ensure both cells exist and that to is empty.
    m_tiles.At(to) = m_tiles.At(from);
    m_tiles.At(from) = 0;
    if (Drawable()) {
        DrawCell(from);
        DrawCell(to);
    }
}

bool GPainter::MoveTile(const mn::coord<int>& from, const mn::coord<int>& to)
{
    // Only a movable tile may move, and only to an empty cell.
    if (!m_tiles.HasCell(from) || !m_tiles.HasCell(to) || m_tiles.At(from) <= 0 || m_tiles.At(to) != 0)
        return false;
    Move(from, to);
    return true;
}

bool GPainter::PlaceOnRow(int slot)
{
    // Applies only to a one-row board with one rack; the tile goes to the leftmost empty column.
    if (m_tiles.board.rows() != 1 || m_tiles.racks.size() != 1)
        return false;
    const mn::coord<int> from(-1, slot);
    if (!m_tiles.HasCell(from) || m_tiles.At(from) <= 0)
        return false;
    for (int c = 0; c < int(m_tiles.board.cols()); ++c)
        if (m_tiles.board[0][c] == 0) {
            Move(from, mn::coord<int>(0, c));
            return true;
        }
    return false;
}

bool GPainter::PlaceFirstTiles(int n)
{
    if (m_tiles.racks.empty() || n < 1)
        return false;
    const mn::array<int>& rack = m_tiles.racks[0];
    int seen = 0;
    for (int s = 0; s < int(rack.size()); ++s) {
        // Finds the n-th occupied slot of rack 0. For rack [5, 0, 7, 9] and n = 2 it stops at slot
        // 2 and lays out the 5 and the 7.
        if (rack[unsigned(s)] == 0 || ++seen < n)
            continue;
        if (rack[unsigned(s)] < 0)
            return false;
        return LayOut(mn::coord<int>(-1, s));
    }
    return false;
}

std::vector<mn::coord<int> > GPainter::MovableTiles(bool withBoard, int skip) const
{
    // Order is board tiles row by row, then each rack other than skip, slot by slot; pulling and
    // gathering take tiles in this order.
    std::vector<mn::coord<int> > out;
    if (withBoard)
        for (int r = 0; r < int(m_tiles.board.rows()); ++r)
            for (int c = 0; c < int(m_tiles.board.cols()); ++c)
                if (m_tiles.board[r][c] > 0)
                    out.emplace_back(r, c);
    for (int k = 0; k < int(m_tiles.racks.size()); ++k) {
        if (k == skip)
            continue;
        const mn::array<int>& rack = m_tiles.racks[unsigned(k)];
        for (int s = 0; s < int(rack.size()); ++s)
            if (rack[unsigned(s)] > 0)
                out.emplace_back(-k - 1, s);
    }
    return out;
}

bool GPainter::GatherTiles(int k)
{
    if (k < 0 || unsigned(k) >= m_tiles.racks.size())
        throw mn::mexception("Invalid tile coord");
    // Rack k's empty slots fill from the left; once the rack is full, the remaining tiles stay
    // where they are.
    const std::vector<mn::coord<int> > tiles = MovableTiles(true, k);
    mn::array<int>& rack = m_tiles.racks[unsigned(k)];
    bool moved = false;
    int slot = 0;
    for (const mn::coord<int>& from : tiles) {
        while (slot < int(rack.size()) && rack[unsigned(slot)] != 0)
            ++slot;
        if (slot == int(rack.size()))
            break;
        Move(from, mn::coord<int>(-k - 1, slot));
        moved = true;
    }
    return moved;
}

mn::coord<int> GPainter::FirstEmptySlot() const
{
    for (int k = 0; k < int(m_tiles.racks.size()); ++k) {
        const mn::array<int>& rack = m_tiles.racks[unsigned(k)];
        for (int s = 0; s < int(rack.size()); ++s)
            if (rack[unsigned(s)] == 0)
                return mn::coord<int>(-k - 1, s);
    }
    return kNoCell;
}

bool GPainter::LayOut(const mn::coord<int>& pressed)
{
    // Without a valid arrow, only the one-row case can lay tiles.
    if (m_arrowDir < 0 || unsigned(m_arrowDir) >= m_directions.size()) {
        if (m_tiles.board.rows() == 1 && m_tiles.racks.size() == 1)
            return PlaceOnRow(pressed.col);
        return false;
    }
    const mn::coord<int> step = m_directions[unsigned(m_arrowDir)];
    mn::coord<int> cursor = m_arrowCell;
    RemoveArrow();
    bool moved = false;
    auto onBoard = [&](const mn::coord<int>& c) { return c.row >= 0 && m_tiles.HasCell(c); };
    // Slots 0..pressed.col of the pressed rack are laid in order along the arrow, skipping
    // occupied squares. Example: arrow at (7,7) pointing right, (7,8) occupied, rack [3, -2, 4],
    // pressed col 2: 3 goes to (7,7), -2 is fixed and skipped, 4 goes to (7,9). Laying stops once
    // the cursor leaves the board.
    for (int s = 0; s <= pressed.col && onBoard(cursor); ++s) {
        const mn::coord<int> slot(pressed.row, s);
        if (m_tiles.At(slot) <= 0)
            continue;
        while (onBoard(cursor)) {
            const bool free = m_tiles.At(cursor) == 0;
            if (free)
                Move(slot, cursor);
            cursor += step;
            moved = true;
            if (free)
                break;
        }
    }
    return moved;
}

// ---------------------------------------------------------------- mouse

bmp::Point GPainter::TilePos(int x, int y) const { return bmp::Point(x - m_grab.x, y - m_grab.y); }

// The target is the cell under the centre of the dragged image, not under the pointer.
mn::coord<int> GPainter::TargetAt(int x, int y) const
{
    const bmp::Point p = TilePos(x, y);
    return CellAt(p.x + m_layout.w / 2, p.y + m_layout.h / 2);
}

void GPainter::RestorePatches()
{
    // Restored in the reverse order of saving, so overlapping areas return to the picture as it
    // was before both.
    m_drag.Restore();
    m_highlight.Restore();
}

bool GPainter::CancelDrag()
{
    // Returns true when a held tile was put back.
    if (!IsTileTaken())
        return false;
    RestorePatches();
    mn::coord<int> home = m_taken;
    // The origin is kept free while the tile is held; should it ever not be,
    // the tile still goes to a free rack slot rather than vanish.
    if (m_tiles.At(home) != 0)
        home = FirstEmptySlot();
    if (m_tiles.HasCell(home)) {
        m_tiles.At(home) = m_takenValue;
        if (Drawable())
            DrawCell(home);
    }
    m_taken = kNoCell;
    m_takenValue = 0;
    return true;
}

bool GPainter::ShiftRack(const mn::coord<int>& slot, int dx)
{
    // slot must be a rack cell. Example: rack [A, 0, B, C, 0] with s = 2 has its nearest free
    // slots at 1 and 4; left is closer, so B moves to slot 1, giving [A, B, 0, C, 0]. Returns
    // false when fixed tiles or a full rack leave no free slot to shift into.
    mn::array<int>& rack = m_tiles.racks[unsigned(-slot.row - 1)];
    const int s = slot.col;
    if (rack[unsigned(s)] == 0)
        return true;
    // The nearest free slot on each side; fixed tiles never move, so a side
    // with one between is closed.
    auto nearest = [&](int dir) {
        for (int i = s; i >= 0 && i < int(rack.size()); i += dir) {
            if (rack[unsigned(i)] < 0)
                return -1;
            if (rack[unsigned(i)] == 0)
                return i;
        }
        return -1;
    };
    const int left = nearest(-1);
    const int right = nearest(+1);
    if (left < 0 && right < 0)
        return false;
    // With equal distances, dx <= 0 (the dragged tile at or left of the slot's centre) pushes the
    // tiles left.
    bool toLeft = right < 0;
    if (left >= 0 && right >= 0)
        toLeft = s - left < right - s || (s - left == right - s && dx <= 0);
    if (toLeft)
        for (int i = left; i < s; ++i)
            rack[unsigned(i)] = rack[unsigned(i + 1)];
    else
        for (int i = right; i > s; --i)
            rack[unsigned(i)] = rack[unsigned(i - 1)];
    rack[unsigned(s)] = 0;
    if (Drawable())
        DrawRack(-slot.row - 1);
    return true;
}

bool GPainter::ShiftRackUnder(const mn::coord<int>& slot, int x)
{
    const bmp::Rect r = TileRect(slot);
    // dx is the dragged image's centre minus the slot's centre, which decides ties in ShiftRack.
    return ShiftRack(slot, TilePos(x, 0).x + m_layout.w / 2 - (r.left + r.right) / 2);
}

bool GPainter::MouseDown(int x, int y, bool right)
{
    if (!Drawable())
        return false;
    bool changed = CancelDrag();
    const mn::coord<int> cell = CellAt(x, y);
    // Clicks on fixed tiles or outside all cells only cancel a held drag.
    if (!m_tiles.HasCell(cell) || m_tiles.At(cell) < 0)
        return changed;
    const int value = m_tiles.At(cell);
    const bool onBoard = cell.row >= 0;

    if (right && onBoard && value > 0) {
        // Taking back; a blank's letter was chosen on the board and stays there.
        if (GTileSet::TileLetter(value) & 0x80)
            return changed;
        const mn::coord<int> slot = FirstEmptySlot();
        if (!m_tiles.HasCell(slot))
            return changed;
        Move(cell, slot);
        return true;
    }
    if (right && onBoard) {
        if (m_directions.empty())
            return changed;
        const int count = int(m_directions.size());
        // A new arrow keeps the last direction; right-clicking the arrow's own square again turns
        // it to the next direction, wrapping around.
        int dir = m_arrowDir >= 0 && m_arrowDir < count ? m_arrowDir : 0;
        if (m_arrowDir >= 0 && m_arrowCell == cell)
            dir = (dir + 1) % count;
        RemoveArrow();
        m_arrowDir = dir;
        m_arrowCell = cell;
        DrawCell(cell);
        return true;
    }
    // The right button on a rack tile lays out that tile and those left of it along the arrow.
    if (right && value > 0)
        return LayOut(cell) || changed;

    // Any other click removes the arrow, which counts as a change.
    changed |= m_arrowDir >= 0;
    RemoveArrow();

    // The right button on an empty rack slot gathers tiles into that rack.
    if (right)
        return GatherTiles(-cell.row - 1) || changed;
    if (value == 0) {
        // Pulling: into a rack slot the first board tile, else one of another
        // rack; onto a board square the first rack tile.
        const std::vector<mn::coord<int> > tiles = onBoard ? MovableTiles(false, -1) : MovableTiles(true, -cell.row - 1);
        if (tiles.empty())
            return changed;
        Move(tiles.front(), cell);
        return true;
    }
    // Taking: the tile leaves its cell and follows the pointer.
    m_takenValue = value;
    m_taken = cell;
    m_tiles.At(cell) = 0;
    DrawCell(cell, true);
    const bmp::Rect r = TileRect(cell);
    // At the moment of taking, the dragged image sits border pixels right of and below the cell's
    // corner; the offset is kept for the rest of the drag.
    m_grab = mn::point<int>(x - r.left - m_layout.border, y - r.top - m_layout.border);
    const bmp::Point p = TilePos(x, y);
    m_drag.Save(p);
    m_canvas.Draw(m_tileSet->GetTile(value), p);
    return true;
}

bool GPainter::MouseMove(int x, int y)
{
    if (!IsTileTaken())
        return false;
    RestorePatches();
    const mn::coord<int> target = TargetAt(x, y);
    if (m_tiles.HasCell(target)) {
        if (target.row < 0 && m_tiles.At(target) != 0 && ShiftRackUnder(target, x))
            m_taken = target;
        // Only an empty target shows the highlight frame.
        DrawCell(target, m_tiles.At(target) == 0);
    }
    const bmp::Point p = TilePos(x, y);
    m_drag.Save(p);
    m_canvas.Draw(m_tileSet->GetTile(m_takenValue), p);
    return true;
}

bool GPainter::MouseUp(int x, int y)
{
    if (!IsTileTaken())
        return false;
    RestorePatches();
    const mn::coord<int> target = TargetAt(x, y);
    mn::coord<int> dest = m_taken;
    if (m_tiles.HasCell(target)) {
        const int there = m_tiles.At(target);
        // Drop cases: an empty cell takes the tile; a movable board tile swaps with it and goes to
        // the origin; an occupied rack slot is freed by shifting. Fixed tiles, non-cells and
        // failed shifts send the tile back to its origin.
        if (there == 0) {
            dest = target;
        } else if (there > 0 && target.row >= 0) {
            Move(target, m_taken);
            dest = target;
        } else if (target.row < 0 && ShiftRackUnder(target, x)) {
            dest = target;
        }
    }
    const mn::coord<int> origin = m_taken;
    m_tiles.At(dest) = m_takenValue;
    m_taken = kNoCell;
    m_takenValue = 0;
    DrawCell(origin);
    DrawCell(dest);
    return true;
}
