#pragma once
// The Polish rules and dictionaries of a word list, made by the project's own
// builders in a scratch folder that is removed once they are loaded.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "dictionary/Dict.h"
#include "dictionary/Dictmaker.h"
#include "dictionary/Setdict.h"
#include "rules/Rules.h"
#include "ui/Userobjs.h"

namespace lexbench {

// A fresh folder for one benchmark's files, named after it and the process.
inline std::filesystem::path ScratchFolder(const std::string& name)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("lexoran_" + name + "_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

// The main dictionary of `list` and its dictionary of rack-sized sets, in
// the Polish alphabet (rules.Language is set to it).
inline void LoadPolishDicts(const std::string& list, const std::string& name, wg::Rules& rules,
                            sc::Dictionary& dict, sc::SetDictionary& sets)
{
    const std::filesystem::path dir = ScratchFolder(name);
    const std::string mainPath = (dir / "main.dic").string(), setsPath = (dir / "7set.dic").string();
    rules.Language = sc::Language(sc::Language::Polish1250);
    DictMaker().BuildMainDictionary(rules.Language, list.c_str(), mainPath.c_str(), nullptr);
    DictMaker().BuildSetsDictionary(rules.Language, list.c_str(), uint32_t(rules.RackSize), setsPath.c_str(),
                                    nullptr);
    dict.Load(mainPath.c_str());
    dict.SetLanguage(&rules.Language);
    sets.Load(setsPath.c_str());
    std::filesystem::remove_all(dir);
}

// The Polish rules of built-in board 0 with the main and sets dictionaries
// of `list`, loaded into the program's objects.
inline void LoadPolishObjects(const std::string& list, const std::string& name, UserObjects& objects)
{
    const std::filesystem::path dir = ScratchFolder(name);
    wg::Rules rules(0);
    rules.Language = sc::Language(sc::Language::Polish1250);
    const std::string rulesPath = (dir / "rules.txt").string(), mainPath = (dir / "main.dic").string(),
                      setsPath = (dir / "7set.dic").string();
    rules.SaveFile(rulesPath.c_str());
    DictMaker().BuildMainDictionary(rules.Language, list.c_str(), mainPath.c_str(), nullptr);
    DictMaker().BuildSetsDictionary(rules.Language, list.c_str(), uint32_t(rules.RackSize), setsPath.c_str(), nullptr);
    objects.LoadRules(rulesPath.c_str(), nullptr);
    objects.LoadDict(mainPath.c_str());
    objects.LoadSets(setsPath.c_str());
    std::filesystem::remove_all(dir);
}

} // namespace lexbench
