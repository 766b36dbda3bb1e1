#pragma once
// The play state machine: one game of one to four seats, each played by a
// human or a computer player, on read-only rules and main dictionary.
//
// The game owns the board, the racks, the tile bag and the list of moves
// played. It advances in small steps: whoever drives it (the game window's
// timer, a test, a benchmark) calls Step again and again; each step asks the
// seat to move for a move, polls whether the move has arrived, counts the
// clocks down by one step tick, applies moves, passes the turn and ends the
// game. Clocks are counted in ticks, never read from a wall clock, so a game
// driven by Step is the same game however fast it is driven.
//
// Two game types: the normal game, and the shared-rack game ("Belgijka") in
// which every seat holds the same rack, every seat scores its own move and
// only the best move of each round is played on the board.
//
// Everything here runs on one thread (the game's), except that the computer
// players' searches read the rules and the dictionary, which nobody changes
// while a game runs. A search gets the seat's view as a snapshot (SeatView)
// taken on the game's thread, never the live game.

#include <cstdint>
#include <vector>

#include "dictionary/Dict.h"
#include "foundation/Array.h"
#include "foundation/Mstring.h"
#include "foundation/Random.h"
#include "rules/Gtypes.h"
#include "rules/Rules.h"
#include "rules/Wgtypes.h"

namespace wg {

class Player;

// Who plays a seat; the value is the item index of the options window's
// player boxes.
enum class PlayerType : unsigned char { Human = 0, Computer = 1, AI = 2 };

// The options of one game.
//   type       - Normal or SharedRack
//   players    - one type per seat; their number is the number of seats
//   gameTime   - each seat's total time in ms; 0 means no limit
//   moveTime   - time for one move in ms; 0 means no limit
//   stepTick   - the time one Step stands for, in ms (the window's timer: 50)
//   seed       - seed of the game's random generator; 0 seeds from the clock
struct GameOpts {
    enum GameType : unsigned char { Normal = 0, SharedRack = 1 };

    unsigned char type = Normal;
    mn::array<PlayerType> players;
    int gameTime = 0;
    int moveTime = 0;
    int stepTick = 50;
    int seed = 0;
};

// What a game is played with; both are only read.
struct GameObjs {
    const Rules* rules = nullptr;
    const sc::Dictionary* dict = nullptr;
};

// One seat of a game.
//   player        - not owned; set by Game::SetPlayer
//   rack          - letter codes, 0 an empty slot, 128 a blank
//   exchanges     - exchanges made so far
//   gameTimeLeft  - ms
//   moveTimeLeft  - ms
//   move          - the seat's current or last move
//   state         - Ask (a move is to be asked for), Waiting (for the move),
//                   Out (its game time ran out, or the game is over)
struct PlayerStatus {
    enum State : unsigned char { Ask = 0, Out = 1, Waiting = 2 };

    Player* player = nullptr;
    Rack rack;
    int score = 0;
    int exchanges = 0;
    int gameTimeLeft = 0;
    int moveTimeLeft = 0;
    gp::Move move;
    unsigned char state = Ask;
};

// A seat's view of the game as a search works on it, copied on the game's
// thread when the search starts so that the search never reads the live game.
//   position     - the board and the seat's rack (GetStatus)
//   pool         - the tiles in the bag, counted by tile index
//   canExchange  - whether the seat may exchange now
//   othersRacks  - sum of the rack values of the other seats
//   sharedRack   - the game is a shared-rack game
//   seed         - seed for the search's random generators; 0 seeds them
//                  from the clock
struct SeatView {
    const Rules* rules = nullptr;
    const sc::Dictionary* dict = nullptr;
    Status position;
    mn::random_bag pool;
    bool canExchange = false;
    int othersRacks = 0;
    bool sharedRack = false;
    uint32_t seed = 0;
};

// The move of a shared-rack round that is played on the board, as an index
// into the round's moves (seat order): the first, unless a later word scores
// more, or a later exchange comes while the best is a pass.
int BestOfRound(const gp::Move* round, int seats);

class Game {
public:
    enum State : unsigned char { Stopped = 0, Running = 2 };

    Game() = default;
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Binds the rules and dictionary, copies the options and sizes the seats
    // to the number of player types. Throws "Invalid objects" when either
    // object is missing and "Rules not loaded" for rules without a board.
    void Init(const GameObjs& objs, const GameOpts& opts);
    // Seats the player (not owned) and attaches it to this game.
    void SetPlayer(int seat, Player* player);
    // Deals and runs the first step. Throws "Player hasnt been seated".
    void Start();

    // One step of the game's clock: runs until the game waits for a move or
    // a clock (or is over).
    void Step();
    // Ends the game without settlement; every seat's search is stopped.
    void Stop();
    // End-of-game settlement, then Stop. A game that is already over is left
    // as it is.
    void Finish();

    // The seat's view: the board and its rack; in the shared-rack game a
    // seat that has already laid a word in this round sees it on the board
    // and off its rack.
    void GetStatus(int seat, Status& out) const;
    // The whole snapshot a search of this seat starts from; draws the
    // search's seed from the game's seed sequence.
    void GetSeatView(int seat, SeatView& out);
    // Fewer exchanges than the rules allow and a full rack's worth of tiles
    // in the bag.
    bool CanExchange(int seat) const;
    // The tiles the seat cannot see, counted by tile index: the bag, plus,
    // unless bagOnly or the game has a shared rack, the other seats' racks.
    void GetUnseenTiles(int seat, mn::random_bag& out, bool bagOnly) const;
    // Sum of the values of the tiles on the seat's rack.
    int RackValue(int seat) const;
    // A word move is valid when every word of it is in the dictionary.
    bool IsMoveValid(const gp::Move& move) const;
    // Completes and scores a move laid by clicks on the game's board.
    bool CheckMove(gp::Move& move) const;

    int GetPlayerCount() const { return int(seats_.size()); }
    Player* GetPlayer(int seat) const { return seats_[seat].player; }
    const PlayerStatus& GetPlayerStatus(int seat) const { return seats_[seat]; }
    int GetScore(int seat) const { return seats_[seat].score; }
    int GetTimeLeft(int seat) const { return seats_[seat].gameTimeLeft; }
    int GetMoveTimeLeft(int seat) const { return seats_[seat].moveTimeLeft; }
    int GetMoveCount() const { return int(history_.size()); }
    const gp::Move& GetMove(int i) const { return history_[i]; }
    int GetCurrentPlayer() const { return current_; }
    bool IsStopped() const { return state_ == Stopped; }
    // True once Stop or Finish has ended the game.
    bool IsOver() const { return over_; }

    const Rules* GetRules() const { return rules_; }
    const sc::Dictionary* GetDictionary() const { return dict_; }
    const GameOpts& GetOptions() const { return opts_; }
    bool IsSharedRack() const { return opts_.type == GameOpts::SharedRack; }
    // The board as played so far.
    const mn::array2<unsigned char>& GetBoard() const { return position_.board; }
    int GetBagCount() const { return int(bag_.Count()); }

    // Draws one tile from the bag onto a rack code (128 for a blank).
    // Throws "Bag is empty".
    unsigned char DrawTile();

private:
    void FillBag();
    void DealRacks();
    void Refill(int seat);
    void ReturnTile(unsigned char code);

    void RequestMove();
    // True when something was done (a move applied, a turn lost).
    bool WaitForMove();
    void ApplyMove();
    void ApplyExchange(PlayerStatus& seat);
    void ApplyWord(PlayerStatus& seat);
    void LoseTurn();
    void NextPlayer();
    bool AnySeatIn() const;

    void SettleRound();
    // Seats that have not moved in the round under way get passes.
    void CompleteRound();
    void SettleRacks();

    void PlaceWord(const gp::Move& move, mn::array2<unsigned char>& board) const;
    static void RemoveLaidTiles(const gp::Move& move, Rack& rack);
    void SetRackFromText(Rack& rack, const mn::mstring& text) const;
    mn::mstring RackText(const Rack& rack) const;
    void CopyRackToAll(int from);
    gp::Move PassMove(int seat) const;

    const Rules* rules_ = nullptr;
    const sc::Dictionary* dict_ = nullptr;
    GameOpts opts_;
    mn::array<PlayerStatus> seats_;
    mn::linear_bag bag_;
    std::vector<gp::Move> history_;
    unsigned char state_ = Stopped;
    Status position_;
    int current_ = 0;
    int passes_ = 0;
    mn::randgen gen_{false};
    // Seeds of the searches, drawn from a generator of their own so that the
    // tile draws of a seeded game do not depend on who plays the seats.
    mn::randgen searchSeeds_{false};
    bool seeded_ = false;
    // History entries already taken into a round settlement (shared rack).
    int settled_ = 0;
    bool over_ = false;
};

}  // namespace wg
