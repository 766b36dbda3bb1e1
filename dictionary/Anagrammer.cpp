#include "dictionary/Anagrammer.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <set>
#include <vector>

#include "foundation/Mexception.h"
#include "foundation/Misc.h"

namespace sc {

const char AnagramTooMuchWork[] = "Zbyt du\xBFo mo\xBFliwo\x9C" "ci: zaw\xEA\x9F warunki szukania";

AnagramOptions::AnagramOptions()
    : UseAllLetters(1), UseWholePattern(1), CountOnly(0), MarkFixedLetters(0), MarkBlanks(1), UpperCase(0),
      UniqueWords(1), KeepCodes(0)
{
}

namespace {

const char BadCharMessage[] = "Niedozwolony znak: '%c' pod indeksem %d";
const char BadConditionsMessage[] = "Nieprawid\xB3owe warunki szukania";
const char SearchPlace[] = "FindAnagrams";

[[noreturn]] void ThrowBadChar(unsigned char c, uint32_t index)
{
    throw mn::mexception(mn::format(BadCharMessage, c, static_cast<int>(index)));
}

// The search steps letter codes straight into rows of the dictionary's
// alphabet, so the caller's alphabet must have the same letter count.
void CheckSearchObjects(const Language* lang, const Dictionary* dict)
{
    if (lang == nullptr || dict == nullptr)
        throw mn::badargs_ex("Dictionary not set", SearchPlace);
    if (dict->WordCount() != 0 && dict->GetLanguage().Size() != lang->Size())
        throw mn::mexception("Letter sets dont match", SearchPlace);
}

// The steps left to one call, shared by all of its searches.
class WorkBudget {
public:
    explicit WorkBudget(uint64_t steps) : left_(steps) {}

    void Spend(uint64_t steps)
    {
        if (steps > left_)
            throw mn::mexception(AnagramTooMuchWork, SearchPlace);
        left_ -= steps;
    }

private:
    uint64_t left_;
};

bool IsLetterCode(const Language& lang, unsigned char code)
{
    return code >= 1 && code <= lang.Size();
}

// Characters to codes: letters keep their code, "?" and "_" become gaps and,
// where runs are allowed, "*" a run. A letter of the alphabet wins over a
// marker, so an alphabet may even use "?" as a letter.
mn::mstring EncodeSearchText(const Language& lang, const mn::mstring& text, bool runsAllowed)
{
    mn::mstring codes(text.length());
    for (uint32_t i = 0; i < text.length(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const unsigned char code = lang.CharToCode(c);
        unsigned char coded;
        if (IsLetterCode(lang, code))
            coded = code;
        else if (c == '?' || c == '_')
            coded = AnagramGap;
        else if (runsAllowed && c == '*')
            coded = AnagramRun;
        else
            ThrowBadChar(c, i);
        codes[i] = static_cast<char>(coded);
    }
    return codes;
}

// Two runs in a row search as one.
mn::mstring MergeRuns(const mn::mstring& pattern)
{
    mn::mstring merged;
    merged.reserve(pattern.length());
    for (uint32_t i = 0; i < pattern.length(); ++i) {
        const bool repeatedRun = i > 0 && static_cast<unsigned char>(pattern[i]) == AnagramRun &&
                                 static_cast<unsigned char>(pattern[i - 1]) == AnagramRun;
        if (!repeatedRun)
            merged += pattern[i];
    }
    return merged;
}

uint32_t CountCode(const mn::mstring& text, unsigned char code)
{
    return static_cast<uint32_t>(
        std::count(text.begin(), text.end(), static_cast<char>(code)));
}

// The ways of sharing a total among the runs, in descending lexicographic
// order: t,0,..,0 first and 0,..,0,t last. A pattern without runs has one,
// empty, sharing.
class RunSharing {
public:
    RunSharing(uint32_t runs, int total) : counts_(runs, 0)
    {
        if (runs != 0)
            counts_[0] = total;
    }

    const std::vector<int>& Counts() const { return counts_; }

    bool Next()
    {
        const int last = static_cast<int>(counts_.size()) - 1;
        for (int i = last - 1; i >= 0; --i) {
            if (counts_[i] == 0)
                continue;
            --counts_[i];
            const int carried = counts_[last] + 1;
            counts_[last] = 0;
            counts_[i + 1] = carried;
            return true;
        }
        return false;
    }

private:
    std::vector<int> counts_;
};

mn::mstring ExpandRuns(const mn::mstring& pattern, const std::vector<int>& counts)
{
    mn::mstring expanded;
    size_t run = 0;
    for (uint32_t i = 0; i < pattern.length(); ++i) {
        if (static_cast<unsigned char>(pattern[i]) != AnagramRun) {
            expanded += pattern[i];
            continue;
        }
        for (int k = 0; k < counts[run]; ++k)
            expanded += static_cast<char>(AnagramGap);
        ++run;
    }
    return expanded;
}

// The letters with bit 7 ignored, a prefix first.
int CompareLetters(const mn::mstring& a, const mn::mstring& b)
{
    const uint32_t common = std::min(a.length(), b.length());
    for (uint32_t i = 0; i < common; ++i) {
        const int diff = (static_cast<unsigned char>(a[i]) & 0x7F) - (static_cast<unsigned char>(b[i]) & 0x7F);
        if (diff != 0)
            return diff;
    }
    return static_cast<int>(a.length()) - static_cast<int>(b.length());
}

bool RepeatsKeptWord(AnagramList::const_iterator first, AnagramList::const_iterator word)
{
    for (AnagramList::const_iterator it = first; it != word; ++it)
        if (*it == *word)
            return true;
    return false;
}

// Works on a list sorted by CompareLetters, so the words that differ only in
// bit 7 stand together. The first of such a group stays; with `unique` the
// rest go, else only those that repeat an earlier word of the group exactly
// (repeats need not stand side by side, since the sort ignores bit 7).
void DropRepeats(AnagramList& words, bool unique)
{
    AnagramList::iterator first = words.begin();
    while (first != words.end()) {
        AnagramList::iterator it = std::next(first);
        while (it != words.end() && CompareLetters(*it, *first) == 0) {
            if (unique || RepeatsKeptWord(first, it))
                it = words.erase(it);
            else
                ++it;
        }
        first = it;
    }
}

// The working state of one search of a pattern without runs. Every buffer is
// sized here, once; the walk itself allocates only for the words it lists.
class PatternSearch {
public:
    PatternSearch(const Language& lang, const Dictionary& dict, const mn::mstring& letters,
                  const mn::mstring& pattern, const AnagramOptions& options, AnagramList& out, WorkBudget& budget)
        : dict_(dict), options_(options), out_(out), budget_(budget), letterCount_(lang.Size())
    {
        SetUpLetters(letters);
        SetUpPattern(pattern);
        depthLimit_ = std::min(letters_, gaps_);
        choice_.assign(depthLimit_ + 1, NoChoice);
        cursor_.resize(depthLimit_ + 1);
        fixedMark_ = static_cast<unsigned char>((options.UpperCase ? 0x80 : 0) ^ (options.MarkFixedLetters ? 0x80 : 0));
        letterMark_ = options.UpperCase ? 0x80 : 0;
        blankMark_ = static_cast<unsigned char>(letterMark_ ^ (options.MarkBlanks ? 0x80 : 0));
    }

    int Run();

private:
    static constexpr int NoChoice = -1;

    void SetUpLetters(const mn::mstring& letters);
    void SetUpPattern(const mn::mstring& pattern);
    bool WalkLeadingLetters();
    int NextChoice(uint32_t depth);
    int FirstFreeEntry() const;
    unsigned TryChoice(uint32_t depth, int entry);
    bool IsMatch(uint32_t filled) const;
    void AppendMatch(uint32_t filled);

    const Dictionary& dict_;
    const AnagramOptions& options_;
    AnagramList& out_;
    WorkBudget& budget_;
    unsigned letterCount_;

    // Free letters ascending with the blanks first; a blank's value is the
    // letter it stands for at the moment (1 when idle).
    uint32_t letters_ = 0;
    std::vector<unsigned> value_;
    std::vector<unsigned char> isBlank_;
    std::vector<unsigned char> inUse_;

    // The pattern with 0 at each gap and a terminating 0, so that the fixed
    // letters after a gap read as a NUL-terminated code string. runAfter_[k] is
    // the run after the k-th gap (k = 0: the pattern's start); wordEnd_[k] is
    // where a word that fills k gaps ends (the (k + 1)-th gap or the end).
    std::vector<char> pattern_;
    uint32_t gaps_ = 0;
    std::vector<const char*> runAfter_;
    std::vector<uint32_t> wordEnd_;

    uint32_t depthLimit_ = 0;
    std::vector<int> choice_;
    std::vector<SearchStatus> cursor_;
    unsigned char fixedMark_ = 0;
    unsigned char letterMark_ = 0;
    unsigned char blankMark_ = 0;
};

void PatternSearch::SetUpLetters(const mn::mstring& letters)
{
    letters_ = letters.length();
    value_.resize(letters_);
    for (uint32_t i = 0; i < letters_; ++i) {
        const unsigned char code = static_cast<unsigned char>(letters[i]);
        value_[i] = code == AnagramGap ? 0 : code;
    }
    std::sort(value_.begin(), value_.end());
    isBlank_.assign(letters_, 0);
    inUse_.assign(letters_, 0);
    for (uint32_t i = 0; i < letters_ && value_[i] == 0; ++i) {
        isBlank_[i] = 1;
        value_[i] = 1;
    }
}

void PatternSearch::SetUpPattern(const mn::mstring& pattern)
{
    pattern_.assign(pattern.length() + 1, 0);
    std::vector<uint32_t> gapAt;
    for (uint32_t i = 0; i < pattern.length(); ++i) {
        if (static_cast<unsigned char>(pattern[i]) == AnagramGap)
            gapAt.push_back(i);
        else
            pattern_[i] = pattern[i];
    }
    gaps_ = static_cast<uint32_t>(gapAt.size());
    runAfter_.resize(gaps_ + 1);
    wordEnd_.resize(gaps_ + 1);
    runAfter_[0] = pattern_.data();
    for (uint32_t k = 1; k <= gaps_; ++k) {
        runAfter_[k] = pattern_.data() + gapAt[k - 1] + 1;
        wordEnd_[k] = k < gaps_ ? gapAt[k] : pattern.length();
    }
}

int PatternSearch::Run()
{
    if (dict_.WordCount() == 0 || gaps_ == 0 || depthLimit_ == 0)
        return 0;
    if (!WalkLeadingLetters())
        return 0;
    int matches = 0;
    uint32_t depth = 0;
    choice_[0] = NoChoice;
    for (;;) {
        const int entry = NextChoice(depth);
        if (entry == NoChoice) {
            if (depth == 0)
                return matches;
            choice_[depth] = NoChoice;
            --depth;
            inUse_[choice_[depth]] = 0;
            continue;
        }
        choice_[depth] = entry;
        budget_.Spend(1);
        const unsigned step = TryChoice(depth, entry);
        if ((step & StepWord) != 0 && IsMatch(depth + 1)) {
            ++matches;
            if (!options_.CountOnly)
                AppendMatch(depth + 1);
        }
        if ((step & StepPrefix) != 0 && depth + 1 < depthLimit_) {
            inUse_[entry] = 1;
            ++depth;
            choice_[depth] = NoChoice;
        }
    }
}

// A pattern's leading letters are walked once; a word always goes on past
// them with at least one free letter.
bool PatternSearch::WalkLeadingLetters()
{
    cursor_[0] = SearchStatus(dict_);
    return *runAfter_[0] == 0 || WalkWord(runAfter_[0], cursor_[0]) != 0;
}

// The next free letter to try at `depth`: a blank first (standing for every
// letter in turn, one blank per depth since a second would give the same
// words), then each distinct real letter once.
int PatternSearch::NextChoice(uint32_t depth)
{
    const int last = choice_[depth];
    if (last == NoChoice)
        return FirstFreeEntry();
    if (isBlank_[last]) {
        if (value_[last] < letterCount_) {
            ++value_[last];
            return last;
        }
        value_[last] = 1;
        for (uint32_t i = static_cast<uint32_t>(last) + 1; i < letters_; ++i)
            if (!inUse_[i] && !isBlank_[i])
                return static_cast<int>(i);
        return NoChoice;
    }
    for (uint32_t i = static_cast<uint32_t>(last) + 1; i < letters_; ++i)
        if (!inUse_[i] && value_[i] != value_[last])
            return static_cast<int>(i);
    return NoChoice;
}

int PatternSearch::FirstFreeEntry() const
{
    for (uint32_t i = 0; i < letters_; ++i)
        if (!inUse_[i])
            return static_cast<int>(i);
    return NoChoice;
}

// Steps the chosen letter and the fixed letters after its gap: bit 0 a word
// ends there, bit 1 longer words go on.
unsigned PatternSearch::TryChoice(uint32_t depth, int entry)
{
    SearchStatus& next = cursor_[depth + 1];
    unsigned step = StepFrom(value_[entry], cursor_[depth], next);
    const char* run = runAfter_[depth + 1];
    if (step != 0 && *run != 0)
        step = WalkWord(run, next);
    return step;
}

bool PatternSearch::IsMatch(uint32_t filled) const
{
    return (!options_.UseAllLetters || filled == letters_) && (!options_.UseWholePattern || filled == gaps_);
}

// The pattern from its start through the fixed letters after the last filled
// gap, the gaps holding the chosen letters.
void PatternSearch::AppendMatch(uint32_t filled)
{
    const uint32_t length = wordEnd_[filled];
    mn::mstring word(length);
    uint32_t gap = 0;
    for (uint32_t i = 0; i < length; ++i) {
        if (pattern_[i] != 0) {
            word[i] = static_cast<char>(static_cast<unsigned char>(pattern_[i]) ^ fixedMark_);
            continue;
        }
        const int entry = choice_[gap++];
        const unsigned char mark = isBlank_[entry] ? blankMark_ : letterMark_;
        word[i] = static_cast<char>(value_[entry] ^ mark);
    }
    out_.push_back(std::move(word));
}

void CheckSearchCodes(const Language& lang, const mn::mstring& codes)
{
    for (uint32_t i = 0; i < codes.length(); ++i) {
        const unsigned char code = static_cast<unsigned char>(codes[i]);
        if (!IsLetterCode(lang, code) && code != AnagramGap)
            ThrowBadChar(code, i);
    }
}

int SearchPattern(const Language& lang, const Dictionary& dict, const mn::mstring& letters,
                  const mn::mstring& pattern, const AnagramOptions& options, AnagramList& out, WorkBudget& budget)
{
    CheckSearchCodes(lang, letters);
    CheckSearchCodes(lang, pattern);
    out.clear();
    return PatternSearch(lang, dict, letters, pattern, options, out, budget).Run();
}

// Runs every search of one expanded pattern into `out`, skipping texts that
// this call has searched before.
class ExpandedSearches {
public:
    ExpandedSearches(const Language& lang, const Dictionary& dict, const mn::mstring& letters,
                     const AnagramOptions& options, AnagramList& out, WorkBudget& budget)
        : lang_(lang), dict_(dict), letters_(letters), options_(options), out_(out), budget_(budget)
    {
    }

    // The expanded pattern and, while it holds more gaps than there are free
    // letters, its remainders after the first gap, the second, ...
    void SearchWithCuts(mn::mstring expanded, int cuts)
    {
        Search(expanded);
        for (int k = 0; k < cuts; ++k) {
            const uint32_t gap = expanded.find(static_cast<char>(AnagramGap));
            if (gap == mn::mstring::npos)
                return;
            expanded = expanded.substr(gap + 1);
            Search(expanded);
        }
    }

    int Total() const { return total_; }

private:
    void Search(const mn::mstring& pattern)
    {
        // Making and remembering a pattern costs about a step per byte.
        budget_.Spend(1 + pattern.length());
        if (!searched_.insert(pattern).second)
            return;
        total_ += SearchPattern(lang_, dict_, letters_, pattern, options_, found_, budget_);
        out_.splice(out_.end(), found_);
    }

    const Language& lang_;
    const Dictionary& dict_;
    const mn::mstring& letters_;
    const AnagramOptions& options_;
    AnagramList& out_;
    WorkBudget& budget_;
    AnagramList found_;
    std::set<mn::mstring> searched_;
    int total_ = 0;
};

} // namespace

int AnagramSearch(const Language* lang, const Dictionary* dict, const mn::mstring& letters, const mn::mstring& pattern,
                  const AnagramOptions& options, AnagramList& out, uint64_t workBudget)
{
    CheckSearchObjects(lang, dict);
    CheckSearchCodes(*lang, letters);
    CheckSearchCodes(*lang, pattern);
    WorkBudget budget(workBudget);
    try {
        return SearchPattern(*lang, *dict, letters, pattern, options, out, budget);
    } catch (...) {
        out.clear();
        throw;
    }
}

int FindAnagrams(const Language* lang, const Dictionary* dict, const mn::mstring& letters, const mn::mstring& pattern,
                 const AnagramOptions& options, AnagramList& out, uint64_t workBudget)
{
    CheckSearchObjects(lang, dict);
    const mn::mstring freeLetters = EncodeSearchText(*lang, letters, false);
    const mn::mstring codes = MergeRuns(EncodeSearchText(*lang, pattern, true));
    out.clear();
    if (dict->WordCount() == 0)
        return 0;

    const int runs = static_cast<int>(CountCode(codes, AnagramRun));
    const int gaps = static_cast<int>(CountCode(codes, AnagramGap));
    const int n = static_cast<int>(freeLetters.length());
    if ((options.UseAllLetters && runs == 0 && n > gaps) || (options.UseWholePattern && n < gaps))
        throw mn::mexception(BadConditionsMessage, SearchPlace);

    const int longest = options.UseWholePattern ? n - gaps : n;
    const int shortest = options.UseAllLetters ? longest : 0;
    WorkBudget budget(workBudget);
    ExpandedSearches searches(*lang, *dict, freeLetters, options, out, budget);
    try {
        for (int total = shortest; total <= longest; ++total) {
            RunSharing sharing(static_cast<uint32_t>(runs), total);
            do {
                searches.SearchWithCuts(ExpandRuns(codes, sharing.Counts()), gaps + total - n);
            } while (sharing.Next());
        }
    } catch (...) {
        out.clear();
        throw;
    }
    if (options.CountOnly)
        return searches.Total();

    out.sort([](const mn::mstring& a, const mn::mstring& b) { return CompareLetters(a, b) < 0; });
    DropRepeats(out, options.UniqueWords != 0);
    if (!options.KeepCodes) {
        const LangConv conv(lang);
        for (mn::mstring& word : out)
            conv.Decode(word);
    }
    return static_cast<int>(out.size());
}

} // namespace sc
