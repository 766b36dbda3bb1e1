// String tables: any file either reads as a packed table (first byte even)
// or an offset table (odd) whose strings are all within it, or is refused
// with an exception.
#include "FuzzSupport.h"

#include "foundation/Mexception.h"
#include "foundation/Mfile.h"
#include "foundation/Strfile.h"

namespace {

// The tables are written by the dictionary tools of old; these seeds follow
// the layout: counts, sizes and offsets as little-endian u32.
std::string U32(uint32_t v)
{
    return {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
}

void Seeds(lxfuzz::SeedSink& sink)
{
    const std::vector<std::string> strings = {"", "a", "kot", "zwierz\xEA domowe", std::string(255, 'x')};
    std::string packed;
    for (const std::string& s : strings)
        packed += s + char(s.size());
    sink.Add("packed", std::string(1, '\0') + U32(uint32_t(strings.size())) + U32(uint32_t(packed.size())) + packed);
    std::string offsets = U32(uint32_t(strings.size()));
    std::string data;
    for (const std::string& s : strings) {
        data += s;
        offsets += U32(uint32_t(data.size()));
    }
    sink.Add("offsets", std::string(1, '\1') + offsets + U32(uint32_t(data.size())) + data);
}

}  // namespace

LEXORAN_FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string path = lxfuzz::InputFile(data + 1, size - 1, "table");
    try {
        mn::rfile f(path.c_str());
        if (data[0] & 1) {
            mn::strfile_off table;
            table.Read(f);
            mn::mstring s;
            for (uint32_t i = 0; i < table.size() && i < 1000; ++i)
                table.Get(i, s);
            if (table.size() > 0) {
                mn::mbuffer range;
                table.GetRange(0, table.size() - 1, range);
            }
        } else {
            mn::strfile_buf table;
            table.Read(f);
            size_t total = 0;
            for (uint32_t i = 0; i < table.size(); ++i)
                total += std::strlen(table[i]);
            if (total > size)
                lxfuzz::Fail("strings longer than the file");
        }
    } catch (const mn::mexception&) {
    }
    return 0;
}
