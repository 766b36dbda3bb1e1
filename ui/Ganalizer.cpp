/*
 * Builds the frames the analysis window reads, one per move plus the final one. SetGame converts
 * and encodes a game built from the objects' players and moves, then replays it into positions.
 * When all players share one rack, the replay goes round by round with each round's best move
 * laid. Along the way it tracks running scores, the unseen tiles in a bag, and which move laid
 * each square. Search and evaluation fill a frame's results either in place or into a separate
 * result, which PutResult accepts only if the generation has not changed since. The picture
 * methods copy a frame's board and racks and mark the shown move's tiles with negated codes;
 * ConvertBoard then maps those codes to tile images.
 */
#include "ui/Ganalizer.h"

#include <algorithm>
#include <vector>

#include "dictionary/Dict.h"
#include "dictionary/Lang.h"
#include "dictionary/Setdict.h"
#include "engine/Exchanger.h"
#include "engine/Wgame.h"
#include "foundation/Mexception.h"
#include "foundation/Misc.h"
#include "rules/Gvalid.h"
#include "ui/Gpainter.h"
#include "ui/Userobjs.h"

namespace {

// The bag slot of a rack letter: the blank's for a letter with the blank
// mark, else its code.
uint32_t TileOf(unsigned char letter)
{
    // A letter that sc::IsBlank accepts goes to slot 0, the blank's; any other letter uses its
    // code as its slot.
    return sc::IsBlank(letter) ? 0u : letter;
}

void TakeOut(mn::random_bag& bag, const mn::mstring& letters)
{
    for (char c : letters) {
        const uint32_t tile = TileOf(static_cast<unsigned char>(c));
        // A slot beyond the bag's kinds is skipped instead of removed.
        if (tile < bag.Kinds())
            bag.Remove(tile);
    }
}

mn::array<GScore> ZeroScores(int players)
{
    // The array holds one GScore per player.
    return mn::array<GScore>(static_cast<uint32_t>(players));
}

// The message takes the 1-based number of the refused move through %d.
const char SharedRackMismatch[] =
    "Nie mo\xBFna przeanalizowa\xE6 gry w trybie Belgijka: ruch %d nie pasuje do planszy, na kt\xF3rej go "
    "zagrano. Gr\xEA w tym trybie mo\xBFna przeanalizowa\xE6 zaraz po rozegraniu, wpisuj\xB9" "c \x84game\x94 "
    "w polu \x84Zapis gry\x94.";

// The square of the k-th letter of a word move's main word.
mn::coord<int> SquareOf(const gp::Move& move, uint32_t k)
{
    // Example: start (7, 3), direction (0, 1) and k = 2 give the square (7, 5).
    return mn::coord<int>(move.start.row + static_cast<int>(k) * move.direction.row,
                          move.start.col + static_cast<int>(k) * move.direction.col);
}

template <class Grid>
bool OnGrid(const Grid& grid, const mn::coord<int>& square)
{
    // Negatives are checked before the casts to unsigned, because a cast negative would become a
    // large value.
    return square.row >= 0 && square.col >= 0 && static_cast<uint32_t>(square.row) < grid.rows() &&
           static_cast<uint32_t>(square.col) < grid.cols();
}

// A rack's tiles in code order, every blank as the blank tile.
mn::mstring SortedTiles(const mn::mstring& rack)
{
    // Every blank becomes the blank tile, whatever letter it plays, and sorting removes the order.
    // Two racks with the same tiles in a different order therefore give equal strings.
    std::vector<unsigned char> tiles;
    for (char c : rack)
        tiles.push_back(sc::ToTileCode(static_cast<unsigned char>(c)));
    std::sort(tiles.begin(), tiles.end());
    return mn::mstring(reinterpret_cast<const char*>(tiles.data()), static_cast<uint32_t>(tiles.size()));
}

// Whether a word move fits the board it is played on: every square its tile
// map keeps holds the word's letter, every square it lays a tile on is empty.
bool FitsBoard(const mn::array2<unsigned char>& board, const gp::Move& move)
{
    // A word move with no words cannot be checked, and counts as not fitting.
    if (move.words.empty())
        return false;
    const mn::mstring& word = move.words[0];
    // Only the squares covered by both the tile map and the main word are checked.
    for (uint32_t k = 0; k < move.tilemap.size() && k < word.length(); ++k) {
        const mn::coord<int> at = SquareOf(move, k);
        if (!OnGrid(board, at))
            return false;
        const unsigned char square = board[static_cast<uint32_t>(at.row)][static_cast<uint32_t>(at.col)];
        const bool kept = move.tilemap[k] == 0;
        // Only the low seven bits are compared, so a kept square matches the word's letter whether
        // or not either one carries the 0x80 bit that ConvertBoard reads as the blank mark.
        if (kept ? square == 0 || (square & 0x7F) != (static_cast<unsigned char>(word[k]) & 0x7F) : square != 0)
            return false;
    }
    return true;
}

void SetRack(const mn::mstring& letters, mn::array<unsigned char>& rack)
{
    // Slots beyond the letters stay 0, and letters beyond the rack size are dropped.
    rack.fill(0);
    for (uint32_t s = 0; s < rack.size() && s < letters.length(); ++s)
        rack[s] = static_cast<unsigned char>(letters[s]);
}

// The index of the move of the round ending with move i that was laid.
int LaidInRound(const gp::Game& game, int i)
{
    // Example: with three players, i = 5 gives first = 3. BestOfRound is handed moves 3 to 5, and
    // its result is added to 3 as an offset. i must be the last move of a round.
    const int first = i + 1 - game.PlayerCount();
    return first + wg::BestOfRound(&game.GetMove(first), game.PlayerCount());
}

// The positions of a shared-rack game (the game in code form): position i is
// the board of move i's round with move i's rack; after each complete round
// its best move is laid. The last position holds the final board and what
// the last round left of the rack. A word move that does not fit its
// round's board is refused.
void ReplaySharedRack(const wg::Rules& rules, const gp::Game& game, mn::array<wg::Status>& out)
{
    const int moves = game.MoveCount();
    const int players = game.PlayerCount();
    // There are moves + 1 positions, one for each frame SetGame builds.
    out = mn::array<wg::Status>(static_cast<uint32_t>(moves + 1));
    wg::Status work;
    work.Init(rules);
    for (int i = 0; i < moves; ++i) {
        const gp::Move& move = game.GetMove(i);
        // The fit is checked against the board as the round found it, before this move's rack is
        // set.
        if (move.kind == gp::Move::Word && !FitsBoard(work.board, move))
            throw mn::mexception(mn::format(SharedRackMismatch, i + 1));
        // Every move of a round shares the round's starting board but keeps its own rack.
        SetRack(move.rack, work.rack);
        out[static_cast<uint32_t>(i)] = work;
        // Only the move that closes a round changes the board and the rack.
        if ((i + 1) % players != 0)
            continue;
        // A non-word move lays nothing, but RackLeave still takes the laid move's tiles out of the
        // shared rack.
        const gp::Move& laid = game.GetMove(LaidInRound(game, i));
        if (laid.kind == gp::Move::Word)
            GValidator::PlaceLetters(work.board, GValidator::PlacedLetters(laid, false), laid.GetStart(),
                                     mn::coord<int>(laid.direction.row, laid.direction.col));
        GValidator::RackLeave(laid, work.rack);
    }
    // The final entry is the working status after the last move.
    out[static_cast<uint32_t>(moves)] = work;
}

// Marks the squares a word move lays a tile on with its number (index + 1).
void MarkLaidSquares(const gp::Move& move, int index, mn::array2<int>& moveMap)
{
    // Squares hold index + 1, so 0 means no move laid a tile there.
    if (move.kind != gp::Move::Word)
        return;
    // A non-zero tile-map entry means the move laid a tile on that square.
    for (uint32_t k = 0; k < move.tilemap.size(); ++k) {
        const mn::coord<int> at = SquareOf(move, k);
        if (move.tilemap[k] != 0 && OnGrid(moveMap, at))
            moveMap[static_cast<uint32_t>(at.row)][static_cast<uint32_t>(at.col)] = index + 1;
    }
}

// Marks on a picture's board the tiles a word move lays (their codes
// negated), each read from the mover's rack slot, which is emptied; a blank
// shows as the letter it plays, with the blank mark.
void MarkWordTiles(const gp::Move& move, mn::array<int>& rack, mn::array2<int>& board)
{
    if (move.kind != gp::Move::Word || move.words.empty())
        return;
    const mn::mstring& word = move.words[0];
    for (uint32_t k = 0; k < move.tilemap.size(); ++k) {
        const unsigned entry = move.tilemap[k];
        // Entries are 1-based rack slots. A 0 marks a kept square, and a slot past the rack is
        // skipped; entry is unsigned, so entry - 1 cannot go negative here.
        if (entry == 0 || entry - 1 >= rack.size())
            continue;
        int value = rack[entry - 1];
        // A blank is shown as the letter the word has on that square, carrying the blank mark.
        if (move.IsBlank(static_cast<unsigned char>(value)) && k < word.length())
            value = sc::MarkBlank(static_cast<unsigned char>(word[k]));
        const mn::coord<int> at = SquareOf(move, k);
        // The code is stored negated, so ConvertBoard shows the tile as marked.
        if (OnGrid(board, at))
            board[static_cast<uint32_t>(at.row)][static_cast<uint32_t>(at.col)] = -value;
        // Emptying the slot lets the rack picture show which tiles left it.
        rack[entry - 1] = 0;
    }
}

}  // namespace

bool GAnalizer::IsSharedRackGame(const gp::Game& game)
{
    // Shared mode needs at least two players and one full round.
    const int players = game.PlayerCount();
    const int moves = game.MoveCount();
    if (players < 2 || moves < players)
        return false;
    for (int first = 0; first + players <= moves; first += players) {
        const mn::mstring tiles = SortedTiles(game.GetMove(first).rack);
        // A round whose first rack is empty rules out shared mode.
        if (tiles.empty())
            return false;
        // An EndRack move inside a round, or any rack with other tiles, means the racks are not
        // shared. Example: with two players and five moves, rounds 0–1 and 2–3 are compared, and
        // move 4 is never checked.
        for (int i = first; i < first + players; ++i)
            if (game.GetMove(i).kind == gp::Move::EndRack || SortedTiles(game.GetMove(i).rack) != tiles)
                return false;
    }
    return true;
}

mn::mstring GAnalizer::Leave(const gp::Move& move)
{
    const uint32_t n = move.rack.length();
    std::vector<bool> used(n, false);
    // Word tile maps hold 1-based slots and exchange tile maps 0-based ones; other move kinds use
    // no tiles, so their leave is the whole rack. Example: rack "abcde" with the word tile map [2,
    // 0, 4] marks slots 1 and 3, leaving "ace".
    for (unsigned char entry : move.tilemap) {
        if (move.kind == gp::Move::Word && entry != 0 && entry - 1u < n)
            used[entry - 1u] = true;
        else if (move.kind == gp::Move::Exchange && entry < n)
            used[entry] = true;
    }
    mn::mstring leave;
    for (uint32_t i = 0; i < n; ++i)
        if (!used[i])
            leave += move.rack[i];
    return leave;
}

mn::mstring GAnalizer::DrawnLetters(const mn::mstring& leave, const mn::mstring& next)
{
    // If the rack did not grow, nothing was drawn.
    if (next.length() <= leave.length())
        return mn::mstring();
    std::vector<unsigned char> a(leave.begin(), leave.end());
    std::vector<unsigned char> b(next.begin(), next.end());
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    std::vector<unsigned char> diff;
    // This is the multiset difference of the sorted strings. Leave "ace" and next "aacex" give
    // "ax", and the resize caps the result at the growth in length, here 5 - 3 = 2.
    std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(diff));
    diff.resize(std::min<size_t>(diff.size(), next.length() - leave.length()));
    return mn::mstring(reinterpret_cast<const char*>(diff.data()), static_cast<uint32_t>(diff.size()));
}

void GAnalizer::SetGame(UserObjects* objects)
{
    if (objects == nullptr)
        throw mn::mexception("Internal logic error");
    const wg::Rules& rules = *objects->GetRules();

    // Everything is built aside and taken over only when every check has
    // passed, so that a refused game leaves the analysis as it was.
    gp::Game game;
    // Only the players and the moves are taken from the objects' game; conversion and encoding
    // work on this local game.
    game.players = objects->GetGame()->players;
    game.moves = objects->GetGame()->moves;
    const int players = game.PlayerCount();
    const int moves = game.MoveCount();
    // Moves without any players are refused; an empty game with no players is accepted.
    if (players < 1 && moves > 0)
        throw mn::mexception("Invalid player count");
    GValidator::ConvertGame(rules, game);
    mn::array2<int> moveMap(static_cast<uint32_t>(rules.Height), static_cast<uint32_t>(rules.Width), 0);
    GValidator::EncodeMoves(rules.Language, game);
    // Shared mode is decided on the encoded game, and it chooses which replay builds the
    // positions.
    const bool shared = IsSharedRackGame(game);
    mn::array<wg::Status> positions;
    if (shared)
        ReplaySharedRack(rules, game, positions);
    else
        GValidator::Replay(rules, game, positions);

    mn::array<GScore> running = ZeroScores(players);
    mn::random_bag bag;
    // The bag starts with every tile the rules list, at its full count.
    bag.Resize(rules.Tiles.size());
    for (uint32_t t = 0; t < rules.Tiles.size(); ++t)
        bag.Add(t, rules.Tiles[t].count);
    // The racks first seen: each player's, or the one rack all share.
    for (int i = 0; i < std::min(shared ? 1 : players, moves); ++i)
        TakeOut(bag, game.GetMove(i).rack);

    mn::array<GFrame> frames(static_cast<uint32_t>(moves + 1));
    frames[0].scores = running;
    // Frame 0 shows the start position, with the first racks already taken out of the bag.
    frames[0].position = positions[0];
    frames[0].unseen = bag;
    for (int i = 0; i < moves; ++i) {
        const gp::Move& move = game.GetMove(i);
        GFrame& next = frames[static_cast<uint32_t>(i + 1)];
        // Frame i carries the move played from it; frame i + 1 carries the scores and position
        // after that move.
        frames[static_cast<uint32_t>(i)].move = move;
        // Every move's points go to player i % players.
        running[static_cast<uint32_t>(i % players)].score += move.points;
        next.scores = running;
        next.position = positions[static_cast<uint32_t>(i + 1)];
        // The letters drawn are the mover's next rack, move i + players, minus his leave. For
        // example, a leave of "ace" and a next rack of "aacex" take "ax" from the bag. A move with
        // no later move by the same player takes nothing from the bag.
        if (!shared) {
            // The mover draws for his next move.
            if (i + players < moves)
                TakeOut(bag, DrawnLetters(Leave(move), game.GetMove(i + players).rack));
            MarkLaidSquares(move, i, moveMap);
        } else if ((i + 1) % players == 0) {
            // The round's best move is laid and the shared rack refilled.
            const int laid = LaidInRound(game, i);
            // A draw is counted only when another round follows; it compares the laid move's leave
            // with the next round's shared rack.
            if (i + 1 < moves)
                TakeOut(bag, DrawnLetters(Leave(game.GetMove(laid)), game.GetMove(i + 1).rack));
            // Only the laid move marks squares; the round's other moves leave the map alone.
            MarkLaidSquares(game.GetMove(laid), laid, moveMap);
        }
        // Each frame keeps the bag as it stands after its move's draw.
        next.unseen = bag;
    }
    // The last frame gets a default gp::Move, since no move is played from it.
    frames[static_cast<uint32_t>(moves)].move = gp::Move();

    // Only now, after every step above has passed, does the analysis take the new state. The
    // generation bump makes PutResult refuse any result still pending for the old game.
    game_ = std::move(game);
    frames_ = std::move(frames);
    moveMap_ = std::move(moveMap);
    objects_ = objects;
    sharedRack_ = shared;
    ++generation_;
}

void GAnalizer::Clear()
{
    // objects_ is kept, so GetRules still answers after a Clear.
    game_ = gp::Game();
    frames_ = mn::array<GFrame>();
    moveMap_ = mn::array2<int>();
    sharedRack_ = false;
    ++generation_;
}

void GAnalizer::ResetResults()
{
    for (GFrame& frame : frames_)
        frame.found = GMoveResult();
    // The bump also makes PutResult refuse results still being computed.
    ++generation_;
}

const wg::Rules* GAnalizer::GetRules() const
{
    return objects_ != nullptr ? objects_->GetRules() : nullptr;
}

void GAnalizer::SearchMove(int i, GMoveResult& out) const
{
    if (!IsFrame(i))
        return;
    out.candidates.clear();
    // Results go into out rather than into the frame, so this const method leaves the frame alone
    // until PutResult stores them. A negative engineMoves_ is passed as 0.
    wg::Engine::FindMoves(*objects_->GetDict(), *objects_->GetRules(), GetFrame(i).position, out.results, *out.store,
                          static_cast<unsigned>(std::max(0, engineMoves_)));
}

void GAnalizer::EvaluateMove(int i, GMoveResult& out) const
{
    if (!IsFrame(i))
        return;
    const GFrame& frame = GetFrame(i);
    out.candidates.clear();
    wg::ExchMap scratch;
    // A non-zero seed_ gives frame i the seed seed_ + i, the same on every evaluation of that
    // frame; a seed_ of 0 is passed as 0.
    EvaluateCandidates(out.results, *objects_->GetRules(), frame.position, frame.unseen, EndValue(i),
                       *objects_->GetSetDict(), std::max(0, sampleCount_), out.candidates, scratch,
                       seed_ != 0 ? seed_ + static_cast<uint32_t>(i) : 0u);
}

void GAnalizer::AnalyseMove(int i, GMoveResult& out) const
{
    // Evaluation reads the results the search has just put into out, so the search must come
    // first.
    SearchMove(i, out);
    EvaluateMove(i, out);
}

bool GAnalizer::PutResult(int i, unsigned generation, GMoveResult&& result)
{
    // A result computed under an older generation, or for a frame that no longer exists, is
    // dropped, and false is returned.
    if (generation != generation_ || !IsFrame(i))
        return false;
    frames_[static_cast<uint32_t>(i)].found = std::move(result);
    return true;
}

void GAnalizer::FindBestMoves(int i)
{
    // These two store straight into the frame's own result, unlike SearchMove and EvaluateMove
    // called with a separate one.
    if (IsFrame(i))
        SearchMove(i, frames_[static_cast<uint32_t>(i)].found);
}

void GAnalizer::EvaluatePosition(int i)
{
    if (IsFrame(i))
        EvaluateMove(i, frames_[static_cast<uint32_t>(i)].found);
}

int16_t GAnalizer::EndValue(int i) const
{
    // In a shared-rack game nobody's rack is counted at the end.
    if (sharedRack_ || GetFrame(i).unseen.Total() != 0)
        return 0;
    // In the endgame, with the bag empty, the value is the sum of the tile values on the other
    // players' racks.
    const wg::Rules& rules = *objects_->GetRules();
    const int players = PlayerCount();
    int value = 0;
    for (int o = 1; o < players; ++o) {
        // Move i + o is opponent o's next move; past the end, that player's previous move is used
        // instead. Example: two players, ten moves and i = 9 give m = 10, which becomes 8, player
        // 0's last rack.
        int m = i + o;
        if (m >= MoveCount())
            m -= players;
        // A negative index, an opponent who never moved, adds nothing.
        if (m < 0)
            continue;
        for (char c : game_.GetMove(m).rack)
            value += rules.TileValue(static_cast<unsigned char>(c));
    }
    return static_cast<int16_t>(value);
}

void GAnalizer::SumUpScores()
{
    mn::array<GScore> running = ZeroScores(PlayerCount());
    for (int i = 0; i < FrameCount(); ++i) {
        GFrame& frame = frames_[static_cast<uint32_t>(i)];
        // Each frame holds the totals from before its own move.
        frame.scores = running;
        // Only word moves add their points and the best score of the frame's search.
        if (frame.move.kind == gp::Move::Word) {
            GScore& pair = running[static_cast<uint32_t>(i % PlayerCount())];
            pair.score += frame.move.points;
            pair.best += GetBestScore(i);
        }
    }
}

void GAnalizer::CheckMoveIndex(int i) const
{
    if (!IsFrame(i))
        throw mn::outofrange_ex("Invalid move index");
}

int GAnalizer::GetBestScore(int i) const
{
    CheckMoveIndex(i);
    const wg::MoveLst& results = GetFrame(i).found.results;
    // The first result counts as the best one; with no search results, the best score is 0.
    return results.empty() ? 0 : results.front()->Score();
}

int GAnalizer::GetFieldMove(int row, int col) const
{
    // Off the map gives 0, the same as a square no move laid a tile on.
    if (row < 0 || col < 0 || static_cast<uint32_t>(row) >= moveMap_.rows() ||
        static_cast<uint32_t>(col) >= moveMap_.cols())
        return 0;
    return moveMap_[static_cast<uint32_t>(row)][static_cast<uint32_t>(col)];
}

void GAnalizer::FillPicture(int b, GStatus& picture) const
{
    const wg::Status& position = GetFrame(b).position;
    const uint32_t rows = position.board.rows();
    const uint32_t cols = position.board.cols();
    picture.board.resize(rows, cols);
    for (uint32_t r = 0; r < rows; ++r)
        for (uint32_t c = 0; c < cols; ++c)
            picture.board[r][c] = position.board[r][c];
    const int players = PlayerCount();
    picture.racks = mn::array<mn::array<int> >(static_cast<uint32_t>(players));
    for (int j = 0; j < players; ++j) {
        const int f = b + j;
        // Each player's rack comes from the frame of his next move. With two players and b = 3,
        // player 1 gets frame 3's rack and player 0 gets frame 4's.
        picture.racks[static_cast<uint32_t>(f % players)] = RackCells(f);
    }
}

mn::array<int> GAnalizer::RackCells(int f) const
{
    const uint32_t rackSize = static_cast<uint32_t>(GetRules()->RackSize);
    mn::array<int> rack(rackSize, 0);
    // Past the last frame, the rack shows empty.
    if (f <= MoveCount()) {
        const mn::array<unsigned char>& held = GetFrame(f).position.rack;
        for (uint32_t s = 0; s < rackSize && s < held.size(); ++s)
            rack[s] = held[s];
    }
    return rack;
}


void GAnalizer::MarkMove(const gp::Move& move, int player, GStatus& picture) const
{
    // An out-of-range player leaves the picture unmarked.
    if (player < 0 || static_cast<uint32_t>(player) >= picture.racks.size())
        return;
    mn::array<int>& rack = picture.racks[static_cast<uint32_t>(player)];
    if (move.kind == gp::Move::Exchange) {
        // Exchange tile maps hold 0-based slots; those slots are emptied and the board is left
        // alone.
        for (unsigned char entry : move.tilemap)
            if (entry < rack.size())
                rack[entry] = 0;
        return;
    }
    MarkWordTiles(move, rack, picture.board);
}

void GAnalizer::GetPosition(int k, GStatus& picture) const
{
    const int players = PlayerCount();
    k = std::clamp(k, 0, MoveCount());
    if (sharedRack_ && k > 0 && k % players == 0) {
        // A shared-rack round has ended: the board it left with the move
        // laid marked, and the rack everybody holds from here.
        FillPicture(k, picture);
        for (mn::array<int>& rack : picture.racks)
            rack = RackCells(k);
        // Position k already holds the laid tiles. Marking them again from the laid move's rack
        // turns those squares into negated, marked entries.
        const int laid = LaidInRound(game_, k - 1);
        mn::array<int> rack = RackCells(laid);
        MarkWordTiles(game_.GetMove(laid), rack, picture.board);
        return;
    }
    // Otherwise, k shows the position before move k - 1 with that move's tiles marked; k = 0 shows
    // the start with nothing marked.
    FillPicture(std::max(k - 1, 0), picture);
    if (k > 0)
        MarkMove(game_.GetMove(k - 1), (k - 1) % players, picture);
}

void GAnalizer::GetPositionWithMove(int k, const ExtMove* candidate, GStatus& picture) const
{
    k = std::clamp(k, 0, MoveCount());
    FillPicture(std::max(k - 1, 0), picture);
    if (k > 0 && candidate != nullptr && candidate->move != nullptr) {
        gp::Move move;
        // The candidate is converted against the frame it was found in, k - 1, and marked for that
        // frame's player.
        GValidator::FromEngineMove(GetFrame(k - 1).position, *candidate->move, move);
        MarkMove(move, (k - 1) % PlayerCount(), picture);
    }
}

void GAnalizer::ConvertBoard(GStatus& picture) const
{
    const GTileSet* tiles = objects_->GetTileSet();
    // Zero stays empty, and a negative code is a marked tile. With the 0x80 bit set, a letter
    // selects TileIndex and no letter gives the bare blank tile.
    auto image = [tiles](int code) -> int {
        if (code == 0)
            return 0;
        const bool marked = code < 0;
        const int value = code < 0 ? -code : code;
        const int letter = value & 0x7F;
        if ((value & 0x80) != 0)
            return letter != 0 ? tiles->TileIndex(letter, marked) : tiles->BlankTileIndex();
        return tiles->LetterTileIndex(letter, marked);
    };
    // Board cells end as negated tile indexes, while rack cells stay positive.
    for (uint32_t r = 0; r < picture.board.rows(); ++r)
        for (uint32_t c = 0; c < picture.board.cols(); ++c)
            picture.board[r][c] = -image(picture.board[r][c]);
    for (mn::array<int>& rack : picture.racks)
        for (int& cell : rack)
            cell = image(cell);
}

int GAnalizer::GetMoves(int i, int limit, const ExtMoveOrder& order, mn::array<const ExtMove*>& out) const
{
    out.clear();
    if (!IsFrame(i))
        return 0;
    const ExtMoveLst& candidates = GetFrame(i).found.candidates;
    std::vector<const ExtMove*> sorted;
    sorted.reserve(candidates.size());
    for (const ExtMove& candidate : candidates)
        sorted.push_back(&candidate);
    // The sort is stable, so candidates that the order ranks equal keep their list order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&order](const ExtMove* a, const ExtMove* b) { return order(*a, *b); });
    // A negative limit gives no moves. The pointers point into the frame's candidate list.
    const size_t n = std::min(sorted.size(), static_cast<size_t>(std::max(0, limit)));
    out = mn::array<const ExtMove*>(static_cast<uint32_t>(n));
    std::copy_n(sorted.begin(), n, out.begin());
    return static_cast<int>(n);
}

void GAnalizer::MakeMove(int i, const ExtMove* candidate, gp::Move& out) const
{
    CheckMoveIndex(i);
    const wg::Status& position = GetFrame(i).position;
    // The engine move is converted against the frame's position, and CrossWords then completes it
    // from that same board.
    GValidator::FromEngineMove(position, *candidate->move, out);
    GValidator::CrossWords(*GetRules(), position.board, out);
}

bool GAnalizer::CheckMoveWords(const gp::Move& move) const
{
    const sc::Dictionary& dict = *objects_->GetDict();
    for (const mn::mstring& word : move.words) {
        // Encoded words are looked up as codes and the rest as text; a move with no words passes.
        const bool found = move.IsEncoded() ? dict.Contains(word.c_str()) : dict.ContainsText(word.c_str());
        if (!found)
            return false;
    }
    return true;
}

bool GAnalizer::IsWord(const mn::mstring& codes) const
{
    return objects_->GetDict()->Contains(codes.c_str());
}

void GAnalizer::GetHooks(const mn::mstring& word, mn::mstring& front, mn::mstring& back) const
{
    front.clear();
    back.clear();
    const unsigned letters = objects_->GetLanguage()->Size();
    // Codes run from 1 to the language's size. Each code that makes a word in front of or behind
    // the word is collected, in code order.
    for (unsigned c = 1; c <= letters; ++c) {
        const char code = static_cast<char>(c);
        if (IsWord(code + word))
            front += code;
        if (IsWord(word + code))
            back += code;
    }
}

void GAnalizer::GetMeaning(const mn::mstring& word, mn::array<sc::WordDesc>& out) const
{
    out.clear();
    // The meaning dictionary is keyed by text, so the codes are decoded first.
    const mn::mstring text = sc::LangConv(objects_->GetLanguage()).Decoded(word);
    objects_->GetMeanDict()->Lookup(text.c_str(), out);
}
