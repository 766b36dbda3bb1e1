/*
 * Runs the best-moves analysis on a BestMovesSearchThread worker and checks what it hands back to
 * the window side. The fixture loads the six-move shared world and configures a GAnalizer and a
 * GVisualizer over fake lists. It then starts workers that post their calls through a CallQueue.
 * Those calls run on the test thread only while RunUntil or Drain works the queue. Results are
 * compared with a second GAnalizer run synchronously with the same settings. A CountingReceiver
 * tallies moves, ends and errors on top of the normal AnalysisReceiver handling.
 */
#include "ui/Bestmovesthread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "AnalysisFixture.h"
#include "CallQueue.h"
#include "FakeViews.h"
#include "rules/RandomGame.h"
#include "ui/Gvisualizer.h"

namespace {

using analysistest::CallQueue;
using analysistest::S;

// The window's side with counters.
class CountingReceiver : public AnalysisReceiver {
public:
    // Error texts passed to the base receiver are collected as std::string so tests can compare
    // them.
    CountingReceiver(GAnalizer* analizer, GVisualizer* view)
        : AnalysisReceiver(analizer, view, [this](const mn::mstring& text) { errors.push_back(S(text)); })
    {
    }
    // Counts the call first, then lets the base receiver apply the result to the analizer and
    // view.
    void MoveAnalysed(unsigned generation, int i, GMoveResult&& result) override
    {
        ++moves;
        AnalysisReceiver::MoveAnalysed(generation, i, std::move(result));
    }
    void AnalysisEnded(unsigned generation) override
    {
        ++ends;
        // lastEnd keeps the generation of the latest end. Tests compare it with the analizer's
        // current generation to ignore ends of earlier runs.
        lastEnd = generation;
        AnalysisReceiver::AnalysisEnded(generation);
    }
    int moves = 0;
    int ends = 0;
    unsigned lastEnd = 0;
    std::vector<std::string> errors;
};

class AnalysisThreads : public ::testing::Test {
protected:
    // The view is wired to the analizer and board before its lists are set, and RefreshMoves then
    // fills one line per move. lines keeps a pointer to the first FakeListBox, which the view owns
    // after the move.
    void SetUp() override
    {
        analysistest::LoadWorld(objects);
        analizer.SetEngineMoves(30);
        analizer.SetSampleCount(10);
        analizer.SetSeed(5);
        analizer.SetGame(&objects);
        auto box = std::make_unique<analysistest::FakeListBox>();
        lines = box.get();
        view.SetObjects(&analizer, &board);
        view.SetLists(std::move(box), std::make_unique<analysistest::FakeListBox>());
        view.SetListView(&list);
        view.SetShownMoves(10);
        view.RefreshMoves();
    }
    // Starts a worker over the current generation, as "Analizuj" does.
    std::unique_ptr<BestMovesSearchThread> Start()
    {
        // The worker's calls go through queue.Poster(), so they run only when the test drives the
        // queue.
        auto worker = std::make_unique<BestMovesSearchThread>(true);
        worker->SetObjects(&analizer, &receiver, queue.Poster());
        worker->Resume();
        return worker;
    }
    // A longer game on the same rules: random words, which the engine takes
    // as they lie.
    void UseRandomGame(int moves, unsigned seed)
    {
        // The random game is decoded with the loaded language before it replaces the current game.
        // Callers then call analizer.SetGame to pick it up.
        gp::Game game = lxtest::RandomGame(*objects.GetRules(), seed).Make(moves);
        GValidator::DecodeMoves(*objects.GetLanguage(), game);
        objects.SetGame(game);
    }

    UserObjects objects;
    GAnalizer analizer;
    GVisualizer view;
    analysistest::FakeListBox* lines = nullptr;
    analysistest::FakeListView list;
    analysistest::FakeBoard board;
    CountingReceiver receiver{&analizer, &view};
    CallQueue queue;
};

TEST_F(AnalysisThreads, TheWorkerHandsOverEveryMoveThenTheEnd)
{
    // Uses the same engine move count, sample count and seed as the fixture's analizer, so its
    // synchronous results must match the worker's exactly.
    GAnalizer direct;
    direct.SetEngineMoves(30);
    direct.SetSampleCount(10);
    direct.SetSeed(5);
    direct.SetGame(&objects);
    auto worker = Start();
    queue.RunUntil([&] { return receiver.ends == 1; });
    // Destroying the worker stops it and waits for it before the results are compared.
    worker.reset();
    EXPECT_EQ(6, receiver.moves);
    EXPECT_TRUE(receiver.errors.empty());
    for (int i = 0; i < 6; ++i) {
        direct.FindBestMoves(i);
        direct.EvaluatePosition(i);
        ASSERT_EQ(direct.GetFrame(i).found.candidates.size(), analizer.GetFrame(i).found.candidates.size());
        EXPECT_EQ(direct.GetBestScore(i), analizer.GetBestScore(i));
        // The view's line for each move must equal the list line the worker's calls updated.
        EXPECT_EQ(view.MoveLine(i), analysistest::M(lines->lines[i]));
        // The last four characters of each line must not be a zero score.
        EXPECT_NE("   0", lines->lines[i].substr(lines->lines[i].size() - 4));
    }
    // Index 6 is the frame after the last of the six moves, which holds each player's summed best
    // score.
    direct.SumUpScores();
    EXPECT_EQ(direct.GetScore(6, 0).best, analizer.GetScore(6, 0).best);
    EXPECT_EQ(direct.GetScore(6, 1).best, analizer.GetScore(6, 1).best);
}

// The line of a move shows its best score as soon as the engine has
// searched it; the evaluation of its candidates comes after.
TEST_F(AnalysisThreads, AMovesLineShowsItsBestScoreRightAfterTheSearch)
{
    GAnalizer direct;
    direct.SetEngineMoves(30);
    direct.SetGame(&objects);
    // Only the search runs here, which is enough for the best score that the line of move 0 shows.
    direct.FindBestMoves(0);
    const std::string before = lines->lines[0];
    auto worker = Start();
    // Waits for the first change to move 0's line. At that point no MoveAnalysed has arrived and
    // the candidates are still empty, so the shown score came from the search alone.
    queue.RunUntil([&] { return lines->lines[0] != before; });
    EXPECT_EQ(direct.GetBestScore(0), analizer.GetBestScore(0));
    EXPECT_EQ(view.MoveLine(0), analysistest::M(lines->lines[0]));
    EXPECT_TRUE(analizer.GetFrame(0).found.candidates.empty());
    EXPECT_EQ(0, receiver.moves);
    queue.RunUntil([&] { return receiver.ends == 1; });
    worker.reset();
    EXPECT_FALSE(analizer.GetFrame(0).found.candidates.empty());
    EXPECT_EQ(direct.GetBestScore(0), analizer.GetBestScore(0));
}

TEST_F(AnalysisThreads, AnalyseAgainManyTimesWhileCallsRun)
{
    // There are fifteen restarts. Every third one waits for at least one analysed move before the
    // worker is destroyed at the end of the round; the others destroy it almost at once.
    for (int round = 0; round < 15; ++round) {
        analizer.ResetResults();
        view.RefreshMoves();
        auto worker = Start();
        if (round % 3 == 0)
            queue.RunUntil([&] { return receiver.moves > 0; });
        queue.Drain();
        // Deleting asks the worker to stop and waits: it never waits on us.
    }
    analizer.ResetResults();
    auto worker = Start();
    // Only the end of this generation counts, so an end posted for an older generation does not
    // stop the wait.
    const unsigned current = analizer.Generation();
    queue.RunUntil([&] { return receiver.ends > 0 && receiver.lastEnd == current; });
    worker.reset();
    queue.Drain();
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(analizer.GetFrame(i).found.results.empty()) << i;
    EXPECT_TRUE(receiver.errors.empty());
}

TEST_F(AnalysisThreads, ALongGameReplacedByAShorterOneMidRun)
{
    UseRandomGame(60, 3);
    analizer.SetGame(&objects);
    // Sixty random moves give a game long enough that stopping after two analysed moves leaves
    // most of it undone.
    const int longMoves = analizer.GetGame().MoveCount();
    ASSERT_GT(longMoves, 20);
    view.RefreshMoves();
    auto worker = Start();
    queue.RunUntil([&] { return receiver.moves >= 2; });
    // Stopping ends the worker within one move: at most the search and the
    // evaluation of the move in progress, then the end.
    worker->Terminate();
    // Terminate asks the worker to stop. After it, destruction may add at most three more posts.
    const int postedAtStop = queue.Posted();
    worker.reset();
    EXPECT_LE(queue.Posted(), postedAtStop + 3);

    UseRandomGame(8, 4);
    analizer.SetGame(&objects);
    view.RefreshMoves();
    const int shortMoves = analizer.GetGame().MoveCount();
    worker = Start();
    const unsigned current = analizer.Generation();
    queue.RunUntil([&] { return receiver.lastEnd == current; });
    worker.reset();
    queue.Drain();
    // There is one frame and one list line more than there are moves, for the position after the
    // last move.
    ASSERT_EQ(shortMoves + 1, analizer.FrameCount());
    EXPECT_EQ(shortMoves + 1, lines->Count());
    for (int i = 0; i < shortMoves; ++i)
        EXPECT_EQ(view.MoveLine(i), analysistest::M(lines->lines[i]));
}

TEST_F(AnalysisThreads, AReloadDuringAnAnalysisStopsTheWorkerFirst)
{
    // What the analysis window does when told of a load.
    struct StopOnLoad : UserObjects::LoadListener {
        std::unique_ptr<BestMovesSearchThread>* worker;
        GAnalizer* analizer;
        // BeforeLoad drops the worker, which stops it and waits, before the dictionary changes.
        // AfterLoad then clears the analizer.
        void BeforeLoad(UserObjects::LoadKind) override { worker->reset(); }
        void AfterLoad(UserObjects::LoadKind) override { analizer->Clear(); }
    } listener;
    std::unique_ptr<BestMovesSearchThread> worker = Start();
    listener.worker = &worker;
    listener.analizer = &analizer;
    objects.AddLoadListener(&listener);
    queue.RunUntil([&] { return receiver.moves >= 1; });
    objects.LoadDict(analysistest::M(analysistest::SharedFiles().main));
    objects.RemoveLoadListener(&listener);
    EXPECT_EQ(nullptr, worker.get());
    EXPECT_EQ(0, analizer.FrameCount());
    // Drain runs anything the stopped worker posted before it ended. Those calls must not rebuild
    // any frames.
    queue.Drain();  // late calls of the stopped worker are dropped
    EXPECT_EQ(0, analizer.FrameCount());
}

TEST_F(AnalysisThreads, AFailureIsHandedOverOnceAndEndsTheWorker)
{
    wg::Rules& rules = *objects.GetRules();
    const auto direction = rules.Directions[0];
    rules.Directions[0] = {0, 0};  // the engine refuses such rules
    auto worker = Start();
    queue.RunUntil([&] { return !receiver.errors.empty(); });
    worker.reset();
    queue.Drain();
    // The rules are restored only after the worker is gone and the queue is drained, so no search
    // still reads the zeroed direction.
    rules.Directions[0] = direction;
    ASSERT_EQ(1u, receiver.errors.size());
    EXPECT_EQ("Cannot continue: invalid input data", receiver.errors[0]);
    // The failure replaces the end: neither moves nor an end reach the receiver.
    EXPECT_EQ(0, receiver.ends);
    EXPECT_EQ(0, receiver.moves);
}

TEST_F(AnalysisThreads, AGameWithoutMovesEndsAtOnce)
{
    gp::Game empty;
    // The move list is empty but the players are kept. The worker ends at once while the players
    // list still shows two entries.
    empty.players = objects.GetGame()->players;
    objects.SetGame(empty);
    analizer.SetGame(&objects);
    view.RefreshMoves();
    auto worker = Start();
    queue.RunUntil([&] { return receiver.ends == 1; });
    EXPECT_EQ(0, receiver.moves);
    EXPECT_EQ(2, view.PlayersList()->Count());
}

}  // namespace
