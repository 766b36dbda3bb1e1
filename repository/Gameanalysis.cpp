/*
 * Builds one player's report of a stored game. CheckAnalysable refuses malformed games first, and
 * AnalyseMoves can optionally replay the game and ask the engine for the best score before each of
 * the player's word moves. ComputeReport then walks the player's turns, adding tile, score and
 * word counts and comparing each played score with the engine's. The small helpers count tiles,
 * blanks and word lengths of single moves, and GameEndKind classifies the end from the closing
 * moves and the count of invalid-word moves.
 */
#include "repository/Gameanalysis.h"

#include "engine/Wgengine.h"
#include "foundation/Mexception.h"
#include "foundation/Pools.h"
#include "rules/Gvalid.h"
#include "rules/Wgtypes.h"

namespace gm {

namespace {

// The engine is asked for this many best moves of a position.
constexpr unsigned BestMovesAsked = 100;
// A word move laying fewer tiles than this for fewer points than that is a
// small move: a full-rack move right after one counts as fished.
constexpr int SmallMoveTiles = 3;
constexpr int SmallMovePoints = 15;

}  // namespace

int CountMoveTiles(const gp::Move& move)
{
    if (move.kind == gp::Move::Exchange)
        return int(move.tilemap.size());
    if (move.kind != gp::Move::Word)
        return 0;
    int tiles = 0;
    // A word move's laid tiles are the nonzero entries of its tilemap.
    for (unsigned char k : move.tilemap)
        tiles += k != 0;
    return tiles;
}

int CountRackBlanks(const gp::Move& move)
{
    int blanks = 0;
    for (char c : move.rack)
        blanks += move.IsBlank(static_cast<unsigned char>(c));
    return blanks;
}

int LongestWordLength(const gp::Move& move)
{
    uint32_t longest = 0;
    for (const mn::mstring& w : move.words)
        longest = w.length() > longest ? w.length() : longest;
    return int(longest);
}

bool AllWordsKnown(const sc::Dictionary& dict, const gp::Move& move)
{
    for (const mn::mstring& w : move.words)
        if (!dict.Contains(w.c_str()))
            return false;
    return true;
}

uint8_t GameEndKind(const gp::Game& game, int invalidWordMoves)
{
    const int n = game.PlayerCount(), m = game.MoveCount();
    // Five or more moves with unknown words decide the end before any move is looked at.
    if (invalidWordMoves > 4)
        return EndBadWords;
    if (n < 1 || m < n)
        return EndUnfinished;
    // The last n moves must be the closing rack entries, one per player.
    for (int i = m - n; i < m; ++i)
        if (game.GetMove(i).kind != gp::Move::EndRack)
            return EndUnfinished;
    // Fewer than two rounds before the closing ones cannot hold two rounds of passes: with n = 2
    // and m = 5, m - n = 3 < 4 gives EndOk.
    if (m - n < 2 * n)
        return EndOk;
    // Two full rounds of passes before the closing ones make the end EndPasses; with n = 2 and m =
    // 10 these are moves 4 to 7.
    for (int i = m - 3 * n; i < m - n; ++i)
        if (game.GetMove(i).kind != gp::Move::Pass)
            return EndOk;
    return EndPasses;
}

void CheckAnalysable(const wg::Rules& rules, const gp::Game& game, int playerIndex)
{
    static const char* const place = "gm::CheckAnalysable";
    if (game.PlayerCount() < 1)
        throw mn::mexception("No players", place);
    if (playerIndex < 0 || playerIndex >= game.PlayerCount())
        throw mn::mexception("Invalid player index", place);
    if (game.MoveCount() < 1)
        throw mn::mexception("No moves", place);
    for (const gp::Move& move : game.moves) {
        if (move.kind > gp::Move::EndRack)
            throw mn::mexception("Invalid move kind", place);
        if (!move.encoded)
            throw mn::mexception("Moves not encoded", place);
    }
    GValidator::ConvertGame(rules, game);
}

void AnalyseMoves(const sc::Dictionary& dict, const wg::Rules& rules, const gp::Game& game, int playerIndex,
                  mn::array<int32_t>& best)
{
    const int n = game.PlayerCount(), m = game.MoveCount();
    best.resize(uint32_t(m));
    best.fill(0);
    mn::array<wg::Status> positions;
    // positions[i] is the position move i is played in, which the engine search below starts from.
    GValidator::Replay(rules, game, positions);
    wg::MoveLst found;
    mn::mrepv store;
    // Moves alternate by seat, so stepping by n from playerIndex visits only this player's turns.
    for (int i = playerIndex; i < m; i += n) {
        if (game.GetMove(i).kind != gp::Move::Word)
            continue;
        wg::Engine::FindMoves(dict, rules, positions[i], found, store, BestMovesAsked);
        if (found.empty())
            continue;
        best[i] = found.front()->Score();
        for (const wg::EMove* e : found)
            if (int(e->count) == rules.RackSize) {
                best[i] = -best[i];
                break;
            }
    }
}

void ComputeReport(const sc::Dictionary& dict, const wg::Rules& rules, const gp::Game& game, int playerIndex,
                   bool useEngine, Report& out)
{
    CheckAnalysable(rules, game, playerIndex);
    const int n = game.PlayerCount(), m = game.MoveCount();
    mn::array<int32_t> best;
    if (useEngine)
        AnalyseMoves(dict, rules, game, playerIndex, best);
    else
        best = mn::array<int32_t>(uint32_t(m), 0);

    Report r;
    for (int i = playerIndex; i < m; i += n) {
        const gp::Move& move = game.GetMove(i);
        const int used = CountMoveTiles(move);
        if (move.kind != gp::Move::EndRack)
            ++r.moveCounts[move.kind];
        // Before the player's last entry each move adds the tiles it used; the last entry adds the
        // whole rack it holds instead.
        if (i + n < m) {
            r.tiles.second += used;
            r.blanks.second += CountBlankTiles(move);
        } else {
            r.tiles.second += int32_t(move.rack.length());
            r.blanks.second += CountRackBlanks(move);
        }
        if (move.kind == gp::Move::Exchange)
            r.exchangedTiles += used;
        if (move.kind != gp::Move::Word)
            continue;

        const int32_t p = move.points;
        const int32_t b = best[i] < 0 ? -best[i] : best[i];
        r.bestMove.Update(i, p);
        r.longestWord.Update(i, LongestWordLength(move));
        r.mostWords.Update(i, int32_t(move.words.size()));
        ++r.scoreClasses[ScoreClass(p)].first;
        ++r.scoreClasses[ScoreClass(b)].second;
        AddClamped(r.score.first, p);
        AddClamped(r.score.second, b);
        if (best[i] < 0)
            ++r.fullRack.second;
        const bool full = used == rules.RackSize;
        if (full)
            ++r.fullRack.first;
        if (!AllWordsKnown(dict, move))
            ++r.invalidWordMoves;
        r.words += int32_t(move.words.size());
        const bool fromFullRack = int(move.rack.length()) == rules.RackSize;
        if (fromFullRack)
            ++r.fullRackMoves;
        CountPair& split = fromFullRack ? r.scoreFullRack : r.scoreEndgame;
        AddClamped(split.first, p);
        AddClamped(split.second, b);
        // The previous own move, n moves back, being small makes this full-rack move fished: 2
        // tiles for 12 points is below both 3 and 15.
        if (i >= n && full) {
            const gp::Move& previous = game.GetMove(i - n);
            if (CountMoveTiles(previous) < SmallMoveTiles && previous.points < SmallMovePoints)
                ++r.fishedBingos;
        }
        const int blanks = CountBlankTiles(move);
        r.tiles.first += used;
        r.blanks.first += blanks;
        if (blanks > 0) {
            ++r.blankMoves;
            AddClamped(r.blankPoints, p);
        }
    }
    r.endKind = GameEndKind(game, r.invalidWordMoves);
    r.playerIndex = playerIndex;
    r.finalScore = game.GetPlayer(playerIndex).number;
    if (n == 2)
        r.opponentScore = game.GetPlayer(1 - playerIndex).number;
    // out is assigned only here, so a throw from the check, the engine or the dictionary leaves it
    // untouched.
    out = r;
}

}  // namespace gm
