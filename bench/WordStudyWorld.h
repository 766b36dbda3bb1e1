// The word-study benchmarks' world: the default rules (Kwadrin board,
// Polish tiles) and main.dic of the default word list, loaded by the
// program's own loaders from a temporary folder; and a percentile helper.
#pragma once
// The model headers come before Qt's keyword macros.
#include "WordListPath.h"
#include "dictionary/Dictmaker.h"
#include "dictionary/Lang.h"
#include "foundation/Mexception.h"
#include "rules/Rules.h"
#include "ui/Userobjs.h"

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace wordstudybench {

class World {
public:
    World()
    {
        const std::string list = lexbench::FindWordList();
        if (list.empty()) {
            problem = lexbench::MissingWordList;
            return;
        }
        folder_ = std::filesystem::temp_directory_path() /
                  ("lexoran_training_bench_" + std::to_string(std::random_device()()));
        std::filesystem::create_directories(folder_);
        try {
            wg::Rules rules(1);
            rules.Language = sc::Language(sc::Language::Polish1250);
            const std::string rulesPath = (folder_ / "rules.txt").string();
            rules.SaveFile(rulesPath.c_str());
            const std::string dictPath = (folder_ / "main.dic").string();
            DictMaker().BuildMainDictionary(rules.Language, list.c_str(), dictPath.c_str(), nullptr);
            objects.LoadRules(rulesPath.c_str(), nullptr);
            objects.LoadDict(dictPath.c_str());
        } catch (const mn::mexception& e) {
            problem = std::string("loading the default list failed: ") + e.msg().c_str();
        }
    }
    ~World()
    {
        std::error_code ignored;
        if (!folder_.empty())
            std::filesystem::remove_all(folder_, ignored);
    }

    UserObjects objects;
    std::string problem;

private:
    std::filesystem::path folder_;
};

inline World& Shared()
{
    static World world;
    return world;
}

inline double Percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, size_t(share * double(values.size())));
    return values[at];
}

} // namespace wordstudybench
