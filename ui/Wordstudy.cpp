/*
 * Implements the word games without any window: the draw probability of a letter set, the hook and
 * meaning texts, and the training game's rack draws, word search, checks, hints and revealing. A
 * game needs SetObjects first, then Start; NextSet, CheckWord, Hint, GiveUp and RevealAll then
 * work on one drawn set. Start and NextSet draw a rack from the dictionary through DrawRack, find
 * its words with RackWalk in FindWords, and install them with TakeSet. Every later call reads and
 * updates the per-length vectors that TakeSet sizes to the rack's length plus one, so any length
 * up to the rack's can be used as an index.
 */
#include "ui/Wordstudy.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "dictionary/Anagrammer.h"
#include "dictionary/Lang.h"
#include "dictionary/Mdict.h"
#include "foundation/Mexception.h"
#include "foundation/Misc.h"
#include "rules/Rules.h"

namespace {

// Passed as the place with every mexception these functions throw.
const char Place[] = "TrainingGame";
constexpr unsigned char Blank = sc::Language::BlankCode;

// The window's generator as a standard bit source, so that the shuffles
// repeat with its seed.
struct Bits {
    using result_type = uint32_t;
    mn::randgen& gen;
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return 32767; }
    // Each call takes the next value of the window's generator, so a shuffle advances the same
    // sequence the rack draws use and repeats with its seed.
    result_type operator()() { return gen.Next(); }
};

// C(n, k) as a long double: exact while it fits the mantissa, close after.
long double Binomial(unsigned n, unsigned k)
{
    if (k > n)
        return 0;
    // Uses the smaller side, since C(n, k) = C(n, n-k). Example C(5, 2): r = 1*4/1 = 4, then 4*5/2
    // = 10; each partial product is itself a binomial, so the division is exact while it fits.
    k = std::min(k, n - k);
    long double r = 1;
    for (unsigned i = 1; i <= k; ++i)
        r = r * (n - k + i) / i;
    return r;
}

unsigned TileCount(const wg::Rules& rules, unsigned index)
{
    // An alphabet index past the rules' tile list has no tiles, which makes the draw probability
    // 0.
    return index < rules.Tiles.size() ? rules.Tiles[index].count : 0;
}

// Clears bit 7 on each code, so a letter laid with a blank compares equal to the same letter from
// a real tile.
mn::mstring Unmarked(const mn::mstring& word)
{
    mn::mstring out = word;
    for (unsigned i = 0; i < out.length(); ++i)
        out[i] = static_cast<char>(static_cast<unsigned char>(out[i]) & 0x7F);
    return out;
}

} // namespace

bool LengthWordQualifier::Accept(const char* word)
{
    const size_t n = std::strlen(word);
    // A negative minimum acts as 0; with 7 and 8, words of 7 or 8 letters pass.
    return n >= size_t(std::max(min_, 0)) && int(n) <= max_;
}

long double DrawProbability(const wg::Rules& rules, const mn::mstring& codes)
{
    unsigned counts[256] = {};
    for (unsigned i = 0; i < codes.length(); ++i) {
        const unsigned char c = static_cast<unsigned char>(codes[i]);
        // Every blank-marked code is counted under index 0, the blank's entry in the tile list.
        ++counts[(c & 0x80) ? 0 : c];
    }
    const unsigned total = static_cast<unsigned>(std::max(rules.TotalTileCount(), 0));
    // Without this, asking for more tiles than the bag holds would divide by C(total, length) = 0.
    if (codes.length() > total)
        return 0;
    long double ways = 1;
    for (unsigned index = 0; index < 256; ++index)
        if (counts[index] > 0)
            ways *= Binomial(TileCount(rules, index), counts[index]);
    if (ways == 0)
        return 0;
    return ways * 100 / Binomial(total, codes.length());
}

bool HasMeanings(const sc::MeanDict* meanings)
{
    return meanings != nullptr && meanings->WordCount() > 0;
}

mn::mstring MeaningLines(const sc::MeanDict& meanings, const mn::mstring& text)
{
    sc::WordDescList descriptions;
    meanings.Lookup(text.c_str(), descriptions);
    if (descriptions.empty())
        return mn::format("%s - not found\r\n", text.c_str());
    mn::mstring out;
    for (const sc::WordDesc& d : descriptions)
        out += mn::format("%s - %s - %s\r\n", d.word.c_str(), d.headword.c_str(), d.meaning.c_str());
    return out;
}

mn::mstring WordInfo(const sc::Language& lang, const sc::Dictionary& dict, const sc::MeanDict* meanings,
                     const mn::mstring& word)
{
    mn::mstring front, back;
    // Tries each alphabet code 1..Size in front of and behind the word; a code whose longer word
    // is in the dictionary is a hook and is collected in alphabet order.
    for (unsigned c = 1; c <= lang.Size(); ++c) {
        const char code = static_cast<char>(c);
        mn::mstring before;
        before += code;
        before += word;
        mn::mstring after = word;
        after += code;
        if (dict.Contains(before.c_str()))
            front += code;
        if (dict.Contains(after.c_str()))
            back += code;
    }
    const sc::LangConv conv(&lang);
    const mn::mstring text = conv.Decoded(word);
    mn::mstring out = mn::format("%s -- %s -- %s\r\n", conv.Decoded(front).c_str(), text.c_str(),
                                 conv.Decoded(back).c_str());
    // Meanings are looked up by the decoded text, not by the codes.
    if (meanings != nullptr)
        out += MeaningLines(*meanings, text);
    return out;
}

const char TrainingGame::NoNewWords[] = "Nie mo\xBFna znale\x9F\xE6 nowych s\xB3\xF3w.";
// Added to the NoNewWords message only when a probability threshold is set, in DrawRack.
const char TrainingGame::ThresholdHint[] =
    "\r\nUpewnij si\xEA, \xBF" "e pr\xF3g prawd. nie jest za wysoki, a s\xB3ownik zawiera odpowiedni\xB9 "
    "liczb\xEA s\xB3\xF3w.";
const char TrainingGame::NoValidWord[] = "Failed to find valid word";

TrainingGame::TrainingGame() : gen_(true) {}

void TrainingGame::SetObjects(const sc::Dictionary* dict, const wg::Rules* rules)
{
    dict_ = dict;
    rules_ = rules;
}

TrainingOptions TrainingGame::Bounded(const TrainingOptions& options)
{
    TrainingOptions o = options;
    // The same ranges as the options window's; a word longer than the
    // dictionary's deepest would never be drawn.
    o.MaxLength = std::clamp(o.MaxLength, 2, 20);
    o.MinLength = std::clamp(o.MinLength, 2, o.MaxLength);
    o.MinLengthG = std::clamp(o.MinLengthG, 1, o.MinLength);
    o.BlankCount = std::clamp(o.BlankCount, -1, 3);
    o.HintCount = std::max(o.HintCount, 0);
    return o;
}

void TrainingGame::Start(const TrainingOptions& options)
{
    const TrainingOptions o = Bounded(options);
    // The set is drawn before anything of the running game changes: a draw
    // that fails leaves that game playable as it was.
    mn::mstring rack;
    // DrawRack and FindWords throw on failure, so they run before any member is reset.
    DrawRack(o, rack);
    SetWords set = FindWords(rack);
    options_ = o;
    gaveUp_ = false;
    hintsLeft_ = o.HintCount;
    points_ = 0;
    level_ = 1;
    lastWord_.clear();
    TakeSet(rack, std::move(set));
}

bool TrainingGame::NeedsGiveUpQuestion() const
{
    // True while a set is on and the full-length row still has nothing found.
    return !gaveUp_ && !rack_.empty() && Found(RackLength()).empty();
}

void TrainingGame::GiveUp()
{
    if (rack_.empty())
        return;
    gaveUp_ = true;
    RevealAll();
}

void TrainingGame::AddBlanks(int blankCount, mn::mstring& rack)
{
    const unsigned n = rack.length();
    if (blankCount > 0) {
        // Partial Fisher-Yates shuffle: step i swaps a random later position into slot i, so the k
        // positions made blank are distinct and k is capped at the rack's length.
        std::vector<unsigned> positions(n);
        std::iota(positions.begin(), positions.end(), 0u);
        const unsigned k = std::min(unsigned(blankCount), n);
        for (unsigned i = 0; i < k; ++i) {
            std::swap(positions[i], positions[i + gen_.Random(n - i)]);
            rack[positions[i]] = static_cast<char>(Blank);
        }
    } else if (blankCount < 0) {
        // Random by the tile set: the chance of a blank at position i is (blanks - i) out of
        // total. With 2 blanks in 100 tiles the first position has 2 in 100, the second 1 in 100,
        // and no later position can get one.
        int blanks = int(TileCount(*rules_, 0));
        const int total = rules_->TotalTileCount();
        for (unsigned i = 0; i < n && blanks > 0 && total > 0; ++i, --blanks)
            if (uint32_t(blanks) > gen_.Random(uint32_t(total)))
                rack[i] = static_cast<char>(Blank);
    }
}

void TrainingGame::DrawRack(mn::mstring& rack)
{
    DrawRack(options_, rack);
}

void TrainingGame::DrawRack(const TrainingOptions& options, mn::mstring& rack)
{
    if (!HasObjects())
        throw mn::mexception("Dictionary not set", Place);
    LengthWordQualifier qualifier(options.MinLength, options.MaxLength);
    for (int tries = 0;; ++tries) {
        // Rejected draws, for the threshold or for an already used rack, count as tries; after
        // MaxTries the draw gives up with a message.
        if (tries == MaxTries) {
            mn::mstring text(NoNewWords);
            if (options.ProbValue > 0)
                text += ThresholdHint;
            throw mn::mexception(text.c_str(), Place);
        }
        mn::mstring word;
        // A dictionary that yields no word of these lengths throws at once instead of using up the
        // tries.
        if (!dict_->GetRandomWord(&qualifier, word, gen_))
            throw mn::mexception(NoValidWord, Place);
        // The threshold is judged on the word's own letters, before any blank replaces one.
        if (options.ProbValue > 0 && DrawProbability(*rules_, word) < options.ProbValue)
            continue;
        AddBlanks(options.BlankCount, word);
        // Sorting by unsigned byte puts the blank code after every letter and makes each multiset
        // of tiles one string, so used_ rejects the same rack even when it comes from a different
        // word.
        std::sort(word.data(), word.data() + word.length(), [](char a, char b) {
            return static_cast<unsigned char>(a) < static_cast<unsigned char>(b);
        });
        if (!used_.insert(word).second)
            continue;
        rack = word;
        return;
    }
}

namespace {

// Every word that some of the rack's tiles lay, in one walk of the word
// tree: a letter the rack holds is taken from the rack, any other from a
// blank (a real tile first: the blank it keeps can stand for anything
// later). Bounded by the anagram search's work limit.
class RackWalk {
public:
    // Counts the rack's tiles by code; a code with bit 7 is a blank, and any other code outside
    // 1..letters is ignored.
    RackWalk(const sc::Dictionary& dict, const mn::mstring& rack, unsigned letters) : letters_(letters)
    {
        for (unsigned i = 0; i < rack.length(); ++i) {
            const unsigned char c = static_cast<unsigned char>(rack[i]);
            if (c & 0x80)
                ++blanks_;
            else if (c >= 1 && c <= letters)
                ++counts_[c];
        }
        Walk(sc::SearchStatus(dict));
    }

    std::vector<mn::mstring> words;

private:
    void Walk(const sc::SearchStatus& at)
    {
        for (unsigned c = 1; c <= letters_; ++c) {
            const bool own = counts_[c] > 0;
            if (!own && blanks_ == 0)
                continue;
            // Every attempted step counts, including dead ones, so a rack with many blanks stops
            // with an exception instead of running without limit.
            if (++steps_ > sc::AnagramWorkBudget)
                throw mn::mexception(sc::AnagramTooMuchWork, Place);
            sc::SearchStatus next;
            // A result of 0 means no dictionary word continues with c from here; StepWord marks a
            // complete word and StepPrefix a branch worth following.
            const unsigned result = sc::StepFrom(c, at, next);
            if (result == 0)
                continue;
            (own ? counts_[c] : blanks_)--;
            // The word is built from plain codes even when a blank stands for a letter.
            word_ += static_cast<char>(c);
            if (result & sc::StepWord)
                words.push_back(word_);
            if (result & sc::StepPrefix)
                Walk(next);
            word_.resize(word_.length() - 1);
            (own ? counts_[c] : blanks_)++;
        }
    }

    unsigned letters_;
    unsigned counts_[256] = {};
    unsigned blanks_ = 0;
    uint64_t steps_ = 0;
    mn::mstring word_;
};

} // namespace

TrainingGame::SetWords TrainingGame::FindWords(const mn::mstring& rack)
{
    const RackWalk walk(*dict_, rack, rules_->Language.Size());
    const std::vector<mn::mstring>& words = walk.words;

    SetWords set;
    // One slot per length from 0 to the rack's length, so a word's length indexes its list
    // directly.
    set.remaining.assign(rack.length() + 1, {});
    set.order.assign(rack.length() + 1, {});
    for (const mn::mstring& w : words)
        if (w.length() <= rack.length())
            set.remaining[w.length()].insert(Unmarked(w));
    for (size_t len = 0; len < set.remaining.size(); ++len) {
        std::vector<size_t> places(set.remaining[len].size());
        std::iota(places.begin(), places.end(), size_t{0});
        std::shuffle(places.begin(), places.end(), Bits{gen_});
        set.order[len].resize(places.size());
        size_t i = 0;
        for (const mn::mstring& w : set.remaining[len])
            set.order[len][places[i++]] = w;
    }
    return set;
}

void TrainingGame::NextSet()
{
    if (!HasObjects())
        return;
    if (gaveUp_) {
        // Start takes its options by reference and overwrites options_, so it gets this copy
        // instead of the member itself.
        const TrainingOptions options = options_;
        Start(options);
        return;
    }
    lastWord_.clear();
    // Raised before the draw, so a failed draw still leaves the set number raised.
    ++level_;
    mn::mstring rack;
    DrawRack(rack);
    SetWords set = FindWords(rack);
    // Only a complete set replaces the one shown.
    TakeSet(rack, std::move(set));
}

void TrainingGame::TakeSet(const mn::mstring& rack, SetWords set)
{
    rack_ = rack;
    remaining_ = std::move(set.remaining);
    order_ = std::move(set.order);
    // found_, foundByPlayer_ and cells_ get the same per-length size as remaining_, which
    // CheckWord, Hint and RevealAll rely on when they index by length.
    found_.assign(remaining_.size(), {});
    foundByPlayer_.assign(remaining_.size(), 0);
    cells_.assign(remaining_.size(), {});
    for (size_t len = 0; len < order_.size(); ++len)
        for (const mn::mstring& w : order_[len])
            cells_[len].push_back(mn::mstring(std::string(w.length(), '-').c_str()));
    lastLength_ = lastIndex_ = -1;
}

mn::mstring TrainingGame::Text(const mn::mstring& codes, bool capitals) const
{
    const sc::Language& lang = rules_->Language;
    mn::mstring out;
    for (unsigned i = 0; i < codes.length(); ++i) {
        // Bit 7 is dropped, so a letter laid with a blank shows as the letter itself.
        const unsigned char c = static_cast<unsigned char>(codes[i]) & 0x7F;
        out += static_cast<char>(capitals ? lang.ToCapital(c) : lang.ToChar(c));
    }
    return out;
}

int TrainingGame::Points(const mn::mstring& word) const
{
    int sum = 0;
    for (unsigned i = 0; i < word.length(); ++i)
        sum += rules_->TileValue(static_cast<unsigned char>(word[i]));
    // Example: with a rack size of 7, any word of 7 or more tiles gets the all-tiles bonus.
    if (int(word.length()) >= rules_->RackSize)
        sum += rules_->AllTilesBonus;
    return sum;
}

TrainingGame::Light TrainingGame::CheckWord(const mn::mstring& word)
{
    if (gaveUp_ || rack_.empty())
        return NoLight;
    // Kept even when the word is rejected, so the view can show the last attempt.
    lastWord_ = Unmarked(word);
    const int len = int(word.length());
    if (len < options_.MinLengthG || len > RackLength())
        return len < options_.MinLengthG ? NoLight : Red;
    std::set<mn::mstring>& remaining = remaining_[size_t(len)];
    if (remaining.erase(lastWord_) != 0) {
        found_[size_t(len)].insert(lastWord_);
        ++foundByPlayer_[size_t(len)];
        const std::vector<mn::mstring>& order = order_[size_t(len)];
        const auto at = std::find(order.begin(), order.end(), lastWord_);
        // Every word in remaining_ also has a place in order_ from FindWords; a miss means the two
        // lists disagree.
        if (at == order.end())
            throw mn::mexception("Internal logic error", Place);
        lastLength_ = len;
        lastIndex_ = int(at - order.begin());
        cells_[size_t(len)][size_t(lastIndex_)] = Text(lastWord_, false);
        // Points are counted on the word as laid, with its blank marks.
        points_ += Points(word);
        return Green;
    }
    // Yellow for a word already found, Red for one the set does not hold.
    return found_[size_t(len)].count(lastWord_) != 0 ? Yellow : Red;
}

void TrainingGame::Uncover(int length, size_t index, size_t position)
{
    mn::mstring& cell = cells_[size_t(length)][index];
    const mn::mstring& word = order_[size_t(length)][index];
    cell[position] = static_cast<char>(rules_->Language.ToCapital(static_cast<unsigned char>(word[position])));
}

TrainingGame::HintResult TrainingGame::Hint()
{
    if (gaveUp_ || rack_.empty())
        return HintNothing;
    if (hintsLeft_ <= 0)
        return HintNoneLeft;
    hintLight_ = NoLight;
    // Tries the longest length first and goes down to the shortest counting length; the first
    // length with a word still hidden gets the hint.
    for (int len = RackLength(); len >= options_.MinLengthG; --len) {
        const std::set<mn::mstring>& remaining = remaining_[size_t(len)];
        if (remaining.empty())
            continue;
        auto pick = remaining.begin();
        std::advance(pick, gen_.Random(uint32_t(remaining.size())));
        const mn::mstring word = *pick;
        const std::vector<mn::mstring>& order = order_[size_t(len)];
        const auto at = std::find(order.begin(), order.end(), word);
        if (at == order.end())
            return HintNothing;
        const size_t index = size_t(at - order.begin());
        const mn::mstring& cell = cells_[size_t(len)][index];
        std::vector<size_t> hidden;
        for (unsigned i = 0; i < cell.length(); ++i)
            if (cell[i] == '-')
                hidden.push_back(i);
        if (hidden.empty())
            return HintNothing;
        Uncover(len, index, hidden[gen_.Random(uint32_t(hidden.size()))]);
        --hintsLeft_;
        lastLength_ = len;
        lastIndex_ = int(index);
        // Uncovering the last hidden letter credits the word through CheckWord: it moves to found,
        // scores and counts for the player.
        hintLight_ = hidden.size() == 1 ? CheckWord(word) : NoLight;
        return HintGiven;
    }
    return HintNothing;
}

bool TrainingGame::RevealAll()
{
    // Without giving up, revealing needs at least one full-length word already found.
    if (rack_.empty() || (!gaveUp_ && Found(RackLength()).empty()))
        return false;
    for (size_t len = 0; len < remaining_.size(); ++len) {
        found_[len].insert(remaining_[len].begin(), remaining_[len].end());
        remaining_[len].clear();
        // Shorter rows move to found but their cells stay hidden, since they never count in the
        // game.
        if (int(len) < options_.MinLengthG)
            continue;
        for (size_t i = 0; i < cells_[len].size(); ++i)
            for (unsigned p = 0; p < cells_[len][i].length(); ++p)
                if (cells_[len][i][p] == '-')
                    Uncover(int(len), i, p);
    }
    return true;
}
