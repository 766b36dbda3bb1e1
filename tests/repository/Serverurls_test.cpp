/*
 * Checks how server addresses are built from a record-address pattern: the two-letter game code
 * after the first gid=, the built-in default patterns, substitution of the _PID_ marker,
 * statistics addresses that reuse the pattern's host, and percent-encoding of logins. Every test
 * that varies the pattern builds its ServerURLs through WithPattern.
 */
#include "repository/Serverurls.h"

#include <gtest/gtest.h>

#include "repository/RepoTestSupport.h"

namespace {

using lxtest::M;
using lxtest::S;

// Only the record pattern changes; the marker and page pattern stay at their defaults, so any gid
// or host in a result must have come from the pattern passed here.
ServerURLs WithPattern(const char* txtPattern)
{
    return ServerURLs(ServerURLs::DefaultPidMarker(), M(txtPattern), ServerURLs::DefaultPagePattern());
}

// The code is the two characters after the first gid=. With fewer than two, or with no gid= at
// all, it falls back to bb. In the last case, kwgid=zz gives kw because only the first match
// counts.
TEST(ServerAddresses, TheGameCodeComesFromTheRecordAddress)
{
    struct Case {
        const char* pattern;
        const char* gid;
    } cases[] = {
        {"http://h/prze.phtml/_PID_.txt?gid=bb", "bb"},
        {"http://h/x?gid=abc", "ab"},
        {"http://h/x?gid=q", "bb"},  // one character after gid= is not enough
        {"http://h/x?gid=", "bb"},
        {"http://h/x", "bb"},
        {"http://h/x?gid=kwgid=zz", "kw"},  // the first occurrence
    };
    for (const Case& c : cases)
        EXPECT_EQ(S(WithPattern(c.pattern).gid), c.gid) << c.pattern;
}

// Every default pattern is built on DefaultServerHost, and the check on its last eight characters
// keeps that host under the .example suffix.
TEST(ServerAddresses, TheBuiltInHostIsAReservedPlaceholder)
{
    const ServerURLs urls;
    EXPECT_EQ(S(urls.TxtPattern), std::string("http://") + DefaultServerHost + "/prze.phtml/_PID_.txt?gid=bb");
    EXPECT_EQ(S(urls.PagePattern), std::string("http://") + DefaultServerHost + "/prze.phtml/_PID_?gid=bb&app=1");
    EXPECT_EQ(S(urls.PidMarker), "/prze.phtml/");
    const std::string host = DefaultServerHost;
    EXPECT_EQ(host.substr(host.size() - 8), ".example");
}

// Every _PID_ is replaced, and a pattern without one comes back unchanged. A negative id keeps its
// sign, so _PID__PID_ with -7 gives -7-7.
TEST(ServerAddresses, RecordAddressesPutTheIdInEveryPlaceholder)
{
    EXPECT_EQ(S(gm::MakeRecordUrl(WithPattern("http://h/_PID_.txt?id=_PID_"), 123)), "http://h/123.txt?id=123");
    EXPECT_EQ(S(gm::MakeRecordUrl(WithPattern("http://h/fixed.txt"), 123)), "http://h/fixed.txt");
    EXPECT_EQ(S(gm::MakeRecordUrl(WithPattern("_PID__PID_"), -7)), "-7-7");
}

// Arguments are search text, replacement, then subject. Matches are taken left to right, and
// inserted text is skipped: in aaaaa, each aa becomes a and the last a stays, giving aaa. An empty
// search text leaves the subject as it is.
TEST(ServerAddresses, ReplaceAllNeverSearchesAReplacementAgain)
{
    EXPECT_EQ(S(gm::ReplaceAll(M("a"), M("aa"), M("banana"))), "baanaanaa");
    EXPECT_EQ(S(gm::ReplaceAll(M("aa"), M("a"), M("aaaaa"))), "aaa");
    EXPECT_EQ(S(gm::ReplaceAll(M(""), M("x"), M("abc"))), "abc");
    EXPECT_EQ(S(gm::ReplaceAll(M("q"), M("x"), M("abc"))), "abc");
    EXPECT_EQ(S(gm::ReplaceAll(M("abc"), M(""), M("abcabc"))), "");
}

// The host, with its port, is taken from the record pattern and the gid is appended after it. The
// page variant adds sk=2 and the page number. A pattern starting with a slash has no host, so
// DefaultServerHost is used.
TEST(ServerAddresses, StatisticsPagesGoToTheHostOfTheRecordAddress)
{
    const ServerURLs local = WithPattern("http://127.0.0.1:8080/prze.phtml/_PID_.txt?gid=kw");
    EXPECT_EQ(S(gm::MakeStatUrl(local, M("ala"))), "http://127.0.0.1:8080/stat.phtml?gid=kw&uid=ala");
    EXPECT_EQ(S(gm::MakeStatPageUrl(local, M("ala"), 3)), "http://127.0.0.1:8080/stat.phtml?gid=kw&uid=ala&sk=2&page=3");
    EXPECT_EQ(S(gm::MakeStatUrl(WithPattern("host.example?gid=bb"), M("a"))), "http://host.example/stat.phtml?gid=bb&uid=a");
    EXPECT_EQ(S(gm::MakeStatUrl(WithPattern("/x/_PID_"), M("a"))),
              std::string("http://") + DefaultServerHost + "/stat.phtml?gid=bb&uid=a");
}

// Letters, digits and _.-~ pass through. Every other byte becomes % and two upper-case hex digits,
// including high bytes, & = / space CR and LF, so an & or = in a login stays inside the uid value.
TEST(ServerAddresses, LoginsArePercentEncodedAndOrdinaryOnesStayAsTheyAre)
{
    EXPECT_EQ(S(gm::EncodeLogin(M("Ala_1.x-y~"))), "Ala_1.x-y~");
    EXPECT_EQ(S(gm::EncodeLogin(M("\xBF" "aba"))), "%BFaba");
    EXPECT_EQ(S(gm::EncodeLogin(M("a&page=9 x/\r\n"))), "a%26page%3D9%20x%2F%0D%0A");
    EXPECT_EQ(S(gm::MakeStatUrl(ServerURLs(), M("a b"))).substr(std::string("http://").size() + std::string(DefaultServerHost).size()),
              "/stat.phtml?gid=bb&uid=a%20b");
}

}  // namespace
