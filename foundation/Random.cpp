/*
 * Out-of-line parts of randgen, random_bag and linear_bag. random_bag keeps one count per item
 * index; a linear_bag built from it lists each index as often as counted. Its draws swap each
 * chosen entry past the live count, where PutBack can restore it.
 */
#include "foundation/Random.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <utility>

#include "foundation/Mexception.h"

namespace mn {

namespace {

// Clock seedings come from the window thread and from search threads at once.
std::atomic<uint32_t> seedingCounter{0};

// The first n entries of from, the rest 0.
array<uint32_t> ResizedCopy(const array<uint32_t>& from, uint32_t n)
{
    array<uint32_t> to(n, 0u);
    std::copy_n(from.begin(), std::min(n, from.size()), to.begin());
    return to;
}

}  // namespace

// ---- randgen ----

randgen::randgen(bool randomize)
{
    if (randomize)
        Randomize();
}

uint32_t randgen::Random(uint32_t n)
{
    if (n == 0)
        throw badargs_ex("Random range is empty", "randgen::Random");
    // For example, n = 7 maps Next() to 0..6.
    return Next() % n;
}

void randgen::Randomize()
{
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<milliseconds>(system_clock::now().time_since_epoch());
    const uint64_t seconds = uint64_t(sinceEpoch.count() / 1000);
    // For example, 1234567 ms gives seconds 1234 and millis 567; ClockSeed adds them and xors the
    // counter.
    const uint32_t millis = uint32_t(sinceEpoch.count() % 1000);
    // fetch_add returns the old value, so the first seeding in the process uses counter 1.
    const uint32_t counter = seedingCounter.fetch_add(1, std::memory_order_relaxed) + 1;
    state_ = ClockSeed(seconds, millis, counter);
}

// ---- random_bag ----

void random_bag::Resize(uint32_t n)
{
    // Only a change of size reallocates.
    if (n != counts_.size())
        counts_ = ResizedCopy(counts_, n);
}

void random_bag::Clear()
{
    counts_.fill(0);
    total_ = 0;
}

bool random_bag::Remove(uint32_t item)
{
    // The caller keeps item below Kinds(); there is no range check.
    if (counts_[item] == 0)
        return false;
    --counts_[item];
    --total_;
    return true;
}

// ---- linear_bag ----

linear_bag::linear_bag(const random_bag& bag) : items_(bag.Total()), live_(bag.Total())
{
    // For example, counts {2, 0, 1} give items_ {0, 0, 2} and live_ 3.
    uint32_t at = 0;
    for (uint32_t item = 0; item < bag.Kinds(); ++item)
        for (uint32_t c = 0; c < bag.Count(item); ++c)
            items_[at++] = item;
}

void linear_bag::Shuffle(randgen& gen)
{
    // Only the live entries are shuffled: entry i swaps with a random index 0..i, and drawn
    // entries past live_ stay put.
    for (uint32_t i = 1; i < live_; ++i)
        std::swap(items_[i], items_[gen.Random(i + 1)]);
}

void linear_bag::Draw(randgen& gen, uint32_t k, uint32_t* out)
{
    for (uint32_t i = 0; i < k; ++i) {
        // Once live_ reaches 0, Random throws badargs_ex, after the earlier draws are already
        // made.
        const uint32_t r = gen.Random(live_);
        out[i] = items_[r];
        // After k draws, the drawn items sit just past the live ones, most recent first, ready for
        // PutBack(k).
        RemoveAt(r);
    }
}

void linear_bag::Draw(randgen& gen, uint32_t k, array<uint32_t>& out)
{
    out.resize(k);
    Draw(gen, k, out.begin());
}

void linear_bag::Add(uint32_t item, uint32_t n)
{
    // Drawn entries past live_ are dropped: the copy keeps the live ones, then n copies of item
    // fill the rest.
    items_ = ResizedCopy(items_, live_ + n);
    std::fill_n(items_.begin() + live_, n, item);
    live_ += n;
}

void linear_bag::Add(uint32_t item)
{
    // There is room only when no drawn entry follows the live ones; otherwise that slot is
    // overwritten.
    if (live_ == items_.size())
        items_ = ResizedCopy(items_, live_ + 1);
    items_[live_++] = item;
}

void linear_bag::Resize(uint32_t n)
{
    if (n != items_.size())
        items_ = ResizedCopy(items_, n);
}

}  // namespace mn
