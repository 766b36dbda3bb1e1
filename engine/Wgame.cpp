/*
 * Runs one word game for one to four seats. Init stores the rules, dictionary and options.
 * SetPlayer attaches players. Start resets the seats, seeds the generators, fills the bag, deals
 * the racks and enters Step, which polls the current seat until its move arrives. ApplyMove
 * records every turn, including lost ones, in history_, so entry i belongs to seat i mod seats.
 * With a shared rack all seats play from one rack, and only the best move of each round reaches
 * the board, in SettleRound. The game ends on repeated passes, an emptied rack or all seats out;
 * Finish settles the end scores once and Stop closes the game.
 */
#include "engine/Wgame.h"

#include <chrono>

#include "engine/Wgplayer.h"
#include "foundation/Mexception.h"
#include "rules/Gvalid.h"

namespace wg {

namespace {

constexpr int MaxSeats = 4;

// The tile index of a rack code: 0 for the blank (alone or playing a letter).
unsigned TileIndex(unsigned char code)
{
    // Bit 7 marks a blank, so a code of 0x85 gives 0 and a code of 5 gives 5; a blank that played
    // a letter therefore goes back to the bag as a blank.
    return (code & 0x80) != 0 ? 0u : code;
}

mn::coord<int> Direction(const gp::Move& move)
{
    return mn::coord<int>(move.direction);
}

}  // namespace

// ---- set-up ----

void Game::Init(const GameObjs& objs, const GameOpts& opts)
{
    // Init throws before storing anything when an object is missing, so a failed call leaves the
    // previous game untouched.
    if (objs.rules == nullptr || objs.dict == nullptr)
        throw mn::mexception("Invalid objects", "wg::Game::Init");
    if (objs.rules->Height == 0)
        throw mn::mexception("Rules not loaded", "wg::Game::Init");
    // Options come from the settings file: a seat count the game cannot
    // hold is refused here rather than indexing outside the seats later.
    if (opts.players.size() < 1 || opts.players.size() > MaxSeats)
        throw mn::mexception("Invalid player count", "wg::Game::Init");
    rules_ = objs.rules;
    dict_ = objs.dict;
    opts_ = opts;
    // The seats are rebuilt for the new count. Start throws for any seat whose player is null, so
    // SetPlayer is needed for every seat after this.
    seats_ = mn::array<PlayerStatus>(opts.players.size());
    history_.clear();
    state_ = Stopped;
    over_ = false;
}

void Game::SetPlayer(int seat, Player* player)
{
    // A null player is accepted here and is not attached, but Start will refuse it.
    if (seat < 0 || seat >= GetPlayerCount())
        throw mn::outofrange_ex("Invalid seat", "wg::Game::SetPlayer");
    seats_[seat].player = player;
    if (player != nullptr)
        player->Attach(this, seat);
}

void Game::Start()
{
    state_ = Stopped;
    current_ = 0;
    passes_ = 0;
    settled_ = 0;
    over_ = false;
    for (PlayerStatus& seat : seats_) {
        if (seat.player == nullptr)
            throw mn::mexception("Player hasnt been seated", "wg::Game::Start");
        seat.rack.SetSize(0);
        seat.score = 0;
        seat.exchanges = 0;
        seat.gameTimeLeft = opts_.gameTime;
        seat.moveTimeLeft = opts_.moveTime;
        seat.move = gp::Move();
        seat.state = PlayerStatus::Ask;
    }
    // With a nonzero seed both the tile draws and the search seeds repeat. searchSeeds_ starts
    // from a different value, so its stream does not follow the draws.
    seeded_ = opts_.seed != 0;
    if (seeded_) {
        gen_.SetSeed(uint32_t(opts_.seed));
        searchSeeds_.SetSeed(uint32_t(opts_.seed) ^ 0x9E3779B9u);
    } else {
        // The clock seeding xors milliseconds with a counter, so games
        // started a millisecond apart can get the same seed; the steady
        // clock's finer ticks tell them apart.
        gen_.Randomize();
        // Both halves of the tick count are folded into the clock seed.
        const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
        gen_.SetSeed(gen_.Seed() ^ uint32_t(uint64_t(ticks) * 2654435761u) ^ uint32_t(uint64_t(ticks) >> 32));
    }
    history_.clear();
    position_.Init(*rules_);
    FillBag();
    DealRacks();
    state_ = Running;
    Step();
}

void Game::FillBag()
{
    // One count per tile index from the rules; DrawTile later picks among these entries.
    mn::random_bag counts;
    counts.Resize(rules_->Tiles.size());
    for (uint32_t i = 0; i < rules_->Tiles.size(); ++i)
        counts.Add(i, rules_->Tiles[i].count);
    bag_ = mn::linear_bag(counts);
}

void Game::DealRacks()
{
    for (int seat = 0; seat < GetPlayerCount(); ++seat) {
        Rack& rack = seats_[seat].rack;
        // With a shared rack only seat 0 draws, and the others copy its tiles.
        if (IsSharedRack() && seat > 0) {
            rack = seats_[0].rack;
            continue;
        }
        // Every slot is zeroed first, because Refill fills only slots holding 0.
        rack.SetSize(unsigned(rules_->RackSize));
        for (unsigned i = 0; i < rack.GetSize(); ++i)
            rack[i] = 0;
        Refill(seat);
    }
}

// ---- tiles ----

unsigned char Game::DrawTile()
{
    // Each remaining tile is equally likely; index 0 becomes the blank code. The throw is not
    // reached from Refill, which checks the count first.
    if (bag_.Count() == 0)
        throw mn::mexception("Bag is empty", "wg::Game::DrawTile");
    const uint32_t at = gen_.Random(bag_.Count());
    const uint32_t index = bag_[at];
    bag_.RemoveAt(at);
    return index == 0 ? sc::Language::BlankCode : static_cast<unsigned char>(index);
}

void Game::Refill(int seat)
{
    Rack& rack = seats_[seat].rack;
    for (unsigned i = 0; i < rack.GetSize(); ++i) {
        if (rack[i] != 0)
            continue;
        // When the bag runs out, the remaining empty slots stay 0.
        if (bag_.Count() == 0)
            return;
        rack[i] = DrawTile();
    }
}

void Game::ReturnTile(unsigned char code)
{
    bag_.Add(TileIndex(code));
}

// Text longer than the rack is cut off, and shorter text leaves the trailing slots 0.
void Game::SetRackFromText(Rack& rack, const mn::mstring& text) const
{
    rack.SetSize(unsigned(rules_->RackSize));
    for (unsigned i = 0; i < rack.GetSize(); ++i) {
        // A blank that a clicked move gave a letter is a blank tile again on
        // the rack.
        rack[i] = i < text.length() ? sc::ToTileCode(static_cast<unsigned char>(text[i])) : 0;
    }
}

mn::mstring Game::RackText(const Rack& rack) const
{
    // Empty slots are skipped, so the rack {A,0,B} gives "AB", and SetRackFromText turns that back
    // into {A,B,0}: tiles can change slots.
    mn::mstring text;
    for (unsigned i = 0; i < rack.GetSize(); ++i)
        if (rack[i] != 0)
            text += static_cast<char>(rack[i]);
    return text;
}

void Game::CopyRackToAll(int from)
{
    for (int seat = 0; seat < GetPlayerCount(); ++seat)
        if (seat != from)
            seats_[seat].rack = seats_[from].rack;
}

int Game::RackValue(int seat) const
{
    const Rack& rack = seats_[seat].rack;
    int value = 0;
    for (unsigned i = 0; i < rack.GetSize(); ++i)
        if (rack[i] != 0)
            value += rules_->TileValue(rack[i]);
    return value;
}

// ---- queries ----

void Game::GetStatus(int seat, Status& out) const
{
    out.board = position_.board;
    const Rack& rack = seats_[seat].rack;
    out.rack.resize(rack.GetSize());
    for (unsigned i = 0; i < rack.GetSize(); ++i)
        out.rack[i] = rack[i];
    const gp::Move& move = seats_[seat].move;
    // With a shared rack the board changes only when a round is settled. A seat that already moved
    // this round (seat < current_) therefore sees its own word placed and its tiles gone. Tilemap
    // entries are 1-based slots, and 0 or out-of-range entries are skipped.
    if (IsSharedRack() && seat < current_ && move.kind == gp::Move::Word) {
        PlaceWord(move, out.board);
        for (unsigned char t : move.tilemap)
            if (t > 0 && t - 1u < out.rack.size())
                out.rack[t - 1] = 0;
    }
}

void Game::GetSeatView(int seat, SeatView& out)
{
    out.rules = rules_;
    out.dict = dict_;
    GetStatus(seat, out.position);
    // Only the bag is counted as the seat's unseen pool.
    GetUnseenTiles(seat, out.pool, true);
    out.canExchange = CanExchange(seat);
    out.othersRacks = 0;
    for (int q = 0; q < GetPlayerCount(); ++q)
        if (q != seat)
            out.othersRacks += RackValue(q);
    out.sharedRack = IsSharedRack();
    // A seeded game gives its searches seeds of their own, so that computer
    // players replay too; 0 lets them seed from the clock.
    out.seed = 0;
    // In a seeded game each call takes two values from searchSeeds_, so successive views get
    // different but repeatable seeds, shifted up by one.
    if (seeded_) {
        const uint32_t high = searchSeeds_.Next();
        out.seed = ((high << 15) | searchSeeds_.Next()) + 1;
    }
}

bool Game::CanExchange(int seat) const
{
    // Both conditions are needed: exchanges left, and at least a full rack's worth of tiles in the
    // bag.
    return seats_[seat].exchanges < rules_->MaxExchCount && int(bag_.Count()) >= rules_->RackSize;
}

void Game::GetUnseenTiles(int seat, mn::random_bag& out, bool bagOnly) const
{
    const uint32_t kinds = rules_->Tiles.size();
    out.Resize(kinds);
    out.Clear();
    auto add = [&](unsigned index) {
        if (index >= kinds)
            throw mn::mexception("Invalid type count given", "wg::Game::GetUnseenTiles");
        out.Add(index, 1);
    };
    for (uint32_t i = 0; i < bag_.Count(); ++i)
        add(bag_[i]);
    // With a shared rack the others hold the same tiles as this seat, so their racks are not
    // unseen.
    if (bagOnly || IsSharedRack())
        return;
    for (int q = 0; q < GetPlayerCount(); ++q) {
        if (q == seat)
            continue;
        const Rack& rack = seats_[q].rack;
        for (unsigned i = 0; i < rack.GetSize(); ++i)
            if (rack[i] != 0)
                add(TileIndex(rack[i]));
    }
}

bool Game::IsMoveValid(const gp::Move& move) const
{
    if (move.kind != gp::Move::Word)
        return true;
    for (const mn::mstring& word : move.words) {
        // Encoded words and plain text are looked up differently; any missing word rejects the
        // whole move.
        const bool found = move.encoded ? dict_->Contains(word.c_str()) : dict_->ContainsText(word.c_str());
        if (!found)
            return false;
    }
    return true;
}

bool Game::CheckMove(gp::Move& move) const
{
    // The validator may fill in or change the move.
    return GValidator::CompleteMove(*rules_, position_.board, move);
}

// ---- stepping ----

void Game::Step()
{
    // Seats that are out lose their turn automatically and the loop moves on. If that stops the
    // game, Finish settles it. The loop returns once a move is requested or a waiting seat is not
    // ready yet.
    for (;;) {
        if (state_ == Stopped)
            return;
        PlayerStatus& seat = seats_[current_];
        if (seat.state == PlayerStatus::Out) {
            LoseTurn();
            if (state_ == Stopped)
                Finish();
            continue;
        }
        if (seat.state == PlayerStatus::Waiting) {
            if (!WaitForMove())
                return;
            if (state_ == Stopped)
                Finish();
            continue;
        }
        RequestMove();
        return;
    }
}

void Game::RequestMove()
{
    PlayerStatus& seat = seats_[current_];
    // The current rack goes into position_ before DoMove, so the player sees it.
    position_.rack.resize(seat.rack.GetSize());
    for (unsigned i = 0; i < seat.rack.GetSize(); ++i)
        position_.rack[i] = seat.rack[i];
    seat.player->DoMove();
    seat.state = PlayerStatus::Waiting;
}

bool Game::WaitForMove()
{
    PlayerStatus& seat = seats_[current_];
    if (seat.player->IsReady()) {
        seat.player->GetMove(seat.move);
        ApplyMove();
        return true;
    }
    // Each unready poll costs stepTick. With gameTime 1000 and stepTick 100, the tenth poll leaves
    // 0, and the seat is out. A time option of 0 disables that clock.
    if (opts_.gameTime != 0) {
        seat.gameTimeLeft -= opts_.stepTick;
        if (seat.gameTimeLeft < 1) {
            // The seat is out from now on; this turn is lost like every
            // later one, with its pass in the history so that move i of the
            // record still belongs to seat i mod seats.
            seat.player->GameOver();
            seat.state = PlayerStatus::Out;
            LoseTurn();
            if (state_ != Stopped && !AnySeatIn())
                state_ = Stopped;
            return true;
        }
    }
    if (opts_.moveTime != 0) {
        seat.moveTimeLeft -= opts_.stepTick;
        // A move timeout costs only this turn: the player is stopped and the seat is asked again
        // on its next turn.
        if (seat.moveTimeLeft < 1) {
            seat.player->Stop();
            seat.state = PlayerStatus::Ask;
            LoseTurn();
            return true;
        }
    }
    return false;
}

bool Game::AnySeatIn() const
{
    for (const PlayerStatus& seat : seats_)
        if (seat.state != PlayerStatus::Out)
            return true;
    return false;
}

gp::Move Game::PassMove(int seat) const
{
    gp::Move pass;
    pass.kind = gp::Move::Pass;
    pass.encoded = true;
    pass.rack = RackText(seats_[seat].rack);
    return pass;
}

void Game::LoseTurn()
{
    seats_[current_].move = PassMove(current_);
    ApplyMove();
}

void Game::ApplyMove()
{
    PlayerStatus& seat = seats_[current_];
    gp::Move& move = seat.move;
    // Only words, exchanges and passes are moves a seat can make; anything
    // else handed in loses the turn.
    if (move.kind != gp::Move::Word && move.kind != gp::Move::Exchange && move.kind != gp::Move::Pass)
        move = PassMove(current_);
    if (move.kind == gp::Move::Pass && move.rack.empty())
        move.rack = RackText(seat.rack);
    move.encoded = true;
    if (move.kind != gp::Move::Word)
        move.points = 0;
    SetRackFromText(seat.rack, move.rack);

    switch (move.kind) {
    case gp::Move::Pass:
        // Each seat passing twice in a row ends the game; with two seats that is four passes.
        // Exchanges and words reset the count.
        if (++passes_ >= 2 * GetPlayerCount())
            state_ = Stopped;
        break;
    case gp::Move::Exchange:
        // A refused exchange becomes a pass through LoseTurn, which records it. Returning here
        // keeps the exchange out of the history.
        if (!CanExchange(current_)) {
            LoseTurn();
            return;
        }
        passes_ = 0;
        ++seat.exchanges;
        // With a shared rack the exchange and the word placement wait for SettleRound; until then
        // only the word's points are credited.
        if (!IsSharedRack())
            ApplyExchange(seat);
        break;
    default:
        passes_ = 0;
        if (IsSharedRack())
            seat.score += move.points;
        else
            ApplyWord(seat);
        break;
    }

    history_.push_back(move);
    if (state_ == Stopped)
        return;
    // A seat that timed out this turn stays out.
    if (seat.state != PlayerStatus::Out)
        seat.state = PlayerStatus::Ask;
    NextPlayer();
    if (IsSharedRack() && current_ == 0)
        SettleRound();
}

// The exchanged tiles go back before the draw, so the same tiles can come back.
void Game::ApplyExchange(PlayerStatus& seat)
{
    const gp::Move& move = seat.move;
    // Here tilemap entries are 0-based slot indices, unlike the 1-based entries of a word.
    // Out-of-range and empty slots are skipped.
    for (unsigned char p : move.tilemap) {
        if (p >= move.rack.length() || p >= seat.rack.GetSize() || seat.rack[p] == 0)
            continue;
        ReturnTile(static_cast<unsigned char>(move.rack[p]));
        seat.rack[p] = 0;
    }
    Refill(current_);
}

void Game::ApplyWord(PlayerStatus& seat)
{
    // The order matters: tiles are laid, then removed from the rack, then refilled. Only a rack
    // still empty after the refill ends the game.
    PlaceWord(seat.move, position_.board);
    RemoveLaidTiles(seat.move, seat.rack);
    Refill(current_);
    seat.score += seat.move.points;
    if (seat.rack.GetTileCount() == 0)
        state_ = Stopped;
}

void Game::PlaceWord(const gp::Move& move, mn::array2<unsigned char>& board) const
{
    if (move.kind != gp::Move::Word)
        return;
    GValidator::PlaceLetters(board, GValidator::PlacedLetters(move, false), move.GetStart(), Direction(move));
}

void Game::RemoveLaidTiles(const gp::Move& move, Rack& rack)
{
    for (unsigned char t : move.tilemap)
        if (t > 0 && t - 1u < rack.GetSize())
            rack[t - 1] = 0;
}

void Game::NextPlayer()
{
    // Only the seat taking the turn gets its move time back.
    current_ = (current_ + 1) % GetPlayerCount();
    PlayerStatus& seat = seats_[current_];
    if (seat.state != PlayerStatus::Out) {
        seat.moveTimeLeft = opts_.moveTime;
        seat.state = PlayerStatus::Ask;
    }
}

// ---- shared-rack rounds ----

int BestOfRound(const gp::Move* round, int seats)
{
    // A word needs strictly more points, so ties keep the earlier seat. An exchange wins only over
    // a pass. The round {Pass, Word 12, Word 12} gives seat 1.
    int best = 0;
    for (int i = 1; i < seats; ++i) {
        const gp::Move& move = round[i];
        const gp::Move& top = round[best];
        if ((move.kind == gp::Move::Word && move.points > top.points) ||
            (move.kind == gp::Move::Exchange && top.kind == gp::Move::Pass))
            best = i;
    }
    return best;
}

void Game::CompleteRound()
{
    const int seats = GetPlayerCount();
    // Seats that had no turn in the last round get passes, so the history ends on a round
    // boundary.
    while (int(history_.size()) % seats != 0) {
        const int seat = int(history_.size()) % seats;
        seats_[seat].move = PassMove(seat);
        history_.push_back(seats_[seat].move);
    }
    current_ = 0;
}

void Game::SettleRound()
{
    CompleteRound();
    const int seats = GetPlayerCount();
    // settled_ stops a round that ApplyMove already settled from being settled again by Finish.
    if (int(history_.size()) <= settled_)
        return;
    settled_ = int(history_.size());
    // With 3 seats and 9 entries the round starts at entry 6.
    const int first = settled_ - seats;
    const int seat = BestOfRound(&history_[first], seats);
    const gp::Move& move = history_[first + seat];
    Rack& rack = seats_[seat].rack;
    if (move.kind == gp::Move::Word) {
        PlaceWord(move, position_.board);
        SetRackFromText(rack, move.rack);
        RemoveLaidTiles(move, rack);
        Refill(seat);
        CopyRackToAll(seat);
        if (rack.GetTileCount() == 0)
            state_ = Stopped;
    } else if (move.kind == gp::Move::Exchange) {
        SetRackFromText(rack, move.rack);
        // The exchange's tilemap indexes the winner's rack directly, after it was rebuilt from the
        // move's text.
        for (unsigned char p : move.tilemap) {
            if (p >= rack.GetSize() || rack[p] == 0)
                continue;
            ReturnTile(rack[p]);
            rack[p] = 0;
        }
        Refill(seat);
        CopyRackToAll(seat);
    }
}

// ---- the end ----

void Game::Finish()
{
    // over_ makes Finish run only once.
    if (over_)
        return;
    state_ = Stopped;
    if (IsSharedRack()) {
        SettleRound();
    } else {
        SettleRacks();
    }
    Stop();
}

// Every seat gains the values of the other racks and loses its own. The
// entries follow the history's seat order, so entry i still belongs to seat
// i mod seats.
void Game::SettleRacks()
{
    const int seats = GetPlayerCount();
    int total = 0;
    for (int p = 0; p < seats; ++p)
        total += RackValue(p);
    // Settlement entries start with the seat whose turn the history is at, keeping the
    // seat-per-entry order.
    const int first = int(history_.size()) % seats;
    for (int k = 0; k < seats; ++k) {
        const int p = (first + k) % seats;
        const int own = RackValue(p);
        gp::Move settlement;
        settlement.kind = gp::Move::EndRack;
        // Others' values minus your own, which is total - own - own. With rack values 3, 5 and 0
        // the total is 8: the empty seat gains 8 and the seat holding 5 gets 8 - 10 = -2.
        settlement.points = total - own - own;
        settlement.rack = RackText(seats_[p].rack);
        settlement.encoded = true;
        seats_[p].score += settlement.points;
        history_.push_back(settlement);
    }
}

void Game::Stop()
{
    state_ = Stopped;
    over_ = true;
    // Every seat is told the game is over and marked out.
    for (PlayerStatus& seat : seats_) {
        if (seat.player != nullptr)
            seat.player->GameOver();
        seat.state = PlayerStatus::Out;
    }
}

}  // namespace wg
