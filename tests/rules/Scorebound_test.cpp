// Rules whose scores could overflow the score sums are refused when read;
// the largest accepted rules score without overflow.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "foundation/Inifile.h"
#include "foundation/Mexception.h"
#include "rules/Gtypes.h"
#include "rules/Gvalid.h"
#include "rules/Rules.h"
#include "rules/Scorebound.h"
#include "tests/rules/RecordTestSupport.h"
#include "tests/rules/RulesTestSupport.h"

namespace {

// A board of one or more rows under the Polish alphabet (33 tiles) in which
// every tile is worth the same, the first `bonusSquares` squares of each row
// carry `bonus` ("kind value") and the others none.
struct LimitRules {
    int height = 1;
    int width = 8;
    std::string directions = "0 1";
    int tileValue = 5;
    int rackSize = 7;
    long long allTilesBonus = 0;
    long long valueMultiplier = 3;
    std::string bonus = "0 0";
    int bonusSquares = 0;

    mn::ini::file Doc() const
    {
        mn::ini::file doc;
        auto set = [](mn::ini::section& s, const std::string& key, const std::string& value) {
            s.AddOption(key.c_str()).SetValue(mn::mstring(value.c_str()));
        };
        mn::ini::section& board = doc.AddSection("Board");
        set(board, "Height", std::to_string(height));
        set(board, "Width", std::to_string(width));
        set(board, "Start", "0 0");
        set(board, "Directions", directions);
        mn::ini::section& tiles = doc.AddSection("Tiles");
        set(tiles, "Count", "33");
        for (int i = 0; i < 33; ++i)
            set(tiles, "Tile_" + std::to_string(i), std::to_string(i) + " " + std::to_string(tileValue) + " 3");
        mn::ini::section& bonuses = doc.AddSection("Bonuses");
        set(bonuses, "Count", "2");
        set(bonuses, "Bonus_0", "0 0");
        set(bonuses, "Bonus_1", bonus);
        std::string row;
        for (int c = 0; c < width; ++c)
            row += std::string(c ? " " : "") + (c < bonusSquares ? "1" : "0");
        for (int r = 0; r < height; ++r)
            set(bonuses, "Row_" + std::to_string(r), row);
        mn::ini::section& params = doc.AddSection("Params");
        set(params, "RackSize", std::to_string(rackSize));
        set(params, "AllTilesBonus", std::to_string(allTilesBonus));
        set(params, "ValueMultiplier", std::to_string(valueMultiplier));
        return doc;
    }
};

// The message of a refused document, or "accepted".
std::string LoadOutcome(const mn::ini::file& doc, wg::Rules& rules)
{
    try {
        rules.Load(doc, nullptr);
    } catch (const mn::mexception& e) {
        return std::string(e.msg().c_str());
    }
    return "accepted";
}

bool Accepted(const LimitRules& spec)
{
    wg::Rules rules;
    return LoadOutcome(spec.Doc(), rules) == "accepted";
}

// Each field just under and just over the limit. The bounds are worked by
// hand: a one-row board along (0, 1) has no cross words, so a move scores at
// most (letters x tile + letter-square gains) x word factors + |bonus|.
TEST(RulesLimits, EachFieldJustUnderAndOverTheLimit)
{
    struct Case {
        const char* name;
        LimitRules spec;
        bool accepted;
    };
    auto with = [](auto change) {
        LimitRules spec;
        change(spec);
        return spec;
    };
    const std::vector<Case> cases = {
        // 8 x 5 + 32727 = 32767.
        {"all-tiles bonus under", with([](LimitRules& s) { s.allTilesBonus = 32727; }), true},
        {"all-tiles bonus over", with([](LimitRules& s) { s.allTilesBonus = 32728; }), false},
        {"negative all-tiles bonus under", with([](LimitRules& s) { s.allTilesBonus = -32727; }), true},
        {"negative all-tiles bonus over", with([](LimitRules& s) { s.allTilesBonus = -32728; }), false},
        {"all-tiles bonus near 2^31", with([](LimitRules& s) { s.allTilesBonus = 2147483647; }), false},
        {"all-tiles bonus at -2^31", with([](LimitRules& s) { s.allTilesBonus = -2147483648LL; }), false},
        // One value-match square for 5: 7 x 5 + 5 x m; m = 6546 gives 32765.
        {"value multiplier under", with([](LimitRules& s) { s.bonus = "3 5"; s.bonusSquares = 1; s.valueMultiplier = 6546; }), true},
        {"value multiplier over", with([](LimitRules& s) { s.bonus = "3 5"; s.bonusSquares = 1; s.valueMultiplier = 6547; }), false},
        {"negative value multiplier over", with([](LimitRules& s) { s.bonus = "3 5"; s.bonusSquares = 1; s.valueMultiplier = -6547; }), false},
        {"value multiplier near 2^31", with([](LimitRules& s) { s.bonus = "3 5"; s.bonusSquares = 1; s.valueMultiplier = 2147483647; }), false},
        // No tile is worth 6: the square never multiplies.
        {"value multiplier on a value no tile has", with([](LimitRules& s) { s.bonus = "3 6"; s.bonusSquares = 1; s.valueMultiplier = 2147483647; }), true},
        // Seven letter squares x255 on eight: 8t + 7 x 254t = 1786t.
        {"tile value on letter squares under", with([](LimitRules& s) { s.bonus = "1 255"; s.bonusSquares = 7; s.tileValue = 18; }), true},
        {"tile value on letter squares over", with([](LimitRules& s) { s.bonus = "1 255"; s.bonusSquares = 7; s.tileValue = 19; }), false},
        // 255 plain squares: 255t.
        {"tile value on a long row under", with([](LimitRules& s) { s.width = 255; s.tileValue = 128; }), true},
        {"tile value on a long row over", with([](LimitRules& s) { s.width = 255; s.tileValue = 129; }), false},
        // Sixteen word squares x2, 16 x 5 x 2^rack.
        {"rack size under", with([](LimitRules& s) { s.width = 16; s.bonus = "2 2"; s.bonusSquares = 16; s.rackSize = 8; }), true},
        {"rack size over", with([](LimitRules& s) { s.width = 16; s.bonus = "2 2"; s.bonusSquares = 16; s.rackSize = 9; }), false},
        // Two word squares: 40 w^2.
        {"word multiplier under", with([](LimitRules& s) { s.bonus = "2 28"; s.bonusSquares = 2; }), true},
        {"word multiplier over", with([](LimitRules& s) { s.bonus = "2 29"; s.bonusSquares = 2; }), false},
        {"word multiplier 255 on every square", with([](LimitRules& s) { s.bonus = "2 255"; s.bonusSquares = 8; }), false},
        // A second direction adds a cross word of up to one letter per new
        // tile: 255t + 7t.
        {"cross words under", with([](LimitRules& s) { s.width = 255; s.directions = "0 1 | 1 0"; s.tileValue = 125; }), true},
        {"cross words over", with([](LimitRules& s) { s.width = 255; s.directions = "0 1 | 1 0"; s.tileValue = 126; }), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.accepted, Accepted(c.spec)) << c.name;
}

TEST(RulesLimits, RefusalNamesTheBoundAndTheLimit)
{
    LimitRules spec;
    spec.allTilesBonus = 32728;
    wg::Rules rules;
    EXPECT_EQ("Scores of these rules are too large: a move may score up to 32768 points (at most 32767 allowed)",
              LoadOutcome(spec.Doc(), rules));
}

TEST(RulesLimits, RefusedFileLeavesTheLoadedRules)
{
    LimitRules good;
    good.tileValue = 7;
    good.allTilesBonus = 100;
    wg::Rules rules;
    ASSERT_EQ("accepted", LoadOutcome(good.Doc(), rules));
    const wg::Rules before = rules;

    LimitRules bad = good;
    bad.bonus = "2 255";
    bad.bonusSquares = 8;
    bad.tileValue = 255;
    EXPECT_NE("accepted", LoadOutcome(bad.Doc(), rules));
    lxtest::ExpectSameRules(before, rules);
    EXPECT_EQ(7, rules.Tiles[1].value);
    EXPECT_EQ(100, rules.AllTilesBonus);
}

// The built-in boards, tile sets and parameters, in every combination a
// rules file can name, stay far below the limit.
TEST(RulesLimits, BuiltinConfigurationsPassWithAWideMargin)
{
    for (int variant = 0; variant < 2; ++variant)
        EXPECT_LE(wg::MoveScoreBound(wg::Rules(variant)) * 4, wg::MaxMoveScore) << variant;
    const char* tileSets[] = {"ScrabblePl", "KwadrinPl", "ScrabbleEn", "KwadrinEn"};
    for (int tiles = 0; tiles < 4; ++tiles)
        for (const char* board : {"Scrabble", "Kwadrin"}) {
            mn::ini::file doc;
            mn::ini::section& base = doc.AddSection("BaseConfig");
            base.AddOption("Language").SetValue(tiles < 2 ? "Polish" : "English");
            base.AddOption("Tiles").SetValue(tileSets[tiles]);
            base.AddOption("Bonuses").SetValue(board);
            wg::Rules rules;
            ASSERT_EQ("accepted", LoadOutcome(doc, rules)) << tileSets[tiles] << " " << board;
            EXPECT_LE(wg::MoveScoreBound(rules) * 4, wg::MaxMoveScore) << tileSets[tiles] << " " << board;
        }
}

// The largest accepted rules on the worst squares: an 8 x 8 board of word
// squares x2, every tile worth the most the limit allows, a full rack laid
// along row 0 through a board letter, each new tile forming an eight-letter
// cross word down a filled board. Under the sanitizers any overflow fails.
TEST(RulesLimits, LargestAcceptedRulesScoreWithoutOverflow)
{
    LimitRules spec;
    spec.height = 8;
    spec.width = 8;
    spec.directions = "0 1 | 1 0";
    spec.bonus = "2 2";
    spec.bonusSquares = 8;
    spec.tileValue = 255;
    while (!Accepted(spec))
        --spec.tileValue;
    ASSERT_EQ(28, spec.tileValue);  // main 8t x 2^7, cross 7 x 8t x 2: 1136t
    wg::Rules rules;
    ASSERT_EQ("accepted", LoadOutcome(spec.Doc(), rules));
    spec.allTilesBonus = wg::MaxMoveScore - wg::MoveScoreBound(rules);
    ASSERT_EQ("accepted", LoadOutcome(spec.Doc(), rules));
    ASSERT_EQ(wg::MaxMoveScore, wg::MoveScoreBound(rules));

    GValidator::Board board(8, 8);
    board.fill(1);
    for (int c = 0; c < 7; ++c)
        board[0][c] = 0;
    // Letter code 1 everywhere: the seven rack tiles, then the board letter
    // at (0, 7).
    gp::Move move = lxtest::WordMove(std::string(7, '\x01'), 0, 0, false, {std::string(8, '\x01')},
                                     {1, 2, 3, 4, 5, 6, 7, 0}, 0);
    move.encoded = true;
    EXPECT_TRUE(GValidator::Score(rules, board, move));
    EXPECT_EQ(wg::MaxMoveScore, move.points);
}

// Oracle: on many random small rules and positions, the validator's score of
// a random move along a rules direction never exceeds the bound.
TEST(RulesLimits, BoundHoldsForRandomMoves)
{
    std::mt19937 rng(20261214);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const mn::coord<int> steps[] = {{0, 1}, {1, 0}, {1, 1}, {1, -1}, {0, 2}};
    for (int round = 0; round < 300; ++round) {
        wg::Rules rules;
        rules.Height = pick(1, 7);
        rules.Width = pick(1, 7);
        rules.RackSize = pick(1, 5);
        rules.AllTilesBonus = pick(-60, 60);
        rules.ValueMultiplier = pick(-5, 5);
        rules.Tiles.resize(5);
        for (unsigned i = 0; i < rules.Tiles.size(); ++i)
            rules.Tiles[i] = wg::Tile(static_cast<unsigned char>(i), static_cast<unsigned char>(pick(0, 12)), 3);
        rules.Directions.resize(static_cast<unsigned>(pick(1, 3)));
        for (mn::coord<int>& d : rules.Directions)
            d = steps[pick(0, 4)];
        rules.Bonuses.resize(rules.Height, rules.Width);
        for (unsigned r = 0; r < rules.Bonuses.rows(); ++r)
            for (unsigned c = 0; c < rules.Bonuses.cols(); ++c)
                rules.Bonuses[r][c] = wg::Bonus(static_cast<unsigned char>(pick(0, 3)), static_cast<unsigned char>(pick(0, 6)));
        const int64_t bound = wg::MoveScoreBound(rules);

        for (int trial = 0; trial < 20; ++trial) {
            GValidator::Board board(rules.Height, rules.Width);
            for (unsigned r = 0; r < board.rows(); ++r)
                for (unsigned c = 0; c < board.cols(); ++c)
                    board[r][c] = pick(0, 2) ? static_cast<unsigned char>(pick(1, 4) | (pick(0, 5) ? 0 : 0x80)) : 0;
            const mn::coord<int> step = rules.Directions[pick(0, static_cast<int>(rules.Directions.size()) - 1)];
            mn::coord<int> sq(pick(0, rules.Height - 1), pick(0, rules.Width - 1));
            const mn::coord<int> start = sq;
            std::string rack, word;
            std::vector<int> tilemap;
            const int length = pick(1, 8);
            for (int i = 0; i < length && sq.row >= 0 && sq.row < rules.Height && sq.col >= 0 && sq.col < rules.Width;
                 ++i, sq = mn::coord<int>(sq.row + step.row, sq.col + step.col)) {
                unsigned char& cell = board[sq.row][sq.col];
                if (static_cast<int>(rack.size()) < rules.RackSize && (cell == 0 || pick(0, 1))) {
                    cell = 0;
                    rack += static_cast<char>(pick(0, 4) ? pick(1, 4) : 0x80 | pick(1, 4));
                    tilemap.push_back(static_cast<int>(rack.size()));
                    word += rack.back();
                } else {
                    if (cell == 0)
                        cell = static_cast<unsigned char>(pick(1, 4));
                    tilemap.push_back(0);
                    word += static_cast<char>(cell);
                }
            }
            gp::Move move;
            move.kind = gp::Move::Word;
            move.encoded = true;
            move.rack = lxtest::M(rack);
            move.words.resize(1);
            move.words[0] = lxtest::M(word);
            move.start = mn::coord<unsigned char>(static_cast<unsigned char>(start.row), static_cast<unsigned char>(start.col));
            move.direction = mn::coord<signed char>(static_cast<signed char>(step.row), static_cast<signed char>(step.col));
            move.tilemap.resize(static_cast<unsigned>(tilemap.size()));
            std::copy(tilemap.begin(), tilemap.end(), move.tilemap.begin());
            GValidator::Score(rules, board, move);
            ASSERT_LE(std::abs(int64_t(move.points)), bound) << "round " << round << " trial " << trial;
        }
    }
}

}  // namespace
