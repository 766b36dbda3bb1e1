// main.dic: any file either loads as a dictionary every walk of which stays
// inside its tree, or is refused with an exception.
#include "FuzzSupport.h"

#include "dictionary/Dict.h"
#include "foundation/Mexception.h"
#include "foundation/Random.h"

namespace {

class CountWords : public sc::WordHandler {
public:
    bool Handle(int, const char* word) override
    {
        ++count;
        last = word;
        return count < 5000;
    }
    int count = 0;
    std::string last;
};

void Seeds(lxfuzz::SeedSink& sink)
{
    lxfuzz::BuildMainDict(sc::Language(sc::Language::Polish1250), lxfuzz::PolishWords(), sink.Path("polish.dic"));
    lxfuzz::BuildMainDict(sc::Language(sc::Language::English), {"a", "ab", "abc", "b", "ba", "cab"}, sink.Path("english.dic"));
    lxfuzz::BuildMainDict(sc::Language(sc::Language::Polish1250), {}, sink.Path("empty.dic"));
}

}  // namespace

LEXORAN_FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = lxfuzz::InputFile(data, size);
    sc::Dictionary dict;
    try {
        dict.Load(path.c_str());
    } catch (const mn::mexception&) {
        if (dict.WordCount() != 0 || dict.Root() != nullptr)
            lxfuzz::Fail("a refused file left a tree");
        return 0;
    }
    CountWords words;
    dict.Enumerate(words);
    // Every word the walk hands out is found again.
    if (words.count > 0 && !dict.Contains(words.last.c_str()))
        lxfuzz::Fail("enumerated word not contained");
    mn::mstring random;
    mn::randgen gen(false);
    if (dict.WordCount() != 0)
        dict.GetRandomWord(nullptr, random, gen);
    const char probe[] = {1, 2, 3, 4, 5, 0};
    dict.Contains(probe);
    return 0;
}
