#include "engine/Wgplayer.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "engine/Moveeval.h"
#include "engine/Simengine.h"
#include "engine/Wgengine.h"
#include "foundation/Mexception.h"
#include "rules/Gvalid.h"

namespace wg {

namespace {

// Fixed constants of the AI; the racks threshold and the tile factor are
// the candidate evaluation's.
constexpr int LowEvaluation = 20;  // below it an allowed exchange is preferred
constexpr int LowScore = 25;       // with a chance below LowChance ...
constexpr int LowChance = 5;       // ... a word this poor is exchanged away
constexpr int RacksThreshold = MoveEvaluator::RacksThreshold;  // bags of at most this many racks halve exchange values
constexpr int TileFactor = MoveEvaluator::TileFactor;          // per exchanged tile and blank in the pool
constexpr int EndgameMoves = 100;

int AtLeastOne(int value)
{
    return std::max(1, value);
}

gp::Move PassOf(const Status& position)
{
    gp::Move move;
    InitSearchMove(position, move);
    return move;
}

}  // namespace

AISettings& AISettings::Program()
{
    static AISettings settings;
    return settings;
}

// ---- Player ----

Player::Player(PlayerType type) : type_(type), settings_(AISettings::Program())
{
    move_.kind = gp::Move::Pass;
}

Player::~Player()
{
    StopSearch();
}

void Player::Attach(Game* game, int index)
{
    game_ = game;
    index_ = index;
}

void Player::DoMove()
{
    // No earlier search may store a move once the flag is cleared.
    StopSearch();
    move_ = gp::Move();
    move_.kind = gp::Move::Pass;
    error_.clear();
    ready_.store(false, std::memory_order_relaxed);
    if (type_ != PlayerType::Human)
        StartSearch();
}

void Player::SetMove(const gp::Move& move)
{
    // A running search would write the same fields: it is stopped first.
    StopSearch();
    HandOver(move, mn::mstring());
}

void Player::HandOver(const gp::Move& move, const mn::mstring& error)
{
    move_ = move;
    error_ = error;
    ready_.store(true, std::memory_order_release);
}

void Player::Stop()
{
    if (search_ != nullptr)
        search_->Terminate();
}

void Player::StartSearch()
{
    StopSearch();
    if (game_ == nullptr)
        return;
    SeatView view;
    game_->GetSeatView(index_, view);
    if (SearchesAsAI(type_, view.sharedRack))
        search_ = new BestMoveSearch(this, sets_, view, settings_);
    else
        search_ = new MaxScoreSearch(this, sets_, view, settings_);
    search_->Start();
}

bool Player::SearchesAsAI(PlayerType type, bool sharedRack)
{
    // A shared rack is played by the plain strategy, whatever the type.
    return type == PlayerType::AI && !sharedRack;
}

void Player::StopSearch()
{
    if (search_ == nullptr)
        return;
    search_->Terminate();
    // Joined before deletion: the thread must not run into a half-destroyed
    // search object.
    search_->Join();
    delete search_;
    search_ = nullptr;
}

// ---- SearchThread ----

SearchThread::SearchThread(Player* owner, const sc::SetDictionary* sets, const SeatView& view,
                           const AISettings& settings)
    : owner_(owner), sets_(sets), view_(view), settings_(settings)
{
    gen_.SetSeed(view_.seed);
}

uint32_t SearchThread::NextSeed()
{
    if (view_.seed == 0)
        return 0;
    const uint32_t high = gen_.Next();
    return ((high << 15) | gen_.Next()) + 1;
}

SearchThread::~SearchThread()
{
    Terminate();
    Join();
}

void SearchThread::Start()
{
    try {
        thread_ = std::thread(&SearchThread::Execute, this);
    } catch (const std::exception& e) {
        // No thread to search on: the seat passes rather than wait for ever.
        owner_->HandOver(PassOf(view_.position), e.what());
    }
}

void SearchThread::Join()
{
    if (thread_.joinable())
        thread_.join();
}

void SearchThread::Execute()
{
    gp::Move move = PassOf(view_.position);
    mn::mstring error;
    try {
        if (view_.rules != nullptr && view_.dict != nullptr)
            Search(*view_.rules, *view_.dict, view_, move);
    } catch (const mn::mexception& e) {
        error = e.msg().empty() ? mn::mstring("Search failed") : e.msg();
    } catch (const std::exception& e) {
        error = e.what();
    } catch (...) {
        error = "Unknown error";
    }
    // A failed search passes, so that the game goes on.
    if (!error.empty())
        move = PassOf(view_.position);
    owner_->HandOver(move, error);
}

// ---- shared pieces ----

void InitSearchMove(const Status& position, gp::Move& move)
{
    move = gp::Move();
    move.kind = gp::Move::Pass;
    move.points = 0;
    move.encoded = true;
    move.rack = position.RackLetters();
}

void SetWordMove(const Rules& rules, const Status& position, const EMove& emove, gp::Move& move)
{
    move = gp::Move();
    GValidator::FromEngineMove(position, emove, move);
    GValidator::CrossWords(rules, position.board, move);
}

void ExchangeAll(const Status& position, gp::Move& move)
{
    InitSearchMove(position, move);
    move.kind = gp::Move::Exchange;
    move.tilemap.resize(move.rack.length());
    for (unsigned i = 0; i < move.rack.length(); ++i)
        move.tilemap[i] = static_cast<unsigned char>(i);
}

void ExchangedPositions(const mn::mstring& rack, const mn::mstring& leave, mn::array<unsigned char>& out)
{
    const unsigned most = rack.length() > leave.length() ? rack.length() - leave.length() : 0;
    std::vector<bool> matched(leave.length(), false);
    std::vector<unsigned char> listed;
    for (unsigned i = 0; i < rack.length(); ++i) {
        bool kept = false;
        for (unsigned j = 0; j < leave.length() && !kept; ++j) {
            if (!matched[j] && leave[j] == rack[i]) {
                matched[j] = true;
                kept = true;
            }
        }
        if (!kept && listed.size() < most)
            listed.push_back(static_cast<unsigned char>(i));
    }
    out.resize(uint32_t(listed.size()));
    std::copy(listed.begin(), listed.end(), out.begin());
}

// ---- MaxScoreSearch ----

void MaxScoreSearch::Search(const Rules& rules, const sc::Dictionary& dict, const SeatView& view, gp::Move& move)
{
    InitSearchMove(view.position, move);
    EMovePtr best = Engine::FindBestMove(dict, rules, view.position);
    if (best)
        SetWordMove(rules, view.position, *best, move);
    else if (view.canExchange && !Terminated())
        ExchangeAll(view.position, move);
}

// ---- BestMoveSearch ----

namespace {

// The extended moves of a position in the order a key gives.
// Sort keys: the default order, and the evaluation column highest first.
constexpr int DefaultOrder = 0;
constexpr int ByEvaluation = ExtMoveOrder::Evaluation + 1;

void SortCandidates(ExtMoveLst& moves, int key)
{
    std::stable_sort(moves.begin(), moves.end(), ExtMoveOrder(key));
}

int Evaluation(const ExtMove& move)
{
    return int(int16_t(move.evaluation));
}

}  // namespace

int BestMoveSearch::FindExchange(const Rules& rules, const ExchMap& table, const mn::mstring& rack, int poolBlanks,
                                 gp::Move& move)
{
    move = gp::Move();
    move.kind = gp::Move::Exchange;
    move.encoded = true;
    move.rack = rack;
    int bestValue = 0;
    mn::mstring bestLeave;
    for (const auto& entry : table) {
        const mn::mstring leave(reinterpret_cast<const char*>(entry.first.data()), entry.first.size());
        if (leave.length() >= rack.length())
            continue;
        const int64_t chance = MulDivRound(int64_t(entry.second.hits), int64_t(entry.second.total), 100);
        const int value = int(MulDivRound(chance, 100, rules.AllTilesBonus)) +
                          int(rack.length() - leave.length()) * poolBlanks * TileFactor;
        if (value > bestValue) {
            bestValue = value;
            bestLeave = leave;
        }
    }
    ExchangedPositions(rack, bestLeave, move.tilemap);
    return bestValue;
}

bool BestMoveSearch::PrefersExchange(int bestEvaluation, int bestScore, int bestChance, int exchangeValue,
                                     bool chancesKnown, int racks)
{
    if (bestEvaluation < exchangeValue || bestEvaluation < LowEvaluation)
        return true;
    // A poor word that leaves little hope of a full-rack word next turn,
    // while the bag still holds plenty to draw from.
    return chancesKnown && racks > RacksThreshold && bestScore < LowScore && bestChance < LowChance;
}

void BestMoveSearch::Search(const Rules& rules, const sc::Dictionary& dict, const SeatView& view, gp::Move& move)
{
    const mn::random_bag& pool = view.pool;
    if (pool.Total() == 0) {
        EndgameSearch(rules, dict, view, move);
        return;
    }
    InitSearchMove(view.position, move);
    MoveLst found;
    mn::mrepv store;
    Engine::FindMoves(dict, rules, view.position, found, store, unsigned(AtLeastOne(Settings().SimRsltCount)));
    const bool canExch = view.canExchange;
    ExchMap table;
    const mn::mstring rack = view.position.RackLetters();
    const int poolBlanks = pool.Kinds() > 0 ? int(pool.Count(0)) : 0;
    if (found.empty()) {
        if (canExch)
            FindExchange(rules, table, rack, poolBlanks, move);
        return;
    }
    SetWordMove(rules, view.position, *found[0], move);
    if (Terminated())
        return;

    const sc::SetDictionary noSets;
    ExtMoveLst candidates;
    EvaluateCandidates(found, rules, view.position, pool, 0, Sets() != nullptr ? *Sets() : noSets,
                       AtLeastOne(Settings().SimExchCount), candidates, table, NextSeed());
    if (Terminated())
        return;

    const int racks = int(pool.Total()) / rules.RackSize;
    gp::Move exchange;
    int exchangeValue = 0;
    if (canExch) {
        exchangeValue = FindExchange(rules, table, rack, poolBlanks, exchange);
        if (exchange.tilemap.empty())
            exchange = PassOf(view.position);
        if (candidates.empty()) {
            move = exchange;
            return;
        }
        if (racks <= RacksThreshold)
            exchangeValue /= 2;
    }
    SortCandidates(candidates, ByEvaluation);
    const ExtMove& top = candidates[0];
    if (canExch && PrefersExchange(Evaluation(top), top.move->Score(), top.chance, exchangeValue, !table.empty(), racks)) {
        move = exchange;
        return;
    }
    SetWordMove(rules, view.position, *candidates[0].move, move);
    if (Terminated())
        return;

    SimulateReplies(rules, dict, view, candidates);
    if (Terminated())
        return;
    SetWordMove(rules, view.position, *candidates[0].move, move);
}

// Discounts the best candidates by half the mean best opponent reply. The
// simulation tests the stop request before each of its searches.
void BestMoveSearch::SimulateReplies(const Rules& rules, const sc::Dictionary& dict, const SeatView& view,
                                     ExtMoveLst& candidates)
{
    const size_t keep = std::min(candidates.size(), size_t(AtLeastOne(Settings().SimMoveCount)));
    candidates.resize(keep);
    MoveLst moves;
    for (const ExtMove& c : candidates)
        moves.push_back(c.move);
    mn::array<int> scores;
    SimEngine sim;
    if (const uint32_t seed = NextSeed(); seed != 0)
        sim.Generator().SetSeed(seed);
    sim.SetStopFlag(StopFlag());
    sim.FindBestOppScores(dict, rules, view.position, view.pool, moves, AtLeastOne(Settings().SimIterCount), scores);
    if (Terminated())
        return;
    for (size_t j = 0; j < keep; ++j)
        candidates[j].evaluation = int16_t(Evaluation(candidates[j]) - scores[uint32_t(j)] / 2);
    SortCandidates(candidates, ByEvaluation);
}

void BestMoveSearch::EndgameSearch(const Rules& rules, const sc::Dictionary& dict, const SeatView& view,
                                   gp::Move& move)
{
    InitSearchMove(view.position, move);
    MoveLst found;
    mn::mrepv store;
    Engine::FindMoves(dict, rules, view.position, found, store, EndgameMoves);
    if (found.empty())
        return;
    SetWordMove(rules, view.position, *found[0], move);
    if (Terminated())
        return;
    // With nothing left to draw the evaluation is the score, plus twice the
    // others' racks and 5 for the move that goes out.
    const sc::SetDictionary noSets;
    ExtMoveLst candidates;
    ExchMap table;
    EvaluateCandidates(found, rules, view.position, view.pool, int16_t(view.othersRacks), noSets, 1, candidates,
                       table);
    SortCandidates(candidates, DefaultOrder);
    SetWordMove(rules, view.position, *candidates[0].move, move);
}

}  // namespace wg
