// The word list: any text gives a list of words that the dictionary builder
// makes into a main.dic holding exactly those words; any file handed to the
// builder directly either builds or is refused with an exception.
#include "FuzzSupport.h"

#include <set>

#include "dictionary/Codepage.h"
#include "dictionary/Dict.h"
#include "dictionary/Wordlist.h"
#include "foundation/Mexception.h"

namespace {

void Seeds(lxfuzz::SeedSink& sink)
{
    const sc::Language polish(sc::Language::Polish1250);
    std::vector<std::string> codes;
    for (const std::string& w : lxfuzz::InLetterOrder(polish, lxfuzz::PolishWords())) {
        std::string c;
        for (char ch : w)
            c += char(polish.CharToCode(static_cast<unsigned char>(ch)));
        codes.push_back(c);
    }
    // As the builder reads it, and as UTF-8 text of a system word file.
    sink.Add("list.txt", sc::WordListText(codes, polish));
    sink.Add("utf8.txt", std::string("kot\nKot\nko\xC5\x84\n\xC5\xBC" "aba\nza\nzz9\n\xC3\xB3sma\n"));
}

}  // namespace

LEXORAN_FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const sc::Language lang(sc::Language::Polish1250);
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const unsigned minLength = 1 + data[0] % 3;
    const std::vector<std::string> words = sc::SelectWords(text, lang, sc::CodePage::Cp1250, minLength, 15);
    const std::string dictPath = (lxfuzz::ScratchDir() / "main.dic").string();
    if (data[0] & 0x80) {
        // The input itself as the builder's word list.
        const std::string listPath = lxfuzz::InputFile(text.data(), text.size(), "list.txt");
        try {
            DictMaker().BuildMainDictionary(lang, listPath.c_str(), dictPath.c_str(), nullptr);
            sc::Dictionary dict;
            dict.Load(dictPath.c_str());
        } catch (const mn::mexception&) {
        }
        return 0;
    }
    for (size_t i = 1; i < words.size(); ++i)
        if (!(words[i - 1] < words[i]))
            lxfuzz::Fail("selected words not ascending");
    const std::string list = sc::WordListText(words, lang);
    const std::string listPath = lxfuzz::InputFile(list.data(), list.size(), "list.txt");
    DictMaker().BuildMainDictionary(lang, listPath.c_str(), dictPath.c_str(), nullptr);
    sc::Dictionary dict;
    dict.Load(dictPath.c_str());
    if (dict.WordCount() != words.size())
        lxfuzz::Fail("built %u words of %zu", dict.WordCount(), words.size());
    for (const std::string& w : words)
        if (!dict.Contains(w.c_str()))
            lxfuzz::Fail("selected word missing from the dictionary");
    return 0;
}
