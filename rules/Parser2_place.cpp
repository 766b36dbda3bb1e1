// Placement reconstruction of imported records: candidate placements of a
// main word on the final board, the blank variants of a placement, trying a
// variant on a position, and the depth-first replay with backtracking.

#include <algorithm>
#include <utility>

#include "foundation/Comb.h"
#include "foundation/Mexception.h"
#include "rules/Gvalid.h"
#include "rules/Parser2.h"

namespace gp {

const char Parser2::CannotReplayMessage[] = "Nie mo\xBFna odtworzy\xE6 przebiegu gry.";

namespace {

typedef mn::coord<int> Square;
typedef Parser2::Board Board;

// Tile-map entries are rack positions + 1 in a byte.
constexpr unsigned kMaxRackText = 254;

Square Along(const Square& sq, const Square& step, int times)
{
    return Square(sq.row + step.row * times, sq.col + step.col * times);
}

bool OnBoard(const Board& board, const Square& sq)
{
    return sq.row >= 0 && sq.col >= 0 && sq.row < static_cast<int>(board.rows()) &&
           sq.col < static_cast<int>(board.cols());
}

bool OccupiedSquare(const Board& board, const Square& sq)
{
    return OnBoard(board, sq) && board[sq.row][sq.col] != 0;
}

// Whether the letter codes of word lie on the board from start in step.
// The board's blank marks are ignored: a blank shows its letter.
bool ReadsAt(const Board& board, const mn::mstring& word, Square sq, const Square& step)
{
    for (char letter : word) {
        if (sc::UnmarkBlank(board[sq.row][sq.col]) != static_cast<unsigned char>(letter))
            return false;
        sq = Along(sq, step, 1);
    }
    return true;
}

// Every start square of the word's occurrences along lines of one
// direction; lines and squares in reading order.
void FindAlong(const Board& board, const mn::mstring& word, const Square& step, std::vector<Parser2::Placement>& out)
{
    const int length = static_cast<int>(word.length());
    const int lines = step.row == 0 ? static_cast<int>(board.rows()) : static_cast<int>(board.cols());
    const int span = step.row == 0 ? static_cast<int>(board.cols()) : static_cast<int>(board.rows());
    if (length == 0 || length > span)
        return;
    for (int line = 0; line < lines; ++line)
        for (int at = 0; at + length <= span; ++at) {
            const Square start = step.row == 0 ? Square(line, at) : Square(at, line);
            if (ReadsAt(board, word, start, step))
                out.push_back(Parser2::Placement{start, step});
        }
}

// The squares of one letter that the blanks play, and the tiles that can
// cover them.
//   squares - word indices with a laid tile and this letter, in word order
//   real    - rack positions of real tiles of this letter, in rack order
//   blanks  - rack positions of the blanks playing it, in rack order
//   choices - every choice of blanks.size() of the squares, as indices into
//             squares, blanks.size() entries each, in mn::comb's order
struct BlankLetter {
    std::vector<int> squares;
    std::vector<int> real;
    std::vector<int> blanks;
    std::vector<int> choices;
    int choiceCount = 0;
};

std::vector<BlankLetter> BlankLetters(const Move& move, const unsigned char* map)
{
    const mn::mstring& word = move.words[0];
    bool played[256] = {};
    for (unsigned i = 0; i < word.length(); ++i)
        if (map[i] != 0 && move.IsBlank(static_cast<unsigned char>(move.rack[map[i] - 1])))
            played[static_cast<unsigned char>(word[i])] = true;

    std::vector<BlankLetter> letters;
    for (unsigned letter = 1; letter < 256; ++letter) {
        if (!played[letter])
            continue;
        BlankLetter group;
        for (unsigned i = 0; i < word.length(); ++i)
            if (map[i] != 0 && static_cast<unsigned char>(word[i]) == letter) {
                group.squares.push_back(static_cast<int>(i));
                if (move.IsBlank(static_cast<unsigned char>(move.rack[map[i] - 1])))
                    group.blanks.push_back(map[i] - 1);
            }
        for (unsigned p = 0; p < move.rack.length(); ++p)
            if (static_cast<unsigned char>(move.rack[p]) == letter)
                group.real.push_back(static_cast<int>(p));
        std::sort(group.blanks.begin(), group.blanks.end());
        letters.push_back(std::move(group));
    }
    return letters;
}

void ListChoices(BlankLetter& group)
{
    std::vector<int> indices(group.squares.size());
    for (unsigned i = 0; i < indices.size(); ++i)
        indices[i] = static_cast<int>(i);
    const int k = static_cast<int>(group.blanks.size());
    mn::comb<const int*> choice(indices.data(), indices.data() + indices.size(), k);
    std::vector<int> one(static_cast<size_t>(k));
    while (choice.Next(one.begin())) {
        group.choices.insert(group.choices.end(), one.begin(), one.end());
        ++group.choiceCount;
    }
}

// Puts one letter's tiles on its squares: the chosen squares get the
// blanks in rack order, the others the real tiles in rack order.
void AssignLetter(const BlankLetter& group, int choice, unsigned char* variant)
{
    const int k = static_cast<int>(group.blanks.size());
    const int* chosen = group.choices.data() + static_cast<size_t>(choice) * k;
    int nextBlank = 0, nextReal = 0;
    for (unsigned a = 0; a < group.squares.size(); ++a) {
        const bool blank = nextBlank < k && chosen[nextBlank] == static_cast<int>(a);
        const int position = blank ? group.blanks[nextBlank++] : group.real[nextReal++];
        variant[group.squares[a]] = static_cast<unsigned char>(position + 1);
    }
}

// The state of one word move during the replay.
//   record     - the move as read (code form); changed only once the replay
//                has succeeded
//   trial      - a copy of it carrying the placement being tried
//   candidates - its placements on the final board
//   cursor     - the candidate whose variants are listed, -1 before the first
//   variants   - the variants of that candidate, count x length entries; the
//                one in use is front, those before it have failed
struct WordState {
    Move* record = nullptr;
    Move trial;
    std::vector<Parser2::Placement> candidates;
    int cursor = -1;
    std::vector<unsigned char> variants;
    int count = 0;
    int front = 0;

    bool HasChoice() const { return front < count; }
    void DropChoices()
    {
        variants.clear();
        count = front = 0;
    }
    // The front variant laid out in trial.
    void SetTrial()
    {
        const Parser2::Placement& placement = candidates[static_cast<size_t>(cursor)];
        trial.start = mn::coord<unsigned char>(placement.start);
        trial.direction = mn::coord<signed char>(placement.direction);
        const size_t length = trial.tilemap.size();
        std::copy_n(variants.data() + static_cast<size_t>(front) * length, length, trial.tilemap.begin());
    }
};

// The depth-first replay of the word moves in order, with chronological
// backtracking over candidates and their variants.
class Replayer {
public:
    Replayer(const wg::Rules& rules, const Board& finalBoard, mn::array<Move>& moves, int64_t budget)
        : rules_(rules), budget_(budget)
    {
        for (Move& move : moves)
            if (move.kind == Move::Word)
                words_.push_back(Prepare(finalBoard, move));
        positions_.assign(words_.size() + 1, Board(finalBoard.rows(), finalBoard.cols(), 0));
    }

    // Runs the strict pass, then the relaxed one; on success every word
    // move gets the placement found.
    bool Run()
    {
        for (int pass = 0; pass < 2; ++pass)
            if (Pass(pass == 1)) {
                effort_.pass = pass;
                Assemble();
                return true;
            }
        return false;
    }

    const Parser2::Effort& Spent() const { return effort_; }

private:
    static WordState Prepare(const Board& finalBoard, Move& move)
    {
        WordState state;
        state.record = &move;
        state.trial = move;
        state.trial.tilemap.resize(static_cast<uint32_t>(move.MainWordLength()));
        Parser2::FindPlacements(finalBoard, move, state.candidates);
        return state;
    }

    // False when the pass finds no sequence or runs out of work.
    bool Pass(bool relaxed)
    {
        for (WordState& state : words_) {
            state.cursor = -1;
            state.DropChoices();
        }
        int64_t work = 0;
        const int last = static_cast<int>(words_.size());
        for (int w = 0; w != last;) {
            if (++work > budget_)
                return false;
            WordState& state = words_[static_cast<size_t>(w)];
            if (state.HasChoice()) {
                ++effort_.tries;
                state.SetTrial();
                if (Parser2::TryMove(rules_, state.trial, positions_[static_cast<size_t>(w)],
                                     positions_[static_cast<size_t>(w) + 1], relaxed))
                    ++w;
                else
                    ++state.front;
                continue;
            }
            const int next = state.cursor + 1;
            if (next == static_cast<int>(state.candidates.size())) {
                state.cursor = -1;
                if (--w < 0)
                    return false;
                ++words_[static_cast<size_t>(w)].front;  // the variant that led here
                continue;
            }
            ++effort_.expansions;
            state.variants.clear();
            state.count = Parser2::Expand(positions_[static_cast<size_t>(w)], *state.record,
                                          state.candidates[static_cast<size_t>(next)], state.variants);
            state.front = 0;
            state.cursor = next;
        }
        return true;
    }

    void Assemble()
    {
        for (WordState& state : words_) {
            state.SetTrial();
            state.record->start = state.trial.start;
            state.record->direction = state.trial.direction;
            state.record->tilemap = state.trial.tilemap;
        }
    }

    const wg::Rules& rules_;
    const int64_t budget_;
    std::vector<WordState> words_;
    std::vector<Board> positions_;  // the board before each word move, and after the last
    Parser2::Effort effort_;
};

}  // namespace

void Parser2::FindPlacements(const Board& board, const Move& move, std::vector<Placement>& out)
{
    out.clear();
    if (move.words.empty())
        return;
    FindAlong(board, move.words[0], Square(0, 1), out);
    FindAlong(board, move.words[0], Square(1, 0), out);
}

bool Parser2::MakeTileMap(const Board& position, const Move& move, const Placement& placement, unsigned char* map)
{
    const mn::mstring& word = move.words[0];
    const mn::mstring& rack = move.rack;
    if (rack.length() > kMaxRackText || !OnBoard(position, placement.start) ||
        !OnBoard(position, Along(placement.start, placement.direction, static_cast<int>(word.length()) - 1)))
        return false;
    bool taken[kMaxRackText] = {};
    bool laysTile = false;
    Square sq = placement.start;
    for (unsigned i = 0; i < word.length(); ++i, sq = Along(sq, placement.direction, 1)) {
        if (position[sq.row][sq.col] != 0) {
            map[i] = 0;
            continue;
        }
        unsigned pos = 0;
        while (pos < rack.length() && (taken[pos] || rack[pos] != word[i]))
            ++pos;
        if (pos == rack.length()) {
            pos = 0;
            while (pos < rack.length() && (taken[pos] || static_cast<unsigned char>(rack[pos]) != sc::Language::BlankCode))
                ++pos;
        }
        if (pos == rack.length())
            return false;
        taken[pos] = true;
        map[i] = static_cast<unsigned char>(pos + 1);
        laysTile = true;
    }
    return laysTile;
}

int Parser2::BlankVariants(const Move& move, const unsigned char* map, std::vector<unsigned char>& out)
{
    const size_t length = move.words[0].length();
    std::vector<BlankLetter> letters = BlankLetters(move, map);
    for (BlankLetter& group : letters) {
        // MakeTileMap gives a letter's real tiles out before any blank.
        if (group.squares.size() != group.real.size() + group.blanks.size())
            return 0;
        ListChoices(group);
    }
    // An odometer over the letters' choices, the last letter fastest.
    std::vector<int> digits(letters.size(), 0);
    int count = 0;
    for (;;) {
        const size_t at = out.size();
        out.insert(out.end(), map, map + length);
        for (size_t g = 0; g < letters.size(); ++g)
            AssignLetter(letters[g], digits[g], out.data() + at);
        ++count;
        size_t g = letters.size();
        while (g > 0 && ++digits[g - 1] == letters[g - 1].choiceCount)
            digits[--g] = 0;
        if (g == 0)
            return count;
    }
}

int Parser2::Expand(const Board& position, const Move& move, const Placement& placement,
                    std::vector<unsigned char>& out)
{
    const unsigned length = move.words[0].length();
    unsigned char map[wg::Rules::MaxBoardSide];
    if (length > wg::Rules::MaxBoardSide || !MakeTileMap(position, move, placement, map))
        return 0;
    bool usesBlank = false;
    for (unsigned i = 0; i < length; ++i)
        usesBlank = usesBlank || (map[i] != 0 && move.IsBlank(static_cast<unsigned char>(move.rack[map[i] - 1])));
    if (usesBlank)
        return BlankVariants(move, map, out);
    out.insert(out.end(), map, map + length);
    return 1;
}

bool Parser2::TryMove(const wg::Rules& rules, const Move& variant, const Board& before, Board& after, bool relaxed)
{
    // The main word is the whole run of letters along its line: a placement
    // inside a longer run would be a different word.
    const Square step(variant.direction);
    const int length = static_cast<int>(variant.tilemap.size());
    if (OccupiedSquare(before, Along(variant.GetStart(), step, -1)) ||
        OccupiedSquare(before, Along(variant.GetStart(), step, length)))
        return false;

    Move probe(variant);
    if (!GValidator::Score(rules, before, probe))
        return false;
    if (!relaxed && probe.points != variant.points)
        return false;
    GValidator::CrossWords(rules, before, probe);
    if (probe.words.size() != variant.words.size())
        return false;
    // Every word of the record must be one the placement forms, each formed
    // word standing for one record word.
    bool matched[wg::Rules::MaxBoardSide + 1] = {};
    if (probe.words.size() > sizeof matched)
        return false;
    for (const mn::mstring& word : variant.words) {
        int j = static_cast<int>(probe.words.size()) - 1;
        while (j >= 0 && (matched[j] || !(probe.words[static_cast<unsigned>(j)] == word)))
            --j;
        if (j < 0)
            return false;
        matched[j] = true;
    }
    after = before;
    LayMove(variant, after);
    return true;
}

void Parser2::LayMove(const Move& variant, Board& board)
{
    const mn::mstring& word = variant.words[0];
    const Square step(variant.direction);
    Square sq = variant.GetStart();
    for (unsigned i = 0; i < variant.tilemap.size(); ++i, sq = Along(sq, step, 1)) {
        const unsigned k = variant.tilemap[i];
        if (k == 0)
            continue;
        const unsigned char letter = static_cast<unsigned char>(word[i]);
        board[sq.row][sq.col] = variant.IsBlank(static_cast<unsigned char>(variant.rack[k - 1])) ? sc::MarkBlank(letter)
                                                                                                   : letter;
    }
}

void Parser2::Reconstruct(const wg::Rules& rules, const Board& finalBoard, mn::array<Move>& moves, int64_t workBudget,
                          Effort* effort)
{
    Replayer replayer(rules, finalBoard, moves, workBudget);
    const bool found = replayer.Run();
    if (effort)
        *effort = replayer.Spent();
    if (!found)
        throw mn::mexception(CannotReplayMessage);
}

}  // namespace gp
