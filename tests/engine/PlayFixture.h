// A small world for the play tests: English rules on the Scrabble board and a
// synthetic word list built into main.dic by the program's own builder, small
// enough that whole games run in a moment under the sanitizers.
#pragma once

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "dictionary/Dict.h"
#include "dictionary/Dictmaker.h"
#include "dictionary/Lang.h"
#include "dictionary/Setdict.h"
#include "engine/Wgame.h"
#include "engine/Wgplayer.h"
#include "rules/Rules.h"
#include "foundation/ScratchDir.h"

namespace playtest {

// A fresh temporary folder, removed with its files when the test ends.
using TempDir = ScratchDir;

// Words with a vowel in every two letters: all two-letter words holding a
// vowel, consonant-vowel-consonant and vowel-consonant-vowel words,
// consonant-vowel-consonant-vowel words, and a fixed sample of seven-letter
// words for the sets dictionary. Sorted, as the builder wants.
inline std::vector<std::string> SyntheticWords()
{
    const std::string consonants = "bcdfghjklmnpqrstvwxyz";
    const std::string vowels = "aeiou";
    auto isVowel = [&](char c) { return vowels.find(c) != std::string::npos; };
    std::vector<std::string> words;
    for (char a = 'a'; a <= 'z'; ++a) {
        for (char b = 'a'; b <= 'z'; ++b) {
            if (isVowel(a) || isVowel(b))
                words.push_back({a, b});
            for (char c = 'a'; c <= 'z'; ++c) {
                if (isVowel(a) != isVowel(b) && isVowel(a) == isVowel(c))
                    words.push_back({a, b, c});
                if (isVowel(a) || !isVowel(b) || isVowel(c))
                    continue;
                for (char d : vowels)
                    words.push_back({a, b, c, d});
            }
        }
    }
    std::mt19937 rng(7);
    for (int i = 0; i < 3000; ++i) {
        std::string w;
        for (int k = 0; k < 7; ++k)
            w += k % 2 == 0 ? consonants[rng() % consonants.size()] : vowels[rng() % vowels.size()];
        words.push_back(w);
    }
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    return words;
}

// Rules (Scrabble board, English tiles and alphabet) and the dictionary;
// `shortGame` is the same with about 40 percent of the tiles, for the many
// whole games of the self-play tests.
struct World {
    TempDir dir;
    wg::Rules rules{0};
    wg::Rules shortGame;
    sc::Dictionary dict;
    sc::SetDictionary sets;

    World()
    {
        rules.SetTiles(2);
        rules.Language = sc::Language(sc::Language::English);
        shortGame = rules;
        for (wg::Tile& tile : shortGame.Tiles)
            tile.count = static_cast<unsigned char>(std::max(1, tile.count * 2 / 5));
        const std::string list = dir.File("words.txt");
        {
            std::ofstream out(list, std::ios::binary);
            for (const std::string& w : SyntheticWords())
                out << w << "\n";
        }
        const std::string main = dir.File("main.dic");
        DictMaker().BuildMainDictionary(rules.Language, list.c_str(), main.c_str(), nullptr);
        dict.Load(main.c_str());
        const std::string setsFile = dir.File("7set.dic");
        DictMaker().BuildSetsDictionary(rules.Language, list.c_str(), unsigned(rules.RackSize), setsFile.c_str(),
                                        nullptr);
        sets.Load(setsFile.c_str());
    }

    wg::GameObjs Objs(bool shortBag = false) const
    {
        wg::GameObjs objs;
        objs.rules = shortBag ? &shortGame : &rules;
        objs.dict = &dict;
        return objs;
    }

    // Letter codes of a text in the rules' alphabet ("_" a blank).
    mn::mstring Codes(const std::string& text) const
    {
        mn::mstring codes;
        for (char c : text)
            codes += c == '_' ? char(0x80) : char(rules.Language.CharToCode(static_cast<unsigned char>(c)));
        return codes;
    }
};

// The world of a test program, made the first time a test asks for it.
inline const World& TheWorld()
{
    static const World world;
    return world;
}

// English rules on the Scrabble board with `percent` of every tile kind
// (at least one of each).
inline wg::Rules EnglishRules(int percent = 100)
{
    wg::Rules rules(0);
    rules.SetTiles(2);
    rules.Language = sc::Language(sc::Language::English);
    if (percent < 100)
        for (wg::Tile& tile : rules.Tiles)
            tile.count = static_cast<unsigned char>(std::max(1, tile.count * percent / 100));
    return rules;
}

// AI settings small enough for whole games under the sanitizers.
inline wg::AISettings QuickAI()
{
    wg::AISettings s;
    s.SimRsltCount = 30;
    s.SimExchCount = 20;
    s.SimMoveCount = 3;
    s.SimIterCount = 2;
    return s;
}

// A game with its players, which it does not own.
struct Table {
    std::vector<std::unique_ptr<wg::Player>> players;
    wg::Game game;

    Table(const World& world, const std::vector<wg::PlayerType>& types, unsigned char gameType, int seed,
          const wg::AISettings& ai = QuickAI(), bool shortBag = false)
    {
        wg::GameOpts opts;
        opts.type = gameType;
        opts.players.resize(uint32_t(types.size()));
        for (size_t i = 0; i < types.size(); ++i)
            opts.players[uint32_t(i)] = types[i];
        opts.seed = seed;
        game.Init(world.Objs(shortBag), opts);
        for (size_t i = 0; i < types.size(); ++i) {
            players.push_back(std::make_unique<wg::Player>(types[i]));
            players.back()->SetAISettings(ai);
            players.back()->SetSetDict(&world.sets);
            game.SetPlayer(int(i), players.back().get());
        }
    }
    ~Table()
    {
        // The players outlive nothing of the game; stop their searches first.
        game.Stop();
    }

    // Steps until the game is over, giving the search threads time to work.
    // False when it does not end within the step budget.
    bool RunToEnd(long maxSteps = 2000000)
    {
        for (long i = 0; i < maxSteps; ++i) {
            if (game.IsStopped())
                return true;
            game.Step();
            if (!game.IsStopped())
                std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        return game.IsStopped();
    }
};

}  // namespace playtest
