// Helpers of the dictionary tests: a temporary folder, whole-file reads and
// writes, and dictionaries built from word lists by the program's own builder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "dictionary/Dict.h"
#include "dictionary/Dictmaker.h"
#include "dictionary/Lang.h"
#include "foundation/Logger.h"
#include "foundation/Mfile.h"
#include "foundation/ScratchDir.h"

namespace dicttest {

// A fresh temporary folder, removed with its files when the test ends.
using TempDir = ScratchDir;

// One call of a builder's progress callback.
struct ProgressCall {
    std::string title;
    unsigned phase;
    uint32_t value;
    bool operator==(const ProgressCall&) const = default;
};

// The calls RecordProgress has seen, oldest first.
inline std::vector<ProgressCall>& ProgressCalls()
{
    static std::vector<ProgressCall> calls;
    return calls;
}

// A progress callback that records every call and never refuses (the
// builders ignore a refusal anyway).
inline int RecordProgress(mn::ProgressInfo* info)
{
    ProgressCalls().push_back({info->titlebuf, info->phase, info->value});
    return 0;
}

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string JoinLines(const std::vector<std::string>& words)
{
    std::string text;
    for (const std::string& w : words)
        text += w + "\n";
    return text;
}

// An alphabet of the first `letters` small ASCII letters.
inline sc::Language SmallAlphabet(unsigned letters, const char* name = "")
{
    const std::string small = std::string("abcdefghijklmnopqrstuvwxyz").substr(0, letters);
    const std::string capital = std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ").substr(0, letters);
    return sc::Language(name, small.c_str(), capital.c_str());
}

// Builds main.dic from the words (characters of `lang`, sorted) into `dir`.
inline std::string BuildDictionary(const TempDir& dir, const sc::Language& lang, const std::vector<std::string>& words,
                                   const std::string& name = "main.dic")
{
    const std::string list = dir.File(name + ".txt");
    WriteBytes(list, JoinLines(words));
    const std::string out = dir.File(name);
    DictMaker().BuildMainDictionary(lang, list.c_str(), out.c_str(), nullptr);
    return out;
}

// The language block the alphabet writes into the dictionary files.
inline std::string LanguageBlock(const sc::Language& lang)
{
    TempDir dir;
    const std::string path = dir.File("lang.bin");
    mn::wfile f;
    f.Create(path.c_str());
    lang.Write(f);
    f.Close();
    return ReadBytes(path);
}

inline std::string Encode(const sc::Language& lang, const std::string& text)
{
    std::string codes;
    for (char c : text)
        codes += static_cast<char>(lang.CharToCode(static_cast<unsigned char>(c)));
    return codes;
}

inline std::string U32(uint32_t v)
{
    std::string b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<char>(v >> (8 * i));
    return b;
}

// Random distinct words of 1..maxLength letters over the first `letters` letters.
inline std::set<std::string> RandomWords(std::mt19937& rng, unsigned letters, unsigned count, unsigned maxLength)
{
    std::set<std::string> words;
    std::uniform_int_distribution<unsigned> length(1, maxLength);
    std::uniform_int_distribution<unsigned> letter(0, letters - 1);
    for (unsigned i = 0; i < count; ++i) {
        std::string w;
        for (unsigned n = length(rng); n > 0; --n)
            w += static_cast<char>('a' + letter(rng));
        words.insert(w);
    }
    return words;
}

} // namespace dicttest
