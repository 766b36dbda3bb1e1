/*
 * Pins mn::randgen, a linear congruential generator whose Next returns 15 bits of a 32-bit state,
 * and the bags that deal items with it. random_bag keeps one count per kind. linear_bag holds one
 * entry per item and draws by choosing an index with the generator and swapping that entry past
 * the live end, where PutBack can restore it. Live and Sorted read a linear_bag's live entries and
 * order them, for comparing multisets.
 */
#include "foundation/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "foundation/Mexception.h"

namespace {

std::vector<uint32_t> Live(const mn::linear_bag& bag)
{
    std::vector<uint32_t> items;
    for (uint32_t i = 0; i < bag.Count(); ++i)
        items.push_back(bag[i]);
    return items;
}

std::vector<uint32_t> Sorted(std::vector<uint32_t> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

// From state 0 the first step gives 0 * 214013 + 2531011 = 2531011, which Seed then reports. Next
// returns bits 16 to 30 of that state: 2531011 >> 16 = 38.
TEST(Randgen, FirstValuesFromStateZero)
{
    mn::randgen g(false);
    EXPECT_EQ(g.Next(), 38u);
    EXPECT_EQ(g.Seed(), 2531011u);
    EXPECT_EQ(g.Next(), 7719u);
    EXPECT_EQ(g.Next(), 21238u);
}

// The sequence is part of what a saved game replays, so it is pinned against
// the generator written out in 64-bit arithmetic.
TEST(Randgen, MatchesTheReferenceSequence)
{
    // 0x7FFFFFFF and 0xFFFFFFFF make the product overflow 32 bits, so the model keeps it in 64
    // bits and reduces it modulo 2^32 explicitly.
    for (const uint32_t seed : {0u, 1u, 12345u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        mn::randgen g(false);
        g.SetSeed(seed);
        uint64_t state = seed;
        for (int k = 0; k < 1000; ++k) {
            state = (state * 214013 + 2531011) % (uint64_t(1) << 32);
            const uint32_t want = uint32_t(state >> 16) & 0x7FFF;
            ASSERT_EQ(g.Next(), want) << seed << " " << k;
        }
    }
}

TEST(Randgen, RandomTakesTheRemainder)
{
    // Both generators start alike, so b(n) must equal the next plain value modulo n. For n of
    // 32768 or more the value comes back unchanged, since Next never exceeds 0x7FFF.
    mn::randgen a(false), b(false);
    for (const uint32_t n : {1u, 2u, 7u, 100u, 32768u, 100000u})
        for (int k = 0; k < 50; ++k) {
            const uint32_t v = a.Next();
            EXPECT_EQ(b(n), v % n);
        }
    mn::randgen c(true);
    for (int k = 0; k < 100; ++k)
        EXPECT_EQ(c.Random(1), 0u);
}

TEST(Randgen, EmptyRangeIsRefused)
{
    mn::randgen g(false);
    EXPECT_THROW(g.Random(0), mn::badargs_ex);
    EXPECT_THROW(g(0), mn::badargs_ex);
}

TEST(Randgen, ClockSeedMixesTheCounterIn)
{
    // The seed adds the clock's seconds, cut to 32 bits, to the milliseconds and xors the counter
    // in. So 1000 + 5 = 1005, and 1005 xor 1 = 1004. Likewise 0x100000007 truncates to 7, and 7 +
    // 999 = 1006.
    EXPECT_EQ(mn::randgen::ClockSeed(1000, 5, 1), 1004u);
    EXPECT_EQ(mn::randgen::ClockSeed(0x100000000ull + 7, 999, 0), 1006u);
    // Two seedings in one millisecond differ through the counter alone.
    EXPECT_NE(mn::randgen::ClockSeed(1700000000, 250, 41), mn::randgen::ClockSeed(1700000000, 250, 42));
}

TEST(Randgen, ClockSeedingStartsNearTheClock)
{
    // The seed is the clock's seconds + milliseconds with a counter xored
    // in; with fewer than 2^16 seedings so far only the low 16 bits move.
    const uint32_t seconds = uint32_t(std::time(nullptr));
    const mn::randgen g(true);
    // A signed difference lets a seed just below the seconds count as a small negative. A bound of
    // 2^17 leaves room for up to 999 milliseconds plus a counter in the low 16 bits.
    const int32_t off = int32_t(g.Seed() - seconds);
    EXPECT_LT(std::abs(off), 1 << 17);
}

// Resize sets the number of kinds and keeps existing counts, and Remove on an empty kind returns
// false without changing Total. A copy is independent, and Clear zeroes the counts but keeps the
// kinds. A linear_bag built from the bag lists each kind as often as its count, in kind order.
TEST(RandomBag, CountsAndTotal)
{
    mn::random_bag bag;
    EXPECT_EQ(bag.Kinds(), 0u);
    bag.Resize(3);
    bag.Add(0, 2);
    bag.Add(2, 1);
    EXPECT_EQ(bag.Total(), 3u);
    EXPECT_EQ(bag.Kinds(), 3u);
    EXPECT_FALSE(bag.Remove(1));
    EXPECT_EQ(bag.Total(), 3u);
    EXPECT_EQ(bag.Count(1), 0u);

    mn::random_bag copy = bag;
    EXPECT_TRUE(bag.Remove(0));
    EXPECT_EQ(bag[0], 1u);
    EXPECT_EQ(bag.Total(), 2u);
    EXPECT_EQ(copy[0], 2u);
    EXPECT_EQ(copy.Total(), 3u);

    EXPECT_EQ(Live(mn::linear_bag(copy)), (std::vector<uint32_t>{0, 0, 2}));

    copy.Resize(5);
    EXPECT_EQ(copy[0], 2u);
    EXPECT_EQ(copy[4], 0u);
    EXPECT_EQ(copy.Total(), 3u);
    copy.Clear();
    EXPECT_EQ(copy.Total(), 0u);
    EXPECT_EQ(copy.Kinds(), 5u);
    EXPECT_EQ(copy[2], 0u);
}

mn::random_bag BagOf(std::initializer_list<uint32_t> counts)
{
    mn::random_bag bag;
    bag.Resize(uint32_t(counts.size()));
    uint32_t i = 0;
    for (const uint32_t c : counts)
        bag.Add(i++, c);
    return bag;
}

// Draw leaves the drawn entries just past the live end, so PutBack(2) brings exactly those back
// and the multiset is whole again.
TEST(LinearBag, DrawAndPutBackRestoreTheMultiset)
{
    mn::linear_bag bag(BagOf({2, 0, 1}));
    mn::randgen g(false);
    mn::array<uint32_t> drawn;
    bag.Draw(g, 2, drawn);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(bag.Count(), 1u);
    std::vector<uint32_t> all = Live(bag);
    all.insert(all.end(), drawn.begin(), drawn.end());
    EXPECT_EQ(Sorted(all), (std::vector<uint32_t>{0, 0, 2}));
    bag.PutBack(2);
    EXPECT_EQ(bag.Count(), 3u);
    EXPECT_EQ(Sorted(Live(bag)), (std::vector<uint32_t>{0, 0, 2}));
}

// Draws and shuffles follow the generator exactly, so that a seeded game
// deals the same tiles again.
TEST(LinearBag, DrawAndShuffleFollowTheGenerator)
{
    for (const uint32_t seed : {0u, 7u, 99991u}) {
        mn::linear_bag bag(BagOf({1, 3, 0, 2, 5}));
        std::vector<uint32_t> model = Live(bag);
        mn::randgen g(false), h(false);
        g.SetSeed(seed);
        h.SetSeed(seed);

        bag.Shuffle(g);
        // Model shuffle: for each index i from 1 up, swap entry i with an index drawn from 0 to i
        // inclusive.
        for (uint32_t i = 1; i < model.size(); ++i)
            std::swap(model[i], model[h.Random(i + 1)]);
        ASSERT_EQ(Live(bag), model);

        uint32_t out[4];
        bag.Draw(g, 4, out);
        uint32_t live = uint32_t(model.size());
        for (uint32_t k = 0; k < 4; ++k) {
            const uint32_t r = h.Random(live);
            EXPECT_EQ(out[k], model[r]);
            // Model draw: pick among the live entries, report that entry, swap it with the last
            // live one and shrink the live count.
            std::swap(model[r], model[--live]);
        }
        model.resize(live);
        EXPECT_EQ(Live(bag), model) << seed;
    }
}

TEST(LinearBag, AddRemoveAndResize)
{
    mn::linear_bag bag;
    EXPECT_EQ(bag.Count(), 0u);
    bag.Add(4);
    bag.Add(5);
    bag.Add(6, 3);
    EXPECT_EQ(Live(bag), (std::vector<uint32_t>{4, 5, 6, 6, 6}));
    // Removing index 0 moves the last live 6 into its place and parks the 4 at the old end. Clear
    // only resets Count, so PutBack(2) revives 6 and 5. Resize pads with zeros without changing
    // Count.
    bag.RemoveAt(0);
    EXPECT_EQ(Live(bag), (std::vector<uint32_t>{6, 5, 6, 6}));
    EXPECT_EQ(bag[4], 4u);  // the removed item waits just past the live ones
    bag.Add(7, 1);          // cut to live + 1: the removed item is gone
    EXPECT_EQ(Live(bag), (std::vector<uint32_t>{6, 5, 6, 6, 7}));
    bag.Clear();
    EXPECT_EQ(bag.Count(), 0u);
    bag.PutBack(2);
    EXPECT_EQ(Live(bag), (std::vector<uint32_t>{6, 5}));
    bag.Resize(8);
    EXPECT_EQ(bag.Count(), 2u);
    EXPECT_EQ(bag[7], 0u);
    EXPECT_EQ(bag[4], 7u);
}

}  // namespace
