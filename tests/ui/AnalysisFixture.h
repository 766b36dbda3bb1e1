#pragma once
// The analysis tests' world: UserObjects loaded, by the program's own
// loaders, with English rules on the Scrabble board and the synthetic word
// list of the play tests built into main.dic and 7set.dic, and a short
// two-player record whose every line is known.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "dictionary/Dictmaker.h"
#include "dictionary/Lang.h"
#include "engine/PlayFixture.h"
#include "foundation/ScratchDir.h"
#include "rules/Gparser.h"
#include "rules/Rules.h"
#include "ui/Userobjs.h"

namespace analysistest {

inline mn::mstring M(const std::string& s)
{
    return mn::mstring(s.data(), static_cast<uint32_t>(s.size()));
}

inline std::string S(const mn::mstring& s)
{
    return std::string(s.c_str(), s.length());
}

// anna and jan, six moves: a word on the centre, a word through it, an
// exchange, a pass, a word with a blank forming a cross word, a word down
// from the first word's last letter.
const std::string kRecord =
    "#1 anna : 16\n"
    "#2 jan : 10\n"
    "1. catsdog: h8- cat +10\n"
    "abelisk: h7+ ace +5\n"
    "2. sdogxyz: xyz -> ___\n"
    "bliskuu: P\n"
    "3. sdog_en: g9- de[n]/an +6\n"
    "bliskuu: j6+ but +5\n";

// Paths of the files the world writes; made once per test program.
struct Files {
    ScratchDir dir;
    std::string rules, main, sets, record;

    Files()
    {
        wg::Rules english(0);
        english.SetTiles(2);
        english.Language = sc::Language(sc::Language::English);
        rules = dir.File("rules.ini");
        english.SaveFile(M(rules));
        const std::string list = dir.File("words.txt");
        {
            std::ofstream out(list, std::ios::binary);
            for (const std::string& w : playtest::SyntheticWords())
                out << w << "\n";
        }
        main = dir.File("main.dic");
        DictMaker().BuildMainDictionary(english.Language, M(list), M(main), nullptr);
        sets = dir.File("7set.dic");
        DictMaker().BuildSetsDictionary(english.Language, M(list), unsigned(english.RackSize), M(sets), nullptr);
        record = dir.Write("game.txt", kRecord);
    }
};

inline const Files& SharedFiles()
{
    static const Files files;
    return files;
}

// Loaded objects with the record as the current game.
inline void LoadWorld(UserObjects& objects)
{
    const Files& files = SharedFiles();
    objects.LoadRules(M(files.rules), nullptr);
    objects.LoadDict(M(files.main));
    objects.LoadSets(M(files.sets));
    gp::Game game;
    gp::GParser(objects.GetRules()).ParseText(M(kRecord), game);
    objects.SetGame(game);
}

}  // namespace analysistest
