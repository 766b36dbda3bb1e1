#pragma once
// Shared fixtures of the evaluation tests: dictionaries built by the
// program's own builders from small word lists, a small board, and helpers
// that turn letter texts into codes.

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "dictionary/Dict.h"
#include "dictionary/Dictmaker.h"
#include "dictionary/Lang.h"
#include "foundation/Pools.h"
#include "foundation/Random.h"
#include "rules/Emove.h"
#include "rules/Rules.h"
#include "rules/Wgtypes.h"
#include "foundation/ScratchDir.h"

namespace evaltest {

namespace fs = std::filesystem;

// The letter code of a small ASCII letter in the Polish alphabet.
inline unsigned char Code(const sc::Language& lang, char c) { return lang.CharToCode(static_cast<unsigned char>(c)); }

// Letters to codes; '_' is the blank 128, a capital a letter played by a blank.
inline std::vector<unsigned char> Codes(const sc::Language& lang, const std::string& text)
{
    std::vector<unsigned char> out;
    for (char c : text) {
        if (c == '_')
            out.push_back(0x80);
        else if (c >= 'A' && c <= 'Z')
            out.push_back(static_cast<unsigned char>(Code(lang, char(c - 'A' + 'a')) | 0x80));
        else
            out.push_back(Code(lang, c));
    }
    return out;
}

// A word list written to a fresh temporary folder, removed again with it.
// A word list written to a fresh temporary folder, removed again with it.
class WordListDir {
public:
    explicit WordListDir(std::vector<std::string> words)
    {
        std::sort(words.begin(), words.end());
        words.erase(std::unique(words.begin(), words.end()), words.end());
        std::ofstream out(List(), std::ios::binary);
        for (const std::string& w : words)
            out << w << "\n";
    }

    std::string List() const { return dir_.File("words.txt"); }
    std::string File(const char* name) const { return dir_.File(name); }

private:
    ScratchDir dir_;
};

// A main dictionary over a word list, built by the program's own builder.
struct MainDictionary {
    sc::Language lang{sc::Language::Polish1250};
    sc::Dictionary dict;

    explicit MainDictionary(const std::vector<std::string>& words) : MainDictionary(WordListDir(words)) {}
    explicit MainDictionary(const WordListDir& files)
    {
        const std::string path = files.File("main.dic");
        DictMaker().BuildMainDictionary(lang, files.List().c_str(), path.c_str(), nullptr);
        dict.Load(path.c_str());
        dict.SetLanguage(&lang);
    }
};

// Random words of 2 to maxLength letters over `letters`, seeded.
inline std::vector<std::string> RandomWords(uint32_t seed, const std::string& letters, int count, int maxLength)
{
    std::mt19937 rng(seed);
    std::vector<std::string> words;
    for (int i = 0; i < count; ++i) {
        const int length = 2 + int(rng() % unsigned(maxLength - 1));
        std::string w;
        for (int j = 0; j < length; ++j)
            w += letters[rng() % letters.size()];
        words.push_back(w);
    }
    return words;
}

// A pool of tile counts by index (0 the blank) from codes (128 the blank).
inline mn::random_bag Pool(const std::vector<unsigned char>& tiles, uint32_t kinds = 128)
{
    mn::random_bag bag;
    bag.Resize(kinds);
    for (unsigned char t : tiles)
        bag.Add(t == 0x80 ? 0 : t, 1);
    return bag;
}

// A small game for fast engine searches: Height x Width squares with a few
// letter and word bonuses, start in the middle, the Polish tile set, rack of
// `rackSize`.
inline wg::Rules SmallRules(const sc::Language& lang, int side, int rackSize)
{
    wg::Rules rules(0);
    rules.Language = lang;
    rules.Height = rules.Width = side;
    rules.RackSize = rackSize;
    rules.Start.resize(1);
    rules.Start[0] = mn::coord<int>(side / 2, side / 2);
    rules.Bonuses.resize(uint32_t(side), uint32_t(side));
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c) {
            wg::Bonus b(wg::Bonus::None, 0);
            if ((r + c) % 5 == 0)
                b = wg::Bonus(wg::Bonus::LetterMultiplier, 2);
            if (r == c && r % 3 == 0)
                b = wg::Bonus(wg::Bonus::WordMultiplier, 2);
            rules.Bonuses[r][c] = b;
        }
    return rules;
}

// An EMove record in a store: first square, direction and new tiles.
inline const wg::EMove* MakeMove(mn::mrepv& store, int score, int row, int col, int dRow, int dCol,
                                 const std::vector<unsigned char>& tiles)
{
    auto* m = reinterpret_cast<wg::EMove*>(store.Alloc(wg::EMove::RecordSize(unsigned(tiles.size()))));
    m->SetScore(score);
    m->row = static_cast<unsigned char>(row);
    m->col = static_cast<unsigned char>(col);
    m->drow = static_cast<signed char>(dRow);
    m->dcol = static_cast<signed char>(dCol);
    m->count = static_cast<unsigned char>(tiles.size());
    std::copy(tiles.begin(), tiles.end(), m->Letters());
    return m;
}

}  // namespace evaltest
