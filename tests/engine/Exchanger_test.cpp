/*
 * Checks the Exchanger's chances of completing a full set after keeping a leave and drawing tiles
 * from a pool. WordOracle works from the word list alone: it enumerates every draw and tests each
 * resulting multiset against the words of set length. Exact counts must match the oracle, sampled
 * counts must lie near it, and the switch from counting to sampling must happen above twenty times
 * the sample count. Further tests cover racks of blanks, pools too small, mismatched lengths,
 * errors that leave the result map unchanged, the clamping helpers and the ordering of TileStr
 * keys.
 */
#include "engine/Exchanger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "SetsFixture.h"
#include "foundation/Comb.h"
#include "foundation/Mexception.h"

namespace {

using evaltest::Codes;
using evaltest::Dictionaries;
using evaltest::Pool;

// Letter counts of a code string (blanks left out).
std::map<unsigned char, int> Counts(const std::vector<unsigned char>& codes)
{
    // Blanks are left out because Fits treats them as wildcards that fill whatever letters remain.
    std::map<unsigned char, int> counts;
    for (unsigned char c : codes)
        if (c != 0x80)
            ++counts[c];
    return counts;
}

// The reference: can these tiles (blanks playing anything) be completed to
// one of the words of full length? Straight from the word list, without the
// sets dictionary.
struct WordOracle {
    // One letter-count map per word of the set length.
    std::vector<std::map<unsigned char, int>> words;

    // Words of any other length are dropped, so only complete sets of length letters can match.
    WordOracle(const Dictionaries& d, const std::vector<std::string>& list, unsigned length)
    {
        for (const std::string& w : list)
            if (w.size() == length)
                words.push_back(Counts(Codes(d.lang, w)));
    }

    // A word fits when it holds each non-blank letter at least as often as the tiles do; the
    // blanks cover the rest. This is exact only when the tiles number the set length, which every
    // caller keeps (leave plus k drawn). For word "abd", tiles "a_d" need a and d once each and
    // fit.
    bool Fits(const std::vector<unsigned char>& tiles) const
    {
        const auto need = Counts(tiles);
        for (const auto& word : words) {
            bool ok = true;
            for (const auto& [letter, n] : need) {
                const auto it = word.find(letter);
                if (it == word.end() || it->second < n) {
                    ok = false;
                    break;
                }
            }
            if (ok)
                return true;
        }
        return false;
    }

    // Every choice of k of the pool's tiles, each tile a distinct item.
    wg::ExchResult Enumerate(const std::vector<unsigned char>& pool, const std::vector<unsigned char>& leave,
                             unsigned k) const
    {
        wg::ExchResult r;
        // A pool smaller than k gives no draws at all, so total, hits and words all stay 0.
        if (pool.size() < k)
            return r;
        std::vector<unsigned char> drawn(k);
        mn::comb<const unsigned char*> choices(pool.data(), pool.data() + pool.size(), int(k));
        // Equal tiles at different pool positions are separate draws. Pool "aab" with k = 1 gives
        // 3 draws, two of them a.
        while (choices.Next(drawn.data())) {
            std::vector<unsigned char> tiles = leave;
            tiles.insert(tiles.end(), drawn.begin(), drawn.end());
            ++r.total;
            if (Fits(tiles))
                ++r.hits;
        }
        // The oracle sets words equal to hits, as the sampled test also expects of the Exchanger.
        r.words = r.hits;
        return r;
    }
};

// n tiles drawn with replacement from letters, where '_' becomes the blank 0x80 through Codes.
std::vector<unsigned char> RandomTiles(std::mt19937& rng, const Dictionaries& d, const std::string& letters, size_t n)
{
    std::string text;
    for (size_t i = 0; i < n; ++i)
        text += letters[rng() % letters.size()];
    return Codes(d.lang, text);
}

// A code of 0 is copied as-is, which is how the partial-rack test leaves a slot empty.
wg::Rack MakeRack(const std::vector<unsigned char>& tiles)
{
    wg::Rack rack;
    rack.SetSize(unsigned(tiles.size()));
    for (unsigned i = 0; i < tiles.size(); ++i)
        rack[i] = tiles[i];
    return rack;
}

// Sorting makes the same tiles in any order give the same key.
wg::TileStr Leave(std::vector<unsigned char> codes)
{
    std::sort(codes.begin(), codes.end());
    return wg::TileStr(codes.data(), uint32_t(codes.size()));
}

void ExpectSame(const wg::ExchResult& want, const wg::ExchResult& got, const std::string& where)
{
    EXPECT_EQ(want.total, got.total) << where;
    EXPECT_EQ(want.hits, got.hits) << where;
    EXPECT_EQ(want.words, got.words) << where;
}

TEST(Exchanger, ExactCountsOfEveryLeaveMatchAnEnumerationOfAllDraws)
{
    // Pools hold 3 to 10 tiles, so a full rack of 4 draws from at most C(10, 4) = 210
    // combinations, far below 20 × 1000. Every leave is therefore counted exactly and must equal
    // the enumeration. The letter f and the blank are in the rack and pool but in no word, except
    // as the blank's wildcard.
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        const auto list = evaltest::RandomWords(seed, "abcde", 40, 5);
        Dictionaries d(list, 4);
        const WordOracle oracle(d, list, 4);
        std::mt19937 rng(seed);
        for (int round = 0; round < 4; ++round) {
            const auto rack = RandomTiles(rng, d, "abcdef_", 4);
            const auto poolTiles = RandomTiles(rng, d, "abcdef_", 3 + rng() % 8);
            const mn::random_bag pool = Pool(poolTiles);

            wg::ExchMap map;
            wg::Exchanger(d.sets).Evaluate(pool, MakeRack(rack), 1000, map);

            // One entry per distinct sub-multiset of the rack.
            std::set<std::vector<unsigned char>> leaves;
            // The 16 masks pick every subset of the 4 slots. Sorting merges subsets with equal
            // tiles, so a rack "aabb" yields 9 distinct leaves, and the map must hold exactly that
            // many.
            for (unsigned mask = 0; mask < 16; ++mask) {
                std::vector<unsigned char> leave;
                for (unsigned i = 0; i < 4; ++i)
                    if (mask & (1u << i))
                        leave.push_back(rack[i]);
                std::sort(leave.begin(), leave.end());
                leaves.insert(leave);
            }
            ASSERT_EQ(leaves.size(), map.size());
            for (const auto& leave : leaves) {
                const auto it = map.find(wg::TileStr(leave.data(), uint32_t(leave.size())));
                ASSERT_NE(it, map.end());
                const unsigned k = 4 - unsigned(leave.size());
                // With nothing to draw, the kept rack is the single outcome: total 1, and hits and
                // words are 1 or 0 as the rack fits.
                const wg::ExchResult want = k == 0 ? wg::ExchResult{1, oracle.Fits(leave), oracle.Fits(leave)}
                                                   : oracle.Enumerate(poolTiles, leave, k);
                ExpectSame(want, it->second, "seed " + std::to_string(seed) + " leave size " + std::to_string(leave.size()));
            }
        }
    }
}

TEST(Exchanger, ExactCountingOfLargerPoolsMatchesEnumeration)
{
    const auto list = evaltest::RandomWords(99, "abcdef", 60, 5);
    Dictionaries d(list, 5);
    const WordOracle oracle(d, list, 5);
    wg::Exchanger ex(d.sets);
    std::mt19937 rng(5);
    for (int round = 0; round < 30; ++round) {
        // k runs from 1 to 4 with a leave of 5 - k, so leave and draw always add up to the set
        // length 5.
        const unsigned k = 1 + rng() % 4;
        const auto leave = RandomTiles(rng, d, "abcdefg_", 5 - k);
        const auto poolTiles = RandomTiles(rng, d, "abcdefgh_", 8 + rng() % 8);
        const wg::ExchResult got = ex.EvaluateExact(Pool(poolTiles), Leave(leave), k);
        ExpectSame(oracle.Enumerate(poolTiles, leave, k), got, "round " + std::to_string(round));
        // Each pool tile counts as distinct, so total is C(n, k); for example, 15 tiles with k = 4
        // gives 1365.
        EXPECT_EQ(uint64_t(mn::newton(uint32_t(poolTiles.size()), k)), got.total);
    }
}

TEST(Exchanger, SampledChancesLieWithinAFewStandardDeviationsOfTheExactOnes)
{
    const auto list = evaltest::RandomWords(7, "abcdef", 80, 5);
    Dictionaries d(list, 4);
    wg::Exchanger ex(d.sets);
    std::mt19937 rng(11);
    const int samples = 800;
    for (int round = 0; round < 8; ++round) {
        const auto poolTiles = RandomTiles(rng, d, "abcdefgh_", 60);
        const mn::random_bag pool = Pool(poolTiles);
        const auto leave = RandomTiles(rng, d, "abcdef", 1);
        // C(60, 3) = 34220 draws exceed 20 x 800, so the evaluation samples.
        const wg::ExchResult sampled = ex.EvaluateLeave(pool, Leave(leave), 3, samples);
        ASSERT_EQ(uint64_t(samples), sampled.total);
        EXPECT_EQ(sampled.hits, sampled.words);
        const wg::ExchResult exact = ex.EvaluateExact(pool, Leave(leave), 3);
        ASSERT_EQ(34220u, exact.total);
        // With s samples and exact rate p, hits follow a binomial distribution with standard
        // deviation sqrt(s p (1 - p)). For p = 0.5 and 800 samples that is about 14.1, so the
        // bound is about 71.7. The extra 1 keeps the bound above zero when p is 0 or 1.
        const double p = double(exact.hits) / double(exact.total);
        const double sd = std::sqrt(samples * p * (1 - p));
        EXPECT_NEAR(double(sampled.hits), samples * p, 5 * sd + 1) << "round " << round;
    }
}

TEST(Exchanger, CountsExactlyWhileTheDrawsNumberAtMostTwentyTimesTheSamples)
{
    Dictionaries d({"abc", "bcd", "cde"}, 3);
    wg::Exchanger ex(d.sets);
    std::mt19937 rng(3);
    const mn::random_bag pool86 = Pool(RandomTiles(rng, d, "abcdefghijklmnoprstuwyz_", 86));
    // 86 one-tile draws are at most 2,000: counted, every draw once.
    EXPECT_EQ(86u, ex.EvaluateLeave(pool86, Leave(Codes(d.lang, "ab")), 1, 100).total);
    // C(86, 2) = 3655 two-tile draws are more: 100 samples.
    EXPECT_EQ(100u, ex.EvaluateLeave(pool86, Leave(Codes(d.lang, "a")), 2, 100).total);

    // The bound itself still counts exactly.
    const mn::random_bag pool2000 = Pool(RandomTiles(rng, d, "abcdefgh", 2000));
    EXPECT_EQ(2000u, ex.EvaluateLeave(pool2000, Leave(Codes(d.lang, "ab")), 1, 100).total);
    const mn::random_bag pool2001 = Pool(RandomTiles(rng, d, "abcdefgh", 2001));
    // 2001 draws exceed 20 × 100, so sampling takes over and total equals the sample count.
    EXPECT_EQ(100u, ex.EvaluateLeave(pool2001, Leave(Codes(d.lang, "ab")), 1, 100).total);
}

TEST(Exchanger, EdgeCasesOfLeavesAndPools)
{
    Dictionaries d({"abc", "abd", "ee"}, 3);
    wg::Exchanger ex(d.sets);
    const mn::random_bag pool = Pool(Codes(d.lang, "cdf_"));

    // Nothing drawn: the rack itself decides, blanks playing any letter.
    ExpectSame({1, 1, 1}, ex.EvaluateLeave(pool, Leave(Codes(d.lang, "bca")), 0, 10), "abc kept");
    // The blank plays b to make abd.
    ExpectSame({1, 1, 1}, ex.EvaluateLeave(pool, Leave(Codes(d.lang, "a_d")), 0, 10), "a_d kept");
    // No word of the list holds both e and f with a, so this leave fails.
    ExpectSame({1, 0, 0}, ex.EvaluateLeave(pool, Leave(Codes(d.lang, "aef")), 0, 10), "aef kept");
    // A rack of blanks alone can always be completed.
    ExpectSame({1, 1, 1}, ex.EvaluateLeave(pool, Leave(Codes(d.lang, "___")), 0, 10), "three blanks");

    // Drawing one tile to "ab": c and d complete it, and so does the blank.
    ExpectSame({4, 3, 3}, ex.EvaluateExact(pool, Leave(Codes(d.lang, "ab")), 1), "ab + 1");
    // More tiles asked for than the pool holds: nothing.
    const mn::random_bag two = Pool(Codes(d.lang, "cd"));
    ExpectSame({0, 0, 0}, ex.EvaluateExact(two, Leave(Codes(d.lang, "")), 3), "3 from 2");
    ExpectSame({0, 0, 0}, ex.EvaluateSampled(two, Leave(Codes(d.lang, "")), 3, 50), "3 from 2 sampled");

    // Leave and draw must add up to the set length.
    EXPECT_THROW(ex.EvaluateExact(pool, Leave(Codes(d.lang, "ab")), 2), mn::mexception);
    EXPECT_THROW(ex.EvaluateSampled(pool, Leave(Codes(d.lang, "ab")), 2, 10), mn::mexception);
}

TEST(Exchanger, RefusesPartialRacksAndForeignSetLengthsLeavingTheMap)
{
    Dictionaries d({"abc", "abd"}, 3);
    wg::Exchanger ex(d.sets);
    const mn::random_bag pool = Pool(Codes(d.lang, "cdef"));
    wg::ExchMap map;
    // A prior entry, checked at the end to show that refused calls neither clear nor change the
    // map.
    map[Leave(Codes(d.lang, "e"))] = wg::ExchResult{7, 3, 3};

    std::vector<unsigned char> partial = Codes(d.lang, "ab");
    // Code 0 marks an empty slot, which makes the rack incomplete.
    partial.push_back(0);
    try {
        ex.Evaluate(pool, MakeRack(partial), 10, map);
        FAIL() << "a partial rack was evaluated";
    } catch (const mn::mexception& e) {
        EXPECT_STREQ("Exchanging from not completely filled rack is not allowed", e.msg().c_str());
    }
    try {
        ex.Evaluate(pool, MakeRack(Codes(d.lang, "abcd")), 10, map);
        FAIL() << "a rack of 4 was evaluated against sets of 3";
    } catch (const mn::mexception& e) {
        EXPECT_STREQ("Wrong setdict or rack size", e.msg().c_str());
    }
    ASSERT_EQ(1u, map.size());
    EXPECT_EQ(7u, map.begin()->second.total);
}

TEST(Exchanger, SampleCountsAndDrawCountsStayInRange)
{
    struct Case {
        int in;
        int want;
    };
    // Settings below 1 become 1 and settings above 1,000,000 are cut to 1,000,000.
    for (const Case c : {Case{-5, 1}, Case{0, 1}, Case{1, 1}, Case{300, 300}, Case{2000000000, 1000000}})
        EXPECT_EQ(c.want, wg::Exchanger::ClampSamples(c.in)) << c.in;

    // For small n, ChooseUpTo is the plain binomial coefficient, and 0 when k exceeds n.
    for (uint64_t n = 0; n <= 30; ++n)
        for (unsigned k = 0; k <= 8; ++k)
            EXPECT_EQ(k > n ? 0u : uint64_t(mn::newton(uint32_t(n), k)), wg::Exchanger::ChooseUpTo(n, k, UINT64_MAX - 1))
                << n << " " << k;
    // Far past 64 bits: cut at the limit, not wrapped around.
    EXPECT_EQ(20000001u, wg::Exchanger::ChooseUpTo(4000000000u, 16, 20000000));
    // C(86, 7) is far above 20,000,000, so the result stops at the limit plus one.
    EXPECT_EQ(20000001u, wg::Exchanger::ChooseUpTo(86, 7, 20000000));

    // A negative setting samples once, not four billion times.
    Dictionaries d({"abc"}, 3);
    wg::Exchanger ex(d.sets);
    std::mt19937 rng(1);
    const mn::random_bag pool = Pool(RandomTiles(rng, d, "abcdefgh", 80));
    // An empty leave drawing 3 from 80 tiles has C(80, 3) = 82160 draws. That exceeds 20 × 1, so
    // the evaluation samples, and -1 has been clamped to one sample.
    EXPECT_EQ(1u, ex.EvaluateLeave(pool, Leave(Codes(d.lang, "")), 3, -1).total);
}

TEST(TileStr, OrdersBytewiseThenShorterFirst)
{
    // Letter codes stay below 128, so the blank byte 128 sorts after every letter.
    const unsigned char a[] = {1, 2, 3}, b[] = {1, 2}, c[] = {1, 3}, blank[] = {1, 128};
    const wg::TileStr abc(a, 3), ab(b, 2), ac(c, 2), aBlank(blank, 2), empty;
    EXPECT_TRUE(ab < abc);
    // Bytes decide first: at the second differing byte, 2 beats 3, so abc comes before ac despite
    // being longer.
    EXPECT_TRUE(abc < ac);
    EXPECT_TRUE(ac < aBlank);
    EXPECT_TRUE(empty < ab);
    EXPECT_FALSE(abc < ab);
    // Built from the first two bytes of a, the key equals ab, so equality depends on content, not
    // on the source array.
    EXPECT_TRUE(wg::TileStr(a, 2) == ab);
}

}  // namespace
