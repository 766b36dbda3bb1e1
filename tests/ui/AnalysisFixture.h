#pragma once
// The analysis tests' world: UserObjects loaded, by the program's own
// loaders, with English rules on the Scrabble board and the synthetic word
// list of the play tests built into main.dic and 7set.dic, and a short
// two-player record whose every line is known.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "dictionary/Dictmaker.h"
#include "dictionary/Lang.h"
#include "engine/PlayFixture.h"
#include "engine/Wgame.h"
#include "engine/Wgengine.h"
#include "engine/Wgplayer.h"
#include "foundation/MstringText.h"
#include "foundation/ScratchDir.h"
#include "rules/Gparser.h"
#include "rules/Gvalid.h"
#include "rules/Rules.h"
#include "ui/Userobjs.h"

namespace analysistest {

using lxtest::M;
using lxtest::S;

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

// Loaded objects with a record text as the current game.
inline void LoadFiles(UserObjects& objects, const std::string& rules, const std::string& main,
                      const std::string& sets, const std::string& record)
{
    objects.LoadRules(M(rules), nullptr);
    objects.LoadDict(M(main));
    objects.LoadSets(M(sets));
    gp::Game game;
    gp::GParser(objects.GetRules()).ParseText(M(record), game);
    objects.SetGame(game);
}

inline void LoadWorld(UserObjects& objects)
{
    const Files& files = SharedFiles();
    LoadFiles(objects, files.rules, files.main, files.sets, kRecord);
}

// The Polish world: Polish letters (code page 1250) on the Scrabble board, a
// few words in the alphabet's order, and a record whose move list and
// players list hold capitals with accents: "PIĆ", "KÓZKi" and "POĆ" laid
// by Ćma and Świt.
const char* const kPolishWords[] = {"ale", "bez", "\xE6ma", "ki", "kot", "k\xF3zki", "ok", "pi",
                                    "pi\xE6", "po", "po\xE6", "\x9F" "le", "\xBF" "al"};

const std::string kPolishRecord =
    "#1 \xC6ma : 22\n"
    "#2 \x8Cwit : 12\n"
    "1. pi\xE6" "abcd: h8- pi\xE6 +10\n"
    "k\xF3zkefg: i4+ k\xF3zki +12\n"
    "2. po\xE6" "abcd: h10- po\xE6 +12\n"
    "efglmnr: P\n";

struct PolishFiles {
    ScratchDir dir;
    std::string rules, main, sets;

    PolishFiles()
    {
        wg::Rules polish(0);
        polish.Language = sc::Language(sc::Language::Polish1250);
        rules = dir.File("rules.ini");
        polish.SaveFile(M(rules));
        std::string list;
        for (const char* w : kPolishWords)
            list += std::string(w) + "\n";
        const std::string words = dir.Write("words.txt", list);
        main = dir.File("main.dic");
        DictMaker().BuildMainDictionary(polish.Language, M(words), M(main), nullptr);
        sets = dir.File("7set.dic");
        DictMaker().BuildSetsDictionary(polish.Language, M(words), unsigned(polish.RackSize), M(sets), nullptr);
    }
};

inline void LoadPolishWorld(UserObjects& objects)
{
    static const PolishFiles files;
    LoadFiles(objects, files.rules, files.main, files.sets, kPolishRecord);
}

// A shared-rack ("Belgijka") game of two human seats on the loaded rules,
// moved by a script, one letter a move: W the seat's best word, w its worst,
// X an exchange of its first two tiles, P a pass; then finished as F6 in the
// game window finishes it. Kept beside the record: what each scripted move
// was asked from (the seat's view) and the tiles the seat could not see.
struct SharedRackPlay {
    gp::Game record;  // as the game window hands it to the analysis
    std::vector<wg::Status> seen;
    std::vector<mn::random_bag> unseen;
    mn::array2<unsigned char> board;  // the final board
};

inline SharedRackPlay PlaySharedRack(const UserObjects& objects, const std::string& script, int seed)
{
    const wg::Rules& rules = *objects.GetRules();
    wg::GameOpts opts;
    opts.type = wg::GameOpts::SharedRack;
    opts.players = mn::array<wg::PlayerType>(2, wg::PlayerType::Human);
    opts.seed = seed;
    wg::Player seats[2] = {wg::Player(wg::PlayerType::Human), wg::Player(wg::PlayerType::Human)};
    wg::Game game;
    game.Init(wg::GameObjs{&rules, objects.GetDict()}, opts);
    for (int p = 0; p < 2; ++p)
        game.SetPlayer(p, &seats[p]);
    game.Start();
    SharedRackPlay play;
    for (char c : script) {
        const int seat = game.GetCurrentPlayer();
        wg::Status view;
        game.GetStatus(seat, view);
        play.seen.push_back(view);
        mn::random_bag unseen;
        game.GetUnseenTiles(seat, unseen, false);
        play.unseen.push_back(unseen);
        gp::Move move;
        wg::InitSearchMove(view, move);
        if (c == 'W' || c == 'w') {
            wg::MoveLst found;
            mn::mrepv store;
            wg::Engine::FindMoves(*objects.GetDict(), rules, view, found, store, 0);
            if (!found.empty())
                wg::SetWordMove(rules, view, *(c == 'W' ? found.front() : found.back()), move);
        } else if (c == 'X') {
            move.kind = gp::Move::Exchange;
            move.tilemap = mn::array<unsigned char>(2);
            move.tilemap[0] = 0;
            move.tilemap[1] = 1;
        }
        seats[seat].SetMove(move);
        game.Step();
    }
    game.Finish();
    // What the game window's record holds.
    play.record.players = mn::array<gp::Player>(2);
    for (int p = 0; p < 2; ++p)
        play.record.players[static_cast<uint32_t>(p)] = gp::Player("Gracz", game.GetScore(p));
    play.record.moves = mn::array<gp::Move>(static_cast<uint32_t>(game.GetMoveCount()));
    for (int i = 0; i < game.GetMoveCount(); ++i) {
        play.record.moves[static_cast<uint32_t>(i)] = game.GetMove(i);
        play.record.moves[static_cast<uint32_t>(i)].round = i / 2 + 1;
    }
    GValidator::DecodeMoves(rules.Language, play.record);
    play.board = game.GetBoard();
    return play;
}

}  // namespace analysistest
