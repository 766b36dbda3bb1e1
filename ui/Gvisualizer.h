#pragma once
// GVisualizer turns the state of a GAnalizer into what the analysis window
// shows: the move list (one line per move with its points and the best score
// possible there), the players list (points, best points and their ratio at
// the selected position), the best-moves list (the selected position's
// candidates in seven columns), the word descriptions and the board picture.
// It talks to the window's controls only through the small adapters below,
// so it runs and is tested without windows. Everything runs on the window
// thread.
//
// Lines and positions. P players, M moves, t = 1 in display mode 1 else 0.
// Mode 0: line i shows the position in which move i was made, and an empty
// last line the end. Mode 1: line i + 1 shows the position after move i, and
// an empty first line the start. A player filter p shows only p's moves.

#include <cstdint>
#include <memory>

#include "engine/Moveeval.h"
#include "foundation/Array.h"
#include "foundation/Mstring.h"
#include "rules/Gtypes.h"
#include "ui/Ganalizer.h"

struct GStatus;

// A list of text lines with a selection.
class GListBox {
public:
    virtual ~GListBox() = default;
    virtual void Clear() = 0;
    virtual void Add(const mn::mstring& text) = 0;
    virtual void AddEmpty() = 0;
    // Nothing when i is not a line.
    virtual void SetItem(int i, const mn::mstring& text) = 0;
    // Cuts or fills up with empty lines to n lines; nothing when n < 0.
    virtual void SetCount(int n) = 0;
    // The selected line, -1 for none.
    virtual int GetItemIndex() const = 0;
    virtual int Count() const = 0;
    // Selects line i; an index outside the list selects nothing.
    virtual void SetItemIndex(int i) = 0;
    virtual bool Selected(int i) const = 0;
};

// Which candidate a row of the best-moves list shows: its frame, its place in
// the frame's candidates and the analysis generation it was made in. A row
// never points into a frame, so a new search cannot leave it dangling.
struct GMoveRef {
    int frame = -1;
    int index = -1;
    unsigned generation = 0;
};

struct GColumn {
    const char* title;
    int width;
    bool rightAligned;
};

// The best-moves list: rows of texts, one per column.
class GListView {
public:
    virtual ~GListView() = default;
    virtual void SetColumns(const GColumn* columns, int count) = 0;
    virtual void Clear() = 0;
    virtual void AddRow(const mn::mstring* texts, int count, const GMoveRef& ref) = 0;
    // False when no row is selected.
    virtual bool SelectedRow(GMoveRef& ref) const = 0;
};

// The word descriptions box.
class GMemo {
public:
    virtual ~GMemo() = default;
    virtual void SetText(const mn::mstring& text) = 0;
};

// Where board pictures (tile image indexes) go: the window's painter.
class GBoardView {
public:
    virtual ~GBoardView() = default;
    virtual void ShowBoard(const GStatus& tiles) = 0;
};

class GVisualizer {
public:
    // The seven columns of the best-moves list.
    static const GColumn Columns[ExtMoveOrder::ColumnCount];

    GVisualizer() = default;
    GVisualizer(const GVisualizer&) = delete;
    GVisualizer& operator=(const GVisualizer&) = delete;

    void SetObjects(GAnalizer* analizer, GBoardView* board);
    // Takes both adapters; earlier ones are deleted.
    void SetLists(std::unique_ptr<GListBox> moves, std::unique_ptr<GListBox> players);
    void SetMemo(GMemo* memo) { memo_ = memo; }
    void SetListView(GListView* view) { view_ = view; }
    void SetupBestMovesColumns();
    // Counts from the settings are kept within 0 .. MaxShownMoves.
    void SetShownMoves(int count);
    void SetPlayerFilter(int player) { filter_ = player; }
    // Any mode other than 1 is 0.
    void SetDisplayMode(int mode) { mode_ = mode == 1 ? 1 : 0; }
    int DisplayMode() const { return mode_; }
    int PlayerFilter() const { return filter_; }
    int ShownMoves() const { return shownMoves_; }
    const ExtMoveOrder& SortOrder() const { return order_; }
    GListBox* MoveList() const { return moves_.get(); }
    GListBox* PlayersList() const { return players_.get(); }

    static constexpr int MaxShownMoves = 100000;

    void RefreshMoves();
    void UpdateMoveLine(int i);
    void RefreshPlayers();
    void FillBestMoves();
    void SelectMove(int i);
    void ShowMove();
    void ShowAlternative();
    void SortBestMoves(int column);
    void OnPlayerFilter();

    mn::mstring MoveText(const gp::Move& move) const;
    mn::mstring MoveLine(int i) const;
    // pair may be null.
    static mn::mstring PlayerText(const gp::Player& player, const GScore* pair);
    mn::mstring DescribeWord(const mn::mstring& word) const;
    mn::mstring DescribeMove(const gp::Move& move) const;
    // 100 a / b rounded, 0 when b is 0.
    static int Percent(int a, int b);

    int MoveToLine(int i) const;
    int LineToPosition(int line) const;
    int PositionToLine(int k) const;
    // The candidate a row shows, null when the row is from another search.
    const ExtMove* Candidate(const GMoveRef& ref) const;

private:
    int Players() const { return analizer_->GetGame().PlayerCount(); }
    int Moves() const { return analizer_->GetGame().MoveCount(); }
    int LineToPosition(int line, int filter) const;
    int PositionToLine(int k, int filter) const;
    void ShowPicture(const GStatus& codes);

    GAnalizer* analizer_ = nullptr;
    GBoardView* board_ = nullptr;
    std::unique_ptr<GListBox> moves_;
    std::unique_ptr<GListBox> players_;
    GMemo* memo_ = nullptr;
    GListView* view_ = nullptr;
    int shownMoves_ = 0;
    ExtMoveOrder order_;
    int filter_ = -1;
    int mode_ = 0;
};
