/*
 * Builds two 256-entry maps between bytes and letter codes from an alphabet's small and capital
 * letters, reads and writes them as a file block, and converts strings through them. SetMaps
 * checks its input, clears, then runs AssignLetters, FillIdentity and PairLeftovers in that order.
 * Each later pass fills only slots the earlier ones left at 0. LangConv runs one Language member
 * function over every byte of a string.
 */
#include "dictionary/Lang.h"

#include <cstring>

#include "dictionary/BinaryIo.h"
#include "foundation/Mexception.h"
#include "foundation/Mfile.h"

namespace sc {

const char WrongMagicMessage[] =
    "Niew\xB3" "a\x9C" "ciwa liczba kontrolna. Upewnij si\xEA, \xBF" "e wskaza\xB3" "e\x9C w\xB3" "a\x9C"
    "ciwy plik i posiadasz jego najnowsz\xB9 wersj\xEA.";
const char OutdatedDictionaryMessage[] =
    "Pr\xF3" "bujesz u\xBFy\xE6 nieaktualnej wersji s\xB3ownika. \x8C" "ci\xB9gnij lub utw\xF3rz za pomoc\xB9"
    " tego programu najnowsz\xB9 wersj\xEA.";

namespace {

const uint32_t LanguageMagic = 0x1188EEDD;
const char SetMapsPlace[] = "Lang::SetMaps";

struct BuiltInAlphabet {
    const char* name;
    const char* small;
    const char* capital;
};

// The Polish letters aąbcćdeęfghijklłmnńoóprsśtuwyzźż in three code pages.
const BuiltInAlphabet BuiltIns[Language::BuiltInCount] = {
    {"Polski",
     "a\xB9" "bc\xE6" "de\xEA" "fghijkl\xB3mn\xF1o\xF3prs\x9Ctuwyz\x9F\xBF",
     "A\xA5" "BC\xC6" "DE\xCA" "FGHIJKL\xA3MN\xD1O\xD3PRS\x8CTUWYZ\x8F\xAF"},
    {"English", "abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
    {"Polski",
     "a\xA5" "bc\x86" "de\xA9" "fghijkl\x88mn\xE4o\xA2prs\x98tuwyz\xAB\xBE",
     "A\xA4" "BC\x8F" "DE\xA8" "FGHIJKL\x9DMN\xE3O\xE0PRS\x97TUWYZ\x8D\xBD"},
    {"Polski",
     "a\xB1" "bc\xE6" "de\xEA" "fghijkl\xB3mn\xF1o\xF3prs\xB6tuwyz\xBC\xBF",
     "A\xA1" "BC\xC6" "DE\xCA" "FGHIJKL\xA3MN\xD1O\xD3PRS\xA6TUWYZ\xAC\xAF"},
};

} // namespace

// No letters, an empty name and both maps all zero, so every byte and code maps to 0 until SetMaps
// or Read fills them.
Language::Language()
{
    Clear();
}

Language::Language(int builtIn)
{
    if (builtIn < 0 || builtIn >= BuiltInCount)
        throw mn::badargs_ex("Unknown alphabet", "Lang::Language");
    const BuiltInAlphabet& a = BuiltIns[builtIn];
    SetMaps(a.small, a.capital);
    name_ = a.name;
}

Language::Language(const char* name, const char* small, const char* capital)
{
    SetMaps(small, capital);
    name_ = name;
}

void Language::Clear()
{
    count_ = 0;
    std::memset(toCode_, 0, sizeof toCode_);
    std::memset(toChar_, 0, sizeof toChar_);
    name_.clear();
}

void Language::SetMaps(const char* small, const char* capital)
{
    const size_t n = std::strlen(small);
    // One capital per small letter is required; a letter can't be byte 0, since strlen would end
    // the string there.
    if (n != std::strlen(capital))
        throw mn::badargs_ex("Lengths don't match", SetMapsPlace);
    if (n > MaxLetters)
        throw mn::badargs_ex("Too many letters", SetMapsPlace);
    // Clearing comes after the length checks, so those two errors leave the previous maps as they
    // were.
    Clear();
    count_ = static_cast<uint32_t>(n);
    AssignLetters(small, capital, count_);
    FillIdentity();
    PairLeftovers();
}

void Language::AssignLetters(const char* small, const char* capital, unsigned n)
{
    for (unsigned i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(small[i]);
        if (toCode_[c] != 0)
            throw mn::badargs_ex("Repeated char", SetMapsPlace);
        toCode_[c] = static_cast<unsigned char>(i + 1);
        toChar_[i + 1] = c;
    }
    for (unsigned i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(capital[i]);
        // A capital may repeat its own small form, for a letter with one case, but no other
        // letter; small "ab" with capital "aB" gives toChar_[0x81] = 'a'.
        if (toCode_[c] != 0 && c != static_cast<unsigned char>(small[i]))
            throw mn::badargs_ex("Repeated char", SetMapsPlace);
        toCode_[c] = static_cast<unsigned char>(i + 1);
        toChar_[(i + 1) | 0x80] = c;
    }
}

// Every byte value that is free both as a character and as a code stands for itself.
void Language::FillIdentity()
{
    // With the English alphabet '0' (0x30) is no letter and code 48 is no letter code, so it maps
    // to itself; byte 1 does not, as code 1 is 'a'.
    for (unsigned v = 0; v < 256; ++v)
        if (toCode_[v] == 0 && toChar_[v] == 0)
            toCode_[v] = toChar_[v] = static_cast<unsigned char>(v);
}

// Characters still without a code take the free codes in increasing order of both.
// A letter whose capital is its small form uses one character for two codes, so
// characters can outnumber the free codes; those left over get a code that is no
// letter (never 0, which would end a code string, and never the blank).
void Language::PairLeftovers()
{
    // Both scans start at 1, so byte 0 and code 0 stay paired. English example: bytes 1 to 26 are
    // free but codes up to 0x40 are taken, so byte 1 gets code 0x41, no letter.
    unsigned c = 1;
    unsigned k = 1;
    while (c < 256 && k < 256) {
        if (toCode_[c] == 0 && toChar_[k] == 0) {
            toCode_[c] = static_cast<unsigned char>(k);
            toChar_[k] = static_cast<unsigned char>(c);
        } else if (toCode_[c] == 0) {
            ++k;
        } else {
            ++c;
        }
    }
    // One fallback serves every leftover and is looked up only when one exists, so an alphabet
    // without leftovers never throws here.
    unsigned char fallback = 0;
    for (; c < 256; ++c) {
        if (toCode_[c] != 0)
            continue;
        if (fallback == 0)
            fallback = InvalidCodeForLeftovers();
        toCode_[c] = fallback;
    }
}

unsigned char Language::InvalidCodeForLeftovers() const
{
    // Highest code that is neither the blank nor a letter; with 26 letters that is 255, as 255 &
    // 0x7F = 127 > 26.
    for (unsigned k = 255; k > 0; --k)
        if (k != BlankCode && !IsValidCode(static_cast<unsigned char>(k)))
            return static_cast<unsigned char>(k);
    // 127 letters leave no code besides 0 and the blank for a character outside the alphabet.
    throw mn::badargs_ex("Too many letters", SetMapsPlace);
}

unsigned char Language::ToUpper(unsigned char c) const
{
    // The low seven bits pick the letter; a code above the count means no letter, returned
    // unchanged. English: 'q' has code 17, giving toChar_[0x91] = 'Q'.
    const unsigned code = toCode_[c] & 0x7Fu;
    return code > count_ ? c : toChar_[code | 0x80];
}

unsigned char Language::ToLower(unsigned char c) const
{
    const unsigned code = toCode_[c] & 0x7Fu;
    return code > count_ ? c : toChar_[code];
}

bool Language::operator==(const Language& other) const
{
    // Only letter counts and names are compared, never the maps.
    return count_ == other.count_ && (name_.empty() || other.name_.empty() || name_ == other.name_);
}

void Language::Write(mn::wfile& f) const
{
    // Block order: magic, letter count, toCode_, toChar_, name length, name bytes; Read expects
    // the same.
    mn::WriteU32(f, LanguageMagic);
    mn::WriteU32(f, count_);
    f.Write(toCode_, sizeof toCode_);
    f.Write(toChar_, sizeof toChar_);
    mn::WriteU32(f, name_.length());
    f.Write(name_.c_str(), name_.length());
}

void Language::Read(mn::rfile& f)
{
    if (mn::ReadU32(f) != LanguageMagic)
        throw mn::mexception(WrongMagicMessage);
    // Clearing only after the magic matches leaves the language unchanged for a foreign block.
    Clear();
    // The fixed part (count, both 256-byte maps, name length: 520 bytes) is checked before
    // anything is read.
    bin::RequireBytes(f, 4 + sizeof toCode_ + sizeof toChar_ + 4);
    const uint32_t count = mn::ReadU32(f);
    if (count > MaxLetters)
        throw mn::corruptfile_ex();
    f.Read(toCode_, sizeof toCode_);
    f.Read(toChar_, sizeof toChar_);
    const uint32_t nameLength = mn::ReadU32(f);
    bin::RequireBytes(f, nameLength);
    mn::mstring name(nameLength);
    if (nameLength != 0)
        f.Read(name.buffer(), nameLength);
    name_ = name;
    count_ = count;
}

mn::mstring LangConv::Map(const mn::mstring& s, ByteMap fn) const
{
    mn::mstring out(s);
    Apply(out, fn);
    return out;
}

void LangConv::Apply(mn::mstring& s, ByteMap fn) const
{
    char* p = s.buffer();
    // Each byte is replaced in place by the chosen member function's result; Encode runs
    // CharToCode over every byte.
    for (unsigned i = 0, n = s.length(); i < n; ++i)
        p[i] = static_cast<char>((lang_->*fn)(static_cast<unsigned char>(p[i])));
}

bool LangConv::IsValid(const char* text) const
{
    // Stops at the terminating NUL; an empty text counts as valid.
    for (; *text; ++text)
        if (!lang_->IsValidChar(static_cast<unsigned char>(*text)))
            return false;
    return true;
}

} // namespace sc
