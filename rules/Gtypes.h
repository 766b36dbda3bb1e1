#pragma once
// The game record model: the players and the moves of one game, each move
// kept in the form in which the record states it. GValidator converts racks
// and words between characters and letter codes in place, checks, scores and
// replays the moves.

#include "foundation/Array.h"
#include "foundation/Coord.h"
#include "foundation/Mstring.h"

namespace gp {

// One move of a record.
//   kind      - a MoveKind
//   round     - 1-based round number (the second importer keeps the 0-based
//               move index here)
//   points    - the points scored (for EndRack the end-of-game adjustment)
//   rack      - the mover's rack before the move, one character or code per
//               tile in the record's order; "_" or 128 for a blank; empty when
//               the record does not know it
//   tilemap   - Word: one entry per square of the main word, 0 when the
//               letter was on the board, k when the tile of rack position
//               k - 1 was laid there. Exchange: the exchanged rack positions,
//               0-based. Empty for the other kinds.
//   words     - Word: the main word, then the cross words; a square covered
//               by a blank holds the letter it plays (without bit 7)
//   start     - first square of the main word
//   direction - the main word's step, one of the rules' directions
//   encoded   - true while rack and words hold letter codes
//   reserved  - always false; copied and stored with the move
class Move {
public:
    enum MoveKind : unsigned char {
        Invalid = 0,    // no valid move could be built
        Word = 1,       // word move
        Challenge = 2,  // turn lost for challenging an admissible word "(C)"
        BadWord = 3,    // turn lost for laying an inadmissible word "(W)"
        Timeout = 4,    // turn lost for exceeding the time "(T)"
        Pass = 5,
        Exchange = 6,
        EndRack = 7,    // end-of-game rack points "L"
    };

    unsigned char kind = Invalid;
    int round = 0;
    int points = 0;
    mn::mstring rack;
    mn::array<unsigned char> tilemap;
    mn::array<mn::mstring> words;
    mn::coord<unsigned char> start{0, 0};
    mn::coord<signed char> direction{0, 0};
    bool encoded = false;
    bool reserved = false;

    Move() = default;

    unsigned char Type() const { return kind; }
    int Score() const { return points; }
    bool IsEncoded() const { return encoded; }

    // Length of the main word, 0 when there is none.
    int MainWordLength() const;
    mn::coord<int> GetStart() const;
    // start + direction x (main word length - 1).
    mn::coord<int> GetEnd() const;

    // Whether a rack letter is a blank tile: "_" in character form, bit 7 set
    // in code form.
    bool IsBlank(unsigned char letter) const;
    // The letter as a blank plays it: marked with bit 7 in code form,
    // unchanged in character form.
    unsigned char BlankLetter(unsigned char letter) const;
};

// A player of a record; number is the final score as the record gives it
// (every reader sets it).
class Player {
public:
    mn::mstring name;
    int number = 0;

    Player() = default;
    Player(const mn::mstring& name_, int number_) : name(name_), number(number_) {}
};

// A game: its players and its moves in the order played; move i belongs to
// player i mod PlayerCount().
class Game {
public:
    mn::array<Player> players;
    mn::array<Move> moves;

    int PlayerCount() const { return static_cast<int>(players.size()); }
    int MoveCount() const { return static_cast<int>(moves.size()); }
    // No bounds check.
    Player& GetPlayer(int i) { return players[i]; }
    const Player& GetPlayer(int i) const { return players[i]; }
    Move& GetMove(int i) { return moves[i]; }
    const Move& GetMove(int i) const { return moves[i]; }
};

}  // namespace gp

namespace gm {

// Number of blank tiles a move used: the laid tiles of a word move, or the
// exchanged tiles of an exchange, whose rack letter is a blank.
int CountBlankTiles(const gp::Move& move);

}  // namespace gm
