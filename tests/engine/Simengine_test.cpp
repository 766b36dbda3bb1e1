#include "engine/Simengine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "EvalFixtures.h"

namespace {

using evaltest::Codes;

const char kLetters[] = "aeikmnort";

// Lays a move on the board and takes its tiles off the rack.
void Play(const wg::EMove& m, wg::Status& pos)
{
    wg::SimEngine::PlaceMove(m, pos.board);
    for (unsigned i = 0; i < m.count; ++i) {
        const unsigned char tile = sc::ToTileCode(m.Letters()[i]);
        for (uint32_t s = 0; s < pos.rack.size(); ++s)
            if (pos.rack[s] == tile) {
                pos.rack[s] = 0;
                break;
            }
    }
}

std::vector<unsigned char> RandomTiles(std::mt19937& rng, const sc::Language& lang, size_t n, bool blanks)
{
    const std::string letters = std::string(kLetters) + (blanks ? "_" : "");
    std::string text;
    for (size_t i = 0; i < n; ++i)
        text += letters[rng() % letters.size()];
    return Codes(lang, text);
}

void FillRack(wg::Status& pos, const std::vector<unsigned char>& tiles)
{
    pos.rack.fill(0);
    std::copy(tiles.begin(), tiles.begin() + std::min<size_t>(tiles.size(), pos.rack.size()), pos.rack.begin());
}

struct SimFixture : ::testing::Test {
    evaltest::MainDictionary d{evaltest::RandomWords(17, kLetters, 300, 5)};
    wg::Rules rules = evaltest::SmallRules(d.lang, 7, 4);

    // A board after a few greedy moves from seeded racks.
    wg::Status RandomBoard(std::mt19937& rng)
    {
        wg::Status pos;
        pos.Init(rules);
        const int moves = 1 + int(rng() % 5);
        for (int m = 0; m < moves; ++m) {
            FillRack(pos, RandomTiles(rng, d.lang, 4, m % 3 == 2));
            const wg::EMovePtr best = wg::Engine::FindBestMove(d.dict, rules, pos);
            if (best)
                Play(*best, pos);
        }
        pos.rack.fill(0);
        return pos;
    }

    // Up to 8 candidates of a random rack: the best four and four others.
    wg::MoveLst Candidates(std::mt19937& rng, wg::Status& pos, mn::mrepv& store, wg::MoveLst& all)
    {
        FillRack(pos, RandomTiles(rng, d.lang, 4, rng() % 4 == 0));
        wg::Engine::FindMoves(d.dict, rules, pos, all, store, 0);
        wg::MoveLst picked(all.begin(), all.begin() + std::min<size_t>(all.size(), 4));
        for (int i = 0; i < 4 && all.size() > 4; ++i)
            picked.push_back(all[4 + rng() % (all.size() - 4)]);
        return picked;
    }
};

using SimEngineTest = SimFixture;

// With no more unseen tiles than a rack holds, every opponent rack is the
// whole pool, so each candidate's score must be exactly the best reply that
// a fresh engine finds on the board with the candidate placed. Any stale
// reuse of the cache shows up as a difference. 300 candidate boards: 30
// boards, two racks each, five candidates per rack.
TEST_F(SimEngineTest, CertainRacksGiveTheBestReplyOfAFreshSearchOnEveryCandidateBoard)
{
    std::mt19937 rng(2024);
    int compared = 0, nonZero = 0;
    for (int board = 0; board < 30; ++board) {
        const wg::Status start = RandomBoard(rng);
        for (int rack = 0; rack < 2; ++rack) {
            wg::Status pos = start;
            mn::mrepv store;
            wg::MoveLst all;
            wg::MoveLst candidates = Candidates(rng, pos, store, all);
            candidates.resize(std::min<size_t>(candidates.size(), 5));
            const auto poolTiles = RandomTiles(rng, d.lang, 1 + rng() % 4, (board + rack) % 3 == 0);
            const mn::random_bag pool = evaltest::Pool(poolTiles, uint32_t(rules.Tiles.size()));

            wg::SimEngine sim;
            mn::array<int> scores;
            sim.FindBestOppScores(d.dict, rules, pos, pool, candidates, 2, scores);
            ASSERT_EQ(candidates.size(), scores.size());

            for (size_t j = 0; j < candidates.size(); ++j) {
                wg::Status reply = pos;
                wg::SimEngine::PlaceMove(*candidates[j], reply.board);
                FillRack(reply, poolTiles);
                const wg::EMovePtr best = wg::Engine::FindBestMove(d.dict, rules, reply);
                const int want = best ? best->Score() : 0;
                ASSERT_EQ(want, scores[uint32_t(j)]) << "board " << board << " rack " << rack << " candidate " << j;
                ++compared;
                nonZero += want != 0;
            }
        }
    }
    EXPECT_GE(compared, 280);
    EXPECT_GT(nonZero, compared / 2);
}

// Random racks from bigger pools: the same seed gives the same racks, so the
// cached simulation must agree with one that searches every square.
TEST_F(SimEngineTest, CachedAndUncachedSimulationsAgreeOnRandomRacks)
{
    std::mt19937 rng(77);
    for (int position = 0; position < 16; ++position) {
        wg::Status pos = RandomBoard(rng);
        mn::mrepv store;
        wg::MoveLst all;
        const wg::MoveLst candidates = Candidates(rng, pos, store, all);
        const mn::random_bag pool =
            evaltest::Pool(RandomTiles(rng, d.lang, 10 + rng() % 20, true), uint32_t(rules.Tiles.size()));

        wg::SimEngine cached, uncached;
        uncached.SetCacheEnabled(false);
        cached.Generator().SetSeed(uint32_t(position));
        uncached.Generator().SetSeed(uint32_t(position));
        mn::array<int> a, b;
        cached.FindBestOppScores(d.dict, rules, pos, pool, candidates, 6, a);
        uncached.FindBestOppScores(d.dict, rules, pos, pool, candidates, 6, b);
        ASSERT_EQ(a.size(), b.size());
        for (uint32_t j = 0; j < a.size(); ++j)
            ASSERT_EQ(b[j], a[j]) << "position " << position << " candidate " << j;
        EXPECT_EQ(0, uncached.ReusedSquares());
        EXPECT_GT(cached.ReusedSquares(), 0);
    }
}

TEST_F(SimEngineTest, CandidatesFarFromASquareReuseItsCachedBest)
{
    wg::Rules wide = evaltest::SmallRules(d.lang, 15, 4);
    wg::Status pos;
    pos.Init(wide);
    // "kot" across the top left, a candidate "to" at the bottom right.
    const auto kot = Codes(d.lang, "kot"), to = Codes(d.lang, "to");
    std::copy(kot.begin(), kot.end(), pos.board[1] + 1);
    mn::mrepv store;
    const wg::MoveLst candidates{evaltest::MakeMove(store, 4, 12, 11, 0, 1, to)};
    const mn::random_bag pool = evaltest::Pool(Codes(d.lang, "aeik"), uint32_t(wide.Tiles.size()));

    wg::SimEngine sim;
    mn::array<int> scores;
    sim.FindBestOppScores(d.dict, wide, pos, pool, candidates, 1, scores);
    // Most of the 15 x 15 board lies out of the candidate's reach.
    EXPECT_GT(sim.ReusedSquares(), 3 * sim.SearchedSquares());
    EXPECT_GT(sim.SearchedSquares(), 0);
}

TEST_F(SimEngineTest, NoIterationsOrCandidatesGiveZeros)
{
    std::mt19937 rng(5);
    wg::Status pos = RandomBoard(rng);
    mn::mrepv store;
    wg::MoveLst all;
    const wg::MoveLst candidates = Candidates(rng, pos, store, all);
    ASSERT_FALSE(candidates.empty());
    const mn::random_bag pool = evaltest::Pool(Codes(d.lang, "aeiko"), uint32_t(rules.Tiles.size()));
    wg::SimEngine sim;
    mn::array<int> scores(3, 99);
    sim.FindBestOppScores(d.dict, rules, pos, pool, candidates, 0, scores);
    ASSERT_EQ(candidates.size(), scores.size());
    for (int s : scores)
        EXPECT_EQ(0, s);
    sim.FindBestOppScores(d.dict, rules, pos, pool, wg::MoveLst{}, 5, scores);
    EXPECT_EQ(0u, scores.size());
}

TEST(SimEngineRack, SmallPoolsFillTheRackWithAllTheirTilesAndTheRestEmpty)
{
    mn::random_bag pool;
    pool.Resize(10);
    pool.Add(0, 1);
    pool.Add(3, 2);
    mn::linear_bag bag(pool);
    mn::randgen gen(false);
    wg::Status pos;
    pos.rack.resize(7);
    pos.rack.fill(9);
    for (int round = 0; round < 20; ++round) {
        wg::SimEngine::DrawRack(3, bag, gen, pos);
        std::vector<unsigned char> drawn(pos.rack.begin(), pos.rack.begin() + 3);
        std::sort(drawn.begin(), drawn.end());
        EXPECT_EQ((std::vector<unsigned char>{3, 3, 128}), drawn);
        for (uint32_t i = 3; i < 7; ++i)
            EXPECT_EQ(0, pos.rack[i]);
        EXPECT_EQ(3u, bag.Count());
    }
}

TEST(SimEnginePlace, LaysTheLettersOnTheEmptySquaresAlongTheDirection)
{
    mn::array2<unsigned char> board(5, 5, 0);
    board[2][1] = 7;
    mn::mrepv store;
    // From (2, 0) across: 1 on (2,0), the 7 stays, a blank-played 2 on (2,2).
    wg::SimEngine::PlaceMove(*evaltest::MakeMove(store, 0, 2, 0, 0, 1, {1, 0x82}), board);
    EXPECT_EQ(1, board[2][0]);
    EXPECT_EQ(7, board[2][1]);
    EXPECT_EQ(0x82, board[2][2]);
    EXPECT_EQ(0, board[2][3]);
    // Down a column, running off the board: stops at the edge.
    wg::SimEngine::PlaceMove(*evaltest::MakeMove(store, 0, 3, 4, 1, 0, {4, 5, 6}), board);
    EXPECT_EQ(4, board[3][4]);
    EXPECT_EQ(5, board[4][4]);
}

}  // namespace
