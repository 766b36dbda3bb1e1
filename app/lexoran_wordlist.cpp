// Makes the default word list slowa.txt from a UTF-8 word file (Debian's
// wpolish, /usr/share/dict/polish): lower-case words of the 32 Polish letters,
// 2 to 15 letters, in code page 1250, in Polish letter order, without repeats.
//
//   lexoran_wordlist OUTPUT [INPUT]
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "dictionary/Lang.h"
#include "dictionary/Wordlist.h"

namespace {

const unsigned MinLetters = 2;
const unsigned MaxLetters = 15;

bool ReadFile(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Written beside the target and renamed over it when complete.
bool WriteFile(const std::string& path, const std::string& text)
{
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (!out.flush()) {
            out.close();
            std::remove(temporary.c_str());
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error)
        std::remove(temporary.c_str());
    return !error;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: lexoran_wordlist OUTPUT [INPUT]\n";
        return 2;
    }
    const std::string output = argv[1];
    const std::string input = argc == 3 ? argv[2] : "/usr/share/dict/polish";
    std::string source;
    if (!ReadFile(input, source)) {
        std::cerr << "lexoran_wordlist: cannot read " << input << " (Debian package wpolish)\n";
        return 1;
    }
    const sc::Language polish(sc::Language::Polish1250);
    const auto words = sc::SelectWords(source, polish, sc::CodePage::Cp1250, MinLetters, MaxLetters);
    if (!WriteFile(output, sc::WordListText(words, polish))) {
        std::cerr << "lexoran_wordlist: cannot write " << output << "\n";
        return 1;
    }
    std::cout << "lexoran_wordlist: " << words.size() << " words written to " << output << "\n";
    return 0;
}
