#include "engine/Exchanger.h"

#include <algorithm>

#include "foundation/Mexception.h"

namespace wg {

namespace {

const char kPartialRack[] = "Exchanging from not completely filled rack is not allowed";
const char kWrongLength[] = "Wrong setdict or rack size";

const unsigned char BlankCode = 128;

}  // namespace

// ---- TileStr ----

TileStr::TileStr(const unsigned char* codes, uint32_t n) : codes_(n)
{
    std::copy_n(codes, n, codes_.begin());
}

bool TileStr::Less(TileView a, TileView b)
{
    const uint32_t common = std::min(a.size, b.size);
    for (uint32_t i = 0; i < common; ++i)
        if (a.data[i] != b.data[i])
            return a.data[i] < b.data[i];
    return a.size < b.size;
}

// ---- Exchanger ----

Exchanger::Exchanger(const sc::SetDictionary& sets) : sets_(&sets), gen_(true) {}

Exchanger::~Exchanger() = default;

int Exchanger::ClampSamples(int samples)
{
    return std::clamp(samples, MinSamples, MaxSamples);
}

uint64_t Exchanger::ChooseUpTo(uint64_t n, unsigned k, uint64_t limit)
{
    if (k > n)
        return 0;
    // C(n - k + j, j) grows with j and stays exact at every step; a value past
    // the limit is cut before the next multiplication can overflow.
    uint64_t c = 1;
    for (unsigned j = 1; j <= k; ++j) {
        const uint64_t factor = n - k + j;
        if (c > limit || (factor != 0 && c > UINT64_MAX / factor))
            return limit + 1;
        c = c * factor / j;
    }
    return c > limit ? limit + 1 : c;
}

void Exchanger::Evaluate(const mn::random_bag& pool, const Rack& rack, int samples, ExchMap& map)
{
    const unsigned n = rack.GetSize();
    if (rack.GetTileCount() < n)
        throw mn::mexception(kPartialRack);
    if (sets_->Length() != n)
        throw mn::mexception(kWrongLength);
    map.clear();

    std::vector<unsigned char> sorted(n);
    for (unsigned i = 0; i < n; ++i)
        sorted[i] = sc::IsBlank(rack[i]) ? BlankCode : rack[i];
    std::sort(sorted.begin(), sorted.end());

    // Equal letters give the same leave from several position choices; its
    // figures are the same each time, so each distinct leave is counted once.
    std::vector<unsigned char> leave(n);
    for (unsigned k = 0; k <= n; ++k) {
        mn::comb_uniq<const unsigned char*> choices(sorted.data(), sorted.data() + n, int(n - k));
        while (choices.Next(leave.data())) {
            TileStr key(leave.data(), n - k);
            ExchResult r = EvaluateLeave(pool, key, k, samples);
            map.insert_or_assign(std::move(key), r);
        }
    }
}

ExchResult Exchanger::EvaluateLeave(const mn::random_bag& pool, const TileStr& leave, unsigned k, int samples)
{
    if (k == 0)
        return EvaluateNoDraw(leave);
    const uint64_t exactLimit = ExactFactor * uint64_t(ClampSamples(samples));
    if (ChooseUpTo(pool.Total(), k, exactLimit) <= exactLimit)
        return EvaluateExact(pool, leave, k);
    return EvaluateSampled(pool, leave, k, samples);
}

ExchResult Exchanger::EvaluateNoDraw(const TileStr& leave)
{
    drawn_.clear();
    LoadLetters(leave);
    ExchResult r;
    r.total = 1;
    r.hits = r.words = uint64_t(CountMerged(0));
    return r;
}

ExchResult Exchanger::EvaluateExact(const mn::random_bag& pool, const TileStr& leave, unsigned k)
{
    CheckLength(leave, k);
    ExchResult r;
    if (pool.Total() < k)
        return r;
    LoadLetters(leave);
    pool_ = &pool;

    const uint32_t kinds = pool.Kinds();
    suffixTiles_.resize(kinds + 1);
    suffixTiles_[kinds] = 0;
    uint32_t maxCount = 0;
    for (uint32_t i = kinds; i-- > 0;) {
        suffixTiles_[i] = suffixTiles_[i + 1] + pool.Count(i);
        maxCount = std::max(maxCount, pool.Count(i));
    }
    Binomials(maxCount, k);

    drawn_.clear();
    CountMultisets(0, k, 1, r);
    pool_ = nullptr;
    return r;
}

// Every multiset of `left` more tiles from the indexes from `index` on, the
// most of each index first. `weight` is the ways to draw what is taken so
// far; the weights of all multisets add up to C(pool total, k).
void Exchanger::CountMultisets(uint32_t index, unsigned left, uint64_t weight, ExchResult& r)
{
    if (left == 0) {
        r.total += weight;
        if (CountMerged(uint32_t(drawn_.size())) != 0) {
            r.hits += weight;
            r.words += weight;
        }
        return;
    }
    const uint32_t have = pool_->Count(index);
    const unsigned most = std::min<uint32_t>(have, left);
    for (unsigned m = most + 1; m-- > 0;) {
        // Fewer of this index leave more for the later ones; once they cannot
        // supply the rest, taking still fewer cannot either.
        if (suffixTiles_[index + 1] < left - m)
            break;
        // A drawn blank plays any letter: it is left out of the lookup.
        if (index != 0)
            drawn_.insert(drawn_.end(), m, static_cast<unsigned char>(index));
        CountMultisets(index + 1, left - m, weight * uint64_t(binomials_->Get(have, m)), r);
        if (index != 0)
            drawn_.resize(drawn_.size() - m);
    }
}

ExchResult Exchanger::EvaluateSampled(const mn::random_bag& pool, const TileStr& leave, unsigned k, int samples)
{
    CheckLength(leave, k);
    ExchResult r;
    if (pool.Total() < k)
        return r;
    LoadLetters(leave);

    mn::linear_bag bag(pool);
    bag.Shuffle(gen_);
    draw_.resize(k);
    const uint64_t count = uint64_t(ClampSamples(samples));
    for (uint64_t s = 0; s < count; ++s) {
        bag.Draw(gen_, k, draw_.data());
        bag.PutBack(k);
        drawn_.clear();
        for (uint32_t item : draw_)
            if (item != 0)
                drawn_.push_back(static_cast<unsigned char>(item));
        std::sort(drawn_.begin(), drawn_.end());
        if (CountMerged(uint32_t(drawn_.size())) != 0) {
            ++r.hits;
            ++r.words;
        }
    }
    r.total = count;
    return r;
}

int Exchanger::CountWords(const unsigned char* letters) const
{
    if (*letters == 0)
        return sets_->Tree().WordCount() != 0 ? 1 : 0;
    return sets_->Contains(letters) ? 1 : 0;
}

void Exchanger::CheckLength(const TileStr& leave, unsigned k) const
{
    if (uint64_t(sets_->Length()) != uint64_t(leave.size()) + k)
        throw mn::mexception(kWrongLength);
}

uint32_t Exchanger::LoadLetters(const TileStr& leave)
{
    letters_.clear();
    for (uint32_t i = 0; i < leave.size(); ++i)
        if (!sc::IsBlank(leave[i]))
            letters_.push_back(leave[i]);
    std::sort(letters_.begin(), letters_.end());
    letterCount_ = uint32_t(letters_.size());
    return letterCount_;
}

// Sized exactly for this pool and draw: every entry is then at most
// C(pool total, k), which exact counting keeps small.
const mn::newton_table& Exchanger::Binomials(uint32_t maxCount, unsigned k)
{
    if (!binomials_ || maxCount != binomialRows_ || k != binomialCols_) {
        binomials_ = std::make_unique<mn::newton_table>(maxCount, k);
        binomialRows_ = maxCount;
        binomialCols_ = k;
    }
    return *binomials_;
}

// Merges the leave's letters with the first `drawn` entries of drawn_ (both
// ascending) and looks the result up.
int Exchanger::CountMerged(uint32_t drawn)
{
    merged_.resize(letterCount_ + drawn + 1);
    std::merge(letters_.begin(), letters_.begin() + letterCount_, drawn_.begin(), drawn_.begin() + drawn,
               merged_.begin());
    merged_[letterCount_ + drawn] = 0;
    return CountWords(merged_.data());
}

}  // namespace wg
