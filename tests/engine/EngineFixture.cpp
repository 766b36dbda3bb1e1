/*
 * Builds test dictionaries, rules and positions for the engine tests, plus a brute-force move
 * finder whose results are compared with the engine's. TestDict turns small-letter words into
 * letter codes and keeps their prefixes. It then builds and loads a main dictionary through a
 * scratch folder. Reference tries every empty square as the first new tile and lays rack tiles one
 * by one along a direction, pruning with the prefix set. It scores each legal placement through
 * GValidator. EngineMoves keys the engine's move list the same way, so the two maps from MoveId to
 * score can be compared directly.
 */
#include "tests/engine/EngineFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "dictionary/Dictmaker.h"
#include "rules/Emove.h"
#include "rules/Gtypes.h"
#include "rules/Gvalid.h"

namespace enginetest {

namespace fs = std::filesystem;

TestDict::TestDict(const sc::Language& alphabet, const std::vector<std::string>& texts) : lang(alphabet)
{
    for (const std::string& t : texts) {
        const std::string w = Encode(t);
        words.insert(w);
        // For the codes of "kot" this adds "k", "ko" and "kot". Reference uses these to stop
        // extending a run that no word begins with.
        for (size_t n = 1; n <= w.size(); ++n)
            prefixes.insert(w.substr(0, n));
    }
    // The process id together with a per-process counter gives each TestDict its own folder, so
    // dictionaries built one after another do not overwrite each other's files.
    static int serial = 0;
    const fs::path dir = fs::temp_directory_path() /
                         ("lexoran_engine_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
    fs::create_directories(dir);
    {
        // The list in alphabet order: sorting the codes sorts the words.
        std::ofstream list(dir / "words.txt", std::ios::binary);
        for (const std::string& w : words) {
            for (char c : w)
                list << char(lang.ToChar((unsigned char)c));
            list << '\n';
        }
    }
    const std::string listPath = (dir / "words.txt").string(), dicPath = (dir / "main.dic").string();
    DictMaker().BuildMainDictionary(lang, listPath.c_str(), dicPath.c_str(), nullptr);
    dict.Load(dicPath.c_str());
    // The folder is deleted only after Load has been given the path of the built file.
    fs::remove_all(dir);
}

// Each byte maps separately through CharToCode, so the text must be in the alphabet's 8-bit
// encoding, one byte per letter.
std::string TestDict::Encode(const std::string& text) const
{
    std::string codes;
    for (char c : text)
        codes += char(lang.CharToCode((unsigned char)c));
    return codes;
}

// Every square gets a zero bonus, tile i gets code i and value values[i], and the rules allow two
// directions, down (1, 0) and right (0, 1).
wg::Rules MakeRules(int height, int width, int rackSize, const std::vector<int>& values)
{
    wg::Rules rules;
    rules.Height = height;
    rules.Width = width;
    rules.RackSize = rackSize;
    rules.AllTilesBonus = 50;
    rules.MaxExchCount = 3;
    rules.ValueMultiplier = 3;
    rules.WordConnection = true;
    rules.Start.resize(1);
    // Integer division picks the middle square: a 7 by 7 board starts at (3, 3), and an 8 by 8
    // board at (4, 4).
    rules.Start[0] = mn::coord<int>(height / 2, width / 2);
    rules.Directions.resize(2);
    rules.Directions[0] = mn::coord<int>(1, 0);
    rules.Directions[1] = mn::coord<int>(0, 1);
    rules.Bonuses.resize(height, width);
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            rules.Bonuses[r][c] = wg::Bonus(0, 0);
    rules.Tiles.resize(uint32_t(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        rules.Tiles[uint32_t(i)] = wg::Tile((unsigned char)i, (unsigned char)values[i], 2);
    return rules;
}

// Row r of the text fills board row r from column 0. Squares past the end of a shorter row, or
// past the last row, keep whatever they held.
void SetBoard(const TestDict& td, wg::Status& pos, const std::vector<std::string>& rows)
{
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const unsigned char ch = (unsigned char)rows[r][c];
            unsigned char code = 0;
            if (ch >= 'A' && ch <= 'Z')
                code = sc::MarkBlank((unsigned char)td.lang.CharToCode((unsigned char)(ch - 'A' + 'a')));
            else if (ch != '.')
                code = (unsigned char)td.lang.CharToCode(ch);
            pos.board[uint32_t(r)][c] = code;
        }
}

// Only pos.rack.size() slots are written, so extra text is cut off. For a rack of 4, "a?" gives
// a's code, 0x80, 0, 0.
void SetRack(const TestDict& td, wg::Status& pos, const std::string& rack)
{
    for (uint32_t i = 0; i < pos.rack.size(); ++i)
        pos.rack[i] = i < rack.size() ? (rack[i] == '?' ? 0x80 : (unsigned char)td.lang.CharToCode(rack[i])) : 0;
}

namespace {

// The brute-force search: lays rack tiles one by one on the empty squares
// along a direction, checks every word with the dictionary and keeps every
// connected placement whose words all exist.
class Reference {
public:
    // Copies the board into a flat row-major vector that the search can change. A rack byte with
    // bit 7 set, whatever letter it carries, is stored as the plain blank 0x80.
    Reference(const TestDict& td, const wg::Rules& rules, const wg::Status& pos)
        : td_(td), rules_(rules), pos_(pos), h_(rules.Height), w_(rules.Width), board_(size_t(h_) * w_)
    {
        for (int r = 0; r < h_; ++r)
            for (int c = 0; c < w_; ++c)
                board_[r * w_ + c] = pos.board[r][c];
        for (uint32_t i = 0; i < pos.rack.size(); ++i)
            if (pos.rack[i] != 0)
                rack_.push_back(pos.rack[i] & 0x80 ? 0x80 : pos.rack[i]);
        used_.assign(rack_.size(), false);
    }

    // Each empty square, in each direction, starts a search with that square holding the first new
    // tile. firstR_ and firstC_ keep it so Try can rebuild the main word from there.
    std::map<MoveId, int> Run()
    {
        for (d_ = 0; d_ < int(rules_.Directions.size()); ++d_)
            for (int r = 0; r < h_; ++r)
                for (int c = 0; c < w_; ++c)
                    if (board_[r * w_ + c] == 0) {
                        firstR_ = r;
                        firstC_ = c;
                        Place(r, c);
                    }
        return found_;
    }

private:
    const TestDict& td_;
    const wg::Rules& rules_;
    const wg::Status& pos_;
    int h_, w_;
    // squares_ lists the squares laid so far in order, d_ is the current direction index, and
    // found_ maps each legal move to its score.
    std::vector<unsigned char> board_;  // the board with the tiles laid so far
    std::vector<unsigned char> rack_;
    std::vector<bool> used_;
    std::string laid_;  // codes of the tiles laid so far, bit 7 for blanks
    std::vector<std::pair<int, int>> squares_;
    int d_ = 0, firstR_ = 0, firstC_ = 0;
    std::map<MoveId, int> found_;

    bool On(int r, int c) const { return r >= 0 && r < h_ && c >= 0 && c < w_; }
    unsigned char At(int r, int c) const { return board_[r * w_ + c]; }

    // The letters of the run through (r, c) along (dr, dc), blank marks removed.
    std::string RunThrough(int r, int c, int dr, int dc, int* startR = nullptr, int* startC = nullptr) const
    {
        while (On(r - dr, c - dc) && At(r - dr, c - dc) != 0) {
            r -= dr;
            c -= dc;
        }
        if (startR) {
            *startR = r;
            *startC = c;
        }
        std::string run;
        for (; On(r, c) && At(r, c) != 0; r += dr, c += dc)
            run += char(At(r, c) & 0x7F);
        return run;
    }

    // Only the square just laid is checked, in every direction but the current one. Earlier
    // squares were checked when they were laid, and a one-letter run is not a word, so it passes.
    bool CrossWordsHold(int r, int c) const
    {
        for (int d2 = 0; d2 < int(rules_.Directions.size()); ++d2) {
            if (d2 == d_)
                continue;
            const std::string run = RunThrough(r, c, rules_.Directions[d2].row, rules_.Directions[d2].col);
            if (run.size() >= 2 && !td_.dict.Contains(run.c_str()))
                return false;
        }
        return true;
    }

    // With connection required, a move counts as connected if one of its squares is a start square
    // or lies next to an old tile.
    bool Connected() const
    {
        if (!rules_.WordConnection)
            return true;
        for (auto [r, c] : squares_) {
            for (uint32_t s = 0; s < rules_.Start.size(); ++s)
                if (rules_.Start[s].row == r && rules_.Start[s].col == c)
                    return true;
            for (uint32_t d = 0; d < rules_.Directions.size(); ++d)
                for (int sign : {-1, 1}) {
                    const int nr = r + sign * rules_.Directions[d].row, nc = c + sign * rules_.Directions[d].col;
                    // Neighbours are looked up in pos_.board, the position before the move. Two
                    // new tiles touching each other therefore do not make a move connected.
                    if (On(nr, nc) && pos_.board[nr][nc] != 0)
                        return true;
                }
        }
        return false;
    }

    // Packs the laid tiles into an EMove record, converts it with FromEngineMove and scores it
    // against the original board. The score therefore comes from the same validator the game uses,
    // not from the engine.
    int Score(int startR, int startC) const
    {
        // The record's letters follow its header, so a byte buffer of RecordSize(count) holds the
        // variable-length record.
        std::vector<unsigned char> bytes(wg::EMove::RecordSize(unsigned(laid_.size())));
        wg::EMove& em = *reinterpret_cast<wg::EMove*>(bytes.data());
        em.SetScore(0);
        em.row = (unsigned char)startR;
        em.col = (unsigned char)startC;
        em.drow = (signed char)rules_.Directions[d_].row;
        em.dcol = (signed char)rules_.Directions[d_].col;
        em.count = (unsigned char)laid_.size();
        std::copy(laid_.begin(), laid_.end(), em.Letters());
        gp::Move move;
        GValidator::FromEngineMove(pos_, em, move);
        GValidator::Score(rules_, pos_.board, move);
        return move.points;
    }

    // A plain tile is tried only as its own code. A blank is tried as every code from 1 to Size
    // with bit 7 set, so one blank square alone gives Size branches.
    void Place(int r, int c)
    {
        for (size_t i = 0; i < rack_.size(); ++i) {
            if (used_[i] || SameTileTriedBefore(i))
                continue;
            const bool blank = rack_[i] == 0x80;
            const int from = blank ? 1 : rack_[i], to = blank ? int(td_.lang.Size()) : rack_[i];
            for (int l = from; l <= to; ++l)
                Try(r, c, i, (unsigned char)(blank ? l | 0x80 : l));
        }
    }

    // An earlier unused slot holding the same tile already covers this choice. With rack "aa", the
    // second a is skipped while the first is free, so equal tiles do not produce the same
    // placement twice. All blanks share 0x80, so they collapse the same way.
    bool SameTileTriedBefore(size_t i) const
    {
        for (size_t j = 0; j < i; ++j)
            if (!used_[j] && rack_[j] == rack_[i])
                return true;
        return false;
    }

    void Try(int r, int c, size_t slot, unsigned char code)
    {
        board_[r * w_ + c] = code;
        used_[slot] = true;
        laid_ += char(code);
        squares_.emplace_back(r, c);
        const int dr = rules_.Directions[d_].row, dc = rules_.Directions[d_].col;
        int startR, startC;
        // The word is read from the first new square, so it includes old tiles before it and
        // everything laid since. Its start square, not the square just laid, goes into the MoveId.
        const std::string word = RunThrough(firstR_, firstC_, dr, dc, &startR, &startC);
        // Later tiles only lengthen the word past its present end.
        if (CrossWordsHold(r, c) && td_.prefixes.count(word)) {
            if (td_.dict.Contains(word.c_str()) && Connected())
                found_[MoveId(d_, startR, startC, laid_)] = Score(startR, startC);
            // Old tiles after the new one are stepped over to reach the next empty square. Off the
            // board, the branch ends.
            int nr = r + dr, nc = c + dc;
            while (On(nr, nc) && At(nr, nc) != 0) {
                nr += dr;
                nc += dc;
            }
            if (On(nr, nc))
                Place(nr, nc);
        }
        // Undoes the lay in reverse order, so Place can try the next tile on the same square from
        // the state it had before.
        squares_.pop_back();
        laid_.pop_back();
        used_[slot] = false;
        board_[r * w_ + c] = 0;
    }
};

}  // namespace

std::map<MoveId, int> ReferenceMoves(const TestDict& td, const wg::Rules& rules, const wg::Status& pos)
{
    // A fresh Reference for each call, so no search state carries over between positions.
    return Reference(td, rules, pos).Run();
}

std::map<MoveId, int> EngineMoves(const wg::Rules& rules, const wg::MoveLst& moves)
{
    std::map<MoveId, int> result;
    for (const wg::EMove* m : moves) {
        int d = 0;
        // The direction index is found by matching drow and dcol. A move whose step matches no
        // direction gets Directions.size().
        while (d < int(rules.Directions.size()) &&
               !(rules.Directions[d].row == m->drow && rules.Directions[d].col == m->dcol))
            ++d;
        const MoveId id(d, m->row, m->col, std::string(reinterpret_cast<const char*>(m->Letters()), m->count));
        // On a repeat, emplace keeps the first score and reports the duplicate through the failed
        // expectation.
        EXPECT_TRUE(result.emplace(id, m->Score()).second) << "move generated twice";
    }
    return result;
}

}  // namespace enginetest
