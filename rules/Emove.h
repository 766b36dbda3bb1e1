#pragma once
// The move generator's record of one generated move. It lives here, below the
// engine, because the validator turns such records into game-record moves.

#include <cstdint>
#include <cstring>

namespace wg {

// One generated move, packed into 9 + n bytes so that a search producing
// hundreds of thousands of moves stores them back to back in 1 MiB chunks:
//
//   offset width field
//   0      i32   score       points of the move, bonuses included
//   4      u8    row         first square of the main word: the first board letter
//   5      u8    col           before the first new tile, else the first new tile
//   6      i8    drow        direction of the word (one of the rules' directions)
//   7      i8    dcol
//   8      u8    count       n, the number of new tiles
//   9      n*u8  letters     new tiles in order along the direction; bit 7 marks
//                            a letter played by a blank
//
// Board letters inside the word are not repeated: the board tells them.
// Records sit at any byte address, so the score is read and written bytewise.
struct EMove {
    unsigned char scoreBytes[4];
    unsigned char row;
    unsigned char col;
    signed char drow;
    signed char dcol;
    unsigned char count;
    // The n letters follow the nine header bytes inside the same allocation.

    static constexpr unsigned HeaderSize = 9;

    static constexpr unsigned RecordSize(unsigned n) { return HeaderSize + n; }
    unsigned Size() const { return RecordSize(count); }

    const unsigned char* Letters() const { return reinterpret_cast<const unsigned char*>(this) + HeaderSize; }
    unsigned char* Letters() { return reinterpret_cast<unsigned char*>(this) + HeaderSize; }

    int32_t Score() const
    {
        int32_t s;
        std::memcpy(&s, scoreBytes, sizeof s);
        return s;
    }
    void SetScore(int32_t s) { std::memcpy(scoreBytes, &s, sizeof s); }
};

static_assert(sizeof(EMove) == EMove::HeaderSize, "EMove must stay unpadded");
static_assert(alignof(EMove) == 1, "EMove records are stored at any byte address");

}  // namespace wg
