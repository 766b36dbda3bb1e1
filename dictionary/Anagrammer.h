// Anagram and pattern search over the main dictionary.
//
// Free letters are tiles: letters of the alphabet, "?" or "_" for a blank. A
// pattern holds fixed letters, "?" or "_" for a gap that takes exactly one free
// letter, and "*" for a run of gaps of any length (zero included). FindAnagrams
// expands every run into plain gaps in every way the free letters allow and
// lets AnagramSearch walk the word tree for each expanded pattern.
//
// Inside the search the texts are letter codes 1..L. A blank among the free
// letters and a gap in the pattern are AnagramGap, a run is AnagramRun; both
// have bit 7 set, so they never meet a real letter code even when a custom
// alphabet has 127 letters (the characters "_" and "*" themselves are codes 95
// and 42 there).
#pragma once

#include <cstdint>
#include <list>

#include "dictionary/Dict.h"
#include "dictionary/Lang.h"
#include "foundation/Mstring.h"

namespace sc {

constexpr unsigned char AnagramGap = Language::BlankCode;
constexpr unsigned char AnagramRun = 0xFF;

// Eight one-byte flags, in this order.
struct AnagramOptions {
    unsigned char UseAllLetters;    // a word counts only when it uses every free letter
    unsigned char UseWholePattern;  // a word counts only when it fills every gap of the pattern
    unsigned char CountOnly;        // matches are counted, not listed
    unsigned char MarkFixedLetters; // bit 7 toggled on letters taken from the pattern
    unsigned char MarkBlanks;       // bit 7 toggled on letters supplied by a blank
    unsigned char UpperCase;        // bit 7 set on every letter before the two marks above
    unsigned char UniqueWords;      // words that differ only in bit 7 are listed once
    unsigned char KeepCodes;        // the words stay letter codes instead of text

    AnagramOptions();
};

typedef std::list<mn::mstring> AnagramList;

// The work one call may do, counted in steps through the word tree and
// expanded patterns. Many free letters with several runs of any length can
// ask for more than a window may wait for; a search that runs out of work
// throws AnagramTooMuchWork. On the full default word list a rack of seven
// letters and two blanks takes about 3 million steps, even seven blanks
// about 11 million; the whole budget is spent in well under two seconds.
constexpr uint64_t AnagramWorkBudget = uint64_t{1} << 25;
extern const char AnagramTooMuchWork[];

// Lists in `out` the words of `dict` that the free letters lay into the pattern
// (both in the characters of `lang`), sorted in alphabet order with bit 7
// ignored; a marked letter is bit 7 in codes and the capital in text (the small
// letter when UpperCase is set). Returns the number of listed words, or with
// CountOnly the number of matches (repeats included; the list stays empty).
// Throws "Niedozwolony znak: '%c' pod indeksem %d" for a character that is no
// letter and no marker (the list is then unchanged), and "Nieprawidłowe
// warunki szukania" for conditions that no word can meet, and the message
// AnagramTooMuchWork when the search needs more than workBudget steps (the
// list is then empty).
int FindAnagrams(const Language* lang, const Dictionary* dict, const mn::mstring& letters, const mn::mstring& pattern,
                 const AnagramOptions& options, AnagramList& out, uint64_t workBudget = AnagramWorkBudget);

// The search of one pattern without runs, both texts already letter codes with
// AnagramGap for blanks and gaps. Replaces `out` by the matches in the order
// found and returns their number. A code outside 1..L throws the
// "Niedozwolony znak" message with the byte and its index, and
// AnagramTooMuchWork past workBudget steps.
int AnagramSearch(const Language* lang, const Dictionary* dict, const mn::mstring& letters, const mn::mstring& pattern,
                  const AnagramOptions& options, AnagramList& out, uint64_t workBudget = AnagramWorkBudget);

} // namespace sc
