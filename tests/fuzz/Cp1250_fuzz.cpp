// Paths in messages: any bytes a folder listing or a settings file may give
// as a path become the program's text without a fault, one byte or "?" for
// each character, never longer than the path; and the UTF-8 of any code
// page 1250 text comes back as that text.
#include "FuzzSupport.h"

#include "foundation/Cp1250.h"
#include "foundation/Utf8.h"

namespace {

void Seeds(lxfuzz::SeedSink& sink)
{
    sink.Add("ascii", std::string("games/g.ind"));
    sink.Add("polish", std::string("/home/\xC5\x81ucja/gry/\xC5\xBC\xC3\xB3\xC5\x82w.ind"));
    sink.Add("older", std::string("games/pr\xF3" "ba.sav"));
    sink.Add("mixed", std::string("\xC5\x82\xC3\xB3" "d\xC5\xBA/\xBF\xF3\xB3w \xF0\x9F\x98\x80 \xE4\xB8\xAD\x81"));
}

}  // namespace

LEXORAN_FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const mn::mstring text = mn::PathText(bytes);
    if (text.length() > size)
        lxfuzz::Fail("text of %u bytes for a path of %zu", text.length(), size);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte != '?' && mn::CharOfByte(mn::Cp1250, byte) == 0 && byte != 0)
            lxfuzz::Fail("byte %02X that the code page leaves undefined", byte);
    }

    // The same bytes as code page 1250 text, written in UTF-8, read back.
    std::string cp1250;
    std::string utf8;
    for (const char c : bytes) {
        const char32_t ch = mn::CharOfByte(mn::Cp1250, static_cast<unsigned char>(c));
        if (ch == 0 && c != 0)
            continue;
        cp1250 += c;
        mn::AppendUtf8(utf8, ch);
    }
    const mn::mstring back = mn::PathText(utf8);
    if (std::string_view(back.c_str(), back.length()) != cp1250)
        lxfuzz::Fail("code page 1250 text of %zu bytes does not come back from its UTF-8", cp1250.size());
    return 0;
}
