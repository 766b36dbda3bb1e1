/*
 * Checks comb, which yields every k-element combination of a range's positions in order, and
 * comb_uniq, which yields each distinct sub-multiset of a sorted range once. It also checks the
 * binomial helpers newton and newton_table. AllOf gathers results by calling Next into a k-sized
 * buffer until it returns false. The results are compared with brute-force answers from
 * PositionSubsets, which enumerates bit masks, and with a Pascal's triangle built by addition.
 */
#include "foundation/Comb.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

template <class C>
std::vector<std::string> AllOf(C& c, int k)
{
    std::vector<std::string> out;
    // Next writes k elements into buf; the buffer is sized once and copied out after each call.
    std::string buf(size_t(k), '\0');
    while (c.Next(buf.data()))
        out.push_back(buf);
    return out;
}

std::vector<std::string> Comb(const std::string& s, int k)
{
    mn::comb<const char*> c(s.data(), s.data() + s.size(), k);
    return AllOf(c, k);
}

std::vector<std::string> CombUniq(const std::string& s, int k)
{
    mn::comb_uniq<const char*> c(s.data(), s.data() + s.size(), k);
    return AllOf(c, k);
}

// Every k-subset of positions, by bit masks, in lexicographic order of the
// position lists.
std::vector<std::vector<int>> PositionSubsets(int n, int k)
{
    std::set<std::vector<int>> subsets;
    // There are 2^n masks, so n must stay small; the tests use n up to 8, that is 256 masks.
    for (unsigned mask = 0; mask < (1u << n); ++mask) {
        std::vector<int> pos;
        for (int i = 0; i < n; ++i)
            if (mask & (1u << i))
                pos.push_back(i);
        if (int(pos.size()) == k)
            subsets.insert(pos);
    }
    return {subsets.begin(), subsets.end()};
}

TEST(Comb, SmallCases)
{
    EXPECT_EQ(Comb("abc", 2), (std::vector<std::string>{"ab", "ac", "bc"}));
    EXPECT_EQ(Comb("abc", 3), (std::vector<std::string>{"abc"}));
    // k = 0 gives exactly one empty combination, even over an empty range.
    EXPECT_EQ(Comb("abc", 0), (std::vector<std::string>{""}));
    EXPECT_EQ(Comb("", 0), (std::vector<std::string>{""}));
    // comb works on positions, so equal values still give separate combinations: "ab" appears
    // twice, once for each position of 'a'.
    EXPECT_EQ(Comb("aab", 2), (std::vector<std::string>{"aa", "ab", "ab"}));
}

TEST(Comb, SizeLargerThanTheRangeIsRefused)
{
    try {
        // k = 4 over 3 elements must throw before anything is yielded.
        Comb("abc", 4);
        FAIL() << "no exception";
    } catch (const mn::badargs_ex& e) {
        EXPECT_EQ(e.msg(), "Comb size too large");
    }
}

// Positions are encoded as the letters 'a' + position, so the values show
// which positions were chosen.
TEST(Comb, MatchesBruteForce)
{
    for (int n = 0; n <= 8; ++n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += char('a' + i);
        for (int k = 0; k <= n; ++k) {
            std::vector<std::string> want;
            for (const auto& pos : PositionSubsets(n, k)) {
                std::string w;
                for (int p : pos)
                    w += s[size_t(p)];
                want.push_back(w);
            }
            EXPECT_EQ(Comb(s, k), want) << n << " " << k;
        }
    }
}

TEST(Comb, WorksOverInts)
{
    const int v[] = {5, -1, 9};
    mn::comb<const int*> c(v, v + 3, 2);
    int out[2];
    std::vector<std::pair<int, int>> got;
    while (c.Next(out))
        got.emplace_back(out[0], out[1]);
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{5, -1}, {5, 9}, {-1, 9}}));
}

TEST(CombUniq, SmallCases)
{
    // Equal values collapse, so "aab" gives "aa" and "ab" once each; the too-large error text
    // differs from comb's.
    EXPECT_EQ(CombUniq("aab", 2), (std::vector<std::string>{"aa", "ab"}));
    EXPECT_EQ(CombUniq("aaaa", 2), (std::vector<std::string>{"aa"}));
    EXPECT_EQ(CombUniq("abc", 0), (std::vector<std::string>{""}));
    EXPECT_EQ(CombUniq("aabbc", 5), (std::vector<std::string>{"aabbc"}));
    try {
        CombUniq("aab", 4);
        FAIL() << "no exception";
    } catch (const mn::badargs_ex& e) {
        EXPECT_EQ(e.msg(), "Input range too small");
    }
}

// Over every sorted word of up to 8 letters from a 3-letter alphabet: each
// distinct sub-multiset of size k comes exactly once, in increasing order.
TEST(CombUniq, MatchesBruteForce)
{
    std::vector<std::string> words{""};
    for (size_t len = 1; len <= 8; ++len) {
        std::vector<std::string> longer;
        // Each round extends the words of length len-1 by a letter not below their last one. So
        // every nondecreasing word over a, b and c of up to 8 letters appears, plus the empty
        // word.
        for (const auto& w : words)
            if (w.size() == len - 1)
                for (char c = 'a'; c <= 'c'; ++c)
                    if (w.empty() || w.back() <= c)
                        longer.push_back(w + c);
        words.insert(words.end(), longer.begin(), longer.end());
    }
    for (const auto& w : words)
        for (int k = 0; k <= int(w.size()); ++k) {
            // A set of strings drops repeats and sorts lexicographically, which gives the output
            // comb_uniq must produce for the sorted word.
            std::set<std::string> want;
            for (const auto& pos : PositionSubsets(int(w.size()), k)) {
                std::string sub;
                for (int p : pos)
                    sub += w[size_t(p)];
                want.insert(sub);
            }
            EXPECT_EQ(CombUniq(w, k), std::vector<std::string>(want.begin(), want.end())) << w << " " << k;
        }
}

// Pascal's triangle by addition, the obviously right reference.
std::vector<std::vector<int64_t>> Pascal(int n)
{
    std::vector<std::vector<int64_t>> t(size_t(n) + 1, std::vector<int64_t>(size_t(n) + 1, 0));
    for (size_t i = 0; i <= size_t(n); ++i) {
        t[i][0] = 1;
        for (size_t j = 1; j <= i; ++j)
            t[i][j] = t[i - 1][j - 1] + t[i - 1][j];
    }
    return t;
}

TEST(Newton, MatchesPascalsTriangle)
{
    EXPECT_EQ(mn::newton(7, 3), 35);
    EXPECT_EQ(mn::newton(0, 0), 1);
    const auto t = Pascal(60);
    for (uint32_t n = 0; n <= 60; ++n)
        for (uint32_t k = 0; k <= n; ++k)
            ASSERT_EQ(mn::newton(n, k), t[n][k]) << n << " " << k;
}

TEST(NewtonTable, RowsAndZerosPastTheDiagonal)
{
    // The table covers rows 0 to 4 and columns 0 to 2: Get(4,2) = 6, and Get(1,2) = 0 since 2 > 1.
    const mn::newton_table small(4, 2);
    EXPECT_EQ(small.Get(1, 0), 1);
    EXPECT_EQ(small.Get(1, 1), 1);
    EXPECT_EQ(small.Get(1, 2), 0);
    EXPECT_EQ(small.Get(4, 0), 1);
    EXPECT_EQ(small.Get(4, 1), 4);
    EXPECT_EQ(small.Get(4, 2), 6);

    const auto t = Pascal(40);
    const mn::newton_table table(40, 12);
    for (uint32_t i = 0; i <= 40; ++i)
        for (uint32_t j = 0; j <= 12; ++j)
            ASSERT_EQ(table.Get(i, j), j <= i ? t[i][j] : 0) << i << " " << j;
}

}  // namespace
