// Computer players: the hand-over of moves, the exchange rules and the
// endgame of the AI on hand-made positions, failures inside a search, and
// stopping a search.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "PlayFixture.h"
#include "engine/Wgame.h"
#include "engine/Wgengine.h"
#include "engine/Wgplayer.h"

namespace {

using playtest::Table;
using playtest::TheWorld;
using playtest::World;
using wg::PlayerType;

mn::mstring Bytes(std::initializer_list<int> codes)
{
    mn::mstring s;
    for (int c : codes)
        s += char(c);
    return s;
}

std::vector<int> Positions(const mn::array<unsigned char>& map)
{
    return std::vector<int>(map.begin(), map.end());
}

// A position on an empty board with the given rack; the bag holds `bagTiles`
// tiles of letter e (no blanks) unless told otherwise.
wg::SeatView MakeView(const World& w, const std::string& rack, unsigned bagTiles, bool canExchange)
{
    wg::SeatView view;
    view.rules = &w.rules;
    view.dict = &w.dict;
    view.position.Init(w.rules);
    const mn::mstring codes = w.Codes(rack);
    for (unsigned i = 0; i < codes.length(); ++i)
        view.position.rack[i] = static_cast<unsigned char>(codes[i]);
    view.pool.Resize(w.rules.Tiles.size());
    view.pool.Add(w.rules.Language.CharToCode('e'), bagTiles);
    view.canExchange = canExchange;
    view.seed = 77;
    return view;
}

// Runs a search on the test's thread.
template <class S>
gp::Move SearchNow(const World& w, const wg::SeatView& view, const wg::AISettings& settings = playtest::QuickAI())
{
    wg::Player owner(PlayerType::AI);
    S search(&owner, nullptr, view, settings);
    gp::Move move;
    search.Search(w.rules, w.dict, view, move);
    return move;
}

// ---- the player ----

TEST(Player, HandsOverWhatItIsGivenAndClearsItForTheNextRequest)
{
    wg::Player human(PlayerType::Human);
    EXPECT_FALSE(human.IsReady());
    EXPECT_EQ(human.GetType(), PlayerType::Human);
    gp::Move move;
    human.GetMove(move);
    EXPECT_EQ(move.kind, gp::Move::Pass);

    gp::Move word;
    word.kind = gp::Move::Word;
    word.points = 12;
    human.SetMove(word);
    ASSERT_TRUE(human.IsReady());
    human.GetMove(move);
    EXPECT_EQ(move.kind, gp::Move::Word);
    EXPECT_EQ(move.points, 12);

    human.DoMove();
    EXPECT_FALSE(human.IsReady());
    human.GetMove(move);
    EXPECT_EQ(move.kind, gp::Move::Pass);
}

TEST(Player, ASharedRackIsAlwaysPlayedByThePlainStrategy)
{
    EXPECT_TRUE(wg::Player::SearchesAsAI(PlayerType::AI, false));
    EXPECT_FALSE(wg::Player::SearchesAsAI(PlayerType::AI, true));
    EXPECT_FALSE(wg::Player::SearchesAsAI(PlayerType::Computer, false));
    EXPECT_FALSE(wg::Player::SearchesAsAI(PlayerType::Computer, true));
}

// ---- exchanges ----

TEST(Exchange, ExchangedPositionsKeepTheLeave)
{
    struct Case {
        mn::mstring rack, leave;
        std::vector<int> listed;
    } cases[] = {
        {Bytes({1, 1, 2, 3}), Bytes({1, 2}), {1, 3}},
        {Bytes({1, 128, 2}), Bytes({128}), {0, 2}},
        {Bytes({4, 5, 6}), Bytes({}), {0, 1, 2}},
        // A leave the rack does not hold keeps at most what is left over.
        {Bytes({1, 2, 3}), Bytes({7, 8}), {0}},
        {Bytes({5, 5, 5}), Bytes({5, 5}), {2}},
    };
    for (const Case& c : cases) {
        mn::array<unsigned char> out;
        wg::ExchangedPositions(c.rack, c.leave, out);
        EXPECT_EQ(Positions(out), c.listed);
    }
}

wg::TileStr Leave(std::initializer_list<unsigned char> codes)
{
    const std::vector<unsigned char> v(codes);
    return wg::TileStr(v.data(), uint32_t(v.size()));
}

TEST(Exchange, FindExchangeTakesTheFirstLeaveOfTheHighestValue)
{
    const World& w = TheWorld();
    const mn::mstring rack = Bytes({1, 2, 3, 4, 5, 6, 7});
    wg::ExchMap table;
    // value = MulDivRound(chance, 100, 50) + exchanged tiles x blanks in the pool
    table[Leave({1, 2})] = {100, 40, 40};           // chance 40: 20 + 5 = 25
    table[Leave({1, 2, 3})] = {10, 9, 9};           // chance 90: 45 + 4 = 49
    table[Leave({1, 2, 3, 4, 5, 6, 7})] = {1, 1, 1};  // the whole rack kept: not an exchange
    table[Leave({1, 3})] = {10, 9, 9};              // 45 + 5 = 50
    table[Leave({1, 4})] = {10, 9, 9};              // 50 again, later in key order
    gp::Move move;
    EXPECT_EQ(wg::BestMoveSearch::FindExchange(w.rules, table, rack, 1, move), 50);
    EXPECT_EQ(move.kind, gp::Move::Exchange);
    EXPECT_TRUE(move.rack == rack);
    EXPECT_EQ(Positions(move.tilemap), (std::vector<int>{1, 3, 4, 5, 6}));

    // Without blanks in the pool the blank term is gone: "ab" and "abc" ...
    EXPECT_EQ(wg::BestMoveSearch::FindExchange(w.rules, table, rack, 0, move), 45);
    EXPECT_EQ(Positions(move.tilemap), (std::vector<int>{3, 4, 5, 6}));

    // No leave worth anything, or no table: the whole rack, value 0.
    wg::ExchMap hopeless;
    hopeless[Leave({1})] = {10, 0, 0};
    EXPECT_EQ(wg::BestMoveSearch::FindExchange(w.rules, hopeless, rack, 0, move), 0);
    EXPECT_EQ(Positions(move.tilemap), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(wg::BestMoveSearch::FindExchange(w.rules, wg::ExchMap(), rack, 2, move), 0);
    EXPECT_EQ(move.tilemap.size(), 7u);
}

TEST(Exchange, WhenTheAIPrefersToExchange)
{
    struct Case {
        const char* name;
        int evaluation, score, chance, exchangeValue;
        bool chancesKnown;
        int racks;
        bool exchanges;
    } cases[] = {
        {"evaluation 15 is below 20", 15, 15, 0, 0, false, 5, true},
        {"evaluation 20 is enough", 20, 20, 0, 0, false, 5, false},
        {"24 points with a 3 percent chance", 24, 24, 3, 0, true, 3, true},
        {"only two racks left in the bag", 24, 24, 3, 0, true, 2, false},
        {"a 5 percent chance", 24, 24, 5, 0, true, 3, false},
        {"25 points", 30, 25, 3, 0, true, 3, false},
        {"no chances known", 24, 24, 3, 0, false, 3, false},
        {"the exchange is worth more", 30, 30, 50, 31, true, 3, true},
        {"the exchange is worth as much", 30, 30, 50, 30, true, 3, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wg::BestMoveSearch::PrefersExchange(c.evaluation, c.score, c.chance, c.exchangeValue,
                                                      c.chancesKnown, c.racks),
                  c.exchanges)
            << c.name;
}

TEST(AISearch, APoorBestWordIsExchangedWhenExchangingIsAllowed)
{
    // On an empty board the best word of this rack is fah, 18 points; with
    // no blanks in the bag and no sets dictionary that is its evaluation.
    const World& w = TheWorld();
    wg::SeatView view = MakeView(w, "bcdfgha", 60, true);
    wg::MoveLst moves;
    mn::mrepv store;
    wg::Engine::FindMoves(w.dict, w.rules, view.position, moves, store, 1);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0]->Score(), 18);

    gp::Move move = SearchNow<wg::BestMoveSearch>(w, view);
    EXPECT_EQ(move.kind, gp::Move::Exchange);
    EXPECT_EQ(move.tilemap.size(), 7u);

    view.canExchange = false;
    move = SearchNow<wg::BestMoveSearch>(w, view);
    EXPECT_EQ(move.kind, gp::Move::Word);
    EXPECT_TRUE(move.encoded);

    // A good word is played even when exchanging is allowed.
    view = MakeView(w, "zefahdo", 60, true);
    move = SearchNow<wg::BestMoveSearch>(w, view);
    EXPECT_EQ(move.kind, gp::Move::Word);
}

TEST(AISearch, NoWordMeansTheWholeRackOrAPass)
{
    const World& w = TheWorld();
    for (bool ai : {false, true}) {
        SCOPED_TRACE(ai ? "AI" : "plain");
        wg::SeatView view = MakeView(w, "qqxxzzk", 3, false);
        gp::Move move = ai ? SearchNow<wg::BestMoveSearch>(w, view) : SearchNow<wg::MaxScoreSearch>(w, view);
        EXPECT_EQ(move.kind, gp::Move::Pass);
        EXPECT_TRUE(move.rack == w.Codes("qqxxzzk"));
        EXPECT_TRUE(move.encoded);

        view.canExchange = true;
        move = ai ? SearchNow<wg::BestMoveSearch>(w, view) : SearchNow<wg::MaxScoreSearch>(w, view);
        EXPECT_EQ(move.kind, gp::Move::Exchange);
        EXPECT_EQ(Positions(move.tilemap), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    }
}

TEST(AISearch, ThePlainComputerPlaysTheTopScoringWord)
{
    const World& w = TheWorld();
    const wg::SeatView view = MakeView(w, "zefahdo", 60, true);
    const gp::Move move = SearchNow<wg::MaxScoreSearch>(w, view);
    wg::MoveLst moves;
    mn::mrepv store;
    wg::Engine::FindMoves(w.dict, w.rules, view.position, moves, store, 1);
    ASSERT_EQ(move.kind, gp::Move::Word);
    EXPECT_EQ(move.points, moves[0]->Score());
    EXPECT_FALSE(move.words.empty());
}

// Checks the AI's endgame choice against every move, with the others' racks
// worth nothing and worth 40; returns how often the bonus changed the choice
// from the top-scoring word.
int CheckEndgame(const World& w, wg::SeatView view)
{
    int changed = 0;
    for (int others : {0, 40}) {
        view.othersRacks = others;
        const gp::Move move = SearchNow<wg::BestMoveSearch>(w, view);
        wg::MoveLst moves;
        mn::mrepv store;
        wg::Engine::FindMoves(w.dict, w.rules, view.position, moves, store, 100);
        if (moves.empty()) {
            EXPECT_EQ(move.kind, gp::Move::Pass);
            continue;
        }
        const unsigned tiles = view.position.RackLetters().length();
        auto value = [&](const wg::EMove& m) { return m.Score() + (m.count == tiles ? 2 * others + 5 : 0); };
        int best = value(*moves[0]);
        for (const wg::EMove* m : moves)
            best = std::max(best, value(*m));
        EXPECT_EQ(move.kind, gp::Move::Word);
        unsigned laid = 0;
        for (unsigned char k : move.tilemap)
            laid += k != 0;
        EXPECT_EQ(move.points + (laid == tiles ? 2 * others + 5 : 0), best);
        changed += move.points < moves[0]->Score();
    }
    return changed;
}

// With an empty bag the AI plays the move of the highest score plus, for the
// move that goes out, twice the others' racks and 5: checked against every
// move of endgame positions taken from seeded games.
TEST(AISearch, EndgameValuesGoingOut)
{
    const World& w = TheWorld();
    int decidedByBonus = 0;
    for (int seed = 1; seed <= 2; ++seed) {
        Table t(w, {PlayerType::Human, PlayerType::Human}, wg::GameOpts::Normal, seed, playtest::QuickAI(), true);
        t.game.Start();
        // Both seats play their best words. Every position is checked as an
        // endgame twice: with its rack, and with only its first two tiles
        // (which can often go out), the bag taken as empty.
        while (!t.game.IsStopped()) {
            const int seat = t.game.GetCurrentPlayer();
            wg::SeatView view;
            t.game.GetSeatView(seat, view);
            const gp::Move best = SearchNow<wg::MaxScoreSearch>(w, view);
            view.pool.Clear();
            decidedByBonus += CheckEndgame(w, view);
            for (unsigned i = 0, kept = 0; i < view.position.rack.size(); ++i)
                if (view.position.rack[i] != 0 && ++kept > 2)
                    view.position.rack[i] = 0;
            decidedByBonus += CheckEndgame(w, view);
            t.players[size_t(seat)]->SetMove(best);
            t.game.Step();
        }
    }
    // The value of going out changed the choice somewhere.
    EXPECT_GT(decidedByBonus, 0);
}

// ---- failures and stops ----

TEST(ThreadsSearch, AFailedSearchHandsOverAPassWithItsError)
{
    const World& w = TheWorld();
    for (bool ai : {false, true}) {
        wg::SeatView view = MakeView(w, "bad", 60, true);
        view.position.rack.resize(3);  // not the rules' rack size: the engine refuses it
        wg::Player owner(PlayerType::AI);
        std::unique_ptr<wg::SearchThread> search;
        if (ai)
            search = std::make_unique<wg::BestMoveSearch>(&owner, nullptr, view, playtest::QuickAI());
        else
            search = std::make_unique<wg::MaxScoreSearch>(&owner, nullptr, view, playtest::QuickAI());
        search->Start();
        search->Join();
        ASSERT_TRUE(owner.IsReady());
        gp::Move move;
        owner.GetMove(move);
        EXPECT_EQ(move.kind, gp::Move::Pass);
        EXPECT_STREQ(owner.GetSearchError().c_str(), "Cannot continue: invalid input data");
    }
}

TEST(ThreadsSearch, StoppingASimulationReturnsPromptlyWithTheWordHeld)
{
    const World& w = TheWorld();
    wg::AISettings endless = playtest::QuickAI();
    endless.SimMoveCount = 20;
    endless.SimIterCount = 1000000;
    const wg::SeatView view = MakeView(w, "zefahdo", 60, false);
    wg::Player owner(PlayerType::AI);
    wg::BestMoveSearch search(&owner, nullptr, view, endless);
    search.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(owner.IsReady());
    const auto asked = std::chrono::steady_clock::now();
    search.Terminate();
    search.Join();
    const auto waited = std::chrono::steady_clock::now() - asked;
    // A generous bound for sanitizer builds; the benchmark measures it.
    EXPECT_LT(waited, std::chrono::seconds(1));
    ASSERT_TRUE(owner.IsReady());
    gp::Move move;
    owner.GetMove(move);
    EXPECT_EQ(move.kind, gp::Move::Word);
    EXPECT_TRUE(owner.GetSearchError().empty());
}

TEST(ThreadsSearch, AMoveTimeOutPassesAndTheNextRequestDisposesOfTheOldSearch)
{
    const World& w = TheWorld();
    wg::AISettings slow = playtest::QuickAI();
    slow.SimMoveCount = 20;
    slow.SimIterCount = 1000000;
    // Seed 6 deals a first rack whose best move is a word, so the search goes
    // on into a simulation that lasts seconds: it cannot end on its own
    // before the steps below, however the threads are scheduled. (With a
    // rack that is exchanged at once, a busy machine let the search finish
    // before the first step.)
    Table t(w, {PlayerType::AI}, wg::GameOpts::Normal, 6, slow);
    wg::GameOpts opts = t.game.GetOptions();
    opts.moveTime = 100;
    opts.stepTick = 50;
    t.game.Init(w.Objs(), opts);
    t.game.SetPlayer(0, t.players[0].get());
    t.game.Start();
    t.game.Step();
    EXPECT_EQ(t.game.GetMoveCount(), 0);
    // The move time runs out: a pass is applied, the search is asked to stop,
    // and the seat is asked again at once; the new request waits for the old
    // search to end before it starts the next one.
    t.game.Step();
    ASSERT_EQ(t.game.GetMoveCount(), 1);
    EXPECT_EQ(t.game.GetMove(0).kind, gp::Move::Pass);
    EXPECT_EQ(t.game.GetPlayerStatus(0).state, wg::PlayerStatus::Waiting);
    EXPECT_FALSE(t.players[0]->IsReady());
    t.game.Stop();
}

TEST(ThreadsSearch, SeveralAIGamesAtOnce)
{
    // Searches of different games run side by side over the same rules and
    // dictionary.
    const World& w = TheWorld();
    std::vector<std::unique_ptr<Table>> tables;
    for (int seed = 1; seed <= 3; ++seed) {
        tables.push_back(std::make_unique<Table>(w, std::vector<PlayerType>{PlayerType::AI, PlayerType::AI},
                                                 wg::GameOpts::Normal, seed, playtest::QuickAI(), true));
        tables.back()->game.Start();
    }
    for (long step = 0; step < 2000000; ++step) {
        bool running = false;
        for (auto& t : tables) {
            if (!t->game.IsStopped()) {
                t->game.Step();
                running = true;
            }
        }
        if (!running)
            break;
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    for (auto& t : tables) {
        EXPECT_TRUE(t->game.IsOver());
        for (auto& p : t->players)
            EXPECT_TRUE(p->GetSearchError().empty());
    }
}

}  // namespace
