#pragma once
// The rules of one variant of the game: board, bonus squares, start squares,
// directions, tile set, rack and scoring parameters, and the alphabet.
// Everything except the loaders only reads a Rules object; threads share it
// read-only.

#include "dictionary/Lang.h"
#include "foundation/Array.h"
#include "foundation/Coord.h"
#include "foundation/Inifile.h"
#include "foundation/Logger.h"
#include "foundation/Mstring.h"
#include "rules/Wgtypes.h"

namespace wg {

class Rules {
public:
    // Largest board side: squares and steps are stored as bytes in game
    // records and move records.
    static constexpr int MaxBoardSide = 255;
    // Largest rack: rack positions are kept in small masks, and the exchange
    // evaluation walks every subset of a full rack.
    static constexpr int MaxRackSize = 16;

    // Fields start at zero: a RackSize of 0 means that no rules are loaded.
    int reserved = 0;           // carried by copies and the repository only
    int Height = 0;             // board rows
    int Width = 0;              // board columns
    int RackSize = 0;           // rack slots; also the tile count of the all-tiles bonus
    int AllTilesBonus = 0;      // added to a word move that lays RackSize tiles
    int MaxExchCount = 0;       // exchanges one player may make in a game
    int ValueMultiplier = 0;    // factor of the value-match squares
    bool WordConnection = false;  // word moves must connect to the board

    mn::array<mn::coord<int> > Start;       // a move covering one of them is connected
    mn::array<mn::coord<int> > Directions;  // in order; the others are cross directions
    mn::array2<Bonus> Bonuses;              // Height x Width
    mn::array<Tile> Tiles;                  // indexed by letter index, 0 the blank
    sc::Language Language;

    Rules() = default;
    // Built-in variant 0 (Scrabble board and ScrabblePl tiles) or 1 (Kwadrin
    // board and KwadrinPl tiles); any other variant gives an empty object.
    // The alphabet stays empty.
    explicit Rules(int variant);

    // Built-in parameter set 0: 15 x 15, start (7, 7), rack 7, bonus 50,
    // 3 exchanges, value multiplier 3, connected words, directions (1, 0)
    // then (0, 1). Throws "Unknown params index" for any other index.
    void SetParams(int index);
    // Built-in board 0 (Scrabble) or 1 (Kwadrin), 15 x 15; Height and Width
    // are not touched. Throws "Unknown bonuses index" otherwise.
    void SetBonuses(int index);
    // Built-in tile set 0 ScrabblePl, 1 KwadrinPl, 2 ScrabbleEn, 3 KwadrinEn;
    // the alphabet is not touched. Throws "Unknown tiles index" otherwise.
    void SetTiles(int index);

    // Value of the tile that shows a code: the blank's value for a code with
    // bit 7 set, else the value of that letter's tile. A code that names no
    // tile (0 or past the tile table) throws mn::outofrange_ex.
    int TileValue(unsigned char code) const;
    // Sum of the counts of every tile kind, blanks included.
    int TotalTileCount() const;

    // Why the directions cannot be played, or an empty text when they can.
    // There must be at least one, and no two may lie on one line (the same
    // step twice, opposite steps, one a multiple of the other): a cross word
    // along such a pair would run over the main word itself, and the move
    // generator, which tells directions apart by their place in the list,
    // and the validator, which tells them apart by their steps, would score
    // it differently.
    mn::mstring DirectionsFault() const;

    // The rules file (an INI document). Load starts from the built-in
    // configuration that [BaseConfig] names and overrides it with the other
    // sections; bad values are logged as warning lines to log (may be null)
    // and keep their earlier value. Fatal faults throw mn::mexception and
    // leave this object as it was.
    void Load(const mn::ini::file& doc, ut::Logger* log);
    // Clears doc and writes every section.
    void Save(mn::ini::file& doc) const;
    void LoadFile(const mn::mstring& path, ut::Logger* log);
    void SaveFile(const mn::mstring& path) const;

    // The built-in bonus list (nine entries, index 0 none), which the
    // built-in boards index.
    static const Bonus& BuiltinBonus(int index);
};

}  // namespace wg
