// mean.dic: any file either loads as a meanings dictionary whose lookups
// read only inside its tables (or throw), or is refused with an exception.
#include "FuzzSupport.h"

#include "dictionary/Mdict.h"
#include "foundation/Mexception.h"

namespace {

// The program only reads mean.dic: the seeds come from a writer of the
// layout kept here (string tables, entry info, offset tables, entry blocks).
std::string U32(uint32_t v)
{
    return {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
}

std::string Record(const std::string& prefix, const std::string& text)
{
    return prefix + text + char(text.size());
}

std::string Buf(const std::vector<std::string>& strings)
{
    std::string block;
    for (const std::string& s : strings)
        block += Record("", s);
    return U32(uint32_t(strings.size())) + U32(uint32_t(block.size())) + block;
}

std::string Off(const std::vector<std::string>& strings)
{
    std::string out = U32(uint32_t(strings.size()));
    std::string data;
    for (const std::string& s : strings) {
        data += s;
        out += U32(uint32_t(data.size()));
    }
    return out + U32(uint32_t(data.size())) + data;
}

struct Entry {
    uint32_t base;
    uint32_t relation;
    std::string text;  // entries of a block sorted by text
};

std::string Block(const std::vector<Entry>& block)
{
    std::string bytes;
    for (const Entry& e : block)
        bytes += Record(U32((e.relation << 24) | e.base), e.text);
    return bytes;
}

void Seeds(lxfuzz::SeedSink& sink)
{
    std::string file = U32(sc::MeanDict::Magic);
    file += Buf({"", "", "l. mn.", "dop.", "cel.", "forma"}) + Buf({"rzecz.", "czas."});
    file += U32(3) + std::string{0, 0, 1, 0} + std::string{1, 0, 3, 0} + std::string{0, 0, 0, 0};
    file += Off({"", "budynek mieszkalny", "domowa sprawa", "zwierz\xEA domowe"});
    file += Buf({"dom", "domy", "kot", "kota"});
    file += Off({Block({{0, 0, "dom"}}), Block({{0, 5, "domy"}, {1, 0, "domy"}}),
                 Block({{2, 0, "kot"}, {2, 3, "kot-ek"}}), Block({{2, 3, "kota"}}), ""});
    sink.Add("sample.dic", file);
    std::string empty = U32(sc::MeanDict::Magic) + Buf({}) + Buf({}) + U32(0) + Off({}) + Buf({}) + Off({""});
    sink.Add("empty.dic", empty);
}

}  // namespace

LEXORAN_FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = lxfuzz::InputFile(data, size);
    sc::MeanDict dict;
    try {
        dict.Load(path.c_str());
    } catch (const mn::mexception&) {
        if (dict.WordCount() != 0)
            lxfuzz::Fail("a refused file left words");
        return 0;
    }
    for (const char* word : {"dom", "domy", "kot", "kota", "a", "", "\xFF\xFF", "zzzzzzzzzzzzzzzzzzzz"}) {
        sc::WordDescList out;
        try {
            dict.Lookup(word, out);
        } catch (const mn::mexception&) {
            // Damaged entry data is reported, never read past.
        }
    }
    return 0;
}
