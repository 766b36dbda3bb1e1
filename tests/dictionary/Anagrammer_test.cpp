// The anagram and pattern search: hand-made cases that pin order, marks and
// messages, and a brute-force oracle over random dictionaries, racks,
// patterns and options.
#include "dictionary/Anagrammer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "dictionary/DictTestUtil.h"
#include "foundation/Mexception.h"

namespace {

using dicttest::TempDir;

// The message FindAnagrams throws when the rack and pattern cannot meet the options. It is kept as
// the program's own bytes so that it compares equal to e.msg() in BadInputGetsItsMessage and in
// the oracle's refused cases.
const std::string BadConditions = "Nieprawid\xB3owe warunki szukania";

// Copies each result together with its length, so every byte of a result survives, including
// KeepCodes codes with bit 7 set.
std::vector<std::string> ToVector(const sc::AnagramList& list)
{
    std::vector<std::string> words;
    for (const mn::mstring& w : list)
        words.emplace_back(w.c_str(), w.length());
    return words;
}

// Starts from the default options and overrides only the listed flags through their member
// pointers. For example, Options({{&O::UseAllLetters, 0}}) leaves every other flag at its default.
// Each value is cut to a byte.
sc::AnagramOptions Options(std::initializer_list<std::pair<unsigned char sc::AnagramOptions::*, int>> flags)
{
    sc::AnagramOptions options;
    for (const auto& [flag, value] : flags)
        options.*flag = static_cast<unsigned char>(value);
    return options;
}

using O = sc::AnagramOptions;

// A small Polish dictionary over the letters k, o, t and a few others.
class AnagramExamples : public ::testing::Test {
protected:
    // Members are built in declaration order, so dir_ exists before the dictionary file is written
    // into it, and, being destroyed last, it outlives dict_.
    AnagramExamples() : lang_(sc::Language::Polish1250)
    {
        dict_.Load(dicttest::BuildDictionary(dir_, lang_, {"aba", "baa", "ko", "kot", "kto", "ok", "oko", "to", "tok"}).c_str());
    }

    // Returns the found words as std::strings. When result is given it also receives FindAnagrams'
    // return value, which the oracle test treats as the match count under CountOnly and as the
    // number of listed words otherwise.
    std::vector<std::string> Find(const char* letters, const char* pattern, const sc::AnagramOptions& options = {},
                                  int* result = nullptr)
    {
        sc::AnagramList out;
        const int n = sc::FindAnagrams(&lang_, &dict_, letters, pattern, options, out);
        if (result != nullptr)
            *result = n;
        return ToVector(out);
    }

    // Seeds the output with one entry, so keptList_ tells whether the list still held something
    // when the search threw. Returns the exception's message, or "no error" when the search
    // finished.
    std::string SearchError(const char* letters, const char* pattern, const sc::AnagramOptions& options = {})
    {
        sc::AnagramList out;
        out.push_back("kept");
        try {
            sc::FindAnagrams(&lang_, &dict_, letters, pattern, options, out);
        } catch (const mn::mexception& e) {
            keptList_ = !out.empty();
            return e.msg().c_str();
        }
        return "no error";
    }

    TempDir dir_;
    bool keptList_ = false;
    sc::Language lang_;
    sc::Dictionary dict_;
};

typedef std::vector<std::string> Words;

// "TOK" with "**" gives the same words as "kot" with "*": capitals read as letters, and a doubled
// star acts as one run. By default every rack letter must be used; with UseAllLetters off, the
// two-letter words join in.
TEST_F(AnagramExamples, DefaultsListWordsUsingEveryLetterInAlphabetOrder)
{
    int result = 0;
    EXPECT_EQ(Find("kot", "*", {}, &result), (Words{"kot", "kto", "tok"}));
    EXPECT_EQ(result, 3);
    EXPECT_EQ(Find("TOK", "**"), (Words{"kot", "kto", "tok"}));
    EXPECT_EQ(Find("kot", "*", Options({{&O::UseAllLetters, 0}})), (Words{"ko", "kot", "kto", "ok", "to", "tok"}));
}

TEST_F(AnagramExamples, PatternsWithFixedLettersAndGaps)
{
    // Fixed letters are marked by flipping their case. UpperCase flips every letter, so together
    // the two flips cancel on the fixed letters: "KoT" becomes "kOt". "*k*" lets k stand anywhere
    // in the word.
    EXPECT_EQ(Find("o", "k?t"), (Words{"kot"}));
    EXPECT_EQ(Find("o", "k_t", Options({{&O::MarkFixedLetters, 1}})), (Words{"KoT"}));
    EXPECT_EQ(Find("o", "k_t", Options({{&O::MarkFixedLetters, 1}, {&O::UpperCase, 1}})), (Words{"kOt"}));
    // Two stars search as one.
    EXPECT_EQ(Find("ot", "**k*"), Find("ot", "*k*"));
    EXPECT_EQ(Find("ot", "*k*", Options({{&O::MarkFixedLetters, 1}})), (Words{"Kot", "Kto", "toK"}));
    // Fixed letters alone are never a word by themselves.
    EXPECT_EQ(Find("", "kot"), Words{});
}

TEST_F(AnagramExamples, WithoutTheWholePatternWordsEndInsideIt)
{
    // With both flags off, a word may use fewer rack letters than given and may stop before the
    // pattern ends: it ends just before the next unfilled gap, or a cut form starts just after a
    // gap.
    const sc::AnagramOptions partial = Options({{&O::UseAllLetters, 0}, {&O::UseWholePattern, 0}});
    // One filled gap of "k?t?" gives "kot" (the fixed letters after it belong
    // to the word); the cut form "t?" gives "to".
    EXPECT_EQ(Find("oo", "k?t?", partial), (Words{"kot", "to"}));
    // No free letters: nothing can be laid.
    EXPECT_EQ(Find("", "k?", partial), Words{});
}

TEST_F(AnagramExamples, BlanksAreMarkedAndRepeatsListedOnce)
{
    // A blank's letter is shown in the opposite case, so "koT" means the t came from the blank.
    // Words come out in plain-word order. By default only the first form found of each word is
    // kept, so oko appears once, as Oko, because the blank is tried before the real o. With
    // UniqueWords off, okO is listed too.
    EXPECT_EQ(Find("aab", "*", Options({{&O::UniqueWords, 0}})), (Words{"aba", "baa"}));
    EXPECT_EQ(Find("ko?", "*"), (Words{"koT", "kTo", "Oko", "Tok"}));
    EXPECT_EQ(Find("ko_", "*", Options({{&O::UniqueWords, 0}})), (Words{"koT", "kTo", "Oko", "okO", "Tok"}));
    EXPECT_EQ(Find("ko?", "*", Options({{&O::UpperCase, 1}})), (Words{"KOt", "KtO", "oKO", "tOK"}));
    // Without marks the two ways of laying "oko" give one word.
    EXPECT_EQ(Find("ko?", "*", Options({{&O::UniqueWords, 0}, {&O::MarkBlanks, 0}})),
              (Words{"kot", "kto", "oko", "tok"}));
}

TEST_F(AnagramExamples, ExactRepeatsFromDifferentExpansionsAreDropped)
{
    // "oko" is found through "?k?" and again through "?k??", each time as
    // Oko, okO and oko: the second round must not reappear after the sort.
    const sc::AnagramOptions options = Options({{&O::UseAllLetters, 0}, {&O::UseWholePattern, 0}, {&O::UniqueWords, 0}});
    const Words words = Find("oo?", "*k*", options);
    for (const char* form : {"Oko", "okO", "oko"})
        EXPECT_EQ(std::count(words.begin(), words.end(), form), 1) << form;
    int matches = 0;
    Find("oo?", "*k*", Options({{&O::UseAllLetters, 0}, {&O::UseWholePattern, 0}, {&O::CountOnly, 1}}), &matches);
    // CountOnly counts every match, including the repeats from each expansion, so the count must
    // exceed the length of the deduplicated list.
    EXPECT_GT(matches, static_cast<int>(words.size()));
}

TEST_F(AnagramExamples, CountOnlyCountsEveryMatchAndListsNothing)
{
    int result = 0;
    EXPECT_EQ(Find("ko?", "*", Options({{&O::CountOnly, 1}}), &result), Words{});
    EXPECT_EQ(result, 5); // kot, kto, tok, and oko twice (the blank as either o)
}

TEST_F(AnagramExamples, KeepCodesGivesMarkedLetterCodes)
{
    // The letters' codes in the test's alphabet. The result keeps codes, and the t laid by the
    // blank carries bit 7. For rack "o?" in "k?*", the o takes one slot and the blank plays t in
    // the other.
    const unsigned char k = lang_.CharToCode('k'), o = lang_.CharToCode('o'), t = lang_.CharToCode('t');
    const std::string kot{char(k), char(o), char(t | 0x80)};
    const std::string kto{char(k), char(t | 0x80), char(o)};
    EXPECT_EQ(Find("o?", "k?*", Options({{&O::KeepCodes, 1}})), (Words{kot, kto}));
}

TEST_F(AnagramExamples, BadInputGetsItsMessage)
{
    EXPECT_EQ(SearchError("k1", "*"), "Niedozwolony znak: '1' pod indeksem 1");
    EXPECT_TRUE(keptList_);
    EXPECT_EQ(SearchError("kot", "k*q"), "Niedozwolony znak: 'q' pod indeksem 2");
    EXPECT_EQ(SearchError("k*", "*"), "Niedozwolony znak: '*' pod indeksem 1");
    EXPECT_EQ(SearchError("ab", "?"), BadConditions);
    EXPECT_EQ(SearchError("a", "??"), BadConditions);
    EXPECT_EQ(SearchError("a", "??", Options({{&O::UseWholePattern, 0}})), "no error");
}

// Many free letters with several runs ask for more work than a window may wait
// for: the search stops with its message and an empty list, whichever part of
// the work (sharing out the runs, or walking the word tree) runs out first.
TEST_F(AnagramExamples, SearchStopsWhenItsWorkRunsOut)
{
    const O partial = Options({{&O::UseAllLetters, 0}, {&O::UseWholePattern, 0}});
    struct Case {
        const char* letters;
        const char* pattern;
        sc::AnagramOptions options;
        // The work budget handed to FindAnagrams as its last argument; every case is expected to
        // run out of it.
        uint64_t budget;
    } cases[] = {
        {"kotokotokotokoto", "*a*b*", partial, 20000},
        {"kotokotokotokoto", "*a*b*", {}, 500},
        {"ko??kot?", "*", partial, 5000},
        {"kotokotokotokoto", "*?*?*?*?*?*?*?*", partial, 50000},
        {"kot", "*", {}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        sc::AnagramList out;
        out.push_back("old");
        try {
            sc::FindAnagrams(&lang_, &dict_, c.letters, c.pattern, c.options, out, c.budget);
            ADD_FAILURE() << "not stopped";
        } catch (const mn::mexception& e) {
            EXPECT_STREQ(e.msg().c_str(), sc::AnagramTooMuchWork);
        }
        // Running out of work leaves the output list empty, even though it held "old" before the
        // call.
        EXPECT_TRUE(out.empty());
    }
    // An ordinary query needs little of the default budget.
    EXPECT_EQ(Find("kot", "*"), (Words{"kot", "kto", "tok"}));
    sc::AnagramList out;
    // A budget of 200 is enough for "kot" into "*", which finds its three words.
    EXPECT_EQ(sc::FindAnagrams(&lang_, &dict_, "kot", "*", {}, out, 200), 3);
    // AnagramSearch takes codes, not text. The pattern here is three gap codes, and the rack is
    // the alphabet's codes for k, o and t.
    const mn::mstring pattern(std::string(3, char(sc::AnagramGap)).c_str());
    mn::mstring letters;
    for (char c : std::string("kot"))
        letters += static_cast<char>(lang_.CharToCode(static_cast<unsigned char>(c)));
    // A budget of 2 is too small, so the call throws and clears out; with the default budget the
    // same call finds 3.
    EXPECT_THROW(sc::AnagramSearch(&lang_, &dict_, letters, pattern, {}, out, 2), mn::mexception);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(sc::AnagramSearch(&lang_, &dict_, letters, pattern, {}, out), 3);
}

TEST_F(AnagramExamples, InnerSearchRefusesCodesOutsideTheAlphabet)
{
    sc::AnagramList out;
    const mn::mstring pattern(std::string(2, char(sc::AnagramGap)).c_str());
    // The inner search takes codes directly, so both a code outside the alphabet and the raw star
    // character (which is not the run code) must be refused rather than looked up.
    EXPECT_THROW(sc::AnagramSearch(&lang_, &dict_, "\x21", pattern, {}, out), mn::mexception);
    EXPECT_THROW(sc::AnagramSearch(&lang_, &dict_, "*", pattern, {}, out), mn::mexception);
}

TEST_F(AnagramExamples, AnotherAlphabetIsRefusedNotStepped)
{
    // An alphabet other than the one the dictionary was built with: the search must throw rather
    // than walk the tree with codes that do not match its rows.
    const sc::Language wide("Wide", "abcdefghijklmnopqrstuvwxyz0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ!@#$%^&()+");
    sc::AnagramList out;
    EXPECT_THROW(sc::FindAnagrams(&wide, &dict_, "99", "*", {}, out), mn::mexception);
}

TEST(AnagramSearch, EmptyDictionaryGivesNothingWithoutError)
{
    TempDir dir;
    const sc::Language lang(sc::Language::Polish1250);
    sc::Dictionary dict;
    dict.Load(dicttest::BuildDictionary(dir, lang, {}).c_str());
    sc::AnagramList out;
    // With no words the search finds nothing: it returns 0, leaves the list empty and throws no
    // error.
    EXPECT_EQ(sc::FindAnagrams(&lang, &dict, "abc", "?", {}, out), 0);
    EXPECT_TRUE(out.empty());
}

// ---------------------------------------------------------------------------
// The oracle: which words a rack lays into a pattern, worked out from the word
// list alone. Codes as in the search: gap 0x80, run 0xFF, letters 1..L.

const char GapCode = char(sc::AnagramGap);
// Both codes are held as char, so they compare directly with the bytes of a std::string pattern.
const char RunCode = char(sc::AnagramRun);

// Joins runs that follow each other into one, as the search does with "**". For example, run k run
// run becomes run k run; a run after any other code is kept.
std::string MergeRuns(const std::string& pattern)
{
    std::string merged;
    for (char c : pattern)
        if (c != RunCode || merged.empty() || merged.back() != RunCode)
            merged += c;
    return merged;
}

// Appends to all every way of splitting total into parts non-negative counts, with the largest
// first count first, which gives descending lexicographic order. For example, total 2 in 2 parts
// yields (2,0), (1,1), (0,2). With zero parts, only total 0 gives a split, and that split is
// empty.
void Compositions(int total, int parts, std::vector<int>& prefix, std::vector<std::vector<int>>& all)
{
    if (static_cast<int>(prefix.size()) == parts) {
        if (total == 0)
            all.push_back(prefix);
        return;
    }
    for (int k = total; k >= 0; --k) {
        prefix.push_back(k);
        Compositions(total - k, parts, prefix, all);
        prefix.pop_back();
    }
}

// Every text searched, in the order searched: totals ascending, sharings in
// descending lexicographic order, each expansion before its cut forms.
std::vector<std::string> SearchedTexts(const std::string& pattern, int n, const sc::AnagramOptions& o)
{
    const int runs = static_cast<int>(std::count(pattern.begin(), pattern.end(), RunCode));
    const int gaps = static_cast<int>(std::count(pattern.begin(), pattern.end(), GapCode));
    // longest is the number of letters left for the runs: with UseWholePattern every gap first
    // takes one letter, so n = 4 with 1 gap leaves 3. shortest equals longest when all letters
    // must be used; otherwise the runs may take none.
    const int longest = o.UseWholePattern ? n - gaps : n;
    const int shortest = o.UseAllLetters ? longest : 0;
    std::vector<std::string> texts;
    // Keeps only the first occurrence, so a text reached again through another total or sharing
    // stays where it was first searched.
    auto add = [&](const std::string& s) {
        if (std::find(texts.begin(), texts.end(), s) == texts.end())
            texts.push_back(s);
    };
    for (int t = shortest; t <= longest; ++t) {
        std::vector<std::vector<int>> sharings;
        std::vector<int> prefix;
        Compositions(t, runs, prefix, sharings);
        // Without runs, Compositions yields one empty split for t = 0 and none for any other t.
        // Supplying one empty split keeps the fixed text searched for every t, which allows the
        // larger cut counts of higher t.
        if (runs == 0)
            sharings.assign(1, {});
        for (const std::vector<int>& counts : sharings) {
            std::string text;
            size_t r = 0;
            for (char c : pattern)
                text += c == RunCode ? std::string(counts[r++], GapCode) : std::string(1, c);
            add(text);
            // Each cut drops the text up to and including its first gap, so a word may start after
            // that gap; there are at most gaps + t - n cuts. For "k?t?" with two letters and t = 2
            // that makes two cuts: "t?", then the empty text.
            for (int cut = 0; cut < gaps + t - n; ++cut) {
                const size_t gap = text.find(GapCode);
                if (gap == std::string::npos)
                    break;
                text = text.substr(gap + 1);
                add(text);
            }
        }
    }
    return texts;
}

// The oracle's rack: the number of blanks, and the number of tiles of each letter code.
struct Rack {
    int blanks = 0;
    std::map<char, int> letters;
};

// The markings of `word` laid with the rack into its gaps (positions in
// `gapAt`), in the order the search meets them: at each gap a blank before
// the real letter.
void LayGaps(const std::string& word, const std::vector<size_t>& gapAt, size_t j, Rack rack, std::string& form,
             const sc::AnagramOptions& o, std::vector<std::string>& forms)
{
    if (j == gapAt.size()) {
        forms.push_back(form);
        return;
    }
    const size_t pos = gapAt[j];
    const char letter = word[pos];
    // plain is how a rack letter is shown: with bit 7 set under UpperCase, which makes it print as
    // a capital. A blank is tried before the real letter, and each branch works on its own copy of
    // the rack.
    const char plain = static_cast<char>(letter | (o.UpperCase ? 0x80 : 0));
    if (rack.blanks > 0) {
        Rack rest = rack;
        --rest.blanks;
        // With MarkBlanks on, a blank's letter differs from plain in bit 7, so it shows in the
        // other case.
        form[pos] = static_cast<char>(plain ^ (o.MarkBlanks ? 0x80 : 0));
        LayGaps(word, gapAt, j + 1, rest, form, o, forms);
    }
    // operator[] adds a zero count for an absent letter; that does no harm, since the rack is this
    // call's own copy.
    if (rack.letters[letter] > 0) {
        Rack rest = rack;
        --rest.letters[letter];
        form[pos] = plain;
        LayGaps(word, gapAt, j + 1, rest, form, o, forms);
    }
}

struct OracleResult {
    bool refused = false;
    int count = 0;
    std::vector<std::string> words;
};

// Brute force over the whole word list. For each searched text and each word, it tries every count
// of filled gaps, keeps the words whose fixed letters match, and lays the rack into the gaps in
// every way it fits.
OracleResult Oracle(const sc::Language& lang, const std::vector<std::string>& dictionary, const std::string& rackCodes,
                    const std::string& rawPattern, const sc::AnagramOptions& o)
{
    OracleResult result;
    const std::string pattern = MergeRuns(rawPattern);
    const int n = static_cast<int>(rackCodes.size());
    const int runs = static_cast<int>(std::count(pattern.begin(), pattern.end(), RunCode));
    const int gaps = static_cast<int>(std::count(pattern.begin(), pattern.end(), GapCode));
    // The refusals the search reports with BadConditions. When all letters are required and there
    // is no run, more letters than gaps cannot all be laid; when the whole pattern is required,
    // fewer letters than gaps cannot fill it. For example, "ab" into "?" has n = 2 letters against
    // 1 gap.
    if ((o.UseAllLetters && runs == 0 && n > gaps) || (o.UseWholePattern && n < gaps)) {
        result.refused = true;
        return result;
    }
    Rack rack;
    for (char c : rackCodes)
        c == GapCode ? ++rack.blanks : ++rack.letters[c];

    // Keyed by plain word, so the list comes out in the code order of the words; each value holds
    // that word's marked forms in the order they were found.
    std::map<std::string, std::vector<std::string>> found; // by plain word, in order found
    for (const std::string& text : SearchedTexts(pattern, n, o)) {
        std::vector<size_t> gapAt;
        for (size_t i = 0; i < text.size(); ++i)
            if (text[i] == GapCode)
                gapAt.push_back(i);
        const int textGaps = static_cast<int>(gapAt.size());
        for (const std::string& word : dictionary) {
            // m is the number of gaps filled, one rack letter each. The word ends just before gap
            // m, or at the end of the text once every gap is filled. For example, in "k?t?" with m
            // = 1 the word ends at index 3 and must have three letters, like kot.
            for (int m = 1; m <= std::min(n, textGaps); ++m) {
                const size_t end = m < textGaps ? gapAt[m] : text.size();
                if (word.size() != end || (o.UseAllLetters && m != n) || (o.UseWholePattern && m != textGaps))
                    continue;
                std::string form = word;
                bool fits = true;
                // Fixed letters must equal the word's letters. Each one is marked by flipping bit
                // 7 once for UpperCase and once for MarkFixedLetters, so with both flags the flips
                // cancel. The gap positions are set later by LayGaps.
                for (size_t i = 0; i < end && fits; ++i) {
                    if (text[i] == GapCode)
                        continue;
                    fits = text[i] == word[i];
                    form[i] = static_cast<char>(word[i] ^ (o.UpperCase ? 0x80 : 0) ^ (o.MarkFixedLetters ? 0x80 : 0));
                }
                if (!fits)
                    continue;
                std::vector<std::string> forms;
                LayGaps(word, std::vector<size_t>(gapAt.begin(), gapAt.begin() + m), 0, rack, form, o, forms);
                // Every way of laying the rack counts, even when the same form came from an
                // earlier text; this matches CountOnly's count.
                result.count += static_cast<int>(forms.size());
                std::vector<std::string>& list = found[word];
                list.insert(list.end(), forms.begin(), forms.end());
            }
        }
    }
    if (o.CountOnly)
        return result;
    // Exact repeats are listed once. With UniqueWords, only forms equal to the first form found
    // for the plain word are kept.
    for (auto& [plain, forms] : found) {
        for (const std::string& form : forms) {
            if (std::find(result.words.begin(), result.words.end(), form) != result.words.end())
                continue;
            if (o.UniqueWords && form != forms.front())
                continue;
            result.words.push_back(form);
        }
    }
    // Unless codes are kept, each code, marked ones included, is turned into its character through
    // the alphabet.
    if (!o.KeepCodes)
        for (std::string& w : result.words)
            for (char& c : w)
                c = static_cast<char>(lang.ToChar(static_cast<unsigned char>(c)));
    return result;
}

// One row: an alphabet, the letters its random words use, and how many cases.
struct OracleRow {
    const char* name;
    bool wideAlphabet;       // 126 letters, coded by the characters 128..253
    std::vector<int> codes;  // letters the words, racks and patterns use
    // How many random words are drawn; repeats collapse, so the dictionary may hold fewer.
    unsigned words;
    unsigned maxLength;
    int cases;
    // The seed of the row's generator, so each row repeats the same cases on every run.
    unsigned seed;
};

// 126 letters (127 leave no code for the other characters) whose capitals are
// the letters themselves: letter k is the character 127 + k, so codes 42 ('*'),
// 63 ('?') and 95 ('_') are real letters.
sc::Language WideAlphabet()
{
    std::string letters;
    for (int c = 128; c <= 253; ++c)
        letters += static_cast<char>(c);
    // The capitals are the same characters, so a small and a capital spelling of a letter give the
    // same text.
    return sc::Language("Wide", letters.c_str(), letters.c_str());
}

// The length is 1 to maxLength, and each letter is drawn from codes; with maxLength 1 it draws a
// single random code.
std::string RandomWord(std::mt19937& rng, const std::vector<int>& codes, unsigned maxLength)
{
    std::string w(std::uniform_int_distribution<unsigned>(1, maxLength)(rng), '\0');
    for (char& c : w)
        c = static_cast<char>(codes[std::uniform_int_distribution<size_t>(0, codes.size() - 1)(rng)]);
    return w;
}

// A text in characters for the codes: letters as small or capital letters,
// gaps as "?" or "_", runs as one or two "*".
std::string RandomText(std::mt19937& rng, const sc::Language& lang, const std::string& codes)
{
    std::string text;
    for (char c : codes) {
        // Each code picks its spelling independently, so one text can mix both forms.
        const bool variant = rng() % 2 == 0;
        if (c == GapCode)
            text += variant ? '?' : '_';
        else if (c == RunCode)
            text += variant ? "*" : "**";
        else
            text += static_cast<char>(variant ? lang.ToChar(c) : lang.ToCapital(c));
    }
    return text;
}

sc::AnagramOptions RandomOptions(std::mt19937& rng)
{
    sc::AnagramOptions o;
    unsigned char* flags[] = {&o.UseAllLetters, &o.UseWholePattern, &o.CountOnly, &o.MarkFixedLetters,
                              &o.MarkBlanks,    &o.UpperCase,       &o.UniqueWords, &o.KeepCodes};
    for (unsigned char* flag : flags)
        *flag = static_cast<unsigned char>(rng() % 2);
    // CountOnly is drawn again with a chance of one in five, so most cases compare word lists
    // rather than counts.
    o.CountOnly = rng() % 5 == 0;
    return o;
}

// gtest prints a parameter through this function, so failure messages show the row's name.
void PrintTo(const OracleRow& row, std::ostream* os) { *os << row.name; }

class AnagramOracle : public ::testing::TestWithParam<OracleRow> {};

TEST_P(AnagramOracle, MatchesBruteForceOverTheWordList)
{
    const OracleRow& row = GetParam();
    std::mt19937 rng(row.seed);
    const sc::Language lang = row.wideAlphabet ? WideAlphabet() : dicttest::SmallAlphabet(5);
    // A set, so the words are distinct and in code order. For these alphabets code order matches
    // character order, so the character list below stays sorted, as BuildDictionary expects.
    std::set<std::string> codeWords;
    for (unsigned i = 0; i < row.words; ++i)
        codeWords.insert(RandomWord(rng, row.codes, row.maxLength));
    std::vector<std::string> listText;
    for (const std::string& w : codeWords) {
        std::string t;
        for (char c : w)
            t += static_cast<char>(lang.ToChar(c));
        listText.push_back(t);
    }
    TempDir dir;
    sc::Dictionary dict;
    dict.Load(dicttest::BuildDictionary(dir, lang, listText).c_str());
    const std::vector<std::string> dictionary(codeWords.begin(), codeWords.end());

    for (int c = 0; c < row.cases; ++c) {
        std::string rack;
        // A rack of 0 to 6 tiles, each a blank with a chance of one in five.
        for (int k = std::uniform_int_distribution<int>(0, 6)(rng); k > 0; --k)
            rack += rng() % 5 == 0 ? GapCode : RandomWord(rng, row.codes, 1)[0];
        std::string pattern;
        // A pattern of 0 to 5 codes, each a gap, a run or a letter with equal chance.
        for (int k = std::uniform_int_distribution<int>(0, 5)(rng); k > 0; --k) {
            const unsigned kind = rng() % 3;
            pattern += kind == 0 ? GapCode : kind == 1 ? RunCode : RandomWord(rng, row.codes, 1)[0];
        }
        const std::string rackText = RandomText(rng, lang, rack);
        const std::string patternText = RandomText(rng, lang, pattern);
        const sc::AnagramOptions options = RandomOptions(rng);
        SCOPED_TRACE(testing::Message() << row.name << " case " << c << " rack '" << rackText << "' pattern '"
                                        << patternText << "' options " << int(options.UseAllLetters)
                                        << int(options.UseWholePattern) << int(options.CountOnly)
                                        << int(options.MarkFixedLetters) << int(options.MarkBlanks)
                                        << int(options.UpperCase) << int(options.UniqueWords) << int(options.KeepCodes));

        // The oracle reads the codes, while the search gets the same query as randomly spelled
        // text.
        const OracleResult expected = Oracle(lang, dictionary, rack, pattern, options);
        sc::AnagramList out;
        int result = -1;
        std::string error;
        try {
            result = sc::FindAnagrams(&lang, &dict, rackText.c_str(), patternText.c_str(), options, out);
        } catch (const mn::mexception& e) {
            error = e.msg().c_str();
        }
        // For refused cases, only the message is checked.
        if (expected.refused) {
            EXPECT_EQ(error, BadConditions);
            continue;
        }
        // ASSERT ends the row at the first unexpected error, since its later checks would mean
        // nothing after it.
        ASSERT_EQ(error, "");
        if (options.CountOnly) {
            EXPECT_EQ(result, expected.count);
            EXPECT_TRUE(out.empty());
        } else {
            EXPECT_EQ(ToVector(out), expected.words);
            EXPECT_EQ(result, static_cast<int>(expected.words.size()));
        }
    }
}

// The 126-letter rows put codes 42, 63 and 95, which are real letters there, next to the
// alphabet's end codes 1 and 126, or among their neighbours. Test names are built from the index
// because gtest takes only letters, digits and underscores in names, and the rows' names contain
// spaces.
INSTANTIATE_TEST_SUITE_P(
    RandomCases, AnagramOracle,
    ::testing::Values(OracleRow{"five letters, short words", false, {1, 2, 3, 4, 5}, 400, 5, 250, 11},
                      OracleRow{"three letters, long words", false, {1, 2, 3}, 900, 8, 250, 12},
                      OracleRow{"126 letters, marker codes as letters", true, {1, 42, 63, 95, 126}, 400, 6, 250, 13},
                      OracleRow{"126 letters, dense", true, {41, 42, 43, 94, 95}, 1500, 7, 150, 14}),
    [](const ::testing::TestParamInfo<OracleRow>& info) { return "Row" + std::to_string(info.index); });

} // namespace
