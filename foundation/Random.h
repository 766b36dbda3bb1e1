#pragma once
// A cheap reproducible random source and the two forms of a tile bag.
//
// randgen is the classic 32-bit linear congruential generator (multiplier
// 214013, increment 2531011) giving 15-bit values; ranges are taken by
// remainder. Every user (a search, a window, a game) holds its own generator:
// a generator is never shared between threads.

#include <cstdint>

#include "foundation/Array.h"

namespace mn {

class randgen {
public:
    // true seeds from the clock (Randomize); false starts from state 0, so
    // that a game can be replayed.
    explicit randgen(bool randomize = true);

    void SetSeed(uint32_t value) { state_ = value; }
    uint32_t Seed() const { return state_; }

    // The next value, 0..32767: bits 16 to 30 of the advanced state.
    uint32_t Next()
    {
        state_ = state_ * 214013u + 2531011u;
        return (state_ >> 16) & 0x7FFF;
    }

    // A value 0..n - 1; n = 0 throws mn::badargs_ex.
    uint32_t Random(uint32_t n);
    uint32_t operator()(uint32_t n) { return Random(n); }

    // Seeds from the clock (seconds + milliseconds since 1970) xor a
    // process-wide counter, so that generators seeded in the same
    // millisecond, on any thread, still differ.
    void Randomize();
    static uint32_t ClockSeed(uint64_t seconds, uint32_t milliseconds, uint32_t counter)
    {
        return uint32_t(seconds + milliseconds) ^ counter;
    }

private:
    uint32_t state_ = 0;
};

// Tile counts per item index (0 the blank, 1..n the letters in the game).
class random_bag {
public:
    random_bag() = default;

    // n item indexes; existing counts are kept, new ones are 0. The total is
    // not recomputed: shrinking a bag that holds dropped items is the
    // caller's business.
    void Resize(uint32_t n);
    void Clear();
    void Add(uint32_t item, uint32_t n)
    {
        counts_[item] += n;
        total_ += n;
    }
    // false when no item of this index is left.
    bool Remove(uint32_t item);

    uint32_t Total() const { return total_; }
    uint32_t Kinds() const { return counts_.size(); }
    uint32_t Count(uint32_t item) const { return counts_[item]; }
    uint32_t operator[](uint32_t item) const { return counts_[item]; }

private:
    array<uint32_t> counts_;
    uint32_t total_ = 0;
};

// A flat list of items to draw from. The first Count() entries are in the
// bag; the entries after them are the most recently drawn ones, so a draw can
// be put back without copying.
class linear_bag {
public:
    linear_bag() = default;
    // The bag's item indexes in increasing order, each as often as counted.
    explicit linear_bag(const random_bag& bag);

    void Shuffle(randgen& gen);
    // k random items (the caller keeps k <= Count()) into out, removed from
    // the bag in the order drawn.
    void Draw(randgen& gen, uint32_t k, uint32_t* out);
    void Draw(randgen& gen, uint32_t k, array<uint32_t>& out);
    // Moves item i (< Count()) just past the live items.
    void RemoveAt(uint32_t i)
    {
        const uint32_t last = --live_;
        const uint32_t item = items_[i];
        items_[i] = items_[last];
        items_[last] = item;
    }
    // The k most recently removed items become live again.
    void PutBack(uint32_t k) { live_ += k; }
    void Clear() { live_ = 0; }
    // n copies of item after the live ones; the entries are cut to exactly
    // Count() + n.
    void Add(uint32_t item, uint32_t n);
    void Add(uint32_t item);

    uint32_t Count() const { return live_; }
    // n entries, existing ones kept, new ones 0; the live count stays.
    void Resize(uint32_t n);
    uint32_t operator[](uint32_t i) const { return items_[i]; }

private:
    array<uint32_t> items_;
    uint32_t live_ = 0;
};

}  // namespace mn
