#pragma once
// Small value types that describe a board, its squares, tiles and racks.
//
// Squares are mn::coord<int> (row, column), both 0-based, row 0 at the top.
// A direction is an mn::coord<int> (dRow, dCol) used as a step: (1, 0) runs
// down a column, (0, 1) right along a row. A board is an
// mn::array2<unsigned char> of Height rows by Width columns, row-major.
//
// Letters appear in two forms. Character form: the alphabet's characters,
// with "_" for a blank in a rack. Code form: letter codes 1..n, 128 for a
// blank in a rack, and code | 0x80 for a blank on the board playing a letter.

#include "dictionary/Lang.h"
#include "foundation/Array.h"
#include "foundation/Conv.h"
#include "foundation/Coord.h"
#include "foundation/Mstring.h"

namespace wg {

class Rules;

// One kind of tile in the rules' tile set. Four bytes:
//   letter   - 0 for the blank, i for the i-th letter of the alphabet; the
//              rules' tile table is indexed by it (position = letter index)
//   value    - points of one such tile
//   count    - how many of them a full set holds
//   reserved - 0
// The default constructor leaves the fields unset: the tile table is always
// filled after it is sized.
struct Tile {
    unsigned char letter;
    unsigned char value;
    unsigned char count;
    unsigned char reserved;

    Tile() = default;
    Tile(unsigned char letter_, unsigned char value_, unsigned char count_)
        : letter(letter_), value(value_), count(count_), reserved(0) {}
};

// The bonus of one board square. Four bytes:
//   kind     - None, LetterMultiplier, WordMultiplier or ValueMatch
//   value    - the multiplier for the two multiplier kinds; for ValueMatch
//              the tile value the square rewards; 0 for None
//   reserved - 0, ignored by comparisons
// Bonuses are ordered by kind, then value (the rules writer numbers the
// distinct bonuses of a board in that order).
struct Bonus {
    enum Kind : unsigned char { None = 0, LetterMultiplier = 1, WordMultiplier = 2, ValueMatch = 3 };

    unsigned char kind;
    unsigned char value;
    unsigned short reserved;

    Bonus() = default;
    Bonus(unsigned char kind_, unsigned char value_) : kind(kind_), value(value_), reserved(0) {}

    friend bool operator==(const Bonus& a, const Bonus& b) { return a.kind == b.kind && a.value == b.value; }
    friend bool operator!=(const Bonus& a, const Bonus& b) { return !(a == b); }
    friend bool operator<(const Bonus& a, const Bonus& b) {
        return a.kind != b.kind ? a.kind < b.kind : a.value < b.value;
    }
};

// A position as the validator and the move engine see it.
//   board - Height x Width cells: 0 empty, a letter code, or a letter code
//           with bit 7 set for a blank playing that letter
//   rack  - RackSize slots: 0 empty, a letter code, or 128 for a blank, in
//           the order of the record's rack text
// Default-constructed: empty board and empty rack. Copies are deep.
class Status {
public:
    mn::array2<unsigned char> board;
    mn::array<unsigned char> rack;

    // Sizes the board to Height x Width and the rack to RackSize (storage is
    // replaced only when a cell or slot count changes) and empties both.
    void Init(const Rules& rules);
    // Every cell and slot to 0.
    void Clear();
    // The non-empty rack slots in slot order (letter codes, 128 for a blank).
    mn::mstring RackLetters() const;
};

// A rack on its own, with the slot contents of a Status rack.
class Rack {
public:
    unsigned GetSize() const { return slots_.size(); }
    // Number of slots that hold a tile.
    unsigned GetTileCount() const;
    unsigned char GetLetter(unsigned i) const { return slots_[i]; }
    // Sets the slot count to n, keeping the slots that remain; new slots are
    // empty.
    void SetSize(unsigned n);
    // No bounds check: the caller keeps i below GetSize().
    unsigned char& operator[](unsigned i) { return slots_[i]; }
    unsigned char operator[](unsigned i) const { return slots_[i]; }

private:
    // Not "slots": the window code includes this after Qt, which takes that name as a macro.
    mn::array<unsigned char> slots_;
};

}  // namespace wg

namespace mn {

// Axis-aligned rectangle; right and bottom are excluded. The validator tests
// board bounds with (0, 0, Width, Height).
template <class T>
struct rect {
    T left, top, right, bottom;

    rect() = default;
    rect(T left_, T top_, T right_, T bottom_) : left(left_), top(top_), right(right_), bottom(bottom_) {}

    // True when the square (row, col) lies inside.
    bool Contains(const coord<T>& square) const {
        return left <= square.col && square.col < right && top <= square.row && square.row < bottom;
    }
};

// Text forms of the board types, as the rules file writes them. Reading
// throws mn::converterror on text it cannot parse; numbers are cut to bytes.
template <>
struct Conv<wg::Bonus> {
    // "%d %d": kind, value.
    static wg::Bonus FromString(const mstring& text);
    static mstring ToString(const wg::Bonus& bonus);
};

template <>
struct Conv<wg::Tile> {
    // "%d %d %d": letter index, value, count.
    static wg::Tile FromString(const mstring& text);
    static mstring ToString(const wg::Tile& tile);
};

template <>
struct Conv<coord<int> > {
    // "%d %d": row and column, or dRow and dCol.
    static coord<int> FromString(const mstring& text);
    static mstring ToString(const coord<int>& c);
};

}  // namespace mn

namespace sc {

// True for the character that stands for a blank in a rack text.
inline bool IsBlankChar(unsigned char c) { return c == '_'; }

// The code of the tile that shows a letter: a letter played by a blank
// (bit 7 set) comes from the blank tile, 128; any other code is unchanged.
inline unsigned char ToTileCode(unsigned char code) { return (code & 0x80) ? 0x80 : code; }

// Turns a character into its code: "_" gives the blank 128, any other
// character the alphabet's code (which may be outside the alphabet: callers
// that take outside text check the result with Language::IsValidCode).
// Used with mn::Transform over an mn::mstring.
struct EncodeConv {
    const Language* lang;

    explicit EncodeConv(const Language* lang_) : lang(lang_) {}
    unsigned char operator()(unsigned char c) const {
        return IsBlankChar(c) ? 0x80 : static_cast<unsigned char>(lang->CharToCode(c));
    }
};

}  // namespace sc
