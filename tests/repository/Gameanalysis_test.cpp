/*
 * Checks the per-seat report that ComputeReport builds from a recorded game, and the helpers it
 * rests on: move kinds, tiles, blanks, score classes, fished full-rack moves, how a game ended,
 * the engine's best moves and the refusal of malformed games. Games are put together with the
 * fixture's Game, Word and Other builders. One small dictionary is built for the whole suite and
 * shared through a static pointer. Each report is filled by one call given the dictionary, the
 * rules, the game, a seat and whether the engine runs. The tests then compare single fields or, in
 * one case, the encoded bytes.
 */
#include "repository/Gameanalysis.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Mexception.h"
#include "tests/repository/ReportFixture.h"

using reporttest::Game;
using reporttest::Other;
using reporttest::Word;

namespace {

// The four move kinds get one-letter names so that each case in the end-kind table below fits on
// one row.
constexpr unsigned char W = gp::Move::Word, P = gp::Move::Pass, X = gp::Move::Exchange, L = gp::Move::EndRack;

class GameAnalysis : public testing::Test {
protected:
    // Built once before the first test of the suite and deleted after the last. Every test reads
    // the same dictionary through Dict, which gives only const access.
    static void SetUpTestSuite() { small_ = new reporttest::SmallDict(); }
    static void TearDownTestSuite()
    {
        delete small_;
        small_ = nullptr;
    }
    static const sc::Dictionary& Dict() { return small_->dict; }

    // Each test gets its own copy of the rules, so a change made in one test does not reach the
    // next.
    wg::Rules rules_ = lxtest::PolishRules();

private:
    static reporttest::SmallDict* small_;
};

reporttest::SmallDict* GameAnalysis::small_ = nullptr;

// The user (seat 0) plays word moves of every sort against an opponent who
// only passes, and the game ends with both rack-point lines.
gp::Game MixedGame()
{
    // Worked totals for seat 0: the seven word moves score 12+12+12+74+12+80+6 = 208. The six made
    // from a seven-tile rack give 202, and "ala" gives the other 6. The scores 74 and 80 fall in
    // class 3 and the five others in class 0.
    return Game({230, 4}, {
        Word("kotaleb", {"kot"}, {1, 2, 3}, 12),             // 0
        Other(P, "abcdefg"),                                  // 1
        Word("okaleb_", {"oko", "ok"}, {1, 2, 7}, 12),        // 2: a blank, two words, ties move 0
        Other(P, "abcdefg"),                                  // 3
        Word("abblmnz", {"ab"}, {1, 2}, 12),                  // 4: an unknown word; two tiles for 12
        Other(P, "abcdefg"),                                  // 5
        Word("pokrywa", {"pokrywa"}, {1, 2, 3, 4, 5, 6, 7}, 74),  // 6: fished after move 4
        Other(P, "abcdefg"),                                  // 7
        Other(X, "abcdef_", 0, {0, 1, 6}),                    // 8: three tiles, a blank among them
        Other(P, "abcdefg"),                                  // 9
        Word("taklmno", {"tak"}, {1, 2, 3}, 12),              // 10: three tiles for 12
        Other(P, "abcdefg"),                                  // 11
        Word("pokrywa", {"pokrywa"}, {1, 2, 3, 4, 5, 6, 7}, 80),  // 12: not fished after move 10
        Other(P, "abcdefg"),                                  // 13
        Word("ala", {"ala"}, {1, 2, 3}, 6),                   // 14: from a rack that is not full
        Other(L, "a_", -4),                                   // 15
        Other(L, "", 4),                                      // 16
    });
}

TEST_F(GameAnalysis, ReportOfTheUserWithoutTheEngine)
{
    gm::Report r;
    // The false keeps the engine off, so every best score is 0 and all seven word moves land in
    // best class 0, which gives the 7 in classes[0].
    gm::ComputeReport(Dict(), rules_, MixedGame(), 0, false, r);
    const int32_t moveCounts[7] = {0, 7, 0, 0, 0, 0, 1};
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(r.moveCounts[k], moveCounts[k]) << "kind " << k;
    EXPECT_EQ(r.endKind, gm::EndOk);
    EXPECT_EQ(r.pid, 0);
    EXPECT_EQ(r.playerId, 0);
    EXPECT_EQ(r.playerIndex, 0);
    EXPECT_EQ(r.invalidWordMoves, 1);
    // Only moves 6 and 12 lay all seven tiles.
    EXPECT_EQ(r.fullRack.first, 2);
    EXPECT_EQ(r.fullRack.second, 0);
    const int32_t classes[4][2] = {{5, 7}, {0, 0}, {0, 0}, {2, 0}};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(r.scoreClasses[c].first, classes[c][0]) << "class " << c;
        EXPECT_EQ(r.scoreClasses[c].second, classes[c][1]) << "class " << c;
    }
    // 28 is the tiles laid by the seven word moves, 3+3+2+7+3+7+3. The second count adds the 3
    // tiles exchanged at move 8, which gives 31.
    EXPECT_EQ(r.tiles.first, 28);
    EXPECT_EQ(r.tiles.second, 31);  // his last line holds an empty rack
    EXPECT_EQ(r.blanks.first, 1);
    EXPECT_EQ(r.blanks.second, 2);  // one laid, one exchanged
    EXPECT_EQ(r.blankMoves, 1);
    EXPECT_EQ(r.blankPoints, 12);
    EXPECT_EQ(r.fullRackMoves, 6);
    // Eight words: move 2 makes two and each other word move makes one.
    EXPECT_EQ(r.words, 8);
    EXPECT_EQ(r.exchangedTiles, 3);
    // Move 6 counts as fished because move 4 before it laid two tiles for 12. Move 12 does not,
    // because move 10 laid three.
    EXPECT_EQ(r.fishedBingos, 1);
    EXPECT_EQ(r.score.first, 208);
    EXPECT_EQ(r.score.second, 0);
    EXPECT_EQ(r.scoreFullRack.first, 202);
    EXPECT_EQ(r.scoreEndgame.first, 6);
    EXPECT_EQ(r.scoreFullRack.second + r.scoreEndgame.second, 0);
    EXPECT_EQ(r.finalScore, 230);
    EXPECT_EQ(r.opponentScore, 4);
    EXPECT_EQ(r.bestMove.key, 12);
    EXPECT_EQ(r.bestMove.value, 80);
    EXPECT_EQ(r.longestWord.key, 6);  // ties move 12: the earlier stays
    EXPECT_EQ(r.longestWord.value, 7);
    EXPECT_EQ(r.mostWords.key, 2);
    EXPECT_EQ(r.mostWords.value, 2);
}

TEST_F(GameAnalysis, ReportOfTheOpponentSeesTheRackOfHisLastLine)
{
    gm::Report r;
    // Seat 1 only passes and then closes at move 15, whose two-tile rack "a_" gives tiles.second 2
    // and one blank.
    gm::ComputeReport(Dict(), rules_, MixedGame(), 1, false, r);
    EXPECT_EQ(r.moveCounts[gp::Move::Pass], 7);
    EXPECT_EQ(r.moveCounts[gp::Move::Word], 0);
    EXPECT_EQ(r.tiles.second, 2);
    EXPECT_EQ(r.blanks.second, 1);
    EXPECT_EQ(r.playerIndex, 1);
    EXPECT_EQ(r.finalScore, 4);
    EXPECT_EQ(r.opponentScore, 230);
    EXPECT_EQ(r.bestMove.value, 0);
}

TEST_F(GameAnalysis, EqualTopPointsKeepTheEarlierMove)
{
    gm::Report r;
    gm::ComputeReport(Dict(), rules_,
                      Game({0, 0}, {Word("kotaaaa", {"kot"}, {1, 2, 3}, 20), Other(P), Word("okaaaaa", {"oko"}, {1, 2, 0}, 20),
                                    Other(P), Word("okaaaaa", {"koty", "ok"}, {0, 0, 0, 1}, 20)}),
                      0, false, r);
    // All three moves score 20, so the best move stays at move 0. Move 4 wins longest word through
    // "koty" (four letters) and wins most words with two.
    EXPECT_EQ(r.bestMove.key, 0);
    EXPECT_EQ(r.longestWord.key, 4);
    EXPECT_EQ(r.mostWords.key, 4);
    // The 0 in the tile map of move 2 is not a laid tile, so that move counts 2, as CountMoveTiles
    // also shows below.
    EXPECT_EQ(r.tiles.second, 3 + 2 + 7);  // the last move counts its whole rack
}

TEST_F(GameAnalysis, ScoreClassLimits)
{
    // The class bounds are 30, 50 and 70. Each bound opens the next class, and negative scores
    // stay in class 0.
    const int cases[][2] = {{-3, 0}, {0, 0}, {29, 0}, {30, 1}, {49, 1}, {50, 2}, {69, 2}, {70, 3}, {500, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(gm::ScoreClass(c[0]), c[1]) << c[0] << " points";

    std::vector<gp::Move> moves;
    for (int points : {29, 30, 49, 50, 69, 70}) {
        moves.push_back(Word("kotaaaa", {"kot"}, {1, 2, 3}, points));
        moves.push_back(Other(P));
    }
    gm::Report r;
    gm::ComputeReport(Dict(), rules_, Game({0, 0}, moves), 0, false, r);
    // 29 goes to class 0, 30 and 49 to class 1, 50 and 69 to class 2, and 70 to class 3.
    const int32_t classes[4] = {1, 2, 2, 1};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(r.scoreClasses[c].first, classes[c]) << "class " << c;
    EXPECT_EQ(r.scoreClasses[0].second, 6);  // without the engine every best score is 0
}

TEST_F(GameAnalysis, FishedFullRackMoves)
{
    // The 74-point full-rack move counts as fished or not according to the user's own move two
    // places before it. A pass counts, and so do one or two tiles for at most 14 points. Three
    // tiles, 15 points or a three-tile exchange do not.
    struct Case {
        gp::Move before;
        int fished;
    } cases[] = {
        {Word("kotaaaa", {"ok"}, {0, 1}, 12), 1},       // one tile for 12
        {Word("kotaaaa", {"ok"}, {1, 2}, 14), 1},       // two tiles for 14
        {Word("kotaaaa", {"kot"}, {1, 2, 3}, 12), 0},   // three tiles
        {Word("kotaaaa", {"ok"}, {1, 2}, 15), 0},       // 15 points
        {Other(P, "abc"), 1},                           // nothing laid
        {Other(X, "abcdefg", 0, {0, 1, 2}), 0},         // three tiles exchanged
    };
    for (const Case& c : cases) {
        gm::Report r;
        gm::ComputeReport(Dict(), rules_,
                          Game({0, 0}, {c.before, Other(P), Word("pokrywa", {"pokrywa"}, {1, 2, 3, 4, 5, 6, 7}, 74)}), 0,
                          false, r);
        EXPECT_EQ(r.fishedBingos, c.fished) << c.before.points << " points, kind " << int(c.before.kind);
        // Every case still counts one full-rack move; only the fished count changes.
        EXPECT_EQ(r.fullRack.first, 1);
    }
    gm::Report first;  // a full-rack opening has no move before it
    gm::ComputeReport(Dict(), rules_, Game({0, 0}, {Word("pokrywa", {"pokrywa"}, {1, 2, 3, 4, 5, 6, 7}, 74)}), 0, false,
                      first);
    EXPECT_EQ(first.fishedBingos, 0);
}

TEST(GameEndKinds, DecidedByTheLastMoves)
{
    // The cases fix the order of the rules. Five or more moves with unknown words mark the game
    // first, even over passes or an unfinished game. Otherwise a game is unfinished unless its
    // last `players` moves are all closing lines. It ended by passes when two passes per player
    // come straight before those lines: four for two players, six for three, two for one.
    struct Case {
        int players;
        std::vector<unsigned char> kinds;
        int invalid;
        int expected;
    } cases[] = {
        {2, {W, W, P, P, P, P, L, L}, 0, gm::EndPasses},
        {2, {W, W, W, P, P, P, L, L}, 0, gm::EndOk},  // three passes only
        {2, {P, P, P, P, L, L}, 0, gm::EndPasses},
        {2, {W, W, P, P, P, P, L, L}, 4, gm::EndPasses},
        {2, {W, W, P, P, P, P, L, L}, 5, gm::EndBadWords},
        {2, {W, W, W, W}, 0, gm::EndUnfinished},
        {2, {W, W, W, W}, 5, gm::EndBadWords},
        {2, {W, W, L, W}, 0, gm::EndUnfinished},
        {2, {L}, 0, gm::EndUnfinished},  // fewer moves than players
        {2, {W, L, L}, 0, gm::EndOk},
        {1, {W, P, P, L}, 0, gm::EndPasses},
        {3, {W, W, W, P, P, P, P, P, P, L, L, L}, 0, gm::EndPasses},
        {3, {W, W, W, P, P, W, P, P, P, L, L, L}, 0, gm::EndOk},
        {0, {}, 0, gm::EndUnfinished},
    };
    for (const Case& c : cases) {
        gp::Game game;
        // Only the kinds are set and every other move field keeps its default, so the result can
        // depend only on the kinds, the player count and the invalid count.
        game.players.resize(unsigned(c.players));
        game.moves.resize(unsigned(c.kinds.size()));
        for (unsigned i = 0; i < c.kinds.size(); ++i)
            game.moves[i].kind = c.kinds[i];
        EXPECT_EQ(gm::GameEndKind(game, c.invalid), c.expected)
            << c.players << " players, " << c.kinds.size() << " moves, " << c.invalid << " invalid";
    }
}

TEST_F(GameAnalysis, FiveMovesWithUnknownWordsMarkTheGame)
{
    std::vector<gp::Move> moves;
    for (int i = 0; i < 5; ++i) {
        // Each move pairs "kot" with "ta" or "ka", and each one is expected to count as a move
        // with an unknown word, which gives 5.
        moves.push_back(Word("kotaaaa", {"kot", i % 2 ? "ta" : "ka"}, {1, 2, 3}, 10));
        moves.push_back(Other(P));
    }
    gm::Report r;
    gm::ComputeReport(Dict(), rules_, Game({0, 0}, moves), 0, false, r);
    EXPECT_EQ(r.invalidWordMoves, 5);
    EXPECT_EQ(r.endKind, gm::EndBadWords);
    // Removing the last word move and its pass leaves four such moves, below the limit, and with
    // no closing lines the game is unfinished.
    moves.pop_back();
    moves.pop_back();
    gm::ComputeReport(Dict(), rules_, Game({0, 0}, moves), 0, false, r);
    EXPECT_EQ(r.endKind, gm::EndUnfinished);
}

TEST_F(GameAnalysis, MoveHelpers)
{
    const gp::Game game = Game({0, 0}, {Word("k_t", {"kot", "ok"}, {1, 0, 2}, 5), Other(X, "a_c__", 0, {0, 3}),
                                        Other(P, "abc")});
    // Zeros in a tile map are not counted, so {1,0,2} gives 2 tiles. For an exchange, the list
    // {0,3} names the 2 exchanged tiles.
    EXPECT_EQ(gm::CountMoveTiles(game.GetMove(0)), 2);
    EXPECT_EQ(gm::CountMoveTiles(game.GetMove(1)), 2);
    EXPECT_EQ(gm::CountMoveTiles(game.GetMove(2)), 0);
    EXPECT_EQ(gm::CountRackBlanks(game.GetMove(0)), 1);
    // "a_c__" holds three blanks.
    EXPECT_EQ(gm::CountRackBlanks(game.GetMove(1)), 3);
    EXPECT_EQ(gm::CountRackBlanks(game.GetMove(2)), 0);
    EXPECT_EQ(gm::CountRackBlanks(Other(P, "a__")), 2);  // character form too
    EXPECT_EQ(gm::LongestWordLength(game.GetMove(0)), 3);
    EXPECT_EQ(gm::LongestWordLength(game.GetMove(2)), 0);
    EXPECT_TRUE(gm::AllWordsKnown(Dict(), game.GetMove(0)));
    EXPECT_FALSE(gm::AllWordsKnown(Dict(), Game({0}, {Word("kota", {"kot", "ta"}, {1, 2, 3}, 5)}).GetMove(0)));
}

// With the engine: the opening rack spells the one seven-letter word, so a
// full-rack move was possible there; the user laid "ok" instead. Later he
// holds a single "o" next to "ok".
gp::Game EngineGame()
{
    gp::Move opening = lxtest::WordMove("pokrywa", 7, 7, false, {"ok"}, {2, 3}, 4);
    gp::Move second = lxtest::WordMove("o", 7, 7, false, {"oko"}, {0, 0, 1}, 4);
    return Game({8, 0}, {opening, Other(P, "aaaaaaa"), second, Other(L, "aaaaaaa", -7), Other(L, "", 7)});
}

TEST_F(GameAnalysis, BestMovesFromTheEngine)
{
    mn::array<int32_t> best;
    // The result has one entry per move of the game. Entries for moves that are not seat 0's word
    // moves are 0 here.
    gm::AnalyseMoves(Dict(), rules_, EngineGame(), 0, best);
    // pokrywa = 10 points of letters; k or p on the double letter square,
    // the centre doubles the word, 50 for all seven tiles.
    const int32_t expected[] = {-((10 + 2) * 2 + 50), 0, 4, 0, 0};
    ASSERT_EQ(best.size(), 5u);
    for (unsigned i = 0; i < 5; ++i)
        EXPECT_EQ(best[i], expected[i]) << "move " << i;
}

TEST_F(GameAnalysis, EngineOnAndOff)
{
    gm::Report on, off;
    gm::ComputeReport(Dict(), rules_, EngineGame(), 0, true, on);
    gm::ComputeReport(Dict(), rules_, EngineGame(), 0, false, off);
    // With the engine on, the best scores 74 and 4 add up to 78. The 74 falls in class 3, counts
    // in fullRack.second and goes to scoreFullRack. The 4, from the one-tile rack "o", goes to
    // scoreEndgame.
    EXPECT_EQ(on.score.first, 8);
    EXPECT_EQ(on.score.second, 74 + 4);
    EXPECT_EQ(on.fullRack.first, 0);
    EXPECT_EQ(on.fullRack.second, 1);
    EXPECT_EQ(on.scoreClasses[0].second, 1);
    EXPECT_EQ(on.scoreClasses[3].second, 1);
    EXPECT_EQ(on.scoreFullRack.second, 74);
    EXPECT_EQ(on.scoreEndgame.second, 4);
    EXPECT_EQ(on.endKind, gm::EndOk);

    EXPECT_EQ(off.score.first, 8);
    EXPECT_EQ(off.score.second, 0);
    EXPECT_EQ(off.fullRack.second, 0);
    EXPECT_EQ(off.scoreClasses[0].second, 2);
    // Everything the engine does not decide is the same.
    on.score.second = on.fullRack.second = 0;
    on.scoreClasses[0].second = 2;
    on.scoreClasses[3].second = 0;
    on.scoreFullRack.second = on.scoreEndgame.second = 0;
    // Comparing the encoded bytes covers every field that Encode writes, not only the fields
    // checked above.
    unsigned char a[gm::Report::FileSize], b[gm::Report::FileSize];
    on.Encode(a);
    off.Encode(b);
    EXPECT_EQ(std::string(a, a + sizeof a), std::string(b, b + sizeof b));
}

TEST_F(GameAnalysis, GamesThatCannotBeAnalysedAreRefused)
{
    // Each game breaks one rule: no players, a seat outside the players, no moves, the unknown
    // kind 9, a move not marked encoded, an eight-letter rack, a word that runs off the board, and
    // a tile map longer than its two-letter rack.
    gp::Game noPlayers = Game({}, {Other(P)});
    gp::Game single = Game({10}, {Word("kotaaaa", {"kot"}, {1, 2, 3}, 10)});
    gp::Game noMoves = Game({0, 0}, {});
    gp::Game kindNine = Game({0, 0}, {Other(P), Other(P)});
    kindNine.moves[1].kind = 9;
    gp::Game notEncoded = Game({0, 0}, {Other(P)});
    notEncoded.moves[0].encoded = false;
    gp::Game longRack = Game({0, 0}, {Other(P, "abcdefgh")});
    gp::Game offBoard = Game({0, 0}, {lxtest::WordMove("kotaaaa", 7, 13, false, {"kot"}, {1, 2, 3}, 5)});
    gp::Game badMap = Game({0, 0}, {Word("ko", {"kot"}, {1, 2, 3}, 5)});
    struct Case {
        const char* name;
        const gp::Game& game;
        int seat;
    } cases[] = {
        {"no players", noPlayers, 0},   {"seat 1 of one player", single, 1}, {"negative seat", single, -1},
        {"no moves", noMoves, 0},       {"kind 9", kindNine, 0},             {"not encoded", notEncoded, 0},
        {"rack too long", longRack, 0}, {"off the board", offBoard, 0},      {"tile map", badMap, 0},
    };
    for (const Case& c : cases)
        for (bool engine : {false, true}) {
            gm::Report r;
            // pid is set beforehand so that the check after each throw shows the failed call left
            // it as it was.
            r.pid = 77;
            EXPECT_THROW(gm::ComputeReport(Dict(), rules_, c.game, c.seat, engine, r), mn::mexception) << c.name;
            EXPECT_EQ(r.pid, 77) << c.name;
        }
}

}  // namespace
