#include "rules/Gvalid.h"

#include <cstdlib>
#include <vector>

#include "foundation/Mexception.h"
#include "foundation/Misc.h"

namespace {

typedef mn::coord<int> Square;
typedef GValidator::Board Board;

const char* const kConvertPlace = "GValidator::Convert";
constexpr unsigned char kBlankTile = 0x80;

Square Along(const Square& sq, const Square& step, int times)
{
    return Square(sq.row + step.row * times, sq.col + step.col * times);
}

Square Next(const Square& sq, const Square& step)
{
    return Along(sq, step, 1);
}

Square Opposite(const Square& step)
{
    return Square(-step.row, -step.col);
}

Square StepOf(const gp::Move& move)
{
    return Square(move.direction.row, move.direction.col);
}

bool IsZero(const Square& step)
{
    return step.row == 0 && step.col == 0;
}

mn::rect<int> AreaOf(const Board& board)
{
    return mn::rect<int>(0, 0, static_cast<int>(board.cols()), static_cast<int>(board.rows()));
}

bool OnBoard(const Board& board, const Square& sq)
{
    return AreaOf(board).Contains(sq);
}

unsigned char At(const Board& board, const Square& sq)
{
    return board[sq.row][sq.col];
}

bool Occupied(const Board& board, const Square& sq)
{
    return OnBoard(board, sq) && At(board, sq) != 0;
}

unsigned char RackLetter(const gp::Move& move, unsigned pos)
{
    return static_cast<unsigned char>(move.rack[pos]);
}

// Number of occupied squares that follow sq in direction step without a gap.
int OccupiedRun(const Board& board, const Square& sq, const Square& step)
{
    int run = 0;
    for (Square s = Next(sq, step); Occupied(board, s); s = Next(s, step))
        ++run;
    return run;
}

bool IsStartSquare(const wg::Rules& rules, const Square& sq)
{
    for (const Square& start : rules.Start)
        if (start == sq)
            return true;
    return false;
}

bool IsRulesDirection(const wg::Rules& rules, const Square& step)
{
    for (const Square& d : rules.Directions)
        if (d == step)
            return true;
    return false;
}

// A letter of a rack or word that the rules' alphabet knows, in the move's
// current form. Outside text may hold anything; these codes later index the
// tile table.
bool IsRackLetter(const sc::Language& lang, const gp::Move& move, unsigned char c)
{
    if (move.encoded)
        return c == kBlankTile || lang.IsValidCode(c);
    return sc::IsBlankChar(c) || lang.IsValidChar(c);
}

bool IsWordLetter(const sc::Language& lang, const gp::Move& move, unsigned char c)
{
    return move.encoded ? lang.IsValidCode(c) : lang.IsValidChar(c);
}

void RequireAlphabet(const sc::Language& lang, const gp::Move& move)
{
    for (unsigned i = 0; i < move.rack.length(); ++i)
        if (!IsRackLetter(lang, move, RackLetter(move, i)))
            throw mn::mexception("Invalid letter", kConvertPlace);
    if (move.kind != gp::Move::Word)
        return;
    for (const mn::mstring& word : move.words)
        for (unsigned i = 0; i < word.length(); ++i)
            if (!IsWordLetter(lang, move, static_cast<unsigned char>(word[i])))
                throw mn::mexception("Invalid letter", kConvertPlace);
}

// The tile map must only name rack positions the move has: a word move one
// entry per square of its main word (0 or a rack position + 1), an exchange
// 0-based rack positions.
bool TileMapFitsRack(const gp::Move& move)
{
    const unsigned rackLength = move.rack.length();
    if (move.kind == gp::Move::Exchange) {
        for (unsigned char pos : move.tilemap)
            if (pos >= rackLength)
                return false;
        return true;
    }
    if (move.kind != gp::Move::Word)
        return true;
    if (move.tilemap.empty() || move.tilemap.size() != static_cast<unsigned>(move.MainWordLength()))
        return false;
    for (unsigned char k : move.tilemap)
        if (k > rackLength)
            return false;
    return true;
}

void RequireTileMap(const gp::Move& move)
{
    if (!TileMapFitsRack(move))
        throw mn::mexception("Invalid tile map");
}

// The squares a word move covers, one per tile-map entry, must lie on the
// board and follow a non-zero step.
void RequireLaidOnBoard(const Board& board, const gp::Move& move)
{
    const Square step = StepOf(move);
    const Square first = move.GetStart();
    const Square last = Along(first, step, static_cast<int>(move.tilemap.size()) - 1);
    if (IsZero(step) || !OnBoard(board, first) || !OnBoard(board, last))
        throw mn::mexception("Word outside the board");
}

void RequireBoardOfRules(const wg::Rules& rules, const Board& board)
{
    if (board.rows() != rules.Bonuses.rows() || board.cols() != rules.Bonuses.cols())
        throw mn::mexception("Invalid rules");
}

// Changes a laid tile's value and the cross factor by the square's bonus;
// a word multiplier also multiplies the whole main word.
void ApplyBonus(const wg::Rules& rules, const wg::Bonus& bonus, int& value, int& crossFactor, int& wordFactor)
{
    switch (bonus.kind) {
    case wg::Bonus::LetterMultiplier:
        value *= bonus.value;
        break;
    case wg::Bonus::ValueMatch:
        if (value == bonus.value)
            value *= rules.ValueMultiplier;
        break;
    case wg::Bonus::WordMultiplier:
        crossFactor = bonus.value;
        wordFactor *= bonus.value;
        break;
    default:
        break;
    }
}

int RunValue(const wg::Rules& rules, const Board& board, const Square& sq, const Square& step, int run)
{
    int sum = 0;
    Square s = sq;
    for (int i = 0; i < run; ++i) {
        s = Next(s, step);
        sum += rules.TileValue(At(board, s));
    }
    return sum;
}

struct CrossScore {
    int points = 0;     // before the square's word multiplier
    bool formed = false;  // at least one cross word of two or more letters
};

// The cross words through a newly laid tile of value v (its bonus applied).
CrossScore ScoreCrossWords(const wg::Rules& rules, const Board& board, const Square& sq, const Square& mainStep,
                           int v)
{
    CrossScore score;
    for (const Square& d : rules.Directions) {
        if (d == mainStep)
            continue;
        const int after = OccupiedRun(board, sq, d);
        const int before = OccupiedRun(board, sq, Opposite(d));
        if (after + before == 0)
            continue;
        score.points += RunValue(rules, board, sq, d, after) + RunValue(rules, board, sq, Opposite(d), before) + v;
        score.formed = true;
    }
    return score;
}

// The word through sq along step: the board's letters without blank marks,
// with letter on sq itself; empty when sq has no occupied neighbour there.
mn::mstring CrossWordAt(const Board& board, const Square& sq, const Square& step, char letter)
{
    const int before = OccupiedRun(board, sq, Opposite(step));
    const int after = OccupiedRun(board, sq, step);
    if (before + after == 0)
        return mn::mstring();
    mn::mstring word(static_cast<uint32_t>(before + after + 1));
    Square s = Along(sq, step, -before);
    for (int i = 0; i <= before + after; ++i, s = Next(s, step))
        word[i] = i == before ? letter : static_cast<char>(sc::UnmarkBlank(At(board, s)));
    return word;
}

// Converts the rack and, for a word move, the words with conv and records
// the form they are now in.
template <class Conv>
void ConvertLetters(gp::Move& move, const Conv& conv, bool encoded)
{
    mn::Transform(move.rack, conv);
    if (move.kind == gp::Move::Word)
        for (mn::mstring& word : move.words)
            mn::Transform(word, conv);
    move.encoded = encoded;
}

void CopyRack(const mn::mstring& rack, mn::array<unsigned char>& slots)
{
    slots.fill(0);
    const unsigned n = rack.length() < slots.size() ? rack.length() : slots.size();
    for (unsigned i = 0; i < n; ++i)
        slots[i] = static_cast<unsigned char>(rack[i]);
}

// Cell offset of a step on a board of the given width: the distance between
// two squares as row-major indices.
int CellOffset(const Square& step, int width)
{
    return step.row * width + step.col;
}

// The rules direction a clicked move runs in: for one tile the first one in
// which the tile touches a board letter, for several the first one parallel
// to the vector between the end tiles.
bool ChooseDirection(const wg::Rules& rules, const Board& board, const Square& tile, const Square& vector,
                     unsigned tiles, Square& out)
{
    for (const Square& d : rules.Directions) {
        if (IsZero(d) || CellOffset(d, rules.Width) == 0)
            continue;
        const bool fits = tiles == 1 ? Occupied(board, Next(tile, d)) || Occupied(board, Next(tile, Opposite(d)))
                                     : d.row * vector.col - d.col * vector.row == 0;
        if (fits) {
            out = d;
            return true;
        }
    }
    return false;
}

// Whether the span of squares from start holds exactly one empty square per
// laid tile (no gap left open, no tile off the line), all on the board.
bool SpanTakesTiles(const Board& board, const Square& start, const Square& step, int span, unsigned tiles)
{
    unsigned empty = 0;
    for (int i = 0; i < span; ++i) {
        const Square s = Along(start, step, i);
        if (!OnBoard(board, s))
            return false;
        if (At(board, s) == 0)
            ++empty;
    }
    return empty == tiles;
}

}  // namespace

bool GValidator::Convert(const wg::Rules& rules, const gp::Move& move)
{
    if (rules.RackSize < 0 || move.rack.length() > static_cast<unsigned>(rules.RackSize))
        throw mn::mexception("Invalid rack size", kConvertPlace);
    RequireAlphabet(rules.Language, move);
    if (move.kind == gp::Move::Exchange)
        RequireTileMap(move);
    if (move.kind != gp::Move::Word)
        return true;
    const mn::rect<int> area(0, 0, rules.Width, rules.Height);
    if (!area.Contains(move.GetStart()) || !area.Contains(move.GetEnd()))
        throw mn::mexception("Word outside the board", kConvertPlace);
    if (!IsRulesDirection(rules, StepOf(move)))
        throw mn::mexception("Invalid direction");
    RequireTileMap(move);
    return true;
}

bool GValidator::ConvertGame(const wg::Rules& rules, const gp::Game& game)
{
    for (const gp::Move& move : game.moves)
        Convert(rules, move);
    return true;
}

void GValidator::EncodeMove(const sc::Language& lang, gp::Move& move)
{
    if (!move.encoded)
        ConvertLetters(move, sc::EncodeConv(&lang), true);
}

void GValidator::DecodeMove(const sc::Language& lang, gp::Move& move)
{
    if (move.encoded)
        ConvertLetters(move, sc::DisplayConv(&lang), false);
}

void GValidator::EncodeMoves(const sc::Language& lang, gp::Game& game)
{
    for (gp::Move& move : game.moves)
        EncodeMove(lang, move);
}

void GValidator::DecodeMoves(const sc::Language& lang, gp::Game& game)
{
    for (gp::Move& move : game.moves)
        DecodeMove(lang, move);
}

mn::mstring GValidator::PlacedLetters(const gp::Move& move, bool raw)
{
    mn::mstring letters;
    if (move.kind == gp::Move::Exchange) {
        RequireTileMap(move);
        for (unsigned char pos : move.tilemap)
            letters += static_cast<char>(RackLetter(move, pos));
    } else if (move.kind == gp::Move::Word) {
        RequireTileMap(move);
        for (unsigned i = 0; i < move.tilemap.size(); ++i) {
            const unsigned k = move.tilemap[i];
            if (k == 0)
                continue;
            const unsigned char letter = RackLetter(move, k - 1);
            const bool asPlayed = !raw && move.IsBlank(letter);
            letters += static_cast<char>(asPlayed ? move.BlankLetter(static_cast<unsigned char>(move.words[0][i])) : letter);
        }
    }
    return letters;
}

void GValidator::PlaceLetters(Board& board, const mn::mstring& letters, mn::coord<int> start,
                              mn::coord<int> direction)
{
    if (letters.empty())
        return;
    if (!OnBoard(board, start))
        throw mn::badargs_ex("Starting point lies outside array");
    if (IsZero(direction))
        throw mn::badargs_ex("Direction has to be a nonzero vector");
    unsigned next = 0;
    for (Square s = start; next < letters.length() && OnBoard(board, s); s = Next(s, direction))
        if (At(board, s) == 0)
            board[s.row][s.col] = static_cast<unsigned char>(letters[next++]);
}

bool GValidator::Score(const wg::Rules& rules, const Board& board, gp::Move& move)
{
    RequireBoardOfRules(rules, board);
    RequireTileMap(move);
    RequireLaidOnBoard(board, move);
    const Square step = StepOf(move);
    int main = 0, cross = 0, wordFactor = 1, laid = 0;
    bool connected = false;
    Square sq = move.GetStart();
    for (unsigned i = 0; i < move.tilemap.size(); ++i, sq = Next(sq, step)) {
        if (IsStartSquare(rules, sq))
            connected = true;
        const unsigned k = move.tilemap[i];
        if (k == 0) {
            // A letter already on the board gets no bonus.
            main += rules.TileValue(At(board, sq));
            connected = true;
            continue;
        }
        ++laid;
        int value = rules.TileValue(RackLetter(move, k - 1));
        int crossFactor = 1;
        ApplyBonus(rules, rules.Bonuses[sq.row][sq.col], value, crossFactor, wordFactor);
        const CrossScore crossWords = ScoreCrossWords(rules, board, sq, step, value);
        // Connection is decided by the words formed: a cross word made only
        // of blanks scores nothing and still touches the board.
        connected = connected || crossWords.formed;
        cross += crossFactor * crossWords.points;
        main += value;
    }
    move.points = main * wordFactor + cross;
    if (laid == rules.RackSize)
        move.points += rules.AllTilesBonus;
    return connected;
}

void GValidator::CrossWords(const wg::Rules& rules, const Board& board, gp::Move& move)
{
    if (move.kind != gp::Move::Word)
        return;
    RequireTileMap(move);
    RequireLaidOnBoard(board, move);
    const Square step = StepOf(move);
    const mn::mstring& main = move.words[0];
    std::vector<mn::mstring> found;
    Square sq = move.GetStart();
    for (unsigned i = 0; i < move.tilemap.size(); ++i, sq = Next(sq, step)) {
        if (move.tilemap[i] == 0)
            continue;
        for (const Square& d : rules.Directions) {
            if (d == step)
                continue;
            mn::mstring word = CrossWordAt(board, sq, d, main[i]);
            if (!word.empty())
                found.push_back(word);
        }
    }
    mn::array<mn::mstring> words(static_cast<unsigned>(found.size() + 1));
    words[0] = main;
    for (unsigned i = 0; i < found.size(); ++i)
        words[i + 1] = found[i];
    move.words = words;
}

void GValidator::Replay(const wg::Rules& rules, const gp::Game& game, mn::array<wg::Status>& out)
{
    const int moves = game.MoveCount();
    const int players = game.PlayerCount();
    out.resize(static_cast<unsigned>(moves + 1));
    wg::Status work;
    work.Init(rules);
    for (int i = 0; i < moves; ++i) {
        const gp::Move& move = game.GetMove(i);
        if (move.rack.length() > work.rack.size())
            throw mn::mexception("Invalid rules");
        CopyRack(move.rack, work.rack);
        out[i] = work;
        if (move.kind == gp::Move::Word)
            PlaceLetters(work.board, PlacedLetters(move, false), move.GetStart(), StepOf(move));
        work.rack.fill(0);
    }
    // The final rack is what the player to move next kept after his last move.
    if (players > 0 && moves >= players)
        RackLeave(game.GetMove(moves - players), work.rack);
    out[moves] = work;
}

void GValidator::RackLeave(const gp::Move& move, mn::array<unsigned char>& slots)
{
    CopyRack(move.rack, slots);
    const unsigned kept = move.rack.length() < slots.size() ? move.rack.length() : slots.size();
    if (move.kind == gp::Move::Word) {
        for (unsigned char k : move.tilemap)
            if (k != 0 && k - 1u < kept)
                slots[k - 1u] = 0;
    } else if (move.kind == gp::Move::Exchange) {
        for (unsigned char pos : move.tilemap)
            if (pos < kept)
                slots[pos] = 0;
    }
}

bool GValidator::CompleteMove(const wg::Rules& rules, const Board& board, gp::Move& move)
{
    if (move.kind != gp::Move::Word)
        return true;
    move.points = 0;
    move.encoded = true;
    const unsigned tiles = move.tilemap.size();
    if (tiles == 0)
        return false;
    for (unsigned char pos : move.tilemap)
        if (pos >= move.rack.length())
            return false;
    Square start = move.GetStart();
    const Square vector = StepOf(move);
    Square step(0, 0);
    if (!OnBoard(board, start) || !ChooseDirection(rules, board, start, vector, tiles, step))
        return false;

    // Walk from the end tile that comes first along the chosen direction.
    if (vector.row * step.row + vector.col * step.col < 0)
        start = Along(start, vector, 1);
    int span = std::abs(CellOffset(vector, rules.Width) / CellOffset(step, rules.Width)) + 1;
    if (!OnBoard(board, start) || !SpanTakesTiles(board, start, step, span, tiles))
        return false;

    // The word runs on over the board letters touching both ends.
    const int before = OccupiedRun(board, start, Opposite(step));
    start = Along(start, step, -before);
    span += before;
    span += OccupiedRun(board, Along(start, step, span - 1), step);

    mn::array<unsigned char> tileMap(static_cast<unsigned>(span));
    mn::mstring word(static_cast<uint32_t>(span));
    bool usesBoard = false;
    unsigned next = 0;
    for (int i = 0; i < span; ++i) {
        const Square s = Along(start, step, i);
        if (At(board, s) != 0) {
            tileMap[i] = 0;
            word[i] = static_cast<char>(sc::UnmarkBlank(At(board, s)));
            usesBoard = true;
        } else {
            const unsigned char pos = move.tilemap[next++];
            tileMap[i] = static_cast<unsigned char>(pos + 1);
            word[i] = static_cast<char>(sc::UnmarkBlank(RackLetter(move, pos)));
        }
    }
    move.tilemap = tileMap;
    move.words = mn::array<mn::mstring>(1, word);
    move.start = mn::coord<unsigned char>(static_cast<unsigned char>(start.row), static_cast<unsigned char>(start.col));
    move.direction = mn::coord<signed char>(static_cast<signed char>(step.row), static_cast<signed char>(step.col));

    const bool connected = Score(rules, board, move);
    if (!rules.WordConnection || usesBoard || connected) {
        CrossWords(rules, board, move);
        return true;
    }
    return false;
}
