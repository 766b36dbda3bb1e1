// The games list model: the cell texts of each column, and sequences of
// column clicks against a reference sort of the same headers.
#include "ui/Gameslist.h"

#include <gtest/gtest.h>

#include <QItemSelectionModel>
#include <QString>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "platform/WindowTest.h"

namespace {

// Fills a header from positional values; result is narrowed to int8_t, and the tests pass only -1
// through 3.
gm::StrHeader Make(int pid, int time, int length, const char* l1, const char* l2, int result, int s1, int s2)
{
    gm::StrHeader h;
    h.pid = pid;
    h.time = time;
    h.length = length;
    h.login1 = l1;
    h.login2 = l2;
    h.result = static_cast<int8_t>(result);
    h.score1 = s1;
    h.score2 = s2;
    return h;
}

// Reads the rows top to bottom through HeaderAt, giving the pids in display order that the sort
// tests check.
std::vector<int> Pids(const GamesListModel& m)
{
    std::vector<int> pids;
    for (int i = 0; i < m.Count(); ++i)
        pids.push_back(m.HeaderAt(i).pid);
    return pids;
}

TEST(GamesList, CellTexts)
{
    gm::StrHeader h = Make(123, 1246449600, 17, "ala", "\x9C" "wistak", 0, 350, -5);
    h.anaOffset = 0;
    h.userIndex = 1;
    // Column by column: pid, formatted time, length, both logins, result text, both scores, "+"
    // since anaOffset is 0, and userIndex 1 shown as 2.
    const QString expected[] = {"123", "2009-07-01 14:00:00", "17", "ala", "świstak", "po. (uc.)", "350", "-5", "+",
                                "2"};
    for (int c = 0; c < GamesListModel::ColumnCount; ++c)
        EXPECT_EQ(GamesListModel::CellText(h, c), expected[c]) << c;
    // With anaOffset -1 the marker column 8 is empty.
    h.anaOffset = -1;
    EXPECT_EQ(GamesListModel::CellText(h, 8), QString());
    const char* results[] = {"err.", "po. (uc.)", "po.", "re.", "zw."};
    // Result codes -1 through 3 map in order onto the texts at index r + 1.
    for (int r = -1; r <= 3; ++r)
        EXPECT_EQ(GamesListModel::ResultText(static_cast<int8_t>(r)), QString::fromUtf8(results[r + 1]));
}

// The clicks and the keys they leave: a new column keeps the direction,
// the same column flips it; columns without a value compare every pair equal.
TEST(GamesList, ColumnClicksSetTheKey)
{
    struct Case {
        std::vector<int> clicks;
        int key;
    };
    // Traced: the model starts at key -1, column 0 descending, and keys are ±(column + 1). {1}
    // keeps the minus sign, -2; {1, 1} flips to 2; {1, 1, 0} moves to column 0 keeping plus, 1;
    // {0} hits the starting column and flips -1 to 1; {4, 4, 4} goes -5, 5, -5.
    const Case cases[] = {
        {{}, -1},          {{1}, -2},          {{1, 1}, 2},       {{1, 1, 0}, 1},
        {{0}, 1},          {{0, 0}, -1},       {{8}, -9},          {{9, 3}, -4},
        {{3, 3, 4}, 5},    {{4, 4, 4}, -5},
    };
    for (const Case& c : cases) {
        GamesListModel m;
        for (int click : c.clicks)
            m.ColumnClick(click);
        EXPECT_EQ(m.SortKey(), c.key);
    }
    gm::StrHeader a = Make(1, 5, 0, "b", "x", 3, 0, 0), b = Make(2, 9, 0, "a", "y", -1, 0, 0);
    a.anaOffset = 0;
    // Keys ±9 and ±10 (columns 8 and 9) and key 0 leave a and b equal although their pids, times
    // and logins differ.
    for (int key : {9, -9, 10, -10, 0})
        EXPECT_EQ(GamesListModel::CompareItems(a, b, key), 0) << key;
    // Key 1 orders by pid, 1 before 2, and -1 reverses it; key 4 compares login1, "b" after "a";
    // key 6 compares results, 3 after -1.
    EXPECT_LT(GamesListModel::CompareItems(a, b, 1), 0);
    EXPECT_GT(GamesListModel::CompareItems(a, b, -1), 0);
    EXPECT_GT(GamesListModel::CompareItems(a, b, 4), 0);
    EXPECT_GT(GamesListModel::CompareItems(a, b, 6), 0);
    // Extreme values compare without overflow.
    a.time = INT32_MIN;
    b.time = INT32_MAX;
    // Computed as INT32_MIN - INT32_MAX the difference would overflow; the comparison must still
    // put a first.
    EXPECT_LT(GamesListModel::CompareItems(a, b, 2), 0);
}

// Random headers under random clicks against a stable sort by the key.
TEST(GamesList, SortsAsAStableReference)
{
    TestApp();
    // A fixed seed makes every failure repeat; "ala" and "Ala" give logins that differ only by
    // case.
    std::mt19937 rng(7);
    std::vector<gm::StrHeader> headers;
    const char* names[] = {"ala", "Ala", "bob", "\x9C" "wistak", "zenek"};
    for (int i = 0; i < 300; ++i)
        headers.push_back(Make(1000 + i, static_cast<int>(rng() % 50), static_cast<int>(rng() % 7), names[rng() % 5],
                               names[rng() % 5], static_cast<int>(rng() % 5) - 1, static_cast<int>(rng() % 9),
                               static_cast<int>(rng() % 9) - 4));
    GamesListModel m;
    m.SetHeaders(headers);
    // The reference starts in the model's initial order, key -1: pid descending, which the
    // distinct pids 1000 to 1299 make total.
    std::vector<gm::StrHeader> reference = headers;
    std::stable_sort(reference.begin(), reference.end(),
                     [](const gm::StrHeader& a, const gm::StrHeader& b) { return b.pid < a.pid; });
    const uint64_t generation = m.Generation();
    for (int step = 0; step < 40; ++step) {
        m.ColumnClick(static_cast<int>(rng() % 10));
        const int key = m.SortKey();
        // The reference is resorted from its previous order, not from the input, so after each
        // click the model must keep ties where the earlier sorts left them, as a stable sort does;
        // a click on column 8 or 9 keeps the whole order.
        std::stable_sort(reference.begin(), reference.end(), [&](const gm::StrHeader& a, const gm::StrHeader& b) {
            return GamesListModel::CompareItems(a, b, key) < 0;
        });
        std::vector<int> expected;
        for (const gm::StrHeader& h : reference)
            expected.push_back(h.pid);
        ASSERT_EQ(Pids(m), expected) << "step " << step << " key " << key;
    }
    // Sorting reorders rows without bumping the generation; SetHeaders does, here with an empty
    // list that also empties both Count and rowCount.
    EXPECT_EQ(m.Generation(), generation);
    m.SetHeaders(std::vector<gm::StrHeader>());
    EXPECT_EQ(m.Count(), 0);
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_GT(m.Generation(), generation);
}

// The selection and the current row follow their games through every sort:
// random headers, a random set of selected games, random clicks.
TEST(GamesList, TheSelectionFollowsItsGamesThroughSorts)
{
    TestApp();
    std::mt19937 rng(19);
    std::vector<gm::StrHeader> headers;
    const char* names[] = {"ala", "bob", "\x9C" "wistak"};
    for (int i = 0; i < 200; ++i)
        headers.push_back(Make(5000 + i, static_cast<int>(rng() % 30), static_cast<int>(rng() % 5), names[rng() % 3],
                               names[rng() % 3], static_cast<int>(rng() % 5) - 1, static_cast<int>(rng() % 7), 0));
    GamesListModel m;
    m.SetHeaders(headers);
    QItemSelectionModel selection(&m);
    auto selectedPids = [&] {
        std::set<int> pids;
        for (const QModelIndex& index : selection.selectedRows())
            pids.insert(m.HeaderAt(index.row()).pid);
        return pids;
    };
    for (int round = 0; round < 10; ++round) {
        selection.clear();
        std::set<int> chosen;
        for (int row = 0; row < m.Count(); ++row)
            if (rng() % 4 == 0) {
                selection.select(m.index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
                chosen.insert(m.HeaderAt(row).pid);
            }
        const int currentRow = static_cast<int>(rng() % static_cast<unsigned>(m.Count()));
        // NoUpdate sets the current index at column 3 without touching the selection.
        selection.setCurrentIndex(m.index(currentRow, 3), QItemSelectionModel::NoUpdate);
        const int currentPid = m.HeaderAt(currentRow).pid;
        for (int step = 0; step < 6; ++step) {
            m.ColumnClick(static_cast<int>(rng() % 10));
            // Compared as sets of pids: rows may move, but the same games must stay selected and
            // the current index must keep both its game and its column.
            ASSERT_EQ(selectedPids(), chosen) << "round " << round << " key " << m.SortKey();
            ASSERT_EQ(m.HeaderAt(selection.currentIndex().row()).pid, currentPid);
            EXPECT_EQ(selection.currentIndex().column(), 3);
        }
    }
}

}  // namespace
