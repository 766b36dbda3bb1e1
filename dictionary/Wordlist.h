// Making a word list for the dictionary builder from a UTF-8 word file (such as
// a system dictionary): the builder wants words of one alphabet, in its code
// page, sorted in the alphabet's letter order, without repeats.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dictionary/Codepage.h"
#include "dictionary/Lang.h"

namespace sc {

// The words of `utf8` (separated by white space) made only of small letters of
// `lang`, whose characters are in code page `page`, with minLength..maxLength
// letters; returned as letter codes, ascending, each once.
std::vector<std::string> SelectWords(std::string_view utf8, const Language& lang, CodePage page, unsigned minLength,
                                     unsigned maxLength);

// The words as text in the alphabet's characters, one per line ("\n").
std::string WordListText(const std::vector<std::string>& codeWords, const Language& lang);

} // namespace sc
