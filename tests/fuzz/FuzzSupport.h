#pragma once
// Shared pieces of the fuzz targets (libFuzzer, built only by scripts/fuzz).
//
// A target is one file tests/fuzz/<Name>_fuzz.cpp that defines
// LLVMFuzzerTestOneInput. It may also write its seed inputs: it names a
// function with LEXORAN_FUZZ_SEEDS(fn), and `<Name>_fuzz --write-seeds=DIR`
// then calls fn with a sink that stores each seed as a file in DIR and exits
// (libFuzzer ignores flags that start with "--"). Seeds should come from the
// program's own writers, so that the fuzzer starts from inputs the readers
// accept.
//
// A broken promise of the reader under test (a round trip that does not
// come back, a score that differs) is reported with Fail, which aborts so
// that libFuzzer keeps the input.

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

#include "foundation/Mstring.h"

namespace lxfuzz {

// Where a target's seeds go.
class SeedSink {
public:
    explicit SeedSink(std::filesystem::path dir) : dir_(std::move(dir)) { std::filesystem::create_directories(dir_); }

    void Add(const std::string& name, std::string_view bytes)
    {
        std::ofstream out(dir_ / name, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            Fail("cannot write seed", name);
    }
    void Add(const std::string& name, const mn::mstring& bytes) { Add(name, std::string_view(bytes.c_str(), bytes.length())); }

    // A path inside the seed folder for a writer that makes files itself;
    // the file left there is a seed like the others.
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    [[noreturn]] static void Fail(const char* what, const std::string& name)
    {
        std::fprintf(stderr, "seed writer: %s %s\n", what, name.c_str());
        std::exit(1);
    }

private:
    std::filesystem::path dir_;
};

// A broken promise: print it and abort, so the fuzzer saves the input.
[[noreturn]] inline void Fail(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline void Fail(const char* format, ...)
{
    std::fprintf(stderr, "FUZZ CHECK FAILED: ");
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fprintf(stderr, "\n");
    std::abort();
}

inline mn::mstring Text(const uint8_t* data, size_t size)
{
    return mn::mstring(reinterpret_cast<const char*>(data), static_cast<uint32_t>(size));
}

// A scratch folder of this process, removed at exit.
inline const std::filesystem::path& ScratchDir()
{
    struct Dir {
        std::filesystem::path path;
        Dir()
        {
            std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
            path = base / ("lexoran_fuzz_" + std::to_string(::getpid()));
            std::filesystem::create_directories(path);
        }
        ~Dir()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static Dir dir;
    return dir.path;
}

// The readers under test read files: the input as a file of the scratch folder.
inline std::string InputFile(const void* data, size_t size, const char* name = "input")
{
    const std::string path = (ScratchDir() / name).string();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || (size && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0)
        Fail("cannot write %s", path.c_str());
    return path;
}

// Reads the input from its start: the fuzzer's bytes as a stream of choices.
class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}

    bool Empty() const { return p_ == end_; }
    size_t Left() const { return static_cast<size_t>(end_ - p_); }
    uint8_t Byte() { return p_ < end_ ? *p_++ : 0; }
    // Up to the next `stop` byte (dropped) or the end.
    std::string Until(uint8_t stop)
    {
        const uint8_t* at = static_cast<const uint8_t*>(std::memchr(p_, stop, Left()));
        const uint8_t* to = at ? at : end_;
        std::string out(reinterpret_cast<const char*>(p_), static_cast<size_t>(to - p_));
        p_ = at ? at + 1 : end_;
        return out;
    }
    std::string Rest()
    {
        std::string out(reinterpret_cast<const char*>(p_), Left());
        p_ = end_;
        return out;
    }

private:
    const uint8_t* p_;
    const uint8_t* end_;
};

using SeedWriter = void (*)(SeedSink&);

inline int Initialize(int* argc, char*** argv, SeedWriter writer)
{
    static const char flag[] = "--write-seeds=";
    for (int i = 1; i < *argc; ++i)
        if (std::strncmp((*argv)[i], flag, sizeof flag - 1) == 0) {
            SeedSink sink((*argv)[i] + sizeof flag - 1);
            writer(sink);
            std::exit(0);
        }
    return 0;
}

}  // namespace lxfuzz

#define LEXORAN_FUZZ_SEEDS(writer)                                  \
    extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)    \
    {                                                                \
        return lxfuzz::Initialize(argc, argv, writer);               \
    }

// ---- Dictionaries made by the program's own builder

#include <vector>

#include "dictionary/Dictmaker.h"
#include "dictionary/Lang.h"

namespace lxfuzz {

// The words (characters of lang, in its letter order) as a word list file.
inline std::string WordListFile(const std::vector<std::string>& words, const char* name = "words.txt")
{
    std::string text;
    for (const std::string& w : words)
        text += w + "\n";
    return InputFile(text.data(), text.size(), name);
}

// The words in the alphabet's letter order, each once, as the builder wants them.
inline std::vector<std::string> InLetterOrder(const sc::Language& lang, std::vector<std::string> words)
{
    auto codes = [&](const std::string& w) {
        std::string c;
        for (char ch : w)
            c += static_cast<char>(lang.CharToCode(static_cast<unsigned char>(ch)));
        return c;
    };
    std::sort(words.begin(), words.end(), [&](const std::string& a, const std::string& b) {
        const std::string ca = codes(a), cb = codes(b);
        return std::lexicographical_compare(ca.begin(), ca.end(), cb.begin(), cb.end(),
            [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); });
    });
    words.erase(std::unique(words.begin(), words.end()), words.end());
    return words;
}

// main.dic of the words at path.
inline void BuildMainDict(const sc::Language& lang, const std::vector<std::string>& words, const std::string& path)
{
    DictMaker().BuildMainDictionary(lang, WordListFile(InLetterOrder(lang, words)).c_str(), path.c_str(), nullptr);
}

// A few Polish words (code page 1250).
inline const std::vector<std::string>& PolishWords()
{
    static const std::vector<std::string> words = {"a", "aby", "ale", "bok", "ko", "kot", "kota", "kto", "ok", "oko",
        "ok\xF3\xB3", "pies", "tok", "za", "\xBF" "aba"};
    return words;
}

}  // namespace lxfuzz

// ---- Rules

#include "rules/Rules.h"

namespace lxfuzz {

inline std::string RulesDifference(const wg::Rules& a, const wg::Rules& b)
{
    if (a.Height != b.Height || a.Width != b.Width || a.RackSize != b.RackSize || a.AllTilesBonus != b.AllTilesBonus ||
        a.MaxExchCount != b.MaxExchCount || a.ValueMultiplier != b.ValueMultiplier ||
        a.WordConnection != b.WordConnection)
        return "parameters";
    if (a.Start.size() != b.Start.size() || !std::equal(a.Start.begin(), a.Start.end(), b.Start.begin()))
        return "start squares";
    if (a.Directions.size() != b.Directions.size() ||
        !std::equal(a.Directions.begin(), a.Directions.end(), b.Directions.begin()))
        return "directions";
    if (a.Bonuses.rows() != b.Bonuses.rows() || a.Bonuses.cols() != b.Bonuses.cols() ||
        !std::equal(a.Bonuses.begin(), a.Bonuses.begin() + a.Bonuses.size(), b.Bonuses.begin()))
        return "bonuses";
    if (a.Tiles.size() != b.Tiles.size())
        return "tile count";
    for (unsigned i = 0; i < a.Tiles.size(); ++i)
        if (a.Tiles[i].letter != b.Tiles[i].letter || a.Tiles[i].value != b.Tiles[i].value ||
            a.Tiles[i].count != b.Tiles[i].count)
            return "tiles";
    if (a.Language.Size() != b.Language.Size() || !(a.Language.Name() == b.Language.Name()))
        return "alphabet";
    for (unsigned code = 1; code <= a.Language.Size(); ++code)
        if (a.Language.ToChar(static_cast<unsigned char>(code)) != b.Language.ToChar(static_cast<unsigned char>(code)))
            return "letters";
    return "";
}

// Rules files written by the program: the built-in variants and a few shapes.
inline void RulesSeeds(SeedSink& sink)
{
    for (int variant : {0, 1}) {
        wg::Rules rules(variant);
        rules.Language = sc::Language(sc::Language::Polish1250);
        rules.SaveFile(sink.Path("builtin" + std::to_string(variant) + ".txt").c_str());
    }
    wg::Rules english(0);
    english.Language = sc::Language(sc::Language::English);
    english.SetTiles(2);
    english.SaveFile(sink.Path("english.txt").c_str());
    wg::Rules small(1);
    small.Language = sc::Language("Small", "abcde", "ABCDE");
    small.Tiles.resize(6);
    for (unsigned i = 0; i < 6; ++i)
        small.Tiles[i] = wg::Tile(static_cast<unsigned char>(i), static_cast<unsigned char>(i), 3);
    small.Height = 5;
    small.Width = 6;
    small.Bonuses.resize(5, 6);
    small.Bonuses.fill(wg::Bonus(wg::Bonus::None, 0));
    small.Bonuses[1][1] = wg::Bonus(wg::Bonus::WordMultiplier, 2);
    small.Bonuses[3][4] = wg::Bonus(wg::Bonus::LetterMultiplier, 3);
    small.Start.resize(2);
    small.Start[0] = mn::coord<int>(2, 2);
    small.Start[1] = mn::coord<int>(0, 5);
    small.Directions.resize(3);
    small.Directions[0] = mn::coord<int>(0, 1);
    small.Directions[1] = mn::coord<int>(1, 0);
    small.Directions[2] = mn::coord<int>(1, 1);
    small.RackSize = 4;
    small.SaveFile(sink.Path("small.txt").c_str());
    small.WordConnection = false;
    small.Directions[2] = mn::coord<int>(1, -2);
    small.SaveFile(sink.Path("small-free.txt").c_str());
}

}  // namespace lxfuzz

// ---- A loopback server for the download targets

#include <memory>

#include "foundation/LoopbackServer.h"

namespace lxfuzz {

// The test server keeps every request it receives: over millions of runs
// that alone would fill the memory, so a fresh server takes over now and then.
class RenewedServer {
public:
    explicit RenewedServer(lxtest::LoopbackServer::Handler handler) : handler_(std::move(handler)) {}

    // The server for the next run.
    lxtest::LoopbackServer& Next()
    {
        if (!server_ || ++runs_ % 4096 == 0)
            server_ = std::make_unique<lxtest::LoopbackServer>(handler_);
        return *server_;
    }

private:
    lxtest::LoopbackServer::Handler handler_;
    std::unique_ptr<lxtest::LoopbackServer> server_;
    unsigned runs_ = 0;
};

}  // namespace lxfuzz
