#pragma once
// Seeded random legal games for tests and benchmarks: two players draw from
// the rules' bag and lay word moves that GValidator::CompleteMove accepts
// (connected, in line, gap-free), with exchanges, passes and lost turns
// mixed in, and the two end-of-game rack lines when a player goes out.
// Words are random letters: nothing here checks a dictionary.
//
// The moves come out in code form, scored, with their cross words, and with
// canonical tile maps: each laid or exchanged letter takes the first rack
// position holding it, as the record reader assigns them.

#include <algorithm>
#include <random>
#include <vector>

#include "rules/Gparser.h"
#include "rules/Gtypes.h"
#include "rules/Gvalid.h"
#include "rules/Rules.h"

namespace lxtest {

class RandomGame {
public:
    // rules must have an alphabet (the tile set's letters are its codes).
    RandomGame(const wg::Rules& rules, unsigned seed) : rules_(rules), random_(seed) {}

    // A game of at most maxMoves moves, in code form.
    gp::Game Make(int maxMoves)
    {
        Reset();
        std::vector<gp::Move> moves;
        int scores[2] = {0, 0};
        while (static_cast<int>(moves.size()) < maxMoves) {
            const int player = static_cast<int>(moves.size() % 2);
            gp::Move move = NextMove(racks_[player]);
            scores[player] += move.points;
            moves.push_back(move);
            Draw(racks_[player]);
            if (racks_[player].empty()) {
                AddEndLines(moves, scores, player);
                break;
            }
        }
        gp::Game game;
        game.players.resize(2);
        for (int p = 0; p < 2; ++p)
            game.players[p] = gp::Player(p == 0 ? "anna" : "jan", scores[p]);
        game.moves.resize(static_cast<unsigned>(moves.size()));
        for (unsigned i = 0; i < moves.size(); ++i) {
            moves[i].round = static_cast<int>(i / 2 + 1);
            game.moves[i] = moves[i];
        }
        return game;
    }

    // The board after the last game made.
    const GValidator::Board& Board() const { return board_; }

private:
    typedef std::vector<unsigned char> Tiles;

    void Reset()
    {
        board_.resize(static_cast<unsigned>(rules_.Height), static_cast<unsigned>(rules_.Width));
        board_.fill(0);
        bag_.clear();
        for (unsigned letter = 0; letter < rules_.Tiles.size(); ++letter)
            for (int n = 0; n < rules_.Tiles[letter].count; ++n)
                bag_.push_back(letter == 0 ? 0x80 : static_cast<unsigned char>(letter));
        std::shuffle(bag_.begin(), bag_.end(), random_);
        for (Tiles& rack : racks_) {
            rack.clear();
            Draw(rack);
        }
    }

    void Draw(Tiles& rack)
    {
        while (static_cast<int>(rack.size()) < rules_.RackSize && !bag_.empty()) {
            rack.push_back(bag_.back());
            bag_.pop_back();
        }
    }

    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }

    static mn::mstring RackText(const Tiles& rack) { return mn::mstring(reinterpret_cast<const char*>(rack.data()), static_cast<uint32_t>(rack.size())); }

    gp::Move NextMove(Tiles& rack)
    {
        const int roll = Pick(0, 99);
        gp::Move move;
        move.encoded = true;
        move.rack = RackText(rack);
        if (roll < 4) {
            static const unsigned char lost[] = {gp::Move::Challenge, gp::Move::BadWord, gp::Move::Timeout,
                                                 gp::Move::Pass};
            move.kind = lost[roll];
            return move;
        }
        for (int attempt = 0; attempt < 200; ++attempt)
            if (TryWordMove(rack, move))
                return move;
        if (static_cast<int>(bag_.size()) >= rules_.RackSize) {
            Exchange(rack, move);
            return move;
        }
        move.kind = gp::Move::Pass;
        return move;
    }

    // Rack positions for letters: the first free one holding each letter.
    static mn::array<unsigned char> Positions(const Tiles& rack, const Tiles& letters)
    {
        mn::array<unsigned char> positions;
        gp::GParser::MapToRack(RackText(rack), RackText(letters), positions);
        return positions;
    }

    void RemoveTiles(Tiles& rack, const mn::array<unsigned char>& positions)
    {
        std::vector<bool> gone(rack.size(), false);
        for (unsigned char pos : positions)
            gone[pos] = true;
        Tiles kept;
        for (unsigned i = 0; i < rack.size(); ++i)
            if (!gone[i])
                kept.push_back(rack[i]);
        rack = kept;
    }

    void Exchange(Tiles& rack, gp::Move& move)
    {
        Tiles chosen(rack);
        std::shuffle(chosen.begin(), chosen.end(), random_);
        chosen.resize(static_cast<size_t>(Pick(1, static_cast<int>(rack.size()))));
        move.kind = gp::Move::Exchange;
        move.tilemap = Positions(rack, chosen);
        RemoveTiles(rack, move.tilemap);
        for (unsigned char tile : chosen)
            bag_.push_back(tile);
        Draw(rack);
        std::shuffle(bag_.begin(), bag_.end(), random_);
    }

    mn::coord<int> Anchor()
    {
        std::vector<mn::coord<int> > occupied;
        for (int r = 0; r < rules_.Height; ++r)
            for (int c = 0; c < rules_.Width; ++c)
                if (board_[r][c] != 0)
                    occupied.push_back(mn::coord<int>(r, c));
        if (occupied.empty())
            return rules_.Start[0];
        return occupied[static_cast<size_t>(Pick(0, static_cast<int>(occupied.size()) - 1))];
    }

    // Lays some rack tiles on empty squares of a line through or next to an
    // occupied square (the start square on an empty board) and asks the
    // validator to complete it.
    bool TryWordMove(Tiles& rack, gp::Move& out)
    {
        if (rack.empty())
            return false;
        Tiles chosen(rack);
        std::shuffle(chosen.begin(), chosen.end(), random_);
        chosen.resize(static_cast<size_t>(Pick(1, std::min<int>(static_cast<int>(rack.size()), 5 + Pick(0, 2)))));
        const mn::coord<int> step = rules_.Directions[static_cast<unsigned>(Pick(0, static_cast<int>(rules_.Directions.size()) - 1))];
        const mn::coord<int> anchor = Anchor();
        const int back = Pick(0, static_cast<int>(chosen.size()));
        mn::coord<int> sq(anchor.row - step.row * back, anchor.col - step.col * back);
        const mn::rect<int> area(0, 0, rules_.Width, rules_.Height);
        mn::coord<int> first(-1, -1), last(-1, -1);
        unsigned laid = 0;
        for (; laid < chosen.size() && area.Contains(sq); sq = mn::coord<int>(sq.row + step.row, sq.col + step.col)) {
            if (board_[sq.row][sq.col] != 0)
                continue;
            if (laid == 0)
                first = sq;
            last = sq;
            ++laid;
        }
        if (laid < chosen.size())
            return false;

        gp::Move move;
        move.kind = gp::Move::Word;
        move.rack = RackText(rack);
        move.tilemap = Positions(rack, chosen);
        for (unsigned char pos : move.tilemap)
            if (move.rack[pos] == static_cast<char>(0x80))
                move.rack[pos] = static_cast<char>(sc::MarkBlank(static_cast<unsigned char>(Pick(1, static_cast<int>(rules_.Language.Size())))));
        move.start = mn::coord<unsigned char>(first);
        move.direction = mn::coord<signed char>(static_cast<signed char>(last.row - first.row), static_cast<signed char>(last.col - first.col));
        if (!GValidator::CompleteMove(rules_, board_, move))
            return false;

        GValidator::PlaceLetters(board_, GValidator::PlacedLetters(move, false), move.GetStart(),
                                 mn::coord<int>(move.direction));
        move.rack = RackText(rack);  // blanks back to the bare blank tile
        RemoveTiles(rack, Positions(rack, chosen));
        out = move;
        return true;
    }

    int RackValue(const Tiles& rack) const
    {
        int sum = 0;
        for (unsigned char tile : rack)
            sum += rules_.TileValue(tile);
        return sum;
    }

    // The opponent loses the value of his rack, the player who went out gains it.
    void AddEndLines(std::vector<gp::Move>& moves, int* scores, int out)
    {
        const int other = 1 - out;
        const int value = RackValue(racks_[other]);
        gp::Move lose;
        lose.kind = gp::Move::EndRack;
        lose.encoded = true;
        lose.rack = RackText(racks_[other]);
        lose.points = -value;
        gp::Move gain;
        gain.kind = gp::Move::EndRack;
        gain.encoded = true;
        gain.points = value;
        moves.push_back(lose);
        moves.push_back(gain);
        scores[other] -= value;
        scores[out] += value;
    }

    const wg::Rules& rules_;
    std::mt19937 random_;
    GValidator::Board board_;
    Tiles bag_;
    Tiles racks_[2];
};

}  // namespace lxtest
