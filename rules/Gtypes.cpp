/*
 * Answers geometry and blank questions about a Move, switching on its encoded flag between code
 * form and character form, and counts the blanks a move took from its rack by following each
 * tile-map entry to a rack position.
 */
#include "rules/Gtypes.h"

#include "dictionary/Lang.h"
#include "rules/Wgtypes.h"

namespace gp {

int Move::MainWordLength() const
{
    return words.empty() ? 0 : static_cast<int>(words[0].length());
}

mn::coord<int> Move::GetStart() const
{
    return mn::coord<int>(start.row, start.col);
}

mn::coord<int> Move::GetEnd() const
{
    // With no words steps is -1, so the end lies one step before start; a 4-letter word at (7,3)
    // along (0,1) ends at (7,6).
    int steps = MainWordLength() - 1;
    return mn::coord<int>(start.row + direction.row * steps, start.col + direction.col * steps);
}

bool Move::IsBlank(unsigned char letter) const
{
    return encoded ? sc::IsBlank(letter) : sc::IsBlankChar(letter);
}

unsigned char Move::BlankLetter(unsigned char letter) const
{
    return encoded ? sc::MarkBlank(letter) : letter;
}

}  // namespace gp

namespace gm {

namespace {

// Whether rack position pos holds a blank; positions past the rack (a
// record that does not add up) hold none.
bool RackHasBlankAt(const gp::Move& move, unsigned pos)
{
    return pos < move.rack.length() && move.IsBlank(static_cast<unsigned char>(move.rack[pos]));
}

}  // namespace

int CountBlankTiles(const gp::Move& move)
{
    int blanks = 0;
    if (move.kind == gp::Move::Word) {
        // Word entries are 1-based, with 0 for a board letter, so k - 1 is the rack position;
        // exchange entries below are already 0-based.
        for (unsigned char k : move.tilemap)
            if (k != 0 && RackHasBlankAt(move, k - 1u))
                ++blanks;
    } else if (move.kind == gp::Move::Exchange) {
        for (unsigned char pos : move.tilemap)
            if (RackHasBlankAt(move, pos))
                ++blanks;
    }
    return blanks;
}

}  // namespace gm
