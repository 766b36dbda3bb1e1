#pragma once
// Computer players and their search threads.
//
// A seat of a game is played by a Player: a human, whose move the game window
// hands in with SetMove, or a computer, which looks for its move on a search
// thread of its own while the game's thread keeps stepping the clocks. The
// plain computer (MaxScoreSearch) plays the highest-scoring word, or exchanges
// its whole rack, or passes. The AI (BestMoveSearch) weighs its best
// candidates by their leave and full-rack chance, considers the best
// exchange, subtracts half of the mean best opponent reply found by
// simulation, and plays the endgame by score plus the value of going out.
//
// Hand-over: the search writes the move (and the error text, if it failed)
// into the player and only then sets the ready flag with a release store;
// the game's thread tests the flag with an acquire load before it reads the
// move. A player disposes of (stops and joins) its previous search before it
// clears the flag for a new request, so no old search can store a move late.
// No locks.

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "dictionary/Setdict.h"
#include "engine/Exchanger.h"
#include "engine/Moveeval.h"
#include "engine/Wgame.h"
#include "foundation/Mstring.h"
#include "foundation/Random.h"
#include "rules/Gtypes.h"

namespace wg {

struct EMove;
class SearchThread;

// The [AI] settings: plain program-wide values that the settings file fills.
// Each is used as max(1, value).
//   SimRsltCount - moves the AI asks the generator for
//   SimExchCount - samples per leave in the AI's exchange evaluation
//   SimMoveCount - best candidates the AI simulates opponent replies for
//   SimIterCount - random opponent racks per simulation
struct AISettings {
    int SimRsltCount = 100;
    int SimExchCount = 300;
    int SimMoveCount = 20;
    int SimIterCount = 10;

    // The program's values. Written on the window thread only (settings
    // load, options window); a search copies them when it starts.
    static AISettings& Program();
};

class Player {
public:
    explicit Player(PlayerType type);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // The sets dictionary for the AI's exchange evaluation (not owned; may
    // be none).
    void SetSetDict(const sc::SetDictionary* sets) { sets_ = sets; }
    // The search settings this player's searches use; the program's values
    // by default.
    void SetAISettings(const AISettings& settings) { settings_ = settings; }
    const AISettings& GetAISettings() const { return settings_; }

    // Called by Game::SetPlayer.
    void Attach(Game* game, int index);
    Game* GetGame() const { return game_; }
    int GetIndex() const { return index_; }
    PlayerType GetType() const { return type_; }

    // The game asks for a move: disposes of the previous search, clears the
    // pending move to a pass and, for a computer, starts a search.
    void DoMove();
    // Stores a move (a human's, from the game window) and sets ready; a
    // running search is asked to stop.
    void SetMove(const gp::Move& move);
    bool IsReady() const { return ready_.load(std::memory_order_acquire); }
    // The pending move; read it only once IsReady is true.
    void GetMove(gp::Move& out) const { out = move_; }
    // The error that made the last search hand over a pass, empty when it
    // ended normally; read it only once IsReady is true.
    const mn::mstring& GetSearchError() const { return error_; }

    // Asks a running search to stop; it still hands over the move it holds.
    void Stop();
    // The game ended for this player.
    void GameOver() { Stop(); }

    void StartSearch();
    // Whether a search of this type uses the AI's strategy.
    static bool SearchesAsAI(PlayerType type, bool sharedRack);
    // Asks the search to stop and waits for its thread to end.
    void StopSearch();

private:
    friend class SearchThread;
    // The search thread's hand-over: move and error first, then the flag.
    void HandOver(const gp::Move& move, const mn::mstring& error);

    PlayerType type_;
    std::atomic<bool> ready_{false};
    gp::Move move_;
    mn::mstring error_;
    int index_ = 0;
    Game* game_ = nullptr;
    SearchThread* search_ = nullptr;
    const sc::SetDictionary* sets_ = nullptr;
    AISettings settings_;
};

// One search for one move, on a thread of its own. Start runs Execute on the
// new thread; the destructor asks the search to stop and joins the thread.
class SearchThread {
public:
    SearchThread(Player* owner, const sc::SetDictionary* sets, const SeatView& view,
                 const AISettings& settings);
    virtual ~SearchThread();
    SearchThread(const SearchThread&) = delete;
    SearchThread& operator=(const SearchThread&) = delete;

    void Start();
    // The termination request; every stage of a search tests it.
    void Terminate() { terminated_.store(true, std::memory_order_relaxed); }
    bool Terminated() const { return terminated_.load(std::memory_order_relaxed); }
    // Waits for the thread to end.
    void Join();

    // Finds the move for the view. Stops early, keeping the move found so
    // far, once Terminated is true.
    virtual void Search(const Rules& rules, const sc::Dictionary& dict, const SeatView& view,
                        gp::Move& move) = 0;

protected:
    // Runs on the search thread: Search, then the hand-over to the owner.
    void Execute();

    // A seed for one random generator of the search, drawn from the view's
    // seed; 0 (seed from the clock) when the view has none.
    uint32_t NextSeed();
    const sc::SetDictionary* Sets() const { return sets_; }
    const std::atomic<bool>* StopFlag() const { return &terminated_; }
    const AISettings& Settings() const { return settings_; }

private:
    Player* owner_;
    const sc::SetDictionary* sets_;
    SeatView view_;
    AISettings settings_;
    mn::randgen gen_{false};
    std::atomic<bool> terminated_{false};
    std::thread thread_;
};

// The plain computer: best-scoring word, else the exchange of the whole rack,
// else a pass.
class MaxScoreSearch : public SearchThread {
public:
    using SearchThread::SearchThread;
    void Search(const Rules& rules, const sc::Dictionary& dict, const SeatView& view, gp::Move& move) override;
};

// The AI.
class BestMoveSearch : public SearchThread {
public:
    using SearchThread::SearchThread;
    void Search(const Rules& rules, const sc::Dictionary& dict, const SeatView& view, gp::Move& move) override;

    // The best exchange over an exchange table: the first leave (in key
    // order, shorter than the rack) of the highest value above 0; else the
    // whole rack with value 0. Returns the value, the exchange in `move`.
    // Whether an allowed exchange beats the best candidate (sorted by
    // evaluation): a poor evaluation, or a poor word with a poor full-rack
    // chance while more than two racks of tiles are left to draw.
    static bool PrefersExchange(int bestEvaluation, int bestScore, int bestChance, int exchangeValue,
                                bool chancesKnown, int racks);
    static int FindExchange(const Rules& rules, const ExchMap& table, const mn::mstring& rack, int poolBlanks,
                            gp::Move& move);

private:
    void SimulateReplies(const Rules& rules, const sc::Dictionary& dict, const SeatView& view,
                         ExtMoveLst& candidates);
    // The bag is empty: score plus the value of going out.
    void EndgameSearch(const Rules& rules, const sc::Dictionary& dict, const SeatView& view, gp::Move& move);
};

// Pieces shared by both searches.
// The start move: a pass with score 0 in code form, its rack the view's tiles.
void InitSearchMove(const Status& position, gp::Move& move);
// The record move of an engine move on the view's board, with cross words.
void SetWordMove(const Rules& rules, const Status& position, const EMove& emove, gp::Move& move);
// The exchange of every tile of the rack.
void ExchangeAll(const Status& position, gp::Move& move);
// Rack positions of `rack` not kept by `leave`: a position whose letter
// matches a not yet matched letter of the leave stays; at most
// rack length - leave length positions are listed.
void ExchangedPositions(const mn::mstring& rack, const mn::mstring& leave, mn::array<unsigned char>& out);

}  // namespace wg
