// Anagram and pattern queries: any free letters, pattern and options either
// list words of the dictionary (each one a word of it when no mark is asked
// for), or are refused with the search's messages, its work budget included.
// Input: a byte of option flags, the free letters, a line feed, the pattern.
#include "FuzzSupport.h"

#include "dictionary/Anagrammer.h"
#include "dictionary/Dict.h"
#include "foundation/Mexception.h"

namespace {

const sc::Language& Polish()
{
    static const sc::Language lang(sc::Language::Polish1250);
    return lang;
}

const sc::Dictionary& Dictionary()
{
    static sc::Dictionary dict;
    static bool loaded = [] {
        const std::string path = (lxfuzz::ScratchDir() / "anagram.dic").string();
        std::vector<std::string> words = lxfuzz::PolishWords();
        for (const char* w : {"abba", "baba", "kajak", "kok", "koko", "kotka", "oko\xB3o", "tata", "tak", "ta"})
            words.push_back(w);
        lxfuzz::BuildMainDict(Polish(), words, path);
        dict.Load(path.c_str());
        return true;
    }();
    (void)loaded;
    return dict;
}

void Seeds(lxfuzz::SeedSink& sink)
{
    sink.Add("kot", std::string("\x51kot\n*"));                  // the defaults
    sink.Add("blanks", std::string("\x10ko??\n*"));              // any length
    sink.Add("pattern", std::string("\x51o\nk?t"));
    sink.Add("runs", std::string("\x10kotokotokotokoto\n*a*b*"));
    sink.Add("marks", std::string("\x7Fk?o\n*?*k"));
    sink.Add("window", std::string("\x7BLEKSORAN?\n*"));   // the anagram window's first run
}

}  // namespace

LEXORAN_FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    lxfuzz::Bytes in(data, size);
    const uint8_t flags = in.Byte();
    sc::AnagramOptions options;
    unsigned char* fields[] = {&options.UseAllLetters, &options.UseWholePattern, &options.CountOnly,
        &options.MarkFixedLetters, &options.MarkBlanks, &options.UpperCase, &options.UniqueWords, &options.KeepCodes};
    for (unsigned i = 0; i < 8; ++i)
        *fields[i] = (flags >> i) & 1;
    const std::string letters = in.Until('\n');
    const std::string pattern = in.Rest();
    sc::AnagramList out;
    int found;
    try {
        found = sc::FindAnagrams(&Polish(), &Dictionary(), mn::mstring(letters.data(), uint32_t(letters.size())),
                                 mn::mstring(pattern.data(), uint32_t(pattern.size())), options, out, 1u << 20);
    } catch (const mn::mexception&) {
        return 0;
    }
    if (options.CountOnly ? !out.empty() : found != int(out.size()))
        lxfuzz::Fail("the count does not match the list");
    const bool plain = !options.MarkFixedLetters && !options.MarkBlanks && !options.UpperCase && !options.KeepCodes;
    if (plain)
        for (const mn::mstring& word : out)
            if (!Dictionary().ContainsText(word.c_str()))
                lxfuzz::Fail("listed a word the dictionary does not hold");
    return 0;
}
