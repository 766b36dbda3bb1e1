/*
 * Tests which game headers a filter's criteria match once the filter is bound to a table of
 * logins. The Logins fixture registers four logins in a fresh strings map, and the tests treat
 * them as ids 0 to 3 in list order. Helpers build headers and login lists. Each test sets fields
 * of a Filter, wraps it with the strings in an ExtFilter and calls Matches. The last test checks
 * Matches against an independent reading of the criteria on 200 seeded filters.
 */
#include "repository/Gamefilter.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "foundation/ScratchDir.h"
#include "repository/RepoTestSupport.h"

namespace {

using lxtest::M;

// The map file has to exist before Load can read it. "ala" and "Ala" are registered as two
// separate logins, so a differently cased spelling such as "ALA" is not one of them.
struct Logins {
    ScratchDir dir;
    gm::StringMap strings;

    Logins()
    {
        gm::CreateMapFile(M(dir.File("strings.map")), gm::StringsMagic);
        strings.Load(M(dir.File("strings.map")));
        for (const char* login : {"ala", "ola", "ewa", "Ala"})
            strings.GetId(M(login));
    }
};

// Only pid, both players and time are set; every other header field keeps its default, which the
// value test below relies on for extra.
gm::Header GameHeader(int pid, int player1, int player2, int time)
{
    gm::Header h;
    h.pid = pid;
    h.player1 = player1;
    h.player2 = player2;
    h.time = time;
    return h;
}

mn::array<mn::mstring> List(std::initializer_list<const char*> logins)
{
    // The array is sized up front and then filled by index, so its length always equals the number
    // of logins passed.
    mn::array<mn::mstring> out(static_cast<uint32_t>(logins.size()));
    unsigned i = 0;
    for (const char* login : logins)
        out[i++] = login;
    return out;
}

// A default filter accepts everything, yet setting value to 0 counts as a criterion, so an unset
// value is not the same as zero.
TEST(GameFilter, TheDefaultAcceptsAllAndAnySingleCriterionDoesNot)
{
    gm::Filter f;
    EXPECT_TRUE(f.AcceptsAll());
    gm::Filter value;
    value.value = 0;
    EXPECT_FALSE(value.AcceptsAll());
    gm::Filter third;
    third.thirdRange = gm::IntPair(0, 1);
    EXPECT_FALSE(third.AcceptsAll());
    gm::Filter opponents;
    opponents.opponentLogins = List({"ola"});
    EXPECT_FALSE(opponents.AcceptsAll());
}

// Unknown logins are not dropped as if the list were empty: the list stays non-empty but matches
// no id, so no player from 0 to 3 passes.
TEST(GameFilter, LoginsUnknownToTheStringsMatchNothing)
{
    Logins logins;
    gm::Filter f;
    f.playerLogins = List({"nobody", "ALA"});
    const gm::ExtFilter ext(f, logins.strings);
    for (int player = 0; player < 4; ++player)
        EXPECT_FALSE(ext.Matches(GameHeader(1, player, 1, 0))) << player;
}

// With only opponents set, any player1 passes and player2 must be ewa (id 2). The third header has
// ewa as player1, not player2, so it fails.
TEST(GameFilter, OpponentsAloneMatchEveryUsersGamesAgainstThem)
{
    Logins logins;
    gm::Filter f;
    f.opponentLogins = List({"ewa"});
    const gm::ExtFilter ext(f, logins.strings);
    EXPECT_TRUE(ext.Matches(GameHeader(1, 0, 2, 0)));
    EXPECT_TRUE(ext.Matches(GameHeader(2, 1, 2, 0)));
    EXPECT_FALSE(ext.Matches(GameHeader(3, 2, 0, 0)));
}

// The range (100, 100) admits exactly time 100. Value is compared with the header's extra field:
// the default extra matches 0, and 3 does not.
TEST(GameFilter, RangesAreInclusiveAndValueComparesExtra)
{
    Logins logins;
    gm::Filter f;
    f.timeRange = gm::IntPair(100, 100);
    const gm::ExtFilter at(f, logins.strings);
    EXPECT_TRUE(at.Matches(GameHeader(1, 0, 1, 100)));
    EXPECT_FALSE(at.Matches(GameHeader(1, 0, 1, 101)));
    gm::Filter v;
    v.value = 0;
    const gm::ExtFilter value(v, logins.strings);
    gm::Header h = GameHeader(1, 0, 1, 0);
    EXPECT_TRUE(value.Matches(h));
    h.extra = 3;
    EXPECT_FALSE(value.Matches(h));
}

// Against a direct reading of the criteria, on seeded filters and headers.
TEST(GameFilter, MatchesAgreesWithTheCriteriaReadOneByOne)
{
    Logins logins;
    // The fixed seed makes every run draw the same filters and headers.
    std::mt19937 random(5);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const char* names[] = {"ala", "ola", "ewa", "Ala", "nobody"};
    for (int round = 0; round < 200; ++round) {
        gm::Filter f;
        std::vector<int> players, opponents;
        // Each list gets 0 to 2 logins. "nobody" (k = 4) is recorded as -1, which no header player
        // (0 to 3) equals, so one unknown login makes that list reject every header.
        auto fill = [&](mn::array<mn::mstring>& list, std::vector<int>& ids) {
            list.resize(static_cast<uint32_t>(pick(0, 2)));
            for (auto& login : list) {
                const int k = pick(0, 4);
                login = names[k];
                ids.push_back(k < 4 ? k : -1);
            }
        };
        fill(f.playerLogins, players);
        fill(f.opponentLogins, opponents);
        // The low end is at most 50 and the high end at least 50, so a range drawn here is never
        // inverted; an unset range stays Empty.
        if (pick(0, 1))
            f.pidRange = gm::IntPair(pick(0, 50), pick(50, 100));
        if (pick(0, 1))
            f.timeRange = gm::IntPair(pick(0, 500), pick(500, 1000));
        const gm::ExtFilter ext(f, logins.strings);
        for (int k = 0; k < 50; ++k) {
            const gm::Header h = GameHeader(pick(0, 100), pick(0, 3), pick(0, 3), pick(0, 1000));
            // An empty list puts no constraint on that seat; otherwise the seat's id must appear
            // in it.
            auto in = [](const std::vector<int>& ids, int id) {
                return ids.empty() || std::find(ids.begin(), ids.end(), id) != ids.end();
            };
            // All criteria must hold together, and both ranges include their ends.
            const bool expected = in(players, h.player1) && in(opponents, h.player2) &&
                                  (f.pidRange.Empty() || (f.pidRange.first <= h.pid && h.pid <= f.pidRange.second)) &&
                                  (f.timeRange.Empty() || (f.timeRange.first <= h.time && h.time <= f.timeRange.second));
            EXPECT_EQ(ext.Matches(h), expected);
        }
    }
}

}  // namespace
