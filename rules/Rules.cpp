#include "rules/Rules.h"

#include <iterator>

#include "foundation/Mexception.h"
#include "foundation/Misc.h"

namespace wg {

namespace {

// The bonus kinds that the built-in boards use; a board square holds an
// index into this list.
const Bonus kBonusList[9] = {
    Bonus(Bonus::None, 0),
    Bonus(Bonus::LetterMultiplier, 2),
    Bonus(Bonus::LetterMultiplier, 3),
    Bonus(Bonus::WordMultiplier, 2),
    Bonus(Bonus::WordMultiplier, 3),
    Bonus(Bonus::ValueMatch, 1),
    Bonus(Bonus::ValueMatch, 2),
    Bonus(Bonus::ValueMatch, 3),
    Bonus(Bonus::ValueMatch, 5),
};

constexpr int kBoardSide = 15;

// Board 0 ("Scrabble") and board 1 ("Kwadrin": value-match squares instead
// of letter multipliers), as indices into kBonusList, row 0 first.
const unsigned char kBoards[2][kBoardSide][kBoardSide] = {
    {
        {4, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 4},
        {0, 3, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 3, 0},
        {0, 0, 3, 0, 0, 0, 1, 0, 1, 0, 0, 0, 3, 0, 0},
        {1, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 1},
        {0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0},
        {0, 2, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 2, 0},
        {0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 0, 0},
        {4, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 4},
        {0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 0, 0},
        {0, 2, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 2, 0},
        {0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0},
        {1, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 1},
        {0, 0, 3, 0, 0, 0, 1, 0, 1, 0, 0, 0, 3, 0, 0},
        {0, 3, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 3, 0},
        {4, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 4},
    },
    {
        {8, 0, 4, 0, 0, 6, 0, 8, 0, 6, 0, 0, 4, 0, 8},
        {0, 0, 0, 0, 6, 0, 8, 0, 8, 0, 6, 0, 0, 0, 0},
        {4, 0, 0, 6, 0, 3, 0, 5, 0, 3, 0, 6, 0, 0, 4},
        {0, 0, 6, 0, 3, 0, 5, 0, 5, 0, 3, 0, 6, 0, 0},
        {0, 6, 0, 3, 0, 5, 0, 0, 0, 5, 0, 3, 0, 6, 0},
        {6, 0, 3, 0, 5, 0, 0, 7, 0, 0, 5, 0, 3, 0, 6},
        {0, 8, 0, 5, 0, 0, 7, 0, 7, 0, 0, 5, 0, 8, 0},
        {8, 0, 5, 0, 0, 7, 0, 8, 0, 7, 0, 0, 5, 0, 8},
        {0, 8, 0, 5, 0, 0, 7, 0, 7, 0, 0, 5, 0, 8, 0},
        {6, 0, 3, 0, 5, 0, 0, 7, 0, 0, 5, 0, 3, 0, 6},
        {0, 6, 0, 3, 0, 5, 0, 0, 0, 5, 0, 3, 0, 6, 0},
        {0, 0, 6, 0, 3, 0, 5, 0, 5, 0, 3, 0, 6, 0, 0},
        {4, 0, 0, 6, 0, 3, 0, 5, 0, 3, 0, 6, 0, 0, 4},
        {0, 0, 0, 0, 6, 0, 8, 0, 8, 0, 6, 0, 0, 0, 0},
        {8, 0, 4, 0, 0, 6, 0, 8, 0, 6, 0, 0, 4, 0, 8},
    },
};

// Built-in tile sets: value and count per letter index, 0 the blank. The
// Polish sets follow the built-in Polish alphabet (32 letters), the English
// ones a to z. Both sets of a language share the counts; each holds 100
// tiles.
struct TileEntry {
    unsigned char value;
    unsigned char count;
};

constexpr unsigned kPolishTiles = 33;
constexpr unsigned kEnglishTiles = 27;

//                                           _  a  ą  b  c  ć  d  e  ę  f  g  h  i  j  k  l  ł  m  n  ń  o  ó  p  r  s  ś  t  u  w  y  z  ź  ż
const unsigned char kPolishCounts[kPolishTiles] = {2, 9, 1, 2, 3, 1, 3, 7, 1, 1, 2, 2, 8, 2, 3, 3, 2, 3, 5, 1, 6, 1, 3, 4, 4, 1, 3, 2, 4, 4, 5, 1, 1};
const unsigned char kScrabblePlValues[kPolishTiles] = {0, 1, 5, 3, 2, 6, 2, 1, 5, 5, 3, 3, 1, 3, 2, 2, 3, 2, 1, 7, 1, 5, 2, 1, 1, 5, 2, 3, 1, 2, 1, 9, 5};
const unsigned char kKwadrinPlValues[kPolishTiles] = {0, 1, 5, 3, 2, 5, 2, 1, 5, 5, 3, 3, 1, 3, 2, 2, 3, 2, 1, 5, 1, 5, 2, 1, 1, 5, 2, 3, 1, 2, 1, 5, 5};

//                                            _  a  b  c  d  e  f  g  h  i  j  k  l  m  n  o  p  q  r  s  t  u  v  w  x  y  z
const unsigned char kEnglishCounts[kEnglishTiles] = {2, 9, 2, 2, 4, 12, 2, 3, 2, 9, 1, 1, 4, 2, 6, 8, 2, 1, 6, 4, 6, 4, 2, 2, 1, 2, 1};
const unsigned char kScrabbleEnValues[kEnglishTiles] = {0, 1, 3, 3, 2, 1, 4, 2, 4, 1, 8, 5, 1, 3, 1, 1, 3, 10, 1, 1, 1, 1, 4, 4, 8, 4, 10};
const unsigned char kKwadrinEnValues[kEnglishTiles] = {0, 1, 3, 3, 2, 1, 3, 2, 3, 1, 5, 5, 1, 3, 1, 1, 3, 5, 1, 1, 1, 1, 3, 3, 5, 3, 5};

struct TileSet {
    unsigned size;
    const unsigned char* values;
    const unsigned char* counts;
};

// Numbered as the rules file names them: 0 ScrabblePl, 1 KwadrinPl,
// 2 ScrabbleEn, 3 KwadrinEn.
const TileSet kTileSets[4] = {
    {kPolishTiles, kScrabblePlValues, kPolishCounts},
    {kPolishTiles, kKwadrinPlValues, kPolishCounts},
    {kEnglishTiles, kScrabbleEnValues, kEnglishCounts},
    {kEnglishTiles, kKwadrinEnValues, kEnglishCounts},
};

}  // namespace

Rules::Rules(int variant)
{
    if (variant != 0 && variant != 1)
        return;
    SetParams(0);
    SetBonuses(variant);
    SetTiles(variant);
}

void Rules::SetParams(int index)
{
    if (index != 0)
        throw mn::mexception("Unknown params index");
    Height = kBoardSide;
    Width = kBoardSide;
    Start.resize(1);
    Start[0] = mn::coord<int>(7, 7);
    RackSize = 7;
    AllTilesBonus = 50;
    MaxExchCount = 3;
    ValueMultiplier = 3;
    WordConnection = true;
    Directions.resize(2);
    Directions[0] = mn::coord<int>(1, 0);
    Directions[1] = mn::coord<int>(0, 1);
}

void Rules::SetBonuses(int index)
{
    if (index != 0 && index != 1)
        throw mn::mexception("Unknown bonuses index");
    Bonuses.resize(kBoardSide, kBoardSide);
    for (int r = 0; r < kBoardSide; ++r)
        for (int c = 0; c < kBoardSide; ++c)
            Bonuses[r][c] = kBonusList[kBoards[index][r][c]];
}

void Rules::SetTiles(int index)
{
    if (index < 0 || index > 3)
        throw mn::mexception("Unknown tiles index");
    const TileSet& set = kTileSets[index];
    Tiles.resize(set.size);
    for (unsigned i = 0; i < set.size; ++i)
        Tiles[i] = Tile(static_cast<unsigned char>(i), set.values[i], set.counts[i]);
}

int Rules::TileValue(unsigned char code) const
{
    // Codes come from records and boards built from outside text: one that
    // names no tile must not become a table index.
    unsigned index = sc::IsBlank(code) ? 0u : code;
    if ((index == 0 && !sc::IsBlank(code)) || index >= Tiles.size())
        throw mn::outofrange_ex("Invalid letter code");
    return Tiles[index].value;
}

int Rules::TotalTileCount() const
{
    int total = 0;
    for (const Tile& tile : Tiles)
        total += tile.count;
    return total;
}

mn::mstring Rules::DirectionsFault() const
{
    if (Directions.size() == 0)
        return "No directions given";
    for (unsigned i = 0; i < Directions.size(); ++i)
        for (unsigned j = i + 1; j < Directions.size(); ++j) {
            const mn::coord<int>& a = Directions[i];
            const mn::coord<int>& b = Directions[j];
            if (int64_t(a.row) * b.col == int64_t(a.col) * b.row)
                return mn::format("Directions %d %d and %d %d lie on one line", a.row, a.col, b.row, b.col);
        }
    return mn::mstring();
}

const Bonus& Rules::BuiltinBonus(int index)
{
    if (index < 0 || index >= static_cast<int>(std::size(kBonusList)))
        throw mn::outofrange_ex("Invalid bonus index");
    return kBonusList[index];
}

}  // namespace wg
