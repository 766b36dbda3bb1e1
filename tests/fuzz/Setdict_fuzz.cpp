// 7set.dic: any file either loads as a sets dictionary whose lookups stay
// inside its tree, or is refused with an exception and leaves it empty.
#include "FuzzSupport.h"

#include "dictionary/Setdict.h"
#include "foundation/Mexception.h"

namespace {

// Keeps the last word handed to it and a running count; Handle returns false from the 5000th call
// on.
class CountSets : public sc::WordHandler {
public:
    bool Handle(int, const char* word) override
    {
        last = word;
        return ++count < 5000;
    }
    int count = 0;
    std::string last;
};

void Seeds(lxfuzz::SeedSink& sink)
{
    const sc::Language polish(sc::Language::Polish1250);
    const std::string words = lxfuzz::WordListFile(lxfuzz::InLetterOrder(polish, lxfuzz::PolishWords()));
    // Builds dictionaries of sets of 2, 3 and 4 from the same word list, sorted in letter order.
    for (unsigned k : {2u, 3u, 4u})
        DictMaker().BuildSetsDictionary(polish, words.c_str(), k, sink.Path("sets" + std::to_string(k) + ".dic").c_str(), nullptr);
}

}  // namespace

LEXORAN_FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = lxfuzz::InputFile(data, size);
    sc::SetDictionary sets;
    try {
        sets.Load(path.c_str());
    } catch (const mn::mexception&) {
        if (sets.Length() != 0 || sets.Tree().WordCount() != 0)
            lxfuzz::Fail("a refused file left sets");
        return 0;
    }
    CountSets all;
    sets.Tree().Enumerate(all);
    // When enumeration produced any word, the last one must be found again by Contains.
    if (all.count > 0 && !sets.Contains(all.last.c_str()))
        lxfuzz::Fail("enumerated set not contained");
    // Short byte strings that fit in char[4] with their terminator; the results are ignored, since
    // only reads outside the tree matter.
    const char probes[][4] = {{1, 0}, {1, 2, 3, 0}, {3, 2, 1, 0}, {char(0x7F), 0}};
    for (const char* probe : probes)
        sets.Contains(probe);
    return 0;
}
