#pragma once
// A main dictionary and a sets dictionary over one word list.

#include <string>
#include <vector>

#include "EvalFixtures.h"
#include "dictionary/Setdict.h"

namespace evaltest {

struct Dictionaries : MainDictionary {
    sc::SetDictionary sets;

    Dictionaries(const std::vector<std::string>& words, unsigned setLength) : Dictionaries(WordListDir(words), setLength)
    {
    }
    Dictionaries(const WordListDir& files, unsigned setLength) : MainDictionary(files)
    {
        const std::string path = files.File("7set.dic");
        DictMaker().BuildSetsDictionary(lang, files.List().c_str(), setLength, path.c_str(), nullptr);
        sets.Load(path.c_str());
    }
};

}  // namespace evaltest
