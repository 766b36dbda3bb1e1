#pragma once
// Helpers of the repository tests: byte strings written as hex, games made
// by the seeded game maker, and field-by-field game comparison.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "foundation/Mexception.h"
#include "foundation/Mfile.h"
#include "repository/Gamestypes.h"
#include "rules/Gtypes.h"
#include "tests/rules/RandomGame.h"
#include "tests/rules/RecordTestSupport.h"

namespace lxtest {

// "e9 03 00 00" -> the four bytes; spaces and line breaks are ignored.
inline std::string Hex(const std::string& text)
{
    std::string out;
    std::string digits;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '|')
            continue;
        digits += c;
        if (digits.size() == 2) {
            out += static_cast<char>(std::strtol(digits.c_str(), nullptr, 16));
            digits.clear();
        }
    }
    return out;
}

// The stored bytes of one game header.
inline std::string HeaderBytes(const gm::Header& h)
{
    unsigned char raw[gm::Header::FileSize];
    mn::plain_form<gm::Header>::Put(raw, h);
    return std::string(reinterpret_cast<const char*>(raw), sizeof raw);
}

// The message of what f throws, or "" when it throws nothing.
template <class F>
std::string Failure(F f)
{
    try {
        f();
    } catch (const mn::mexception& e) {
        return S(e.msg());
    }
    return std::string();
}

}  // namespace lxtest
