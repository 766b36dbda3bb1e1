#pragma once
// gp::Parser2 imports records of two-player games on the classic board that
// another source gives as a plain-text file or a saved HTML page. Such a
// record does not say where words were laid. It shows
//
//   Gracz 1: anna                    header: names and the final score
//   Gracz 2: jan
//   Wynik: 321:287
//   +-------------------------------+
//   | k o t                         |  the final board, 15 rows, a letter or
//   ...                                 a space at every odd column
//   +-------------------------------+
//   Litery<TAB>Ruch<TAB>...          column heading, then one line per round:
//   abc_efg<TAB>kot/ok<TAB>12<TAB>x<TAB>...   rack, move, points, unused cell
//                                            for player 1, the same for 2
//
// and the importer recovers every word move's square, direction and tile map
// from the final board: each occurrence of the main word is a candidate
// placement, each candidate yields one variant per way of placing the rack's
// blanks, and a depth-first replay keeps for every move the first variant
// that is legal on the board left by the moves before it and reproduces the
// record's points and words. When no sequence fits, the replay runs once more
// without comparing points. The replay has a work budget so that a crafted
// record ends with the failure message instead of searching without end.
//
// Every record is read with the built-in Scrabble rules (board 0, ScrabblePl
// tiles); text files in code page 1250, HTML pages in ISO 8859-2. The game
// comes out in character form, code page 1250. A failed import throws
// mn::mexception and leaves the caller's game as it was.

#include <cstdint>
#include <vector>

#include "dictionary/Lang.h"
#include "foundation/Array.h"
#include "foundation/Coord.h"
#include "foundation/Mstring.h"
#include "rules/Gtypes.h"
#include "rules/Rules.h"

namespace gp {

class Parser2 {
public:
    typedef mn::array2<unsigned char> Board;

    // One candidate placement of a main word: its first square and its step.
    struct Placement {
        mn::coord<int> start;
        mn::coord<int> direction;
    };

    // What a reconstruction cost: variants tried (TryMove calls) and
    // candidates expanded, summed over the passes run, and the pass that
    // succeeded (0 strict, 1 without comparing points; -1 none).
    struct Effort {
        int64_t tries = 0;
        int64_t expansions = 0;
        int pass = -1;
    };

    // Work allowed to one pass of the replay, counted in TryMove calls plus
    // candidate expansions. A real game needs a few thousand at most.
    static constexpr int64_t DefaultWorkBudget = 200000;

    // Reads the whole file and imports it with the code page 1250 alphabet.
    static void ReadText(const mn::mstring& path, Game& game);
    // Reads the whole file as an ISO 8859-2 page: every "</td><td>" becomes a
    // tab, the tags are removed, and the rest is imported; player names are
    // turned into code page 1250.
    static void ReadHtml(const mn::mstring& path, Game& game);
    // The import proper: reading the text with lang's letters, then the
    // reconstruction (workBudget and effort as for Reconstruct).
    static void Parse(const sc::Language& lang, const mn::mstring& text, Game& game,
                      int64_t workBudget = DefaultWorkBudget, Effort* effort = nullptr);
    // The text without every run from a "<" to the next ">"; a "<" that is
    // never closed is kept with the rest of the text.
    static mn::mstring StripTags(const mn::mstring& text);

    // The rules every record is read with: board 0, ScrabblePl tiles, lang.
    static wg::Rules ImportRules(const sc::Language& lang);

    // One player's move cells: a move in code form (encoded with lang) with
    // the rack cell's letters, the points cell's number and the kind and
    // words or exchanged tiles the move cell names. Throws "Invalid game
    // format", "Not enough tokens" or "Invalid exchanged tiles".
    static Move ParseMoveCell(const sc::Language& lang, const mn::mstring& rackCell, const mn::mstring& moveCell,
                              const mn::mstring& pointsCell, int rackSize);

    // Every start square at which the main word of a word move (code form)
    // can be read on the board: rows top first, left to right, then columns
    // left first, top to bottom. Occurrences may overlap.
    static void FindPlacements(const Board& board, const Move& move, std::vector<Placement>& out);

    // The tile map of a placement on a position: 0 for an occupied square,
    // else the first free rack position holding the letter, else the first
    // free blank, plus one. False when a square finds neither or no square is
    // empty. map gets one entry per letter of the main word.
    static bool MakeTileMap(const Board& position, const Move& move, const Placement& placement, unsigned char* map);
    // Every way to put the blanks of a tile map made by MakeTileMap: for each
    // letter the blanks play, every choice of which of its squares hold
    // blanks (the letter's real tiles going to the others in word order),
    // the choices of the last letter changing fastest. Appends each variant's
    // entries (MainWordLength() bytes) to out and returns the count.
    static int BlankVariants(const Move& move, const unsigned char* map, std::vector<unsigned char>& out);
    // The variants of a placement on a position (none, the one tile map, or
    // its blank variants), appended to out; returns their count.
    static int Expand(const Board& position, const Move& move, const Placement& placement,
                      std::vector<unsigned char>& out);

    // Whether a variant (a word move in code form with start, direction and
    // tile map) is legal on the position before it: the squares before its
    // first and after its last letter are empty or off the board, it is
    // connected, it scores the record's points (unless relaxed) and forms
    // the record's words. On success after := before with the variant laid.
    static bool TryMove(const wg::Rules& rules, const Move& variant, const Board& before, Board& after,
                        bool relaxed);
    // Lays a variant's tiles on board: the main word's letter on every
    // square with a non-zero entry, with bit 7 set when its rack tile is a
    // blank.
    static void LayMove(const Move& variant, Board& board);

    // Gives every word move of moves (code form, main word on finalBoard)
    // its start, direction and tile map by the two-pass replay; the other
    // moves are left alone. Throws "Nie można odtworzyć przebiegu gry." when
    // neither pass finds a sequence within workBudget per pass; moves are
    // changed only on success. effort (may be null) gets the work spent,
    // also when the replay fails.
    static void Reconstruct(const wg::Rules& rules, const Board& finalBoard, mn::array<Move>& moves,
                            int64_t workBudget = DefaultWorkBudget, Effort* effort = nullptr);

    // The importer's two messages of its own (code page 1250).
    static const char WordNotFoundMessage[];
    static const char CannotReplayMessage[];
};

}  // namespace gp
