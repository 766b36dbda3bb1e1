// The play state machine: set-up errors, scripted games of human seats (end
// conditions, settlement, clocks, shared-rack rounds), and seeded self-play
// of computer players whose records are written, read back and validated.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "PlayFixture.h"
#include "engine/Wgame.h"
#include "engine/Wgengine.h"
#include "engine/Wgplayer.h"
#include "foundation/Mexception.h"
#include "rules/Gparser.h"
#include "rules/Gvalid.h"

namespace {

using playtest::Table;
using playtest::TheWorld;
using playtest::World;
using wg::PlayerType;

constexpr PlayerType H = PlayerType::Human;
constexpr PlayerType C = PlayerType::Computer;
constexpr PlayerType A = PlayerType::AI;

std::string ExceptionText(const std::function<void()>& f)
{
    try {
        f();
    } catch (const mn::mexception& e) {
        return e.msg().c_str();
    }
    return "";
}

// ---- scripted moves of human seats ----

gp::Move PassFor(const wg::Game& game, int seat)
{
    wg::Status view;
    game.GetStatus(seat, view);
    gp::Move move;
    wg::InitSearchMove(view, move);
    return move;
}

// Exchanges the first `count` tiles of the seat's rack.
gp::Move ExchangeFor(const wg::Game& game, int seat, unsigned count)
{
    gp::Move move = PassFor(game, seat);
    move.kind = gp::Move::Exchange;
    move.tilemap.resize(count);
    for (unsigned i = 0; i < count; ++i)
        move.tilemap[i] = static_cast<unsigned char>(i);
    return move;
}

// The seat's best word among the engine's moves, or its worst.
gp::Move WordFor(const wg::Game& game, int seat, bool worst = false)
{
    wg::Status view;
    game.GetStatus(seat, view);
    wg::MoveLst moves;
    mn::mrepv store;
    wg::Engine::FindMoves(*game.GetDictionary(), *game.GetRules(), view, moves, store, 0);
    EXPECT_FALSE(moves.empty());
    gp::Move move;
    wg::SetWordMove(*game.GetRules(), view, *(worst ? moves.back() : moves.front()), move);
    return move;
}

// Hands the move to the seat to play and steps once.
void Play(Table& t, const gp::Move& move)
{
    const int seat = t.game.GetCurrentPlayer();
    ASSERT_EQ(t.game.GetPlayerStatus(seat).state, wg::PlayerStatus::Waiting);
    t.players[seat]->SetMove(move);
    t.game.Step();
}

// Plays a script: P pass, X exchange of two tiles, W the best word.
void PlayScript(Table& t, const std::string& script)
{
    for (char c : script) {
        ASSERT_FALSE(t.game.IsStopped()) << script;
        const int seat = t.game.GetCurrentPlayer();
        if (c == 'P')
            Play(t, PassFor(t.game, seat));
        else if (c == 'X')
            Play(t, ExchangeFor(t.game, seat, 2));
        else
            Play(t, WordFor(t.game, seat));
    }
}

std::string Kinds(const wg::Game& game)
{
    std::string kinds;
    for (int i = 0; i < game.GetMoveCount(); ++i) {
        switch (game.GetMove(i).kind) {
        case gp::Move::Word: kinds += 'W'; break;
        case gp::Move::Pass: kinds += 'P'; break;
        case gp::Move::Exchange: kinds += 'X'; break;
        case gp::Move::EndRack: kinds += 'L'; break;
        default: kinds += '?'; break;
        }
    }
    return kinds;
}

int TilesOnBoard(const wg::Game& game)
{
    int count = 0;
    for (unsigned char cell : game.GetBoard())
        count += cell != 0;
    return count;
}

// Every tile of the set is on the board, on a rack or in the bag.
void ExpectTilesKept(const wg::Game& game)
{
    int racks = 0;
    const int holders = game.IsSharedRack() ? 1 : game.GetPlayerCount();
    for (int p = 0; p < holders; ++p)
        racks += int(game.GetPlayerStatus(p).rack.GetTileCount());
    EXPECT_EQ(TilesOnBoard(game) + racks + game.GetBagCount(), game.GetRules()->TotalTileCount());
}

// ---- set-up ----

// A started game of two human seats with the given options.
struct HumanGame {
    wg::Game game;
    wg::Player p0{H}, p1{H};

    HumanGame(const wg::GameObjs& objs, const wg::GameOpts& opts)
    {
        game.Init(objs, opts);
        game.SetPlayer(0, &p0);
        game.SetPlayer(1, &p1);
        game.Start();
    }
};

TEST(GameSetup, InitAndStartRefuseWhatTheyCannotPlay)
{
    const World& w = TheWorld();
    wg::Game game;
    wg::GameOpts opts;
    opts.players.resize(2, H);
    wg::GameObjs objs = w.Objs();
    objs.dict = nullptr;
    EXPECT_EQ(ExceptionText([&] { game.Init(objs, opts); }), "Invalid objects");
    const wg::Rules empty;
    objs = w.Objs();
    objs.rules = &empty;
    EXPECT_EQ(ExceptionText([&] { game.Init(objs, opts); }), "Rules not loaded");
    wg::GameOpts none;
    EXPECT_EQ(ExceptionText([&] { game.Init(w.Objs(), none); }), "Invalid player count");

    game.Init(w.Objs(), opts);
    wg::Player one(H);
    game.SetPlayer(0, &one);
    EXPECT_EQ(ExceptionText([&] { game.Start(); }), "Player hasnt been seated");
    EXPECT_EQ(one.GetGame(), &game);
    EXPECT_EQ(one.GetIndex(), 0);
}

TEST(GameSetup, SeedGivesTheSameDealAndClockSeedsDiffer)
{
    const World& w = TheWorld();
    auto deal = [&](int seed) {
        Table t(w, {H, H, H, H}, wg::GameOpts::Normal, seed);
        t.game.Start();
        std::string racks;
        for (int p = 0; p < 4; ++p) {
            const wg::Rack& rack = t.game.GetPlayerStatus(p).rack;
            for (unsigned i = 0; i < rack.GetSize(); ++i)
                racks += char(rack[i]);
        }
        return racks;
    };
    EXPECT_EQ(deal(1234), deal(1234));
    EXPECT_NE(deal(1234), deal(1235));
    EXPECT_NE(deal(0), deal(0));
}

TEST(GameSetup, StartDealsFullRacksAndAsksTheFirstSeat)
{
    const World& w = TheWorld();
    Table t(w, {H, H, H}, wg::GameOpts::Normal, 7);
    t.game.Start();
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(t.game.GetPlayerStatus(p).rack.GetTileCount(), 7u);
    EXPECT_EQ(t.game.GetBagCount(), 100 - 21);
    EXPECT_EQ(t.game.GetPlayerStatus(0).state, wg::PlayerStatus::Waiting);
    EXPECT_EQ(t.game.GetPlayerStatus(1).state, wg::PlayerStatus::Ask);
    EXPECT_FALSE(t.game.IsStopped());

    Table shared(w, {H, H, H}, wg::GameOpts::SharedRack, 7);
    shared.game.Start();
    EXPECT_EQ(shared.game.GetBagCount(), 100 - 7);
    for (int p = 1; p < 3; ++p)
        for (unsigned i = 0; i < 7; ++i)
            EXPECT_EQ(shared.game.GetPlayerStatus(p).rack[i], shared.game.GetPlayerStatus(0).rack[i]);
}

// ---- queries ----

TEST(GameQueries, UnseenTilesExchangeRightsAndWordChecks)
{
    const World& w = TheWorld();
    Table t(w, {H, H}, wg::GameOpts::Normal, 11);
    t.game.Start();
    mn::random_bag bag, all;
    t.game.GetUnseenTiles(0, bag, true);
    t.game.GetUnseenTiles(0, all, false);
    EXPECT_EQ(bag.Total(), 86u);
    EXPECT_EQ(all.Total(), 93u);
    EXPECT_EQ(all.Kinds(), 27u);
    const wg::Rack& other = t.game.GetPlayerStatus(1).rack;
    for (unsigned i = 0; i < other.GetSize(); ++i) {
        const unsigned index = other[i] == 128 ? 0 : other[i];
        EXPECT_GT(all.Count(index), bag.Count(index) - 1);
    }
    EXPECT_TRUE(t.game.CanExchange(0));

    gp::Move word;
    word.kind = gp::Move::Word;
    word.words.resize(2);
    word.words[0] = "bad";
    word.words[1] = "ab";
    EXPECT_TRUE(t.game.IsMoveValid(word));
    word.words[1] = "bb";
    EXPECT_FALSE(t.game.IsMoveValid(word));
    word.encoded = true;
    word.words[0] = w.Codes("bad");
    word.words[1] = w.Codes("ab");
    EXPECT_TRUE(t.game.IsMoveValid(word));
    EXPECT_TRUE(t.game.IsMoveValid(PassFor(t.game, 0)));

    Table shared(w, {H, H}, wg::GameOpts::SharedRack, 11);
    shared.game.Start();
    shared.game.GetUnseenTiles(0, all, false);
    EXPECT_EQ(all.Total(), 93u);
}

TEST(GameQueries, CheckMoveCompletesAClickedWord)
{
    const World& w = TheWorld();
    Table t(w, {H, H}, wg::GameOpts::Normal, 5);
    t.game.Start();
    const gp::Move best = WordFor(t.game, 0);
    // The same tiles laid by clicks: rack positions in line order, one end
    // tile as start and the vector to the other end.
    gp::Move clicked;
    clicked.kind = gp::Move::Word;
    clicked.rack = best.rack;
    std::vector<unsigned char> laid;
    for (unsigned char k : best.tilemap)
        if (k != 0)
            laid.push_back(static_cast<unsigned char>(k - 1));
    clicked.tilemap.resize(uint32_t(laid.size()));
    std::copy(laid.begin(), laid.end(), clicked.tilemap.begin());
    clicked.start = best.start;
    const int span = int(best.MainWordLength()) - 1;
    clicked.direction = mn::coord<signed char>(static_cast<signed char>(best.direction.row * span),
                                               static_cast<signed char>(best.direction.col * span));
    ASSERT_TRUE(t.game.CheckMove(clicked));
    EXPECT_EQ(clicked.points, best.points);
    EXPECT_TRUE(clicked.words[0] == best.words[0]);
}

// ---- end conditions and settlement ----

struct EndCase {
    const char* name;
    int seats;
    unsigned char type;
    const char* script;   // P pass, X exchange, W best word
    const char* history;  // kinds once the game is over, settlement included
};

TEST(GameEnd, EndConditionsAsATable)
{
    const EndCase cases[] = {
        {"one seat, two passes", 1, wg::GameOpts::Normal, "PP", "PPL"},
        {"two seats pass twice each", 2, wg::GameOpts::Normal, "PPPP", "PPPPLL"},
        {"an exchange restarts the count", 2, wg::GameOpts::Normal, "PPPXPPPP", "PPPXPPPPLL"},
        {"a word restarts the count", 2, wg::GameOpts::Normal, "PPWPPPP", "PPWPPPPLL"},
        {"three seats", 3, wg::GameOpts::Normal, "PPWPPPPPP", "PPWPPPPPPLLL"},
        {"four seats", 4, wg::GameOpts::Normal, "PPPPPPPP", "PPPPPPPPLLLL"},
        {"shared rack, passes", 2, wg::GameOpts::SharedRack, "PPPP", "PPPP"},
        // Ended by passes in the middle of a round: only the seats that have
        // not moved get passes.
        {"shared rack, ends after seat 0", 3, wg::GameOpts::SharedRack, "XPPPPPP", "XPPPPPPPP"},
        {"shared rack, ends after seat 1", 3, wg::GameOpts::SharedRack, "PXPPPPPP", "PXPPPPPPP"},
    };
    const World& w = TheWorld();
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        Table t(w, std::vector<PlayerType>(size_t(c.seats), H), c.type, 99);
        t.game.Start();
        const std::string script = c.script;
        PlayScript(t, script.substr(0, script.size() - 1));
        EXPECT_FALSE(t.game.IsStopped());
        PlayScript(t, script.substr(script.size() - 1));
        EXPECT_TRUE(t.game.IsStopped());
        EXPECT_TRUE(t.game.IsOver());
        EXPECT_EQ(Kinds(t.game), c.history);
        if (c.type == wg::GameOpts::SharedRack) {
            EXPECT_EQ(t.game.GetMoveCount() % c.seats, 0);
        }
        ExpectTilesKept(t.game);

        // The settlement: every seat gains the other racks and loses its own,
        // entry i belonging to seat i mod seats.
        if (c.type == wg::GameOpts::Normal) {
            int total = 0;
            for (int p = 0; p < c.seats; ++p)
                total += t.game.RackValue(p);
            for (int i = int(script.size()); i < t.game.GetMoveCount(); ++i) {
                const int p = i % c.seats;
                EXPECT_EQ(t.game.GetMove(i).points, total - 2 * t.game.RackValue(p));
            }
        }

        // Finish on a game that is over changes nothing.
        const int moves = t.game.GetMoveCount();
        const int score = t.game.GetScore(0);
        t.game.Finish();
        EXPECT_EQ(t.game.GetMoveCount(), moves);
        EXPECT_EQ(t.game.GetScore(0), score);
    }
}

// Rules whose whole tile set fits on the racks: two tiles a and two e, racks
// of two, so that the bag is empty once two seats are dealt.
wg::Rules TinyRules(const wg::Rules& base, int rackSize, const std::vector<std::pair<char, int>>& tiles)
{
    wg::Rules rules = base;
    rules.RackSize = rackSize;
    for (wg::Tile& tile : rules.Tiles)
        tile.count = 0;
    for (const auto& [letter, count] : tiles)
        rules.Tiles[rules.Language.CharToCode(static_cast<unsigned char>(letter))].count =
            static_cast<unsigned char>(count);
    return rules;
}

TEST(GameEnd, GoingOutWithAnEmptyBagEndsAndSettles)
{
    const World& w = TheWorld();
    const wg::Rules rules = TinyRules(w.rules, 2, {{'a', 2}, {'e', 2}});
    wg::GameObjs objs{&rules, &w.dict};
    wg::GameOpts opts;
    opts.players.resize(2, H);
    opts.seed = 3;
    HumanGame t(objs, opts);
    wg::Game& game = t.game;
    wg::Player& p0 = t.p0;
    EXPECT_EQ(game.GetBagCount(), 0);
    EXPECT_FALSE(game.CanExchange(0));
    const gp::Move word = WordFor(game, 0);
    ASSERT_EQ(word.tilemap.size(), 2u);
    p0.SetMove(word);
    game.Step();
    ASSERT_TRUE(game.IsStopped());
    EXPECT_EQ(Kinds(game), "WLL");
    // Seat 1 holds two 1-point tiles: seat 0 gains them, seat 1 loses them.
    EXPECT_EQ(game.GetMove(1).points, -2);
    EXPECT_EQ(game.GetMove(2).points, 2);
    EXPECT_EQ(game.GetScore(0), word.points + 2);
    EXPECT_EQ(game.GetScore(1), -2);
}

TEST(GameEnd, EverySeatOutOfTimeEndsTheGameWithLostTurnsInTheHistory)
{
    const World& w = TheWorld();
    wg::GameOpts opts;
    opts.players.resize(2, H);
    opts.gameTime = 100;
    opts.stepTick = 50;
    opts.seed = 8;
    HumanGame t(w.Objs(), opts);
    wg::Game& game = t.game;
    game.Step();  // seat 0: 50 ms left
    EXPECT_EQ(game.GetTimeLeft(0), 50);
    game.Step();  // seat 0 is out: its turn is lost as a pass
    EXPECT_EQ(game.GetPlayerStatus(0).state, wg::PlayerStatus::Out);
    EXPECT_EQ(Kinds(game), "P");
    EXPECT_EQ(game.GetCurrentPlayer(), 1);
    EXPECT_FALSE(game.IsStopped());
    game.Step();
    game.Step();  // seat 1 is out too: the game ends and is settled
    ASSERT_TRUE(game.IsStopped());
    EXPECT_EQ(Kinds(game), "PPLL");
    EXPECT_EQ(game.GetMove(2).points, game.RackValue(1) - game.RackValue(0));
    EXPECT_EQ(game.GetScore(0), game.RackValue(1) - game.RackValue(0));
}

TEST(GameEnd, ASeatOutOfTimePassesAtEachTurn)
{
    const World& w = TheWorld();
    wg::GameOpts opts;
    opts.players.resize(2, H);
    opts.gameTime = 50;
    opts.seed = 8;
    HumanGame t(w.Objs(), opts);
    wg::Game& game = t.game;
    wg::Player& p1 = t.p1;
    game.Step();  // seat 0 runs out at once
    ASSERT_EQ(Kinds(game), "P");
    p1.SetMove(WordFor(game, 1));
    game.Step();  // seat 1 plays; seat 0's turn is lost again without asking
    EXPECT_EQ(Kinds(game), "PWP");
    EXPECT_EQ(game.GetCurrentPlayer(), 1);
    EXPECT_EQ(game.GetPlayerStatus(1).state, wg::PlayerStatus::Waiting);
}

TEST(GameClock, MoveTimeRunsOutAfterItsStepsEvenForTheFirstSeat)
{
    const World& w = TheWorld();
    wg::GameOpts opts;
    opts.players.resize(2, H);
    opts.moveTime = 10000;
    opts.stepTick = 50;
    opts.seed = 4;
    HumanGame t(w.Objs(), opts);
    wg::Game& game = t.game;
    for (int i = 0; i < 199; ++i)
        game.Step();
    EXPECT_EQ(game.GetMoveCount(), 0);
    EXPECT_EQ(game.GetMoveTimeLeft(0), 50);
    game.Step();
    EXPECT_EQ(Kinds(game), "P");
    EXPECT_EQ(game.GetCurrentPlayer(), 1);
    EXPECT_EQ(game.GetMoveTimeLeft(1), 10000);
    EXPECT_EQ(game.GetPlayerStatus(0).state, wg::PlayerStatus::Ask);
    // The seat's rack is kept through the lost turn.
    EXPECT_EQ(game.GetPlayerStatus(0).rack.GetTileCount(), 7u);
}

TEST(GameMoves, AnExchangeNotAllowedBecomesAPass)
{
    const World& w = TheWorld();
    Table t(w, {H, H}, wg::GameOpts::Normal, 21);
    t.game.Start();
    // Three exchanges each (the rules' limit), then the fourth is a pass.
    PlayScript(t, "XXXXXX");
    EXPECT_FALSE(t.game.CanExchange(0));
    PlayScript(t, "X");
    EXPECT_EQ(Kinds(t.game), "XXXXXXP");
    ExpectTilesKept(t.game);
}

TEST(GameMoves, ExchangedTilesGoBackBeforeTheDraw)
{
    // One seat, four distinct tiles, racks of two: an exchange of the whole
    // rack draws from all four tiles, so some seeds give an old tile back.
    const World& w = TheWorld();
    const wg::Rules rules = TinyRules(w.rules, 2, {{'a', 1}, {'b', 1}, {'c', 1}, {'d', 1}});
    bool cameBack = false;
    for (int seed = 1; seed <= 40 && !cameBack; ++seed) {
        wg::GameOpts opts;
        opts.players.resize(1, H);
        opts.seed = seed;
        wg::Game game;
        game.Init(wg::GameObjs{&rules, &w.dict}, opts);
        wg::Player p(H);
        game.SetPlayer(0, &p);
        game.Start();
        ASSERT_TRUE(game.CanExchange(0));
        const wg::Rack before = game.GetPlayerStatus(0).rack;
        p.SetMove(ExchangeFor(game, 0, 2));
        game.Step();
        ASSERT_EQ(Kinds(game), "X");
        const wg::Rack& after = game.GetPlayerStatus(0).rack;
        EXPECT_EQ(game.GetBagCount(), 2);
        for (unsigned i = 0; i < 2; ++i)
            for (unsigned j = 0; j < 2; ++j)
                cameBack = cameBack || after[i] == before[j];
    }
    EXPECT_TRUE(cameBack);
}

// ---- the shared-rack game ----

TEST(GameShared, TheRoundsBestWordIsPlayedForEverybody)
{
    const World& w = TheWorld();
    Table t(w, {H, H, H}, wg::GameOpts::SharedRack, 31);
    t.game.Start();
    const gp::Move weaker = WordFor(t.game, 0, true);
    Play(t, weaker);
    // Seat 0 sees its word on its own view; seat 1 does not.
    wg::Status view0, view1;
    t.game.GetStatus(0, view0);
    t.game.GetStatus(1, view1);
    EXPECT_NE(view0.board.begin()[7 * 15 + 7], 0);
    EXPECT_EQ(view1.board.begin()[7 * 15 + 7], 0);
    EXPECT_EQ(view0.RackLetters().length() + weaker.MainWordLength(), 7u);

    const gp::Move best = WordFor(t.game, 1);
    ASSERT_GT(best.points, weaker.points);
    Play(t, best);
    Play(t, PassFor(t.game, 2));

    // Round settled: seat 1's word on the board, every rack the same refill.
    mn::array2<unsigned char> expected(15, 15, 0);
    GValidator::PlaceLetters(expected, GValidator::PlacedLetters(best, false), best.GetStart(),
                             mn::coord<int>(best.direction));
    for (uint32_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(t.game.GetBoard().begin()[i], expected.begin()[i]);
    EXPECT_EQ(t.game.GetScore(0), weaker.points);
    EXPECT_EQ(t.game.GetScore(1), best.points);
    EXPECT_EQ(t.game.GetScore(2), 0);
    for (int p = 1; p < 3; ++p)
        for (unsigned i = 0; i < 7; ++i)
            EXPECT_EQ(t.game.GetPlayerStatus(p).rack[i], t.game.GetPlayerStatus(0).rack[i]);
    ExpectTilesKept(t.game);

    // A round of passes and an exchange plays the exchange.
    const mn::array2<unsigned char> board = t.game.GetBoard();
    const int bag = t.game.GetBagCount();
    Play(t, PassFor(t.game, 0));
    Play(t, ExchangeFor(t.game, 1, 3));
    Play(t, PassFor(t.game, 2));
    EXPECT_EQ(t.game.GetPlayerStatus(1).exchanges, 1);
    EXPECT_EQ(t.game.GetBagCount(), bag);
    for (uint32_t i = 0; i < board.size(); ++i)
        EXPECT_EQ(t.game.GetBoard().begin()[i], board.begin()[i]);
    ExpectTilesKept(t.game);
    EXPECT_EQ(Kinds(t.game), "WWPPXP");
}

// ---- self-play ----

struct SelfPlay {
    int seats;
    unsigned char type;
    bool ai;
};

std::string Describe(const SelfPlay& c)
{
    return std::to_string(c.seats) + (c.type == wg::GameOpts::Normal ? " normal" : " shared") +
           (c.ai ? " AI vs plain" : " plain");
}

// The record as the game window saves it, read back by the record reader.
void ExpectRecordReadsBackAndValidates(const World& w, const wg::Game& game)
{
    const int seats = game.GetPlayerCount();
    gp::Game record;
    record.players.resize(uint32_t(seats));
    for (int p = 0; p < seats; ++p)
        record.players[uint32_t(p)] = gp::Player(mn::mstring("gracz") + char('1' + p), game.GetScore(p));
    record.moves.resize(uint32_t(game.GetMoveCount()));
    for (int i = 0; i < game.GetMoveCount(); ++i) {
        gp::Move move = game.GetMove(i);
        move.round = i / seats + 1;
        GValidator::DecodeMove(w.rules.Language, move);
        record.moves[uint32_t(i)] = move;
    }
    const mn::mstring text = gp::GParser::FormatGame(record);
    gp::Game back;
    gp::GParser(&w.rules).ParseText(text, back);
    ASSERT_EQ(back.MoveCount(), game.GetMoveCount());
    ASSERT_EQ(back.PlayerCount(), seats);
    EXPECT_TRUE(GValidator::ConvertGame(w.rules, back));
    GValidator::EncodeMoves(w.rules.Language, back);

    for (int i = 0; i < back.MoveCount(); ++i) {
        const gp::Move& read = back.GetMove(i);
        const gp::Move& played = game.GetMove(i);
        EXPECT_EQ(read.kind, played.kind) << i;
        EXPECT_EQ(read.points, played.points) << i;
        EXPECT_TRUE(read.rack == played.rack) << i;
    }
    if (game.IsSharedRack())
        return;
    // Replayed, every word lies on the board it was played on and scores
    // what the game gave it; every word is in the dictionary.
    mn::array<wg::Status> positions;
    GValidator::Replay(w.rules, back, positions);
    for (int i = 0; i < back.MoveCount(); ++i) {
        gp::Move move = back.GetMove(i);
        if (move.kind != gp::Move::Word)
            continue;
        EXPECT_TRUE(GValidator::Score(w.rules, positions[uint32_t(i)].board, move)) << i;
        EXPECT_EQ(move.points, game.GetMove(i).points) << i;
        GValidator::CrossWords(w.rules, positions[uint32_t(i)].board, move);
        EXPECT_TRUE(game.IsMoveValid(move)) << i;
    }
}

void ExpectSameHistory(const wg::Game& a, const wg::Game& b)
{
    ASSERT_EQ(a.GetMoveCount(), b.GetMoveCount());
    for (int i = 0; i < a.GetMoveCount(); ++i) {
        const gp::Move& x = a.GetMove(i);
        const gp::Move& y = b.GetMove(i);
        EXPECT_EQ(x.kind, y.kind) << i;
        EXPECT_EQ(x.points, y.points) << i;
        EXPECT_TRUE(x.rack == y.rack) << i;
        EXPECT_TRUE(x.start == y.start) << i;
        EXPECT_TRUE(x.direction == y.direction) << i;
        ASSERT_EQ(x.tilemap.size(), y.tilemap.size()) << i;
        for (uint32_t k = 0; k < x.tilemap.size(); ++k)
            EXPECT_EQ(x.tilemap[k], y.tilemap[k]) << i;
    }
    for (int p = 0; p < a.GetPlayerCount(); ++p)
        EXPECT_EQ(a.GetScore(p), b.GetScore(p));
}

// One to four seats, each count its own test so that they run side by side.
class ThreadsSelfPlay : public ::testing::TestWithParam<int> {};

TEST_P(ThreadsSelfPlay, SeededGamesEndReplayAndWriteValidRecords)
{
    const World& w = TheWorld();
    const int seats = GetParam();
    for (unsigned char type : {wg::GameOpts::Normal, wg::GameOpts::SharedRack}) {
        for (bool ai : {false, true}) {
            const SelfPlay c{seats, type, ai};
            SCOPED_TRACE(Describe(c));
            std::vector<PlayerType> types(size_t(seats), C);
            if (ai)
                types[0] = A;
            const int seed = 1000 + seats * 10 + type * 2 + ai;
            Table first(w, types, type, seed, playtest::QuickAI(), true);
            first.game.Start();
            ASSERT_TRUE(first.RunToEnd());
            EXPECT_TRUE(first.game.IsOver());
            EXPECT_GT(first.game.GetMoveCount(), seats);
            if (type == wg::GameOpts::SharedRack) {
                EXPECT_EQ(first.game.GetMoveCount() % seats, 0);
            }
            ExpectTilesKept(first.game);
            for (int p = 0; p < seats; ++p)
                EXPECT_TRUE(first.players[size_t(p)]->GetSearchError().empty());
            ExpectRecordReadsBackAndValidates(w, first.game);
            if (!ai && seats != 2)
                continue;
            // The same seed plays the same game, computer players included.
            Table again(w, types, type, seed, playtest::QuickAI(), true);
            again.game.Start();
            ASSERT_TRUE(again.RunToEnd());
            ExpectSameHistory(first.game, again.game);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seats, ThreadsSelfPlay, ::testing::Values(1, 2, 3, 4));

}  // namespace
