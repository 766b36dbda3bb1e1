#pragma once
// std::string to mn::mstring and back, byte for byte: the tests compare and
// build the program's strings as standard ones.
#include <cstdint>
#include <string>

#include "foundation/Mstring.h"

namespace lxtest {

inline mn::mstring M(const std::string& s)
{
    return mn::mstring(s.data(), static_cast<uint32_t>(s.size()));
}

inline std::string S(const mn::mstring& s)
{
    return std::string(s.c_str(), s.length());
}

}  // namespace lxtest
