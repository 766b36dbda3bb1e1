// Where the benchmarks find the default word list slowa.txt.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace lexbench {

// Shown by a benchmark skipped for want of the list.
inline constexpr char MissingWordList[] =
    "slowa.txt not found (make it with scripts/bench or set LEXORAN_WORDLIST): skipped";

// $LEXORAN_WORDLIST, else slowa.txt in the current folder or one of its
// parents (the benchmarks run in build/bench); empty when there is none.
inline std::string FindWordList()
{
    namespace fs = std::filesystem;
    if (const char* env = std::getenv("LEXORAN_WORDLIST"); env != nullptr && fs::exists(env))
        return env;
    fs::path dir = fs::current_path();
    for (int up = 0; up < 4; ++up, dir = dir.parent_path())
        if (fs::exists(dir / "slowa.txt"))
            return (dir / "slowa.txt").string();
    return "";
}

} // namespace lexbench
