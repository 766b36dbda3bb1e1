// Several evaluations at once over the same dictionaries and rules: each owns
// its generators and scratch state, so every thread gets what a lone run
// gets. Draws are made certain (exact counting, pools no larger than a rack)
// so that the results can be compared.
#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <vector>

#include "SetsFixture.h"
#include "engine/Moveeval.h"
#include "engine/Simengine.h"

namespace {

using evaltest::Codes;

struct Outcome {
    std::vector<int> evaluations;
    std::vector<int> chances;
    std::vector<int> replies;

    bool operator==(const Outcome&) const = default;
};

struct Shared {
    evaltest::Dictionaries d{evaltest::RandomWords(31, "aeikmnort", 300, 5), 4};
    wg::Rules rules = evaltest::SmallRules(d.lang, 9, 4);
    wg::Status pos;
    mn::random_bag pool;     // 12 unseen tiles: every draw counted exactly
    mn::random_bag replies;  // 3 tiles: the opponent's rack is certain

    Shared()
    {
        pos.Init(rules);
        const auto word = Codes(d.lang, "kot");
        std::copy(word.begin(), word.end(), pos.board[4] + 3);
        const auto rack = Codes(d.lang, "aeim");
        std::copy(rack.begin(), rack.end(), pos.rack.begin());
        pool = evaltest::Pool(Codes(d.lang, "aeiknortmoa_"), rules.Tiles.size());
        replies = evaltest::Pool(Codes(d.lang, "ta_"), rules.Tiles.size());
    }

    Outcome Run() const
    {
        wg::MoveLst moves;
        mn::mrepv store;
        wg::Engine::FindMoves(d.dict, rules, pos, moves, store, 12);
        ExtMoveLst out;
        wg::ExchMap map;
        EvaluateCandidates(moves, rules, pos, pool, 0, d.sets, 1000, out, map);
        wg::SimEngine sim;
        mn::array<int> scores;
        sim.FindBestOppScores(d.dict, rules, pos, replies, moves, 2, scores);

        Outcome o;
        for (const ExtMove& e : out) {
            o.evaluations.push_back(e.evaluation);
            o.chances.push_back(e.chance);
        }
        o.replies.assign(scores.begin(), scores.end());
        return o;
    }
};

TEST(EvalThreads, ConcurrentEvaluationsMatchALoneRun)
{
    const Shared shared;
    const Outcome alone = shared.Run();
    ASSERT_FALSE(alone.evaluations.empty());

    std::vector<Outcome> results(4);
    std::vector<std::thread> threads;
    for (Outcome& r : results)
        threads.emplace_back([&shared, &r] { r = shared.Run(); });
    for (std::thread& t : threads)
        t.join();
    for (const Outcome& r : results)
        EXPECT_TRUE(r == alone);
}

}  // namespace
