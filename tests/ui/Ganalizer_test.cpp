/*
 * Checks the game analyser on fixed and shared-rack games. SetGame replays a record into frames,
 * each holding the position with the rack to move, the move played from it and the bag of unseen
 * tiles, plus a map from squares to the move that laid them. A record that fails to replay throws
 * and leaves the previous analysis as it was. FindBestMoves and EvaluatePosition fill a frame's
 * candidates before SumUpScores adds best scores to each player's sums, and PutResult takes worker
 * results from AnalyseMove only for the current generation. GetPosition and ConvertBoard build
 * pictures in which the latest move's tiles are negated.
 */
#include "ui/Ganalizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "AnalysisFixture.h"
#include "foundation/ScratchDir.h"
#include "rules/Gparser.h"
#include "dictionary/Dict.h"
#include "engine/Wgengine.h"
#include "foundation/Mexception.h"
#include "rules/Gvalid.h"
#include "ui/Gpainter.h"

namespace {

using analysistest::M;
using analysistest::S;

class GAnalizerTest : public ::testing::Test {
protected:
    // Every test starts from the same world and the same engine settings, so analyses with seed 11
    // can be compared across analyser instances.
    void SetUp() override
    {
        analysistest::LoadWorld(objects);
        analizer.SetEngineMoves(50);
        analizer.SetSampleCount(20);
        analizer.SetSeed(11);
        analizer.SetGame(&objects);
    }

    // Maps a text letter to the loaded language's code; Codes turns '_' into 0x80, the value
    // blanks carry on the board (ORed with a letter) and alone in a rack.
    unsigned char Code(char c) const { return objects.GetLanguage()->CharToCode(static_cast<unsigned char>(c)); }
    mn::mstring Codes(const std::string& text) const
    {
        mn::mstring out;
        for (char c : text)
            out += c == '_' ? char(0x80) : static_cast<char>(Code(c));
        return out;
    }
    // Searches and evaluates every move's frame in order before SumUpScores, so the sums include
    // every frame's best score.
    void AnalyseAll()
    {
        for (int i = 0; i < analizer.GetGame().MoveCount(); ++i) {
            analizer.FindBestMoves(i);
            analizer.EvaluatePosition(i);
        }
        analizer.SumUpScores();
    }

    UserObjects objects;
    GAnalizer analizer;
};

TEST_F(GAnalizerTest, FramesHoldPositionsMovesAndTheMoveMap)
{
    // Six moves give seven frames: frame i holds the board after i moves and the rack of the seat
    // about to play move i, so frame 1 has c at the center and the second rack.
    ASSERT_EQ(7, analizer.FrameCount());
    EXPECT_EQ(Codes("catsdog"), analizer.GetFrame(0).position.RackLetters());
    EXPECT_EQ(0, analizer.GetFrame(0).position.board[7][7]);
    EXPECT_EQ(Code('c'), analizer.GetFrame(1).position.board[7][7]);
    EXPECT_EQ(Codes("abelisk"), analizer.GetFrame(1).position.RackLetters());
    EXPECT_EQ(gp::Move::Exchange, analizer.GetFrame(2).move.kind);
    // The last frame has no move after it, so its move stays Invalid with no points.
    EXPECT_EQ(gp::Move::Invalid, analizer.GetFrame(6).move.kind);
    EXPECT_EQ(0, analizer.GetFrame(6).move.points);
    // n was laid by a blank in move 5.
    EXPECT_EQ(0x80 | Code('n'), analizer.GetFrame(5).position.board[8][8]);

    const struct {
        int row, col, move;
    } squares[] = {{7, 7, 1}, {7, 9, 1}, {6, 7, 2}, {8, 7, 2}, {8, 6, 5}, {8, 8, 5}, {5, 9, 6}, {6, 9, 6},
                   {7, 10, 0}, {-1, 0, 0}, {0, 15, 0}};
    for (const auto& s : squares)
        EXPECT_EQ(s.move, analizer.GetFieldMove(s.row, s.col)) << s.row << "," << s.col;
}

TEST_F(GAnalizerTest, UnseenTilesLoseTheOpeningRacksAndEveryDraw)
{
    const wg::Rules& rules = *objects.GetRules();
    const uint32_t all = static_cast<uint32_t>(rules.TotalTileCount());
    // Opening racks; then x, y, z drawn for the exchange; u, u; the blank, e
    // and n after the exchange; nothing after the pass or the last moves.
    const uint32_t totals[] = {all - 14, all - 17, all - 19, all - 22, all - 22, all - 22, all - 22};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(totals[i], analizer.GetFrame(i).unseen.Total()) << "frame " << i;
    EXPECT_EQ(1u, analizer.GetFrame(0).unseen.Count(Code('x')));
    EXPECT_EQ(0u, analizer.GetFrame(1).unseen.Count(Code('x')));
    // Kind 0 keeps its full count through frame 2 and loses one at frame 3, drawn after move 2,
    // the exchange.
    EXPECT_EQ(rules.Tiles[0].count, analizer.GetFrame(2).unseen.Count(0));
    EXPECT_EQ(rules.Tiles[0].count - 1u, analizer.GetFrame(3).unseen.Count(0));
}

TEST(GAnalizerLetters, LeaveAndDrawnLetters)
{
    gp::Move word;
    word.kind = gp::Move::Word;
    word.rack = "abcdefg";
    // For a word the tilemap holds 1-based rack slots, with 0 for a square not taken from the
    // rack: 2 and 7 remove b and g, leaving acdef.
    word.tilemap = mn::array<unsigned char>(3);
    word.tilemap[0] = 2;
    word.tilemap[1] = 0;
    word.tilemap[2] = 7;
    EXPECT_EQ("acdef", S(GAnalizer::Leave(word)));
    gp::Move exchange = word;
    exchange.kind = gp::Move::Exchange;
    // For an exchange the values are 0-based slots: 0 and 6 remove a and g, leaving bcdef.
    exchange.tilemap[0] = 0;
    exchange.tilemap[1] = 6;
    exchange.tilemap[2] = 9;  // no such slot: ignored
    EXPECT_EQ("bcdef", S(GAnalizer::Leave(exchange)));
    gp::Move pass = word;
    pass.kind = gp::Move::Pass;
    EXPECT_EQ("abcdefg", S(GAnalizer::Leave(pass)));

    const struct {
        const char* leave;
        const char* next;
        const char* drawn;
    } cases[] = {
        {"sdog", "sdogxyz", "xyz"}, {"dab", "abdzz", "zz"}, {"aab", "abaab", "ab"},
        {"abc", "abc", ""},         {"abcd", "ab", ""},     {"", "cba", "abc"},
        // a leave letter missing from the next rack cancels nothing: the
        // difference is cut to the number of drawn tiles
        {"qa", "azyx", "xy"},
    };
    // Traced: the drawn count is the length difference, so abcd before ab gives none; the multiset
    // difference of next minus leave comes out in letter order, as cba after an empty leave gives
    // abc; qa before azyx leaves x, y, z, cut to 4 - 2 = 2 letters, xy.
    for (const auto& c : cases)
        EXPECT_EQ(c.drawn, S(GAnalizer::DrawnLetters(M(c.leave), M(c.next)))) << c.leave << " " << c.next;
}

TEST_F(GAnalizerTest, RunningScoresThenSumsOfWordMovesAndBestScores)
{
    // Before any analysis GetScore(i, p).score is player p's running total after i moves: 16 and
    // 10 at the end, 0 before anyone has moved.
    EXPECT_EQ(16, analizer.GetScore(6, 0).score);
    EXPECT_EQ(10, analizer.GetScore(6, 1).score);
    EXPECT_EQ(10, analizer.GetScore(2, 0).score);
    EXPECT_EQ(0, analizer.GetScore(0, 1).score);
    AnalyseAll();
    // The engine's best move, found by its other entry point.
    int best[6];
    // Each frame's best score must equal the single best move FindBestMove finds on the same
    // position, and be positive in this game.
    for (int i = 0; i < 6; ++i) {
        const wg::EMovePtr top =
            wg::Engine::FindBestMove(*objects.GetDict(), *objects.GetRules(), analizer.GetFrame(i).position);
        best[i] = top ? top->Score() : 0;
        EXPECT_EQ(best[i], analizer.GetBestScore(i)) << "move " << i;
        EXPECT_GT(best[i], 0);
    }
    // The final frame has nothing to search, so its best is 0; indices outside 0 through 6 throw.
    EXPECT_EQ(0, analizer.GetBestScore(6));
    EXPECT_THROW(analizer.GetBestScore(7), mn::outofrange_ex);
    EXPECT_THROW(analizer.GetBestScore(-1), mn::outofrange_ex);
    EXPECT_EQ(16, analizer.GetScore(6, 0).score);
    // Best sums count only word moves: the first player moved at 0, 2 and 4 but move 2 is the
    // exchange, the second at 1, 3 and 5 with move 3 not a word; after four moves only best[0]
    // counts.
    EXPECT_EQ(best[0] + best[4], analizer.GetScore(6, 0).best);
    EXPECT_EQ(10, analizer.GetScore(6, 1).score);
    EXPECT_EQ(best[1] + best[5], analizer.GetScore(6, 1).best);
    EXPECT_EQ(best[0], analizer.GetScore(4, 0).best);
    EXPECT_EQ(0, analizer.GetScore(0, 0).best);
}

TEST_F(GAnalizerTest, WorkerResultsMatchTheDirectAnalysisAndOldGenerationsAreRefused)
{
    // A second analyser with identical settings and seed runs the search directly, giving the
    // reference that the worker path must reproduce.
    GAnalizer direct;
    direct.SetEngineMoves(50);
    direct.SetSampleCount(20);
    direct.SetSeed(11);
    direct.SetGame(&objects);
    for (int i = 0; i < 6; ++i) {
        direct.FindBestMoves(i);
        direct.EvaluatePosition(i);
        GMoveResult result;
        // AnalyseMove fills a result without touching the frame, so results stay empty until
        // PutResult accepts one.
        analizer.AnalyseMove(i, result);
        EXPECT_TRUE(analizer.GetFrame(i).found.results.empty());
        // A generation other than the current one is refused; the refused result was moved from,
        // so a fresh one is computed for the accepted put.
        EXPECT_FALSE(analizer.PutResult(i, analizer.Generation() + 1, std::move(result)));
        GMoveResult again;
        analizer.AnalyseMove(i, again);
        ASSERT_TRUE(analizer.PutResult(i, analizer.Generation(), std::move(again)));
        const ExtMoveLst& a = direct.GetFrame(i).found.candidates;
        const ExtMoveLst& b = analizer.GetFrame(i).found.candidates;
        ASSERT_EQ(a.size(), b.size());
        ASSERT_FALSE(a.empty());
        // Candidates must match the direct run one by one in score, evaluation, chance and word,
        // which the shared seed makes repeatable.
        for (size_t k = 0; k < a.size(); ++k) {
            EXPECT_EQ(a[k].move->Score(), b[k].move->Score());
            EXPECT_EQ(a[k].evaluation, b[k].evaluation);
            EXPECT_EQ(a[k].chance, b[k].chance);
            EXPECT_EQ(S(a[k].word), S(b[k].word));
        }
    }
    // No more than the 50 engine moves set in SetUp are kept.
    EXPECT_LE(analizer.GetFrame(0).found.results.size(), 50u);
    const unsigned generation = analizer.Generation();
    // ResetResults clears the candidates and changes the generation, so a result computed before
    // it is refused; frame 7 is out of range and refused as well.
    analizer.ResetResults();
    EXPECT_NE(generation, analizer.Generation());
    EXPECT_TRUE(analizer.GetFrame(0).found.candidates.empty());
    GMoveResult late;
    EXPECT_FALSE(analizer.PutResult(0, generation, std::move(late)));
    EXPECT_FALSE(analizer.PutResult(7, analizer.Generation(), GMoveResult()));
}

TEST_F(GAnalizerTest, EngineMovesZeroKeepsEveryMove)
{
    // Zero lifts the cap: the frame keeps every move FindMoves returns with limit 0, more than the
    // fixture's 50.
    analizer.SetEngineMoves(0);
    analizer.FindBestMoves(0);
    mn::mrepv store;
    wg::MoveLst all;
    wg::Engine::FindMoves(*objects.GetDict(), *objects.GetRules(), analizer.GetFrame(0).position, all, store, 0);
    EXPECT_GT(all.size(), 50u);
    EXPECT_EQ(all.size(), analizer.GetFrame(0).found.results.size());
    // Out-of-range frames are ignored without throwing.
    analizer.FindBestMoves(-1);
    analizer.FindBestMoves(99);
    analizer.EvaluatePosition(99);
}

TEST_F(GAnalizerTest, AFailedSetGameChangesNothing)
{
    const unsigned generation = analizer.Generation();
    gp::Game bad = *objects.GetGame();
    // Move 2 becomes a three-letter word starting at (14,14) with direction (0,1), which runs past
    // the edge of the 15-square board, so the replay must throw.
    bad.moves[2].kind = gp::Move::Word;
    bad.moves[2].words = mn::array<mn::mstring>(1, M("xyz"));
    bad.moves[2].start = {14, 14};
    bad.moves[2].direction = {0, 1};
    bad.moves[2].tilemap = mn::array<unsigned char>(3, 1);
    objects.SetGame(bad);
    EXPECT_THROW(analizer.SetGame(&objects), mn::mexception);
    // After the throw the generation, frame count, move kinds and square map all still come from
    // the earlier game.
    EXPECT_EQ(generation, analizer.Generation());
    EXPECT_EQ(7, analizer.FrameCount());
    EXPECT_EQ(gp::Move::Exchange, analizer.GetFrame(2).move.kind);
    EXPECT_EQ(2, analizer.GetFieldMove(6, 7));
}

TEST_F(GAnalizerTest, PicturesShowTheBoardAfterKMovesWithTheLastMarked)
{
    GStatus start;
    // GetPosition(k) shows the board after k moves with the tiles of the k-th move negated as the
    // mark, along with both seats' racks.
    analizer.GetPosition(0, start);
    ASSERT_EQ(15u, start.board.rows());
    ASSERT_EQ(2u, start.racks.size());
    for (int cell : start.board)
        EXPECT_EQ(0, cell);
    EXPECT_EQ(Code('c'), start.racks[0][0]);
    EXPECT_EQ(Code('a'), start.racks[1][0]);

    GStatus first;
    analizer.GetPosition(1, first);
    EXPECT_EQ(-Code('c'), first.board[7][7]);
    EXPECT_EQ(-Code('t'), first.board[7][9]);
    // The rack slot that held the laid c is now 0, while untouched letters keep their slots.
    EXPECT_EQ(0, first.racks[0][0]);
    EXPECT_EQ(Code('s'), first.racks[0][3]);
    EXPECT_EQ(Code('a'), first.racks[1][0]);  // jan's rack at his turn

    GStatus blank;
    analizer.GetPosition(5, blank);
    EXPECT_EQ(-(0x80 | Code('n')), blank.board[8][8]);
    EXPECT_EQ(-Code('d'), blank.board[8][6]);
    EXPECT_EQ(Code('e'), blank.board[8][7]);  // laid earlier: not marked
    EXPECT_EQ(0, blank.racks[0][4]);

    GStatus end, beyond;
    analizer.GetPosition(6, end);
    // A k past the last move shows the final position.
    analizer.GetPosition(60, beyond);
    EXPECT_TRUE(std::equal(end.board.begin(), end.board.end(), beyond.board.begin()));
    EXPECT_EQ(-Code('b'), end.board[5][9]);

    // ConvertBoard rewrites codes as tile-set indices in place: a blank letter goes through
    // TileIndex, plain letters through LetterTileIndex, each with a flag that follows whether the
    // square was marked, and empty squares stay 0.
    analizer.ConvertBoard(blank);
    EXPECT_EQ(-GTileSet::TileIndex(Code('n'), true), blank.board[8][8]);
    EXPECT_EQ(-GTileSet::LetterTileIndex(Code('d'), true), blank.board[8][6]);
    EXPECT_EQ(-GTileSet::LetterTileIndex(Code('e'), false), blank.board[8][7]);
    EXPECT_EQ(0, blank.board[0][0]);
    EXPECT_EQ(GTileSet::LetterTileIndex(Code('s'), false), blank.racks[0][0]);
    GStatus opening;
    analizer.GetPosition(4, opening);
    EXPECT_EQ(0x80, opening.racks[0][4]);  // anna holds the blank before move 5
    // A rack blank, 0x80, becomes the blank tile index.
    analizer.ConvertBoard(opening);
    EXPECT_EQ(GTileSet::BlankTileIndex(), opening.racks[0][4]);
}

TEST_F(GAnalizerTest, CandidatesSortedCutAndTurnedIntoRecordMoves)
{
    AnalyseAll();
    mn::array<const ExtMove*> moves;
    // With ExtMoveOrder(Score + 1) the five candidates come in non-increasing score; an unknown
    // frame returns 0 and empties the array.
    EXPECT_EQ(5, analizer.GetMoves(1, 5, ExtMoveOrder(ExtMoveOrder::Score + 1), moves));
    ASSERT_EQ(5u, moves.size());
    for (uint32_t k = 1; k < moves.size(); ++k)
        EXPECT_GE(moves[k - 1]->move->Score(), moves[k]->move->Score());
    EXPECT_EQ(0, analizer.GetMoves(9, 5, ExtMoveOrder(), moves));
    EXPECT_TRUE(moves.empty());

    analizer.GetMoves(1, 1000, ExtMoveOrder(), moves);
    for (const ExtMove* candidate : moves) {
        gp::Move move;
        // MakeMove turns a candidate into a record word move carrying the engine's score as its
        // points.
        analizer.MakeMove(1, candidate, move);
        ASSERT_EQ(gp::Move::Word, move.kind);
        EXPECT_EQ(candidate->move->Score(), move.points);
        // Every word the engine lays is a word.
        EXPECT_TRUE(analizer.CheckMoveWords(move)) << S(move.words[0]);
    }
}

TEST_F(GAnalizerTest, WordsHooksAndEndValue)
{
    gp::Move text;
    text.words = mn::array<mn::mstring>(2);
    text.words[0] = "cat";
    text.words[1] = "an";
    // Words without the encoded flag are checked as plain text; an empty list passes.
    EXPECT_TRUE(analizer.CheckMoveWords(text));
    text.words[1] = "xq";
    EXPECT_FALSE(analizer.CheckMoveWords(text));
    text.words = mn::array<mn::mstring>();
    EXPECT_TRUE(analizer.CheckMoveWords(text));
    gp::Move codes;
    codes.encoded = true;
    codes.words = mn::array<mn::mstring>(1, Codes("cat"));
    EXPECT_TRUE(analizer.CheckMoveWords(codes));
    EXPECT_TRUE(analizer.IsWord(Codes("den")));
    EXPECT_FALSE(analizer.IsWord(Codes("dn")));

    mn::mstring front, back;
    // GetHooks overwrites both outputs, each in letter order; "zzz" yields two empty lists.
    analizer.GetHooks(Codes("at"), front, back);
    EXPECT_EQ(Codes("bcdfghjklmnpqrstvwxyz"), front);
    EXPECT_EQ(Codes("aeiou"), back);
    analizer.GetHooks(Codes("zzz"), front, back);
    EXPECT_TRUE(front.empty());
    EXPECT_TRUE(back.empty());
    mn::array<sc::WordDesc> meanings(3);
    // The three preset entries are cleared, so GetMeaning empties its output when the word has no
    // meanings.
    analizer.GetMeaning(Codes("cat"), meanings);  // no meanings loaded
    EXPECT_TRUE(meanings.empty());

    // With tiles still in the bag the end value is 0.
    EXPECT_EQ(0, analizer.EndValue(0));
    // With a bag that starts empty every position passes the opponent's rack.
    UserObjects empty;
    analysistest::LoadWorld(empty);
    for (wg::Tile& tile : empty.GetRules()->Tiles)
        tile.count = 0;
    // A separate analyser reads the emptied rules, leaving the fixture's analyser untouched.
    GAnalizer ending;
    ending.SetGame(&empty);
    EXPECT_EQ(13, ending.EndValue(0));  // jan's abelisk
    EXPECT_EQ(8, ending.EndValue(5));   // jan's last: anna's last rack sdog_en
    EXPECT_EQ(13, ending.EndValue(6));  // the end: jan's last rack bliskuu
}

// A shared-rack game as the game window hands it over: every move is
// analysed from the board and rack its seat was asked to move from, the
// board gets only each round's best move, and no seat beats the engine.
TEST(GAnalizerSharedRack, EachMoveIsAnalysedFromTheBoardAndRackItWasPlayedFrom)
{
    UserObjects objects;
    analysistest::LoadWorld(objects);
    // The result supplies, for each move, the board and rack seen and the unseen tiles, plus the
    // record and the final board the checks compare with.
    const analysistest::SharedRackPlay play = analysistest::PlaySharedRack(objects, "WwXWwWPPWWW", 21);
    objects.SetGame(play.record);
    GAnalizer analizer;
    analizer.SetEngineMoves(20);
    analizer.SetSampleCount(5);
    analizer.SetSeed(4);
    analizer.SetGame(&objects);
    EXPECT_TRUE(analizer.IsSharedRack());
    const int moves = analizer.GetGame().MoveCount();
    ASSERT_EQ(12, moves);  // the last round is made whole by a pass
    ASSERT_EQ(moves + 1, analizer.FrameCount());
    const uint32_t kinds = static_cast<uint32_t>(objects.GetRules()->Tiles.size());
    // Racks are compared as sorted tile codes with empty 0 slots dropped, so the same tiles in
    // another order still match.
    auto sorted = [](const mn::mstring& rack) {
        std::string tiles;
        for (char c : rack)
            if (c != 0)
                tiles += static_cast<char>(sc::ToTileCode(static_cast<unsigned char>(c)));
        std::sort(tiles.begin(), tiles.end());
        return tiles;
    };
    for (size_t i = 0; i < play.seen.size(); ++i) {
        const wg::Status& frame = analizer.GetFrame(static_cast<int>(i)).position;
        // Each frame's board, rack and per-kind unseen counts must equal what the seat saw when
        // asked to move.
        EXPECT_TRUE(std::equal(frame.board.begin(), frame.board.end(), play.seen[i].board.begin())) << "move " << i;
        EXPECT_EQ(sorted(play.seen[i].RackLetters()), sorted(frame.RackLetters())) << "move " << i;
        const mn::random_bag& unseen = analizer.GetFrame(static_cast<int>(i)).unseen;
        for (uint32_t t = 0; t < kinds; ++t)
            EXPECT_EQ(play.unseen[i].Count(t), unseen.Count(t)) << "move " << i << " tile " << t;
    }
    // The picture of the position after i moves holds the board move i was
    // asked from; within a round the move before it shows too, marked.
    for (size_t i = 0; i < play.seen.size(); ++i) {
        GStatus picture;
        analizer.GetPosition(static_cast<int>(i), picture);
        const mn::array2<unsigned char>& board = play.seen[i].board;
        for (uint32_t r = 0; r < board.rows(); ++r)
            for (uint32_t c = 0; c < board.cols(); ++c) {
                const int shown = picture.board[r][c];
                // Tested by absolute value, so the mark sign doesn't matter on squares the seat
                // saw filled.
                if (board[r][c] != 0) {
                    EXPECT_EQ(board[r][c], std::abs(shown)) << "move " << i << " at " << r << "," << c;
                } else if (shown != 0) {
                    EXPECT_TRUE(shown < 0 && i % 2 == 1) << "move " << i << " at " << r << "," << c;
                }
            }
    }
    const wg::Status& end = analizer.GetFrame(moves).position;
    EXPECT_TRUE(std::equal(end.board.begin(), end.board.end(), play.board.begin()));
    GStatus last;
    analizer.GetPosition(moves, last);
    for (uint32_t r = 0; r < play.board.rows(); ++r)
        for (uint32_t c = 0; c < play.board.cols(); ++c)
            EXPECT_EQ(play.board[r][c], std::abs(last.board[r][c])) << r << "," << c;
    // Both seats hold the one shared rack at the end.
    EXPECT_TRUE(std::equal(last.racks[0].begin(), last.racks[0].end(), last.racks[1].begin()));
    for (uint32_t r = 0; r < play.board.rows(); ++r)
        for (uint32_t c = 0; c < play.board.cols(); ++c) {
            // A square is filled exactly when the map names a move, and that move is a word; laid
            // - 1 turns the 1-based number into a move index.
            const int laid = analizer.GetFieldMove(static_cast<int>(r), static_cast<int>(c));
            EXPECT_EQ(play.board[r][c] != 0, laid > 0) << r << "," << c;
            if (laid > 0) {
                EXPECT_EQ(gp::Move::Word, analizer.GetGame().GetMove(laid - 1).kind);
            }
        }

    for (int i = 0; i < moves; ++i) {
        analizer.FindBestMoves(i);
        analizer.EvaluatePosition(i);
        // Shared-rack frames never get an end value, and no word scores above the engine's best
        // for its frame.
        EXPECT_EQ(0, analizer.EndValue(i));
        const gp::Move& move = analizer.GetGame().GetMove(i);
        if (move.kind == gp::Move::Word) {
            EXPECT_LE(move.points, analizer.GetBestScore(i)) << "move " << i;
        }
    }
    analizer.SumUpScores();
    for (int p = 0; p < 2; ++p) {
        // Each seat's sum is positive, bounded by its best sum, and equal to the number in the
        // record's player entry.
        const GScore& sums = analizer.GetScore(moves, p);
        EXPECT_GT(sums.score, 0);
        EXPECT_LE(sums.score, sums.best) << p;
        EXPECT_EQ(play.record.players[static_cast<uint32_t>(p)].number, sums.score);
    }
}

// Saved as a record text and read back, the game has lost which squares
// each seat's word found empty (the reader lays every word): it is refused
// with a message, and the analysis stays as it was.
TEST(GAnalizerSharedRack, ASavedRecordThatCannotBeReplayedIsRefused)
{
    UserObjects objects;
    analysistest::LoadWorld(objects);
    GAnalizer analizer;
    analizer.SetGame(&objects);
    // Taken from the fixture world's game, to be checked after the refusal.
    const unsigned generation = analizer.Generation();
    const analysistest::SharedRackPlay play = analysistest::PlaySharedRack(objects, "WwWW", 5);
    ScratchDir dir;
    const std::string path = dir.File("belgijka.txt");
    // Written without rules and read back with them, the record must be refused by SetGame.
    gp::GParser(nullptr).Write(M(path), play.record);
    gp::Game saved;
    gp::GParser(objects.GetRules()).ParseFile(M(path), saved);
    objects.SetGame(saved);
    try {
        analizer.SetGame(&objects);
        FAIL() << "analysed";
    } catch (const mn::mexception& e) {
        // The message is matched as raw bytes: a fixed prefix at position 0 and a fragment
        // anywhere in it.
        EXPECT_EQ(0u, S(e.msg()).find("Nie mo\xBFna przeanalizowa\xE6 gry w trybie Belgijka: ruch 2 "));
        EXPECT_NE(std::string::npos, S(e.msg()).find("\x84game\x94"));
    }
    // Nothing of the new game stuck: the generation, the mode and the seven earlier frames are
    // unchanged.
    EXPECT_EQ(generation, analizer.Generation());
    EXPECT_FALSE(analizer.IsSharedRack());
    EXPECT_EQ(7, analizer.FrameCount());
}

// A saved record whose seats' words never meet keeps everything the replay
// needs: it is analysed round by round.
TEST(GAnalizerSharedRack, ASavedRecordWhoseWordsNeverMeetIsReplayed)
{
    UserObjects objects;
    analysistest::LoadWorld(objects);
    // Two seats, two rounds: each round's two moves share one rack in different orders, and the
    // header totals 17 = 10 + 7 and 7 = 3 + 4 count every word, laid or not.
    const std::string text =
        "#1 anna : 17\n#2 jan : 7\n"
        "1. abcdefg: h8- cab +10\ngfedcba: e5+ fed +3\n"
        "2. defghij: a1- hid +7\njihgfed: a3- fig +4\n";
    gp::Game game;
    gp::GParser(objects.GetRules()).ParseText(M(text), game);
    objects.SetGame(game);
    GAnalizer analizer;
    analizer.SetGame(&objects);
    ASSERT_TRUE(analizer.IsSharedRack());
    // Four moves give five frames.
    ASSERT_EQ(5, analizer.FrameCount());
    auto at = [&](int frame, int row, int col) { return analizer.GetFrame(frame).position.board[row][col]; };
    // Both seats of round 1 start from the empty board; cab (10) is laid,
    // fed (3) is not; in round 2 hid (7) is laid, fig (4) is not.
    EXPECT_EQ(0, at(1, 7, 7));
    EXPECT_NE(0, at(2, 7, 7));
    EXPECT_EQ(0, at(2, 4, 4));
    EXPECT_NE(0, at(4, 0, 0));
    EXPECT_EQ(0, at(4, 2, 0));
    // Move numbers are 1-based: cab, move 1, covers (7,8) and hid, move 3, covers (0,1), while
    // (5,4) and (2,1) stay 0.
    EXPECT_EQ(1, analizer.GetFieldMove(7, 8));
    EXPECT_EQ(0, analizer.GetFieldMove(5, 4));
    EXPECT_EQ(3, analizer.GetFieldMove(0, 1));
    EXPECT_EQ(0, analizer.GetFieldMove(2, 1));
    // One rack is out of the bag at first, and the three tiles drawn after
    // round 1.
    const uint32_t all = static_cast<uint32_t>(objects.GetRules()->TotalTileCount());
    // 7 tiles for the single shared rack, and cab's three replaced after round 1 make 10 from
    // frame 2 on.
    const uint32_t totals[] = {all - 7, all - 7, all - 10, all - 10, all - 10};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(totals[i], analizer.GetFrame(i).unseen.Total()) << "frame " << i;
}

// Which records are taken for shared-rack games: those whose every complete
// round holds one rack's tiles, in any order.
TEST(GAnalizerSharedRack, ARecordIsSharedRackWhenEveryRoundHoldsOneRack)
{
    // Moves pair into rounds of two players; every complete pair must hold the same multiset,
    // blanks included, and at least one complete pair with known racks must exist.
    const struct {
        std::vector<std::string> racks;
        bool shared;
    } cases[] = {
        {{"abc", "cab"}, true},
        {{"abc", "cab", "xyz"}, true},  // an unfinished round says nothing
        {{"ab_", "_ba", "xyz", "zyx"}, true},
        {{"abc", "abd"}, false},
        {{"abc", "cab", "xyz", "xyy"}, false},
        {{"abc"}, false},   // no complete round
        {{"", ""}, false},  // racks unknown
        {{}, false},
    };
    for (const auto& c : cases) {
        gp::Game game;
        game.players = mn::array<gp::Player>(2, gp::Player("x", 0));
        game.moves = mn::array<gp::Move>(static_cast<uint32_t>(c.racks.size()));
        for (size_t i = 0; i < c.racks.size(); ++i) {
            game.moves[static_cast<uint32_t>(i)].kind = gp::Move::Pass;
            game.moves[static_cast<uint32_t>(i)].rack = M(c.racks[i]);
        }
        // EncodeMoves with the English language turns the rack texts into codes before the check.
        GValidator::EncodeMoves(sc::Language(sc::Language::English), game);
        EXPECT_EQ(c.shared, GAnalizer::IsSharedRackGame(game)) << ::testing::PrintToString(c.racks);
        if (c.shared) {
            // Rack points at the end belong to the normal game only.
            game.moves[1].kind = gp::Move::EndRack;
            // Changing one move to EndRack turns an otherwise shared game into a normal one.
            EXPECT_FALSE(GAnalizer::IsSharedRackGame(game));
        }
    }
    // A single player plays no rounds with anybody.
    gp::Game alone;
    alone.players = mn::array<gp::Player>(1, gp::Player("x", 0));
    alone.moves = mn::array<gp::Move>(2);
    // Even identical racks on both moves don't make a one-player game shared.
    alone.moves[0].rack = alone.moves[1].rack = "ab";
    EXPECT_FALSE(GAnalizer::IsSharedRackGame(alone));
}

TEST(GAnalizerEmpty, AGameWithoutMovesHasOneFrame)
{
    UserObjects objects;
    analysistest::LoadWorld(objects);
    gp::Game game;
    // Same players, no moves: one frame and zero sums, and GetPosition past the end still gives a
    // full 15-column board.
    game.players = objects.GetGame()->players;
    objects.SetGame(game);
    GAnalizer analizer;
    analizer.SetGame(&objects);
    ASSERT_EQ(1, analizer.FrameCount());
    analizer.SumUpScores();
    EXPECT_EQ(0, analizer.GetScore(0, 1).score);
    GStatus picture;
    analizer.GetPosition(3, picture);
    EXPECT_EQ(15u, picture.board.cols());
}

}  // namespace
