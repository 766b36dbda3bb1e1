#pragma once
// The word-study tests' worlds: rules, a main dictionary built by the
// program's own builder from a word list given in UTF-8, and a small
// mean.dic written in the reader's format, all in a scratch folder.

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "dictionary/Dict.h"
#include "dictionary/Dictmaker.h"
#include "dictionary/Lang.h"
#include "dictionary/Mdict.h"
#include "engine/PlayFixture.h"
#include "foundation/MstringText.h"
#include "foundation/ScratchDir.h"
#include "rules/Rules.h"

#include "PrintQString.h"

namespace wordstudytest {

using lxtest::M;
using lxtest::S;
using playtest::EnglishRules;

// UTF-8 of the Polish letters to code page 1250; other bytes stay.
inline std::string Cp1250(const std::string& utf8)
{
    static const std::pair<const char*, char> table[] = {
        {"ą", '\xB9'}, {"ć", '\xE6'}, {"ę", '\xEA'}, {"ł", '\xB3'}, {"ń", '\xF1'}, {"ó", '\xF3'},
        {"ś", '\x9C'}, {"ź", '\x9F'}, {"ż", '\xBF'}, {"Ą", '\xA5'}, {"Ć", '\xC6'}, {"Ę", '\xCA'},
        {"Ł", '\xA3'}, {"Ń", '\xD1'}, {"Ó", '\xD3'}, {"Ś", '\x8C'}, {"Ź", '\x8F'}, {"Ż", '\xAF'},
    };
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        bool done = false;
        for (const auto& [from, to] : table) {
            const std::string f(from);
            if (utf8.compare(i, f.size(), f) == 0) {
                out += to;
                i += f.size();
                done = true;
                break;
            }
        }
        if (!done)
            out += utf8[i++];
    }
    return out;
}

inline std::string U32(uint32_t v)
{
    std::string out;
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
}

// mean.dic with one base entry per word: the word is its own headword and
// `meaning` its meaning ("rzecz." class, relation 0). Words in code page
// 1250, any order.
inline std::string MeanDicBytes(std::vector<std::pair<std::string, std::string> > entries)
{
    std::sort(entries.begin(), entries.end());
    auto record = [](const std::string& prefix, const std::string& text) {
        return prefix + text + static_cast<char>(text.size());
    };
    auto buf = [&](const std::vector<std::string>& strings) {
        std::string block;
        for (const std::string& s : strings)
            block += record("", s);
        return U32(uint32_t(strings.size())) + U32(uint32_t(block.size())) + block;
    };
    auto off = [](const std::vector<std::string>& strings) {
        std::string out = U32(uint32_t(strings.size())), data;
        for (const std::string& s : strings) {
            data += s;
            out += U32(uint32_t(data.size()));
        }
        return out + U32(uint32_t(data.size())) + data;
    };
    std::vector<std::string> meanings{""}, words, blocks;
    std::string info;
    for (uint32_t e = 0; e < entries.size(); ++e) {
        meanings.push_back(entries[e].second);
        words.push_back(entries[e].first);
        blocks.push_back(record(U32(e), entries[e].first));
        info += std::string{0, 0, 1, 0};
    }
    blocks.push_back("");
    return U32(sc::MeanDict::Magic) + buf({"", ""}) + buf({"rzecz."}) + U32(uint32_t(entries.size())) + info +
           off(meanings) + buf(words) + off(blocks);
}

// Rules and main.dic of a word list (UTF-8, any order; sorted here in the
// alphabet's order).
struct StudyWorld {
    ScratchDir dir;
    wg::Rules rules;
    std::string rulesPath, mainPath, meanPath;
    std::vector<std::string> words;  // code page 1250, alphabet order

    StudyWorld(wg::Rules r, const std::vector<std::string>& utf8Words) : rules(std::move(r))
    {
        for (const std::string& w : utf8Words)
            words.push_back(Cp1250(w));
        const sc::Language& lang = rules.Language;
        std::sort(words.begin(), words.end(), [&](const std::string& a, const std::string& b) {
            return Codes(a) < Codes(b);
        });
        rulesPath = dir.File("rules.txt");
        rules.SaveFile(M(rulesPath));
        const std::string list = dir.File("words.txt");
        {
            std::ofstream out(list, std::ios::binary);
            for (const std::string& w : words)
                out << w << "\n";
        }
        mainPath = dir.File("main.dic");
        DictMaker().BuildMainDictionary(lang, M(list), M(mainPath), nullptr);
        dict.Load(M(mainPath));
        dict.SetLanguage(&rules.Language);
    }

    std::string Codes(const std::string& text) const
    {
        std::string out;
        for (unsigned char c : text)
            out += static_cast<char>(rules.Language.CharToCode(c));
        return out;
    }

    // Writes mean.dic describing the given words (UTF-8) as "<word>: opis".
    std::string WriteMeanings(const std::vector<std::string>& utf8Words)
    {
        std::vector<std::pair<std::string, std::string> > entries;
        for (const std::string& w : utf8Words)
            entries.emplace_back(Cp1250(w), Cp1250(w) + ": opis");
        meanPath = dir.Write("mean.dic", MeanDicBytes(entries));
        return meanPath;
    }

    sc::Dictionary dict;
};

// Polish letters on the Kwadrin board with its Polish tile set (the
// program's default rules).
inline wg::Rules PolishRules()
{
    wg::Rules rules(1);
    rules.Language = sc::Language(sc::Language::Polish1250);
    return rules;
}

} // namespace wordstudytest
