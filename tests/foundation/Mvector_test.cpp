/*
 * Tests fix the growth rules of mn::mvector. push_back takes capacity from c to 2c+1, while
 * reserve and resize are exact and never shrink it. The tests also cover element lifetimes,
 * pushing a reference to an element during regrowth, and keeping the vector intact when a copy
 * throws mid-regrow. Smaller checks cover mn::mbuffer and mn::mheap. A randomized run replays
 * edits against std::vector while tracking the capacity the rules predict.
 */
#include "foundation/Mbuffer.h"
#include "foundation/Mheap.h"
#include "foundation/Mstring.h"
#include "foundation/Mvector.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using mn::mstring;
using mn::mvector;

// Capacity follows 0 → 1 → 3 → 7 → 15 → 31, each step 2c+1 and taken only when the vector is full.
TEST(Mvector, PushBackGrowsCapacityTwicePlusOne)
{
    mvector<int> v;
    std::vector<uint32_t> capacities;
    for (int i = 0; i < 16; ++i) {
        v.push_back(i);
        capacities.push_back(v.capacity());
    }
    EXPECT_EQ(capacities, (std::vector<uint32_t>{1, 3, 3, 7, 7, 7, 7, 15, 15, 15, 15, 15, 15, 15, 15, 31}));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(v[i], i);
    EXPECT_EQ(v.front(), 0);
    EXPECT_EQ(v.back(), 15);
}

// reserve below the current capacity is ignored, resize past it allocates exactly that many
// elements, and shrinking keeps the capacity. pop_back on an empty vector does nothing.
TEST(Mvector, ReserveAndResizeAreExact)
{
    mvector<int> v;
    v.reserve(10);
    EXPECT_EQ(v.capacity(), 10u);
    v.reserve(4);
    EXPECT_EQ(v.capacity(), 10u);
    v.resize(12);
    EXPECT_EQ(v.capacity(), 12u);
    EXPECT_EQ(v.size(), 12u);
    for (int x : v)
        EXPECT_EQ(x, 0);
    v.resize(3);
    EXPECT_EQ(v.size(), 3u);
    EXPECT_EQ(v.capacity(), 12u);
    v.clear();
    EXPECT_TRUE(v.empty());
    v.pop_back(); // nothing when empty
    EXPECT_TRUE(v.empty());
}

// Regrowth and reserve must carry non-trivial elements across intact, and copies must be
// independent of their source.
TEST(Mvector, ClassElementsSurviveRegrowth)
{
    mvector<mstring> v;
    for (int i = 0; i < 40; ++i)
        v.push_back(mstring(std::to_string(i * 1000).c_str()));
    v.reserve(100);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(v[i], std::to_string(i * 1000).c_str());
    v.pop_back();
    EXPECT_EQ(v.back(), "38000");
    v.resize(2);
    v.resize(4);
    EXPECT_TRUE(v[3].empty());

    mvector<mstring> copy(v);
    copy[0] = "changed";
    EXPECT_EQ(v[0], "0");
    mvector<mstring> moved(std::move(copy));
    EXPECT_EQ(moved[0], "changed");
    v = moved;
    EXPECT_EQ(v[0], "changed");
}

// The pushed reference points into the current storage, so it has to be read before that storage
// is freed at regrowth.
TEST(Mvector, PushingOwnElementWhileGrowing)
{
    mvector<mstring> v;
    v.push_back(mstring("first element, long enough to live on the heap"));
    for (int i = 0; i < 20; ++i)
        v.push_back(v[0]); // every push at a full capacity regrows
    for (const mstring& s : v)
        EXPECT_EQ(s, "first element, long enough to live on the heap");

    mvector<int> n;
    n.push_back(42);
    for (int i = 0; i < 10; ++i)
        n.push_back(n.back());
    for (int x : n)
        EXPECT_EQ(x, 42);
}

// Use counts: 9 copies plus token make 10, resize(4) destroys 5 leaving 5, and leaving the scope
// destroys the rest leaving 1.
TEST(Mvector, DestroysEveryElement)
{
    auto token = std::make_shared<int>(0);
    {
        mvector<std::shared_ptr<int>> v;
        for (int i = 0; i < 9; ++i)
            v.push_back(token);
        EXPECT_EQ(token.use_count(), 10);
        v.resize(4);
        EXPECT_EQ(token.use_count(), 5);
    }
    EXPECT_EQ(token.use_count(), 1);
}

// Resize allocates, copying duplicates the bytes into a separate buffer, and clear returns to no
// storage.
TEST(Mbuffer, ResizeReplacesBytes)
{
    mn::mbuffer b;
    EXPECT_EQ(b.size(), 0u);
    EXPECT_EQ(b.data(), nullptr);
    b.Resize(10);
    EXPECT_EQ(b.size(), 10u);
    std::fill(b.data(), b.data() + 10, 3);
    mn::mbuffer copy(b);
    EXPECT_EQ(copy.size(), 10u);
    EXPECT_EQ(copy.data()[9], 3);
    EXPECT_NE(copy.data(), b.data());
    b.clear();
    EXPECT_EQ(b.size(), 0u);
    EXPECT_EQ(b.data(), nullptr);
    mn::mbuffer sized(7);
    EXPECT_EQ(sized.size(), 7u);
}

// Unlike mvector, mheap's reserve can lower the capacity: asking for 10 after 100 gives 10.
TEST(Mheap, ReserveReallocatesOnlyWhenCapacityDiffers)
{
    mn::mheap<int> heap([](const int& a, const int& b) { return a < b; });
    EXPECT_EQ(heap.capacity(), 0u);
    heap.reserve(100);
    EXPECT_EQ(heap.capacity(), 100u);
    EXPECT_EQ(heap.size(), 0u);
    EXPECT_TRUE(heap.ordering()(1, 2));
    heap.reserve(10);
    EXPECT_EQ(heap.capacity(), 10u);
}

// Random edits against std::vector, with the capacity the growth rules give.
TEST(Mvector, RandomEditsMatchStdVectorAndGrowthRules)
{
    std::mt19937 rng(4242);
    for (int round = 0; round < 40; ++round) {
        mvector<mstring> v;
        std::vector<std::string> ref;
        uint32_t capacity = 0;
        for (int step = 0; step < 150; ++step) {
            const uint32_t size = uint32_t(ref.size());
            switch (rng() % 6) {
            case 0:
            case 1: {
                std::string text(rng() % 30, char('a' + rng() % 26));
                // Growth happens only when size equals capacity, and for both ways of pushing.
                if (size == capacity)
                    capacity = 2 * capacity + 1;
                // One push in three copies an existing element, exercising the self-reference path
                // during regrowth.
                if (size && rng() % 3 == 0) {
                    uint32_t i = rng() % size;
                    v.push_back(v[i]);
                    ref.push_back(ref[i]);
                } else {
                    v.push_back(mstring(text.c_str()));
                    ref.push_back(text);
                }
                break;
            }
            case 2:
                // pop_back on an empty mvector is a no-op, so the reference only pops when it has
                // elements.
                v.pop_back();
                if (!ref.empty())
                    ref.pop_back();
                break;
            case 3: {
                // reserve raises the modeled capacity only when asked for more, and never lowers
                // it.
                uint32_t n = rng() % (size + 10);
                if (n > capacity)
                    capacity = n;
                v.reserve(n);
                break;
            }
            case 4: {
                uint32_t n = rng() % (size + 8);
                if (n > capacity)
                    capacity = n;
                v.resize(n);
                ref.resize(n);
                break;
            }
            default:
                if (rng() % 8 == 0) {
                    // clear keeps the capacity, so the model is left unchanged.
                    v.clear();
                    ref.clear();
                }
                break;
            }
            ASSERT_EQ(v.size(), ref.size());
            ASSERT_EQ(v.capacity(), capacity) << "round " << round << " step " << step;
            for (uint32_t i = 0; i < v.size(); ++i)
                ASSERT_EQ(std::string(v[i].c_str()), ref[i]);
        }
    }
}

namespace {

// An element whose copies may fail and that has no move constructor.
struct FragileCopy {
    // Budget of copies still allowed. Each copy uses one and throws once none are left.
    static int copiesLeft;
    // Count of live objects, used to prove that a failed copy leaks or double-destroys nothing.
    static int alive;
    int value;
    explicit FragileCopy(int v) : value(v) { ++alive; }
    FragileCopy(const FragileCopy& o) : value(o.value)
    {
        if (copiesLeft-- <= 0)
            throw std::runtime_error("copy failed");
        ++alive;
    }
    FragileCopy& operator=(const FragileCopy&) = default;
    ~FragileCopy() { --alive; }
};
int FragileCopy::copiesLeft = 0;
int FragileCopy::alive = 0;

} // namespace

TEST(Mvector, FailedRegrowLeavesTheVectorIntact)
{
    {
        mvector<FragileCopy> v;
        FragileCopy::copiesLeft = 100;
        for (int i = 0; i < 3; ++i)
            v.push_back(FragileCopy(i));
        ASSERT_EQ(v.capacity(), 3u);
        FragileCopy::copiesLeft = 2; // the new element and one old one, then a failure
        // After the throw, size, capacity, values and the live count must all be as before: the
        // old storage is left untouched.
        EXPECT_THROW(v.push_back(FragileCopy(3)), std::runtime_error);
        EXPECT_EQ(v.size(), 3u);
        EXPECT_EQ(v.capacity(), 3u);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(v[i].value, i);
        EXPECT_EQ(FragileCopy::alive, 3);
        FragileCopy::copiesLeft = 1;
        // A reserve that copies one old element and then fails must also leave the capacity at 3.
        EXPECT_THROW(v.reserve(10), std::runtime_error);
        EXPECT_EQ(v.capacity(), 3u);
        EXPECT_EQ(FragileCopy::alive, 3);
    }
    // Once the vector is destroyed, no object outlives it despite the two failed regrows.
    EXPECT_EQ(FragileCopy::alive, 0);
}
