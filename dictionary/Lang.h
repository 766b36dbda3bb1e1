// Alphabets and letter codes.
//
// Inside the program a word is a string of letter codes, not characters:
//   0            no letter (empty square or rack slot, end of a code string)
//   1..n         the letters of the alphabet in alphabet order (n <= 127)
//   128          the blank tile itself
//   code | 0x80  letter `code` played by a blank (in search results: a marked letter)
// Because codes follow alphabet order, code strings compared byte-wise sort in
// alphabet order; the word lists and the dictionaries rely on that.
#pragma once

#include <cstdint>

#include "foundation/Mstring.h"

namespace mn {
class rfile;
class wfile;
}

namespace sc {

// Shared texts of the readers of the program's own binary files (code page 1250).
extern const char WrongMagicMessage[];
extern const char OutdatedDictionaryMessage[];

inline bool IsBlank(unsigned char code) { return (code & 0x80) != 0; }
inline unsigned char MarkBlank(unsigned char code) { return code | 0x80; }
inline unsigned char UnmarkBlank(unsigned char code) { return code & 0x7F; }

// An alphabet: small letters, their capitals and a name, with total maps between
// the 256 byte values and the 256 codes. Both forms of letter i map to code i;
// code i gives the small letter and code i | 0x80 the capital. Every other
// character gets a code outside 1..n and 0x81..0x80+n, so it is never a letter.
class Language {
public:
    static constexpr unsigned char BlankCode = 128;
    static constexpr unsigned MaxLetters = 127;

    // Built-in alphabets, by index.
    enum BuiltIn { Polish1250 = 0, English = 1, Polish852 = 2, PolishIso8859_2 = 3, BuiltInCount = 4 };

    Language();
    explicit Language(int builtIn);
    Language(const char* name, const char* small, const char* capital);

    void SetMaps(const char* small, const char* capital);

    unsigned char CharToCode(unsigned char c) const { return toCode_[c]; }
    unsigned char ToCode(unsigned char c) const { return toCode_[c]; }
    unsigned char ToChar(unsigned char code) const { return toChar_[code]; }
    unsigned char ToSmall(unsigned char code) const { return toChar_[code]; }
    unsigned char ToCapital(unsigned char code) const { return toChar_[code | 0x80]; }
    unsigned char ToDisplayChar(unsigned char code) const { return IsBlank(code) ? '_' : toChar_[code]; }
    unsigned char ToUpper(unsigned char c) const;
    unsigned char ToLower(unsigned char c) const;

    bool IsValidCode(unsigned char code) const
    {
        return code != 0 && code != BlankCode && (code & 0x7Fu) <= count_;
    }
    bool IsValidChar(unsigned char c) const { return IsValidCode(toCode_[c]); }

    unsigned Size() const { return count_; }
    const mn::mstring& Name() const { return name_; }

    // Same letter count and the same name, an empty name matching any.
    bool operator==(const Language& other) const;
    bool operator!=(const Language& other) const { return !(*this == other); }

    // The language block of the dictionary and repository files. Read throws
    // the wrong-magic message for a foreign block and mn::corruptfile_ex for a
    // letter count above 127 or a name running past the end of the file.
    void Write(mn::wfile& f) const;
    void Read(mn::rfile& f);

private:
    void Clear();
    void AssignLetters(const char* small, const char* capital, unsigned n);
    void FillIdentity();
    void PairLeftovers();
    unsigned char InvalidCodeForLeftovers() const;

    uint32_t count_;
    unsigned char toCode_[256];
    unsigned char toChar_[256];
    mn::mstring name_;
};

// Converts whole strings between characters and codes with one alphabet.
class LangConv {
public:
    typedef unsigned char (Language::*ByteMap)(unsigned char) const;

    explicit LangConv(const Language* lang) : lang_(lang) {}

    void Encode(mn::mstring& s) const { Apply(s, &Language::CharToCode); }
    void Decode(mn::mstring& s) const { Apply(s, &Language::ToChar); }
    mn::mstring Decoded(const mn::mstring& codes) const { return Map(codes, &Language::ToChar); }
    mn::mstring Map(const mn::mstring& s, ByteMap fn) const;
    bool IsValid(const char* text) const;

private:
    void Apply(mn::mstring& s, ByteMap fn) const;

    const Language* lang_;
};

// Shows a code as its character, "_" for a letter played by a blank.
struct DisplayConv {
    const Language* lang;
    explicit DisplayConv(const Language* l) : lang(l) {}
    char operator()(char code) const { return static_cast<char>(lang->ToDisplayChar(static_cast<unsigned char>(code))); }
};

} // namespace sc
