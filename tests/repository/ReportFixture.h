#pragma once
// Shared pieces of the analysis tests: the Polish Scrabble rules, a small main
// dictionary made by the project's own builder, and short ways to write the
// moves of hand-made games (character form; Encoded turns a game into the
// code form the analysis wants).

#include <algorithm>
#include <string>
#include <vector>

#include "dictionary/Dict.h"
#include "dictionary/Dictmaker.h"
#include "foundation/ScratchDir.h"
#include "rules/Gtypes.h"
#include "rules/Gvalid.h"
#include "rules/Rules.h"
#include "tests/rules/RecordTestSupport.h"

namespace reporttest {

// The words of the small dictionary; all other words are unknown.
inline const std::vector<std::string>& SmallWords()
{
    static const std::vector<std::string> words = {"ala", "kot", "koty", "ok", "oko", "pokrywa", "tak"};
    return words;
}

// A main dictionary of the Polish alphabet holding `words` (ASCII letters).
struct SmallDict {
    sc::Dictionary dict;

    explicit SmallDict(std::vector<std::string> words = SmallWords())
    {
        std::sort(words.begin(), words.end());
        std::string list;
        for (const std::string& w : words)
            list += w + "\n";
        ScratchDir dir;
        const std::string listPath = dir.Write("words.txt", list);
        const std::string dicPath = dir.File("main.dic");
        DictMaker().BuildMainDictionary(sc::Language(0), lxtest::M(listPath), lxtest::M(dicPath), nullptr);
        dict.Load(lxtest::M(dicPath));
    }
};

// A word move along row 8 from column a; laid lists the rack positions (from
// 1) of the tiles laid, one per letter of the main word, 0 for a board letter.
inline gp::Move Word(const std::string& rack, std::initializer_list<std::string> words,
                     std::initializer_list<int> laid, int points)
{
    return lxtest::WordMove(rack, 7, 0, false, words, laid, points);
}

inline gp::Move Other(unsigned char kind, const std::string& rack = "", int points = 0,
                      std::initializer_list<int> exchanged = {})
{
    return lxtest::OtherMove(kind, rack, points, exchanged);
}

// A game of the given final scores and moves, in code form.
inline gp::Game Game(std::vector<int> scores, const std::vector<gp::Move>& moves)
{
    gp::Game game;
    game.players.resize(unsigned(scores.size()));
    for (unsigned p = 0; p < scores.size(); ++p)
        game.players[p] = gp::Player(("gracz" + std::to_string(p)).c_str(), scores[p]);
    game.moves.resize(unsigned(moves.size()));
    for (unsigned i = 0; i < moves.size(); ++i) {
        game.moves[i] = moves[i];
        game.moves[i].round = scores.empty() ? 0 : int(i / scores.size() + 1);
    }
    GValidator::EncodeMoves(sc::Language(0), game);
    return game;
}

}  // namespace reporttest
