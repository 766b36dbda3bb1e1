#pragma once
// Shared pieces of the engine tests: small alphabets and word lists turned into
// main dictionaries, small rules, positions, and an independent brute-force
// move generator to check the engine against.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "dictionary/Dict.h"
#include "dictionary/Lang.h"
#include "engine/Wgengine.h"
#include "rules/Rules.h"
#include "rules/Wgtypes.h"

namespace enginetest {

// A word list over a small alphabet, loaded as a main dictionary.
struct TestDict {
    sc::Language lang;
    std::set<std::string> words;     // letter codes
    std::set<std::string> prefixes;  // every non-empty prefix of a word, the words included
    sc::Dictionary dict;

    // Words are written in the alphabet's small letters.
    TestDict(const sc::Language& alphabet, const std::vector<std::string>& texts);
    std::string Encode(const std::string& text) const;
};

// Rules over `letters` letters with the given values (index 0 the blank).
wg::Rules MakeRules(int height, int width, int rackSize, const std::vector<int>& values);

// Sets the board from rows of text: '.' empty, a small letter, a capital for a
// blank playing that letter.
void SetBoard(const TestDict& td, wg::Status& pos, const std::vector<std::string>& rows);
// Sets the rack from text: small letters and '?' for a blank; the rest of the slots empty.
void SetRack(const TestDict& td, wg::Status& pos, const std::string& rack);

// A move as both generators name it: direction index, first square of the
// main word, the new tiles' codes.
using MoveId = std::tuple<int, int, int, std::string>;

// Every legal move with its score, found by trying every square, direction
// and sequence of rack tiles (blanks as every letter); words are checked with
// Contains and scores come from GValidator::Score of the record move.
std::map<MoveId, int> ReferenceMoves(const TestDict& td, const wg::Rules& rules, const wg::Status& pos);

// The engine's moves keyed the same way; fails the test on a repeated move.
std::map<MoveId, int> EngineMoves(const wg::Rules& rules, const wg::MoveLst& moves);

}  // namespace enginetest
