/*
 * Tests pin down the storage rules of mn::mstring as well as its text behaviour. A default string
 * holds no buffer yet reads as empty text. Construction and text appends allocate exactly length
 * plus one, character appends double, and assignment keeps storage that is already large enough.
 * Std converts by length and ExpectTerminated checks the terminator invariant after edits. The
 * randomized tests replay edits against std::string and a byte-wise reference, recomputing at each
 * step the capacity the growth rules predict.
 */
#include "foundation/Mstring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using mn::mstring;

namespace {

// Copies by length rather than up to the first NUL, so strings with embedded NULs compare byte for
// byte.
std::string Std(const mstring& s) { return std::string(s.c_str(), s.length()); }

// The invariant every string must keep: either no storage at all (null data, zero capacity, zero
// length) or a buffer of at least length+1 bytes whose byte at index length is NUL.
void ExpectTerminated(const mstring& s)
{
    if (s.data() != nullptr) {
        EXPECT_GE(s.capacity(), s.length() + 1);
        EXPECT_EQ(s.data()[s.length()], '\0');
    } else {
        EXPECT_EQ(s.capacity(), 0u);
        EXPECT_EQ(s.length(), 0u);
    }
}

} // namespace

// A null buffer still reads as "" through c_str, the char* conversion and end(), so callers never
// need to test for null before reading.
TEST(Mstring, DefaultHasNoStorageAndEmptyText)
{
    mstring s;
    EXPECT_EQ(s.data(), nullptr);
    EXPECT_STREQ(s.c_str(), "");
    EXPECT_STREQ(static_cast<const char*>(s), "");
    EXPECT_EQ(s.length(), 0u);
    EXPECT_TRUE(s.empty());
    EXPECT_EQ(s.end(), s.c_str());
}

// Growth rule: when length+1 >= capacity, capacity becomes max(2*capacity-1, length+1)+1. From 0:
// 'a' gives max(0,1)+1=2, 'b' gives max(3,2)+1=4, 'c' fits (3<4), and 'd' gives max(7,4)+1=8.
TEST(Mstring, CharacterAppendDoublesFromNoStorage)
{
    mstring s;
    s += 'a';
    EXPECT_EQ(Std(s), "a");
    EXPECT_EQ(s.capacity(), 2u);
    s += 'b';
    EXPECT_EQ(Std(s), "ab");
    EXPECT_EQ(s.capacity(), 4u);
    s += 'c';
    EXPECT_EQ(s.capacity(), 4u);
    s += 'd';
    EXPECT_EQ(s.capacity(), 8u);
    ExpectTerminated(s);
}

// Starting from the one-byte buffer of "", appending 'x' gives max(2*1-1, 1)+1 = 2.
TEST(Mstring, CharacterAppendOnOneByteStorage)
{
    mstring s("");
    EXPECT_EQ(s.capacity(), 1u);
    s += 'x';
    EXPECT_EQ(Std(s), "x");
    EXPECT_EQ(s.capacity(), 2u);
}

// Construction sizes the buffer to exactly length+1. The counted form takes only the given count,
// and the size form yields that many bytes plus a terminator.
TEST(Mstring, ConstructionStorageSizes)
{
    EXPECT_EQ(mstring("").capacity(), 1u);
    EXPECT_NE(mstring("").data(), nullptr);
    EXPECT_EQ(mstring("abc").capacity(), 4u);
    mstring counted("abcdef", 3);
    EXPECT_EQ(Std(counted), "abc");
    EXPECT_EQ(counted.capacity(), 4u);
    mstring sized(5u);
    EXPECT_EQ(sized.length(), 5u);
    EXPECT_EQ(sized.capacity(), 6u);
    ExpectTerminated(sized);
    mstring joined("ab", 2, "cde", 3);
    EXPECT_EQ(Std(joined), "abcde");
    EXPECT_EQ(joined.capacity(), 6u);
}

// A counted construction keeps the NUL as a real byte, so the copy carries all three bytes and
// comparison with "a" sees the extra ones.
TEST(Mstring, EmbeddedNulTravelsWithCountedOperations)
{
    mstring s("a\0b", 3);
    EXPECT_EQ(s.length(), 3u);
    mstring copy(s);
    EXPECT_EQ(Std(copy), std::string("a\0b", 3));
    EXPECT_TRUE(copy == s);
    EXPECT_FALSE(s == "a");
}

// A counted string is searched over every byte it holds: a NUL inside it is
// an ordinary byte, before and inside the needle alike.
TEST(Mstring, FindLooksBeyondEmbeddedNul)
{
    // Byte layout: 0 'a', 1 NUL, 2 'b', 3 '\r', 4 '\n', 5 NUL, 6 'c'. So "\0" from 2 skips index 1
    // and lands on 5, "c" from 7 is past the end, and "b\0" fails because 'b' is followed by '\r'.
    const std::string text("a\0b\r\n\0c", 7);
    mstring s(text.data(), static_cast<uint32_t>(text.size()));
    struct Case {
        std::string needle;
        uint32_t pos;
        uint32_t expected;
    } cases[] = {
        {"b", 0, 2},   {"\r\n", 0, 3},  {std::string("\0c", 2), 0, 5}, {std::string("\0", 1), 2, 5},
        {"c", 6, 6},   {"c", 7, mstring::npos}, {std::string("b\0", 2), 0, mstring::npos},
    };
    for (const Case& c : cases) {
        mstring needle(c.needle.data(), static_cast<uint32_t>(c.needle.size()));
        EXPECT_EQ(s.find(needle, c.pos), c.expected) << c.pos;
        // The single-character overload is checked only where the needle is one byte.
        if (c.needle.size() == 1) {
            EXPECT_EQ(s.find(c.needle[0], c.pos), c.expected) << c.pos;
        }
        // The C-string overload would stop at a NUL, so it is checked only for needles without
        // one.
        if (c.needle.find('\0') == std::string::npos) {
            EXPECT_EQ(s.find(c.needle.c_str(), c.pos), c.expected) << c.needle;
        }
    }
}

// Copying or assigning an empty string leaves no storage, unlike constructing from "", which
// allocates one byte. Self-assignment must keep the text.
TEST(Mstring, CopyAndAssignmentOfEmptyReleaseStorage)
{
    mstring empty("");
    mstring copy(empty);
    EXPECT_EQ(copy.data(), nullptr);

    mstring s("hello");
    s = empty;
    EXPECT_EQ(s.data(), nullptr);
    EXPECT_EQ(s.capacity(), 0u);

    mstring t("abc");
    t = t;
    EXPECT_EQ(Std(t), "abc");
}

// A shorter source is copied into the existing 9-byte buffer with the pointer unchanged. A longer
// one reallocates to exactly 18+1 = 19.
TEST(Mstring, AssignmentReusesLargeEnoughStorage)
{
    mstring s("abcdefgh");
    const char* before = s.data();
    const mstring xy("xy");
    s = xy;
    EXPECT_EQ(s.data(), before);
    EXPECT_EQ(Std(s), "xy");
    EXPECT_EQ(s.capacity(), 9u);
    s = "longer than before";
    EXPECT_EQ(Std(s), "longer than before");
    EXPECT_EQ(s.capacity(), 19u);
}

// Assignment from a C string differs from assignment from an mstring: even "" leaves a one-byte
// buffer.
TEST(Mstring, CStringAssignmentAlwaysLeavesStorage)
{
    mstring s;
    s = "";
    EXPECT_NE(s.data(), nullptr);
    EXPECT_EQ(s.capacity(), 1u);
}

// The source points into the string's own buffer, so the copy has to cope with overlapping memory.
// set takes a count, so only "de" is kept.
TEST(Mstring, AssignFromOwnCharacters)
{
    mstring s("abcdef");
    s = s.c_str() + 2;
    EXPECT_EQ(Std(s), "cdef");
    s.set(s.c_str() + 1, 2);
    EXPECT_EQ(Std(s), "de");
}

// Moving hands the buffer over and leaves the source with null data.
TEST(Mstring, MoveLeavesSourceWithoutStorage)
{
    mstring a("text");
    mstring b(std::move(a));
    EXPECT_EQ(Std(b), "text");
    EXPECT_EQ(a.data(), nullptr); // NOLINT(bugprone-use-after-move)
    mstring c;
    c = std::move(b);
    EXPECT_EQ(Std(c), "text");
}

// reserve(n) makes room for n characters plus the terminator. It never shrinks: reserve(1) on "ab"
// keeps 3, and reserve(3) gives exactly 4. On a string with no storage, reserve(0) allocates one
// byte.
TEST(Mstring, ReserveIsExact)
{
    mstring s("ab");
    s.reserve(1);
    EXPECT_EQ(s.capacity(), 3u);
    s.reserve(3);
    EXPECT_EQ(s.capacity(), 4u);
    EXPECT_EQ(Std(s), "ab");
    mstring none;
    none.reserve(0);
    EXPECT_EQ(none.capacity(), 1u);
    ExpectTerminated(none);
}

// resize always leaves a buffer, even at zero length. Growing fills the new bytes with NUL, and
// shrinking moves the terminator.
TEST(Mstring, ResizeZeroFillsAndAlwaysLeavesStorage)
{
    mstring s;
    s.resize(0);
    EXPECT_NE(s.data(), nullptr);
    s = "ab";
    s.resize(4);
    EXPECT_EQ(Std(s), std::string("ab\0\0", 4));
    s.resize(1);
    EXPECT_EQ(Std(s), "a");
    ExpectTerminated(s);
}

// Text appends grow to exactly the new length plus one: 5+1 = 6, then 6+1 = 7. Appending an empty
// mstring to a string without storage allocates nothing.
TEST(Mstring, TextAppendGrowsExactly)
{
    mstring s("ab");
    s += "cde";
    EXPECT_EQ(Std(s), "abcde");
    EXPECT_EQ(s.capacity(), 6u);
    s += mstring("f");
    EXPECT_EQ(s.capacity(), 7u);
    mstring none;
    none += mstring();
    EXPECT_EQ(none.data(), nullptr);
}

// Each append reads from the string's own buffer, so the source must be copied before the old
// storage is released. The 100-byte case forces a reallocation while doing so.
TEST(Mstring, AppendToItselfReadsNoFreedStorage)
{
    mstring s("abc");
    s += s;
    EXPECT_EQ(Std(s), "abcabc");
    s += s.data() + 4;
    EXPECT_EQ(Std(s), "abcabcbc");
    mstring big(100u);
    std::fill(big.buffer(), big.buffer() + 100, 'q');
    big += big;
    EXPECT_EQ(Std(big), std::string(200, 'q'));
}

// A position at or past the length gives npos even for an empty needle: "" at 1 in "abc" is 1, but
// "" at 0 in "" is npos. A position near the top of uint32 must also give npos.
TEST(Mstring, Find)
{
    struct Case {
        const char* text;
        const char* needle;
        uint32_t pos;
        uint32_t expected;
    } cases[] = {
        {"abcabc", "bc", 0, 1},   {"abcabc", "bc", 2, 4},  {"abcabc", "x", 0, mstring::npos},
        {"abc", "abcd", 0, mstring::npos}, {"abc", "b", 3, mstring::npos}, {"abc", "", 1, 1},
        {"abc", "b", 1000, mstring::npos}, {"", "", 0, mstring::npos},
    };
    for (const Case& c : cases) {
        mstring text(c.text);
        EXPECT_EQ(text.find(c.needle, c.pos), c.expected) << c.text << " / " << c.needle << " @" << c.pos;
        EXPECT_EQ(text.find(mstring(c.needle), c.pos), c.expected) << c.text << " / " << c.needle;
    }
    mstring abc("abc");
    EXPECT_EQ(abc.find('b', 3), mstring::npos);
    EXPECT_EQ(abc.find('b', 0xFFFFFFF0u), mstring::npos);
    EXPECT_EQ(abc.find('c', 1), 2u);
    EXPECT_EQ(abc.find('z'), mstring::npos);
    EXPECT_EQ(mstring().find('a'), mstring::npos);
    EXPECT_EQ(mstring().find("a"), mstring::npos);
}

// substr at or past the end returns a string without storage, and its count is clipped to the
// text. erase clips its count the same way and does nothing when pos is past the end.
TEST(Mstring, SubstrAndErase)
{
    mstring abc("abc");
    EXPECT_TRUE(abc.substr(5).empty());
    EXPECT_EQ(abc.substr(5).data(), nullptr);
    EXPECT_EQ(abc.substr(3).data(), nullptr);
    EXPECT_EQ(Std(abc.substr(1, 10)), "bc");
    EXPECT_EQ(Std(abc.substr(1)), "bc");
    EXPECT_EQ(Std(abc.substr(0, 2)), "ab");

    mstring e("abc");
    e.erase(1, 10);
    EXPECT_EQ(Std(e), "a");
    mstring m("abcdef");
    m.erase(1, 2);
    EXPECT_EQ(Std(m), "adef");
    m.erase(9, 1);
    EXPECT_EQ(Std(m), "adef");
    ExpectTerminated(m);
}

// compare returns the difference of the first differing unsigned bytes, else the difference of the
// lengths. "ab" against "abcd" gives 2-4 = -2, and "a\xFF" against "a\x01" gives 255-1 = 0xFE. No
// storage compares equal to "".
TEST(Mstring, CompareOrdersUnsignedBytesPrefixFirst)
{
    EXPECT_TRUE(mstring("ab") < mstring("abc"));
    EXPECT_TRUE(mstring("abc") == mstring("abc"));
    EXPECT_TRUE(mstring("abc") == "abc");
    EXPECT_TRUE("abc" == mstring("abc"));
    EXPECT_TRUE(mstring("abc") != "abd");
    EXPECT_TRUE(mstring("z") < mstring("\xB9")); // 'ą' in code page 1250
    EXPECT_TRUE(mstring("abc") <= mstring("abc"));
    EXPECT_FALSE(mstring("abc") < mstring("abc"));
    EXPECT_TRUE(mstring("b") > mstring("abc"));
    EXPECT_EQ(mn::compare(mstring("ab"), mstring("abcd")), -2);
    EXPECT_EQ(mn::compare(mstring("ac"), mstring("ab")), 1);
    EXPECT_EQ(mn::compare(mstring("a\xFF"), mstring("a\x01")), 0xFE);
    EXPECT_EQ(mn::compare(mstring(), mstring("")), 0);
}

// The word-at-a-time compare against a byte-by-byte reference.
TEST(Mstring, CompareMatchesByteReference)
{
    // b starts as a random prefix of a, is then lengthened and has its tail rewritten, so pairs
    // often share long prefixes. Two thirds of the bytes come from {a, b}, which makes long equal
    // runs common.
    std::mt19937 rng(12345);
    auto reference = [](const std::string& a, const std::string& b) {
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
            if (a[i] != b[i])
                return int(static_cast<unsigned char>(a[i])) - int(static_cast<unsigned char>(b[i]));
        return int(a.size()) - int(b.size());
    };
    for (int round = 0; round < 3000; ++round) {
        std::string a(rng() % 24, '\0');
        for (char& c : a)
            c = static_cast<char>(rng() % 3 ? 'a' + rng() % 2 : rng() % 256);
        std::string b = a.substr(0, rng() % (a.size() + 1));
        b.resize(b.size() + rng() % 20);
        for (size_t i = rng() % (b.size() + 1); i < b.size(); ++i)
            b[i] = static_cast<char>(rng() % 3 ? 'a' + rng() % 2 : rng() % 256);
        mstring ma(a.data(), uint32_t(a.size())), mb(b.data(), uint32_t(b.size()));
        ASSERT_EQ(mn::compare(ma, mb), reference(a, b));
        // The expected order is a lexicographic compare over unsigned bytes.
        ASSERT_EQ(ma < mb, a < b ? true : (a == b ? false : std::lexicographical_compare(
            a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
                return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
            })));
    }
}

// Every concatenation allocates exactly length+1, so even the empty result has a one-byte buffer.
TEST(Mstring, ConcatenationHasExactStorage)
{
    mstring ab("ab");
    struct Case {
        mstring result;
        const char* expected;
    } cases[] = {
        {ab + mstring("cd"), "abcd"}, {ab + "c", "abc"}, {"x" + ab, "xab"},
        {ab + 'z', "abz"},            {'z' + ab, "zab"}, {mstring() + mstring(), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Std(c.result), c.expected);
        EXPECT_EQ(c.result.capacity(), c.result.length() + 1);
    }
}

// Indexing works with int and unsigned indexes and on const strings. swap exchanges contents, and
// clear releases the storage.
TEST(Mstring, IndexingAndSwap)
{
    mstring a("abc"), b("xy");
    a[0] = 'A';
    EXPECT_EQ(a[0], 'A');
    EXPECT_EQ(a[2u], 'c');
    const mstring& ca = a;
    EXPECT_EQ(ca[1], 'b');
    a.swap(b);
    EXPECT_EQ(Std(a), "xy");
    EXPECT_EQ(Std(b), "Abc");
    b.clear();
    EXPECT_EQ(b.data(), nullptr);
}

// A length of 0xFFFFFFFF plus the terminator does not fit in uint32, so reserve throws
// length_error and the text is left as it was.
TEST(Mstring, ImpossibleLengthsFailBeforeAllocating)
{
    mstring s("abc");
    EXPECT_THROW(s.reserve(0xFFFFFFFFu), std::length_error);
    EXPECT_EQ(Std(s), "abc");
}

// Random edits against std::string, with the capacity the growth rules give.
TEST(Mstring, RandomEditsMatchStdStringAndGrowthRules)
{
    std::mt19937 rng(777);
    const char alphabet[] = {'a', 'b', 'c', '\xB9', '\xF3'};
    auto randomText = [&](size_t maxLen) {
        std::string t(rng() % (maxLen + 1), 'a');
        for (char& c : t)
            c = alphabet[rng() % 5];
        return t;
    };
    for (int round = 0; round < 60; ++round) {
        mstring s;
        std::string ref;
        uint32_t capacity = 0;
        for (int step = 0; step < 120; ++step) {
            const uint32_t len = uint32_t(ref.size());
            switch (rng() % 8) {
            case 0: { // character append doubles
                char c = alphabet[rng() % 5];
                // Same doubling rule as for single characters, with a first append from no storage
                // giving 2.
                if (len + 1 >= capacity)
                    capacity = std::max(capacity ? 2 * capacity - 1 : 0, len + 1) + 1;
                s += c;
                ref += c;
                break;
            }
            case 1: { // text append grows exactly
                std::string t = randomText(6);
                // Appending a C string, even "", to a string without storage allocates 1 byte,
                // because 0 >= 0.
                if (len + t.size() >= capacity)
                    capacity = len + uint32_t(t.size()) + 1;
                s += t.c_str();
                ref += t;
                break;
            }
            case 2: { // string append; an empty one changes nothing
                std::string t = randomText(6);
                // An empty mstring append skips the growth check, unlike the C-string case above.
                if (!t.empty() && len + t.size() >= capacity)
                    capacity = len + uint32_t(t.size()) + 1;
                s += mstring(t.c_str());
                ref += t;
                break;
            }
            case 3: {
                // pos can run up to two past the length, to exercise the no-op erase past the end.
                uint32_t pos = rng() % (len + 3), count = rng() % 5;
                s.erase(pos, count);
                if (pos < len)
                    ref.erase(pos, count);
                break;
            }
            case 4: {
                uint32_t n = rng() % (len + 6);
                if (n >= capacity)
                    capacity = n + 1;
                s.resize(n);
                ref.resize(n, '\0');
                break;
            }
            case 5: {
                std::string t = randomText(8);
                mstring other(t.c_str());
                // Assigning an empty mstring releases the storage. Otherwise the buffer grows only
                // when it is too small.
                if (t.empty())
                    capacity = 0;
                else if (t.size() >= capacity)
                    capacity = uint32_t(t.size()) + 1;
                s = other;
                ref = t;
                break;
            }
            case 6: {
                uint32_t pos = rng() % (len + 3), count = rng() % 6;
                std::string expected = pos < len ? ref.substr(pos, count) : std::string();
                ASSERT_EQ(Std(s.substr(pos, count)), expected);
                break;
            }
            default: {
                std::string other = randomText(8);
                // Unsigned bytes, a prefix first: the order of std::string over unsigned char.
                std::basic_string<unsigned char> uref(ref.begin(), ref.end()), uother(other.begin(), other.end());
                int expectedSign = uref < uother ? -1 : (uref == uother ? 0 : 1);
                int got = mn::compare(s, mstring(other.c_str()));
                ASSERT_EQ((got > 0) - (got < 0), expectedSign);
                break;
            }
            }
            ASSERT_EQ(Std(s), ref) << "round " << round << " step " << step;
            ASSERT_EQ(s.capacity(), capacity) << "round " << round << " step " << step;
            ExpectTerminated(s);
            // Searches look in every byte from pos on.
            uint32_t pos = rng() % (len + 3);
            // The needle can be empty, where std::string::find returns pos for any pos up to size,
            // but mstring returns npos once pos reaches the length.
            auto expectedAt = [&](size_t hit) {
                return pos < s.length() && hit != std::string::npos ? uint32_t(hit) : mstring::npos;
            };
            std::string needle = randomText(2);
            ASSERT_EQ(s.find(needle.c_str(), pos), expectedAt(ref.find(needle, pos)));
            char c = alphabet[rng() % 5];
            ASSERT_EQ(s.find(c, pos), expectedAt(ref.find(c, pos)));
        }
    }
}
