/*
 * Plays a two-player game for the analysis tests by asking the engine for the best move on the
 * current board each turn. A seeded shuffle sets the bag's order, so it depends only on the seed
 * and the rules' tile counts. Both players share one board, copied into the mover's Status before
 * each search. Each Status keeps its own rack, refilled from the back of the bag after every move.
 * A laid move updates the board and leaves only the rack leave. A move with no engine result is
 * recorded as a pass. The result holds two players at score 0 and the recorded moves with their
 * round numbers.
 */
#pragma once
// A game of the engine against itself, for the analysis window's pictures
// and the analysis benchmark: real words from a real dictionary.

#include <algorithm>
#include <random>
#include <vector>

#include "dictionary/Dict.h"
#include "engine/Simengine.h"
#include "engine/Wgengine.h"
#include "rules/Gtypes.h"
#include "rules/Gvalid.h"
#include "rules/Rules.h"

namespace analysistest {

// A game of the engine against itself: each player lays its best move, or
// passes when it has none, from a seeded bag.
inline gp::Game GreedyGame(const wg::Rules& rules, const sc::Dictionary& dict, unsigned seed, int maxMoves)
{
    std::vector<unsigned char> bag;
    for (uint32_t i = 0; i < rules.Tiles.size(); ++i)
        bag.insert(bag.end(), rules.Tiles[i].count, i == 0 ? 0x80 : static_cast<unsigned char>(i));
    std::mt19937 rng(seed);
    std::shuffle(bag.begin(), bag.end(), rng);
    wg::Status pos[2];
    mn::array2<unsigned char> board(static_cast<uint32_t>(rules.Height), static_cast<uint32_t>(rules.Width), 0);
    // Only empty slots, value 0, are filled, and refilling stops when the bag runs out, leaving
    // later slots empty.
    auto refill = [&](wg::Status& s) {
        for (uint32_t i = 0; i < s.rack.size() && !bag.empty(); ++i)
            if (s.rack[i] == 0) {
                s.rack[i] = bag.back();
                bag.pop_back();
            }
    };
    for (wg::Status& s : pos) {
        s.Init(rules);
        refill(s);
    }
    std::vector<gp::Move> moves;
    int passes = 0;
    // The game stops at maxMoves or after four passes in a row, that is two for each player.
    while (static_cast<int>(moves.size()) < maxMoves && passes < 4) {
        // Players alternate by the number of moves made: even counts are player 0.
        wg::Status& s = pos[moves.size() % 2];
        s.board = board;
        gp::Move move;
        const wg::EMovePtr best = wg::Engine::FindBestMove(dict, rules, s);
        if (best) {
            // The move is described and its cross words found while the board still lacks it; the
            // board changes only after that.
            GValidator::FromEngineMove(s, *best, move);
            GValidator::CrossWords(rules, board, move);
            wg::SimEngine::PlaceMove(*best, board);
            mn::array<unsigned char> leave;
            GValidator::RackLeave(move, leave);
            // The rack becomes the leave, then zeros, so that refill fills exactly the slots the
            // move used.
            for (uint32_t i = 0; i < s.rack.size(); ++i)
                s.rack[i] = i < leave.size() ? leave[i] : 0;
            passes = 0;
        } else {
            move.kind = gp::Move::Pass;
            move.rack = s.RackLetters();
            move.encoded = true;
            ++passes;
        }
        // Two moves make a round: moves 0 and 1 are round 1, moves 2 and 3 round 2.
        move.round = static_cast<int>(moves.size() / 2 + 1);
        moves.push_back(move);
        refill(s);
        // A rack still empty after refilling means the bag is empty too, and the game ends there.
        if (s.RackLetters().empty())
            break;
    }
    gp::Game game;
    game.players = mn::array<gp::Player>(2);
    game.players[0] = gp::Player("anna", 0);
    game.players[1] = gp::Player("jan", 0);
    game.moves = mn::array<gp::Move>(static_cast<uint32_t>(moves.size()));
    for (uint32_t i = 0; i < moves.size(); ++i)
        game.moves[i] = moves[i];
    return game;
}

}  // namespace analysistest
