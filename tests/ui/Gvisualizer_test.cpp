/*
 * Tests GVisualizer, the analysis view, with fake list boxes, list view, memo and board. The
 * fixture loads a six-move game and hands it to a GAnalizer with small, seeded search settings. It
 * then joins the view to the fakes. AnalyseAll runs the search and the evaluation for every
 * position and then sums up the scores, which the view's score columns read. The tests cover move
 * lines in display modes 0 and 1 and the player filter with its line and position mapping. They
 * also cover the best-moves table and its sorting, and what showing a move or an alternative puts
 * on the board and in the memo.
 */
#include "ui/Gvisualizer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "AnalysisFixture.h"
#include "FakeViews.h"
#include "ui/Gpainter.h"

namespace {

using analysistest::M;
using analysistest::S;

std::string Num(const char* format, int value)
{
    char buffer[32];
    // An int printed with a short format fits in 32 bytes, and snprintf cuts anything longer.
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

class GVisualizerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The analyser's settings are made before SetGame, so the game is taken with them.
        analysistest::LoadWorld(objects);
        analizer.SetEngineMoves(40);
        analizer.SetSampleCount(10);
        analizer.SetSeed(3);
        analizer.SetGame(&objects);
        auto movesBox = std::make_unique<analysistest::FakeListBox>();
        auto playersBox = std::make_unique<analysistest::FakeListBox>();
        // The raw pointers are taken before SetLists moves the boxes into the view, which then
        // owns them.
        moves = movesBox.get();
        players = playersBox.get();
        view.SetObjects(&analizer, &board);
        view.SetLists(std::move(movesBox), std::move(playersBox));
        view.SetMemo(&memo);
        view.SetListView(&list);
        // The column titles set up here are the ones the best-moves test checks.
        view.SetupBestMovesColumns();
        view.SetShownMoves(5);
    }
    void AnalyseAll()
    {
        // Each of the six positions gets its search and evaluation first, because SumUpScores
        // reads the results of all of them.
        for (int i = 0; i < 6; ++i) {
            analizer.FindBestMoves(i);
            analizer.EvaluatePosition(i);
        }
        analizer.SumUpScores();
    }
    // The six move texts of the record.
    std::vector<std::string> Texts() const
    {
        // Each text is 15 characters wide, with the move and its points right-aligned.
        return {"CAT          10", "AcE           5", "wym.          0",
                "pas           0", "DeN           6", "BUt           5"};
    }
    // The best score is printed 4 wide, as the move lines print it after the text.
    std::string Best(int i) const { return Num("%4d", analizer.GetBestScore(i)); }
    unsigned char Code(char c) const { return objects.GetLanguage()->CharToCode(static_cast<unsigned char>(c)); }

    UserObjects objects;
    GAnalizer analizer;
    GVisualizer view;
    analysistest::FakeListBox* moves = nullptr;
    analysistest::FakeListBox* players = nullptr;
    analysistest::FakeListView list;
    analysistest::FakeMemo memo;
    analysistest::FakeBoard board;
};

TEST_F(GVisualizerTest, MoveLinesInBothModesBeforeAndAfterTheSearch)
{
    // Before any search, every best score reads 0.
    view.RefreshMoves();
    const std::vector<std::string> texts = Texts();
    // The turn number appears on the first player's move of each round only.
    const char* turns[] = {" 1. ", "    ", " 2. ", "    ", " 3. ", "    "};
    // Mode 0 has a line for each of the six moves plus an empty end line, 7 in all.
    ASSERT_EQ(7, moves->Count());
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(turns[i] + texts[i] + "   0", moves->lines[i]) << i;
    EXPECT_EQ("", moves->lines[6]);

    AnalyseAll();
    for (int i = 0; i < 6; ++i)
        view.UpdateMoveLine(i);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(turns[i] + texts[i] + Best(i), moves->lines[i]) << i;

    // Mode 1 puts the empty line first, for the start, and the moves after it.
    view.SetDisplayMode(1);
    view.RefreshMoves();
    ASSERT_EQ(7, moves->Count());
    EXPECT_EQ("", moves->lines[0]);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(turns[i] + texts[i] + Best(i), moves->lines[i + 1]) << i;
    // Mode 7 is not accepted, and the view is left in mode 0.
    view.SetDisplayMode(7);
    EXPECT_EQ(0, view.DisplayMode());

    // A line past the list's end is filled up to.
    moves->Clear();
    view.UpdateMoveLine(3);
    ASSERT_EQ(4, moves->Count());
    EXPECT_EQ("", moves->lines[0]);
    EXPECT_EQ("    " + texts[3] + Best(3), moves->lines[3]);
    view.UpdateMoveLine(6);
    EXPECT_EQ(4, moves->Count());
}

TEST_F(GVisualizerTest, TheMarkForAWordMissingFromTheDictionaryAndEveryKind)
{
    gp::Move move = analizer.GetGame().GetMove(0);
    EXPECT_EQ("CAT          10", S(view.MoveText(move)));
    // With an x in the middle, the word is not in the dictionary, so a '*' appears before the
    // points.
    move.words[0] = M(std::string(1, char(Code('c'))) + char(Code('x')) + char(Code('t')));
    EXPECT_EQ("CXT       *  10", S(view.MoveText(move)));
    const struct {
        unsigned char kind;
        int points;
        const char* text;
    } cases[] = {
        {gp::Move::Invalid, 9, "Err           0"}, {gp::Move::Challenge, 9, "str. (C)      0"},
        {gp::Move::BadWord, 9, "str. (W)      0"}, {gp::Move::Timeout, 9, "str. (T)      0"},
        {gp::Move::Pass, 9, "pas           0"},     {gp::Move::Exchange, 9, "wym.          0"},
        {gp::Move::EndRack, 4, "L            +4"},    {gp::Move::EndRack, -12, "L           -12"},
    };
    for (const auto& c : cases) {
        gp::Move other;
        other.kind = c.kind;
        other.points = c.points;
        EXPECT_EQ(c.text, S(view.MoveText(other)));
    }
}

TEST_F(GVisualizerTest, PlayersLinesAndRatios)
{
    const GScore pair{10, 12};
    // The pair adds best and found score and their ratio, 10 / 12, which gives 83%; without a pair
    // only name and score are shown.
    EXPECT_EQ("anna              16    10    12    83%", S(GVisualizer::PlayerText(gp::Player("anna", 16), &pair)));
    EXPECT_EQ("anna              16", S(GVisualizer::PlayerText(gp::Player("anna", 16), nullptr)));
    // Every case fits (100 * a + b / 2) / b in integer division: 2/3 gives 201 / 3 = 67, and -1/2
    // gives -99 / 2 = -49. A zero denominator gives 0.
    const int ratios[][3] = {{0, 0, 0}, {5, 0, 0}, {1, 3, 33}, {2, 3, 67}, {1, 2, 50}, {5, 4, 125}, {-1, 2, -49}, {-3, 4, -74}};
    for (const auto& r : ratios)
        EXPECT_EQ(r[2], GVisualizer::Percent(r[0], r[1])) << r[0] << "/" << r[1];

    AnalyseAll();
    view.RefreshMoves();
    view.SelectMove(5);  // before jan's last move
    ASSERT_EQ(2, players->Count());
    const GScore& a = analizer.GetScore(5, 0);
    const GScore& j = analizer.GetScore(5, 1);
    // At position 5, anna has scored 10 + 0 + 6 = 16 and jan only 5, since his last move is still
    // to come.
    EXPECT_EQ(16, a.score);
    EXPECT_EQ(5, j.score);
    // Each line shows the rank and the final game score (jan's 5 + 0 + 5 = 10), then the score at
    // the position, the best and their ratio.
    EXPECT_EQ("#1 anna              16" + Num("%6d", 16) + Num("%6d", a.best) +
                  Num("%6d", GVisualizer::Percent(16, a.best)) + "%",
              players->lines[0]);
    EXPECT_EQ("#2 jan               10" + Num("%6d", 5) + Num("%6d", j.best) + Num("%6d", GVisualizer::Percent(5, j.best)) + "%",
              players->lines[1]);
}

TEST_F(GVisualizerTest, PlayerFilterShowsOneSidesMovesWithTurnNumbers)
{
    AnalyseAll();
    view.RefreshMoves();
    view.SelectMove(4);
    EXPECT_EQ(4, moves->index);
    // Selecting jan's line filters the moves to his three, at positions 1, 3 and 5, plus the end
    // line.
    players->selected = {1};
    view.OnPlayerFilter();
    EXPECT_EQ(1, view.PlayerFilter());
    const std::vector<std::string> texts = Texts();
    ASSERT_EQ(4, moves->Count());
    EXPECT_EQ(" 1. " + texts[1] + Best(1), moves->lines[0]);
    EXPECT_EQ(" 2. " + texts[3] + Best(3), moves->lines[1]);
    EXPECT_EQ(" 3. " + texts[5] + Best(5), moves->lines[2]);
    EXPECT_EQ("", moves->lines[3]);
    EXPECT_EQ(2, moves->index);  // position 4 lies in jan's third turn
    // Only the filtered player's line keeps its '#' and rank; the other begins with a space.
    EXPECT_EQ(" 1 ", players->lines[0].substr(0, 3));
    EXPECT_EQ("#2 ", players->lines[1].substr(0, 3));
    EXPECT_EQ(5, view.LineToPosition(2));
    // Position 4 is anna's move, so it has no line under jan's filter.
    EXPECT_EQ(-1, view.MoveToLine(4));
    EXPECT_EQ(2, view.MoveToLine(5));
    view.SelectMove(4);  // anna's move: nothing
    EXPECT_EQ(2, moves->index);

    // No player selected: the filter goes and the same position stays selected.
    players->selected.clear();
    view.OnPlayerFilter();
    EXPECT_EQ(-1, view.PlayerFilter());
    EXPECT_EQ(7, moves->Count());
    // The full list comes back with the same position, 5, still selected.
    EXPECT_EQ(5, moves->index);

    // Mode 1 under a filter: the first line is the start.
    view.SetDisplayMode(1);
    view.SetPlayerFilter(0);
    view.RefreshMoves();
    // Anna's filtered lines in mode 1 are the start line and one line for each of her moves, 0, 2
    // and 4.
    ASSERT_EQ(4, moves->Count());
    EXPECT_EQ("", moves->lines[0]);
    EXPECT_EQ(" 1. " + texts[0] + Best(0), moves->lines[1]);
    EXPECT_EQ(0, view.LineToPosition(0));
    EXPECT_EQ(1, view.LineToPosition(1));
    EXPECT_EQ(5, view.LineToPosition(3));
    EXPECT_EQ(3, view.PositionToLine(5));
}

TEST_F(GVisualizerTest, BestMovesInSevenColumnsSortedByAnyColumnEitherWay)
{
    ASSERT_EQ((std::vector<std::string>{"Start", "Wektor", "S\xB3owo", "Punkty", "Ocena", "Stojak", "Prawd."}),
              list.titles);
    AnalyseAll();
    view.RefreshMoves();
    view.SelectMove(1);
    // Position 1 shows five candidates, the number given by SetShownMoves(5).
    ASSERT_EQ(5u, list.rows.size());
    const sc::Language& lang = *objects.GetLanguage();
    for (const auto& row : list.rows) {
        const ExtMove* candidate = view.Candidate(row.ref);
        ASSERT_NE(nullptr, candidate);
        EXPECT_EQ(1, row.ref.frame);
        const wg::EMove& move = *candidate->move;
        std::string start(1, char('a' + move.col));
        // The start is the column letter and the row counted from 1.
        EXPECT_EQ(start + std::to_string(move.row + 1), row.texts[0]);
        EXPECT_EQ(std::to_string(move.drow) + "," + std::to_string(move.dcol), row.texts[1]);
        std::string word, leave;
        for (char c : candidate->word)
            word += static_cast<char>(lang.ToChar(static_cast<unsigned char>(c)));
        for (char c : candidate->leave)
            leave += static_cast<char>(lang.ToDisplayChar(static_cast<unsigned char>(c)));
        EXPECT_EQ(word, row.texts[2]);
        EXPECT_EQ(std::to_string(move.Score()), row.texts[3]);
        EXPECT_EQ(std::to_string(candidate->evaluation), row.texts[4]);
        EXPECT_EQ(leave, row.texts[5]);
        EXPECT_EQ(std::to_string(candidate->chance), row.texts[6]);
    }
    auto scores = [&] {
        std::vector<int> out;
        for (const auto& row : list.rows)
            out.push_back(std::stoi(row.texts[3]));
        return out;
    };
    // The first sort on a column is descending and stores key + 1; sorting again on the same
    // column reverses it and negates the key.
    view.SortBestMoves(ExtMoveOrder::Score);
    EXPECT_EQ(ExtMoveOrder::Score + 1, view.SortOrder().Key());
    const std::vector<int> down = scores();
    EXPECT_TRUE(std::is_sorted(down.rbegin(), down.rend()));
    view.SortBestMoves(ExtMoveOrder::Score);
    EXPECT_EQ(-(ExtMoveOrder::Score + 1), view.SortOrder().Key());
    const std::vector<int> up = scores();
    EXPECT_TRUE(std::is_sorted(up.begin(), up.end()));
    // Both orders show the same five scores, so the smallest of one equals the smallest of the
    // other.
    EXPECT_LE(up.front(), down.back());
    view.SortBestMoves(ExtMoveOrder::Position);
    EXPECT_EQ(1, view.SortOrder().Key());

    // The end line of mode 0 has no best moves; a new search drops old rows.
    moves->SetItemIndex(6);
    view.FillBestMoves();
    EXPECT_TRUE(list.rows.empty());
    moves->SetItemIndex(1);
    view.FillBestMoves();
    const GMoveRef old = list.rows.at(0).ref;
    // Resetting the results leaves the old reference pointing at no candidate.
    analizer.ResetResults();
    EXPECT_EQ(nullptr, view.Candidate(old));
    // The shown-move count is clamped to 0..MaxShownMoves.
    view.SetShownMoves(-5);
    EXPECT_EQ(0, view.ShownMoves());
    view.SetShownMoves(1 << 30);
    EXPECT_EQ(GVisualizer::MaxShownMoves, view.ShownMoves());
}

TEST_F(GVisualizerTest, ShowingAMoveAndAnAlternativeDrawsTheBoardAndDescribesTheWords)
{
    AnalyseAll();
    view.RefreshMoves();
    view.SelectMove(4);
    // Mode 0 shows the position in which move 4 was made: move 3 (a pass)
    // is the last one, so nothing is marked.
    EXPECT_EQ(1, board.shown);
    EXPECT_EQ(-GTileSet::LetterTileIndex(Code('c'), false), board.last.board[7][7]);
    EXPECT_EQ(GTileSet::BlankTileIndex(), board.last.racks[0][4]);
    const std::string den = S(view.DescribeWord(M(std::string{char(Code('d')), char(Code('e')), char(Code('n'))})));
    // The memo starts with the description of DeN, move 4's word.
    EXPECT_EQ(0u, memo.text.find(den + "\r\n"));
    EXPECT_NE(std::string::npos, memo.text.find("\r\nden - not found\r\n"));
    EXPECT_NE(std::string::npos, memo.text.find(" -- an -- "));

    // A word missing from the dictionary is marked with '*' both between the dashes and in its
    // "not found" line.
    const std::string missing = S(view.DescribeWord(M(std::string{char(Code('x')), char(Code('q'))})));
    EXPECT_EQ(" -- xq* -- \r\nxq* - not found\r\n", missing);
    mn::mstring front, back;
    analizer.GetHooks(M(std::string{char(Code('a')), char(Code('t'))}), front, back);
    // The description puts the hook letters before and after the word around it.
    EXPECT_EQ("bcdfghjklmnpqrstvwxyz -- at -- aeiou\r\nat - not found\r\n",
              S(view.DescribeWord(M(std::string{char(Code('a')), char(Code('t'))}))));

    // Mode 1: the line of move 4 shows the blank laid and marked.
    view.SetDisplayMode(1);
    view.RefreshMoves();
    view.SelectMove(4);
    // In mode 1, move 4's own tile is shown marked, as the marked picture of its letter.
    EXPECT_EQ(-GTileSet::TileIndex(Code('n'), true), board.last.board[8][8]);

    // An alternative of move 1 (mode 0, line 1) shows on the board in its place.
    view.SetDisplayMode(0);
    view.RefreshMoves();
    view.SelectMove(1);
    ASSERT_FALSE(list.rows.empty());
    list.selected = 0;
    const ExtMove* candidate = view.Candidate(list.rows[0].ref);
    ASSERT_NE(nullptr, candidate);
    const int before = board.shown;
    view.ShowAlternative();
    EXPECT_EQ(before + 1, board.shown);
    int marked = 0;
    for (int cell : board.last.board)
        marked += cell != 0 && -cell > GTileSet::MakeTileIndex(1, 0) - 1 && -cell < GTileSet::MakeTileIndex(2, 0);
    EXPECT_EQ(static_cast<int>(candidate->move->count), marked);
    gp::Move made;
    // The memo holds exactly the description of the move the candidate makes.
    analizer.MakeMove(1, candidate, made);
    EXPECT_EQ(S(view.DescribeMove(made)), memo.text);
    EXPECT_NE(std::string::npos, memo.text.find(" - not found\r\n\r\n"));
}

}  // namespace
