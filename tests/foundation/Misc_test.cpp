/*
 * Checks the text helpers: Split into vectors or lists, prefix tests, searches between markers,
 * find and replace, formatting to any length, CharSet with Transform, and trimming. Strs turns any
 * container of mstring into std::string values for comparison. SlowSplit is a slow reference that
 * the random test checks Split against.
 */
#include "foundation/Misc.h"
#include "foundation/Trimmer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "MstringText.h"
#include "foundation/Mexception.h"

namespace {

using lxtest::S;
using mn::mstring;

template <class Container>
std::vector<std::string> Strs(const Container& c)
{
    std::vector<std::string> out;
    for (const mstring& s : c)
        out.push_back(S(s));
    return out;
}

// Obviously right reference of Split on std::string.
std::vector<std::string> SlowSplit(const std::string& text, const std::string& sep, bool keep_empty)
{
    std::vector<std::string> fields;
    std::string field;
    size_t i = 0;
    while (i < text.size()) {
        // compare clamps the length at the end of text, so a tail shorter than sep simply fails to
        // match.
        if (text.compare(i, sep.size(), sep) == 0) {
            if (!field.empty() || keep_empty)
                fields.push_back(field);
            field.clear();
            i += sep.size();
        } else {
            field += text[i++];
        }
    }
    if (!field.empty() || keep_empty)
        fields.push_back(field);
    return fields;
}

TEST(Split, Table)
{
    using V = std::vector<std::string>;
    struct Case {
        const char* text;
        const char* sep;
        bool keep;
        V out;
    } cases[] = {
        {"a,,b", ",", false, {"a", "b"}},
        {"a,,b", ",", true, {"a", "", "b"}},
        {"a,", ",", false, {"a"}},
        {"a,", ",", true, {"a", ""}},
        {"", ",", false, {}},
        {"", ",", true, {""}},
        {",a", ",", false, {"a"}},
        {",a", ",", true, {"", "a"}},
        {"a::b::", "::", true, {"a", "b", ""}},
        {"abc", "::", false, {"abc"}},
    };
    // Both containers must give the same fields, so Split behaves alike whether it fills an
    // mvector or a std::list.
    for (const Case& c : cases) {
        mn::mvector<mstring> vec;
        mn::Split(c.text, vec, c.sep, c.keep);
        EXPECT_EQ(Strs(vec), c.out) << c.text;
        std::list<mstring> lst;
        mn::Split(c.text, lst, c.sep, c.keep);
        EXPECT_EQ(Strs(lst), c.out) << c.text;
    }
}

TEST(Split, AgreesWithReferenceOnRandomTexts)
{
    // The fixed seed makes failures repeatable. Texts of up to 11 characters drawn from 'a', 'b'
    // and ',', with "aa" as separator, exercise overlapping candidates.
    std::mt19937 gen(3);
    const char* seps[] = {",", "ab", "aa"};
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        for (int n = static_cast<int>(gen() % 12); n > 0; --n)
            text += "ab,"[gen() % 3];
        std::string sep = seps[gen() % 3];
        bool keep = gen() % 2;
        mn::mvector<mstring> out;
        mn::Split(text.c_str(), out, sep.c_str(), keep);
        EXPECT_EQ(Strs(out), SlowSplit(text, sep, keep)) << text << " / " << sep;
    }
}

TEST(TextSearch, StartsWith)
{
    // The first argument is the prefix and the second the text. An empty prefix matches anything,
    // even an empty text.
    EXPECT_FALSE(mn::starts_with("abc", "ab"));
    EXPECT_TRUE(mn::starts_with("ab", "abc"));
    EXPECT_TRUE(mn::starts_with("", "abc"));
    EXPECT_TRUE(mn::starts_with("", ""));
    EXPECT_TRUE(mn::starts_with("abc", "abc"));
    EXPECT_FALSE(mn::starts_with("b", "abc"));
}

TEST(TextSearch, FindBetweenTable)
{
    // Not found is reported as the largest unsigned value, and out is set to empty, replacing
    // "stale". The position is where the content starts, or where the start marker starts when
    // markers are kept. An empty end marker takes everything to the end.
    const unsigned none = static_cast<unsigned>(-1);
    struct Case {
        const char *text, *start, *end;
        bool markers;
        unsigned pos;
        const char* out;
    } cases[] = {
        {"ab[cd]ef", "[", "]", false, 3, "cd"},
        {"ab[cd]ef", "[", "]", true, 2, "[cd]"},
        {"ab[cd]ef", "[", "", false, 3, "cd]ef"},
        {"ab[cd]ef", "[", "", true, 2, "[cd]ef"},
        {"ab[cd]ef", "<", "]", false, none, ""},
        {"ab[cd]ef", "[", ">", false, none, ""},
        {"ab]cd[", "[", "]", false, none, ""}, // end marker only before the start
        {"x<b></b>y", "<b>", "</b>", false, 4, ""},
        {"[", "[", "]", false, none, ""},
    };
    for (const Case& c : cases) {
        mstring out = "stale";
        EXPECT_EQ(mn::find_between(c.text, c.start, c.end, out, c.markers), c.pos) << c.text;
        EXPECT_EQ(S(out), c.out) << c.text;
    }
}

TEST(TextSearch, BetweenThrowsNamingTheMissingMarker)
{
    EXPECT_EQ(S(mn::between("ab[cd]ef", "[", "]")), "cd");
    EXPECT_EQ(S(mn::between("ab[cd]ef", "[", "]", true)), "[cd]");
    auto message = [](const char* text, const char* start, const char* end) {
        try {
            mn::between(text, start, end);
        } catch (const mn::mexception& e) {
            return S(e.msg());
        }
        return std::string("no exception");
    };
    // The message names whichever marker is missing, the end marker as well as the start.
    EXPECT_EQ(message("ab[cd", "[", "]"), "Marker not found: ]");
    EXPECT_EQ(message("abcd]", "[", "]"), "Marker not found: [");
}

TEST(TextSearch, BetweenAll)
{
    mn::mvector<mstring> out;
    // An empty "<a></a>" is skipped unless the last argument is true, and the unterminated "<a>3"
    // is never counted. A search that finds nothing leaves out empty.
    EXPECT_EQ(mn::between_all("<a>1</a><a></a>x<a>22</a><a>3", "<a>", "</a>", out), 2u);
    EXPECT_EQ(Strs(out), (std::vector<std::string>{"1", "22"}));
    EXPECT_EQ(mn::between_all("<a>1</a><a></a>x<a>22</a><a>3", "<a>", "</a>", out, true), 3u);
    EXPECT_EQ(Strs(out), (std::vector<std::string>{"1", "", "22"}));
    EXPECT_EQ(mn::between_all("none here", "<a>", "</a>", out), 0u);
    EXPECT_TRUE(out.empty());
}

TEST(TextSearch, FindAllAndReplaceAll)
{
    mn::mvector<unsigned> pos;
    // Matches do not overlap: "aaaa" gives positions 0 and 2, not 0, 1 and 2.
    EXPECT_EQ(mn::find_all("aaaa", "aa", pos), 2u);
    EXPECT_EQ(pos[0], 0u);
    EXPECT_EQ(pos[1], 2u);
    EXPECT_EQ(mn::find_all("abc", "x", pos), 0u);

    struct Case {
        const char *text, *from, *to, *out;
    } cases[] = {
        {"aaa", "aa", "b", "ba"},
        {"a.b.c", ".", "::", "a::b::c"},
        {"abc", "x", "y", "abc"},
        {"abab", "ab", "", ""},
        {"", "a", "b", ""},
        {"xax", "a", "aa", "xaax"},
    };
    for (const Case& c : cases) {
        mstring out;
        mn::replace_all(c.text, c.from, c.to, out);
        EXPECT_EQ(S(out), c.out) << c.text;
    }
    // The source and the output may be the same string.
    mstring same = "a-b-c";
    mn::replace_all(same, "-", "+", same);
    EXPECT_EQ(S(same), "a+b+c");
}

TEST(Format, AnyLength)
{
    EXPECT_EQ(S(mn::format("%d-%s", 12, "ab")), "12-ab");
    EXPECT_EQ(S(mn::format("%s", "")), "");
    // 5000 characters plus "<", ">" and "7" give 5003, checking that the output is not capped at a
    // fixed buffer.
    std::string big(5000, 'x');
    mstring out = mn::format("<%s>%d", big.c_str(), 7);
    EXPECT_EQ(S(out), "<" + big + ">7");
    EXPECT_EQ(out.length(), 5003u);
}

TEST(CharSetAndTransform, Basics)
{
    mn::CharSet set;
    // AddRange includes both ends, so 'b' lies between 'a' and 'c'. Members are byte values, so
    // code page 1250 letters above 127 work as well.
    set.AddRange('a', 'c');
    set.Add(0xB9); // 'ą' in code page 1250
    EXPECT_TRUE(set.Contains('b'));
    EXPECT_TRUE(set.Contains(0xB9));
    EXPECT_FALSE(set.Contains('d'));
    set.AddRange(0xFE, 0xFF); // a range up to the last byte ends
    EXPECT_TRUE(set.Contains(0xFF));
    set.Clear();
    EXPECT_FALSE(set.Contains('a'));

    mstring s = "abc";
    // Transform rewrites every character in place through the given function.
    mn::Transform(s, [](char c) { return static_cast<char>(c - 'a' + 'A'); });
    EXPECT_EQ(S(s), "ABC");
}

TEST(Trim, Table)
{
    // The default set covers space, tab, CR and LF, and an all-blank string trims to empty.
    struct Case {
        const char *in, *left, *right, *both;
    } cases[] = {
        {"   ", "", "", ""},
        {"", "", "", ""},
        {"\ta b\r\n", "a b\r\n", "\ta b", "a b"},
        {"x", "x", "x", "x"},
        {" \n x \t", "x \t", " \n x", "x"},
    };
    for (const Case& c : cases) {
        mstring l = c.in, r = c.in, b = c.in;
        mn::TrimLeft(l);
        mn::TrimRight(r);
        mn::Trim(b);
        EXPECT_EQ(S(l), c.left) << c.in;
        EXPECT_EQ(S(r), c.right) << c.in;
        EXPECT_EQ(S(b), c.both) << c.in;
    }
    mn::CharSet dots;
    dots.Add('.');
    // With a custom set only dots are removed. In "..a. ." the right side drops the last dot and
    // then stops at the space, leaving "a. ".
    mstring s = "..a. .";
    mn::Trim(s, dots);
    EXPECT_EQ(S(s), "a. ");
}

} // namespace
