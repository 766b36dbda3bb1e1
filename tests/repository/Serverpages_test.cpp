/*
 * Tests how the game server's pages are parsed (game times, record ids, game counts, header rows
 * and list pages) and how the fetch functions work against a local GameServer. ServerGame values
 * built here are rendered by GameServer into rows and pages, and the gm parsers read those strings
 * back. Failures are seen through Failure, which returns the thrown message, and several tests
 * check that outputs keep their old value when parsing fails. Server tests call Install first,
 * then add games, records, stalls or 404s, and only then call the gm fetch functions.
 */
#include "repository/Serverpages.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "repository/GameServer.h"
#include "repository/RepoTestSupport.h"
#include "repository/Serverurls.h"
#include "rules/Gparser.h"

namespace {

using lxtest::Failure;
using lxtest::GameServer;
using lxtest::M;
using lxtest::S;
using lxtest::ServerGame;

// The default scores and time are the ones the HeaderRow test expects back as 350, 300, 1246442400
// and length 12.
ServerGame Game(int pid, const std::string& a, const std::string& b, const std::string& result,
                const std::string& scores = "350:300", const std::string& time = "2009-07-01 12:00:00 (12)")
{
    ServerGame g;
    g.pid = pid;
    g.login1 = a;
    g.login2 = b;
    g.result = result;
    g.scores = scores;
    g.time = time;
    return g;
}

// A row with a third player link.
std::string ThreePlayerRow(int pid)
{
    // ParseHeaderRow refuses a row rendered this way, and ParseHeadersPage skips it.
    return GameServer::ThreePlayerRow(Game(pid, "ala", "ola", "zw."));
}

TEST(GameTime, PolishWallClockTimeBecomesUtc)
{
    struct Case {
        const char* text;
        int64_t utc;
        int length;
    } cases[] = {
        {"2009-07-01 12:00:00 (12)", 1246442400, 12},  // summer: two hours off
        {"2009-01-10 12:00:00 (5)", 1231585200, 5},    // winter: one hour
        {"2009-10-25 02:30:00 (1)", 1256430600, 1},    // the repeated hour reads as the summer one
        {"2009-10-25 03:30:00 (1)", 1256437800, 1},
        {"2009-03-29 01:30:00 (0)", 1238286600, 0},
        {"2009-03-29 02:30:00 (0)", 1238290200, 0},    // the hour the clocks skip
        {"2009-03-29 03:30:00 (0)", 1238290200, 0},
        {" 2009-7-1  12:0:0(-3)", 1246442400, -3},     // the scanner's own leniency
    };
    for (const Case& c : cases) {
        // -99 is never a valid expected length, so a parse that does not assign length fails the
        // check.
        int length = -99;
        EXPECT_EQ(gm::ParseGameTime(M(c.text), length), c.utc) << c.text;
        EXPECT_EQ(length, c.length) << c.text;
    }
}

TEST(GameTime, BadTimesAreRefusedWithTheirText)
{
    for (const char* text : {"2009-07-01 12:00", "2009-07-01 12:00:00", "2009-13-01 12:00:00 (1)",
                             "2009-07-01 24:00:00 (1)", "1969-12-31 12:00:00 (1)", "2200-01-01 00:00:00 (1)",
                             "2009-07-01 12:00:00 (99999999999)", "99999999999-07-01 12:00:00 (1)", ""}) {
        // 7 must survive each refusal, which shows that length is assigned only after the whole
        // text is accepted; the empty text yields the message prefix alone.
        int length = 7;
        EXPECT_EQ(Failure([&] { gm::ParseGameTime(M(text), length); }),
                  std::string("Invalid time description: ") + text);
        EXPECT_EQ(length, 7) << text;
    }
}

// A page may put any int in any field: each is checked against its range
// before anything is computed from it.
TEST(GameTime, FieldsAtTheEndsOfTheIntRangeAreRefused)
{
    for (const char* text : {"2009--2147483648-01 12:00:00 (1)", "2009-2147483647-01 12:00:00 (1)",
                             "2009-07--2147483648 12:00:00 (1)", "2009-07-2147483647 12:00:00 (1)",
                             "2009-07-01 -2147483648:00:00 (1)", "2009-07-01 12:-2147483648:00 (1)",
                             "2009-07-01 12:00:-2147483648 (1)", "-2147483648-07-01 12:00:00 (1)",
                             "2147483647-07-01 12:00:00 (1)", "2009-00-01 12:00:00 (1)", "2009-07-00 12:00:00 (1)"}) {
        int length = 7;
        EXPECT_EQ(Failure([&] { gm::ParseGameTime(M(text), length); }),
                  std::string("Invalid time description: ") + text);
        EXPECT_EQ(length, 7) << text;
    }
    // The number in parentheses is only stored.
    int length = 0;
    // An INT_MIN length is accepted and returned as it is, while the same value in a date or time
    // field is refused.
    EXPECT_EQ(gm::ParseGameTime(M("2009-07-01 12:00:00 (-2147483648)"), length), 1246442400);
    EXPECT_EQ(length, INT_MIN);
}

TEST(RecordId, TheDigitsRightAfterTheMarker)
{
    // Only the digits right after the marker count; a missing marker has its own message, naming
    // the marker.
    EXPECT_EQ(gm::ExtractPid(M("/prze.phtml/"), M("<a href=\"/prze.phtml/123456?gid=bb\">")), 123456);
    EXPECT_EQ(Failure([] { gm::ExtractPid(M("/prze.phtml/"), M("no link")); }), "Marker not found: /prze.phtml/");
    // Zero, a sign, a space, no digit and a value beyond int all fail with the full text in the
    // message.
    for (const char* text : {"/prze.phtml/?x", "/prze.phtml/0", "/prze.phtml/-5", "/prze.phtml/ 5",
                             "/prze.phtml/99999999999"})
        EXPECT_EQ(Failure([&] { gm::ExtractPid(M("/prze.phtml/"), M(text)); }),
                  std::string("Pid not found in: ") + text);
}

TEST(GamesCount, TheNumberInTheCountMarkerOrZero)
{
    // Unlike the other parsers, this one returns 0 instead of throwing; spaces around the digits
    // inside <b> are accepted.
    EXPECT_EQ(gm::ParseGamesCount(M(GameServer::CountPage(1234))), 1234);
    EXPECT_EQ(gm::ParseGamesCount(M("liczba partii: <b> 17 </b>")), 17);
    EXPECT_EQ(gm::ParseGamesCount(M("liczba partii: <b>abc</b>")), 0);
    EXPECT_EQ(gm::ParseGamesCount(M("liczba partii: <b>-4</b>")), 0);
    EXPECT_EQ(gm::ParseGamesCount(M("liczba partii: <b>99999999999</b>")), 0);
    EXPECT_EQ(gm::ParseGamesCount(M("liczba partii: <b>12")), 0);
    EXPECT_EQ(gm::ParseGamesCount(M("")), 0);
}

// Each row form against what the parser makes of it.
TEST(HeaderRow, ResultsScoresAndPlayers)
{
    // From the cases: "zw." gives 3, "re." gives 2, "po." gives 1, "po." with the walkover mark
    // gives 0, and "zw" without the point gives -1; a won walkover stays 3. One score, or a score
    // that does not fit, gives 0:0.
    struct Case {
        const char* name;
        ServerGame game;
        bool walkover;
        int result;
        int score1, score2;
    } cases[] = {
        {"won", Game(11, "ala", "ola", "zw."), false, 3, 350, 300},
        {"draw", Game(12, "ala", "ola", "re.", "300:300"), false, 2, 300, 300},
        {"lost", Game(13, "ala", "ola", "po.", "200:300"), false, 1, 200, 300},
        {"lost (uc.)", Game(14, "ala", "ola", "po.", "0:300"), true, 0, 0, 300},
        {"no point", Game(15, "ala", "ola", "zw"), false, -1, 350, 300},
        {"won (uc.)", Game(16, "ala", "ola", "zw."), true, 3, 350, 300},
        {"one score", Game(17, "ala", "ola", "zw.", "350"), false, 3, 0, 0},
        {"score too large", Game(18, "ala", "ola", "zw.", "99999999999:1"), false, 3, 0, 0},
        {"negative score", Game(19, "ala", "ola", "zw.", "-5:12"), false, 3, -5, 12},
        {"Polish login", Game(20, "\xBF" "aba", "\x9C" "lad", "zw."), false, 3, 350, 300},
    };
    for (Case& c : cases) {
        // walkover is set here because the Game helper takes no walkover argument.
        c.game.walkover = c.walkover;
        gm::StrHeader h;
        ASSERT_TRUE(gm::ParseHeaderRow(M(GameServer::Row(c.game)), h)) << c.name;
        EXPECT_EQ(h.pid, c.game.pid) << c.name;
        EXPECT_EQ(h.result, c.result) << c.name;
        EXPECT_EQ(h.score1, c.score1) << c.name;
        EXPECT_EQ(h.score2, c.score2) << c.name;
        EXPECT_EQ(S(h.login1), c.game.login1) << c.name;
        EXPECT_EQ(S(h.login2), c.game.login2) << c.name;
        EXPECT_EQ(h.time, 1246442400) << c.name;
        EXPECT_EQ(h.length, 12) << c.name;
        // Fields the page does not carry come out as -1 for player1 and both offsets, 0 for
        // userIndex and 2 for version.
        EXPECT_EQ(h.player1, -1);
        EXPECT_EQ(h.savOffset, -1);
        EXPECT_EQ(h.anaOffset, -1);
        EXPECT_EQ(h.userIndex, 0);
        EXPECT_EQ(h.version, 2);
    }
}

TEST(HeaderRow, TheWalkoverMarkIsLookedForOnlyInsideTheRow)
{
    gm::StrHeader h;
    // "(uc.)" would begin six characters after "</b>", but the row ends first.
    const std::string row = "<td nowrap=\"nowrap\">2009-07-01 12:00:00 (12)</td> uid=a\" uid=b\" /prze.phtml/5 <b>po.</b>(uc";
    // The mark counts only when it begins exactly six characters after the end of "</b>": the
    // second row has "(uc.)" at distances 0 and 7, so it stays 1; the third puts it at 6 and gives
    // 0.
    ASSERT_TRUE(gm::ParseHeaderRow(M(row), h));
    EXPECT_EQ(h.result, 1);
    ASSERT_TRUE(gm::ParseHeaderRow(M(row + ".)..(uc.)"), h));
    EXPECT_EQ(h.result, 1);
    ASSERT_TRUE(gm::ParseHeaderRow(M(row.substr(0, row.size() - 3) + "123456(uc.)"), h));
    EXPECT_EQ(h.result, 0);
}

TEST(HeaderRow, MissingCellsAndPlayerCounts)
{
    gm::StrHeader h;
    h.pid = 999;
    // A refused row returns false and leaves pid at 999.
    EXPECT_FALSE(gm::ParseHeaderRow(M(ThreePlayerRow(21)), h));
    EXPECT_EQ(h.pid, 999);

    std::string noTime = GameServer::Row(Game(22, "ala", "ola", "zw."));
    // 20 is the length of the whole opening tag including ">", so the time cell loses its marker.
    noTime.replace(noTime.find("<td nowrap"), 20, "<td>");
    EXPECT_EQ(Failure([&] { gm::ParseHeaderRow(M(noTime), h); }), "Marker not found: <td nowrap=\"nowrap\">");

    EXPECT_EQ(Failure([&] { gm::ParseHeaderRow(M(GameServer::Row(Game(23, "a", "b", "zw.", "1:2", "wczoraj"))), h); }),
              "Invalid time description: wczoraj");

    std::string noPid = GameServer::Row(Game(24, "ala", "ola", "zw."));
    // 12 is the length of "/prze.phtml/".
    noPid.replace(noPid.find("/prze.phtml/"), 12, "/other/");
    EXPECT_EQ(Failure([&] { gm::ParseHeaderRow(M(noPid), h); }), "Marker not found: /prze.phtml/");
}

TEST(ListPage, RowsInPageOrderWithoutTheHeadAndTheRejectedRows)
{
    const std::string rows = GameServer::Row(Game(1, "ala", "ola", "zw.")) + ThreePlayerRow(3) +
                             GameServer::Row(Game(2, "ola", "ala", "po."));
    mn::mvector<gm::StrHeader> headers;
    // Rows keep page order, the three-player row is dropped, and the return value is the number
    // kept.
    EXPECT_EQ(gm::ParseHeadersPage(M(GameServer::ListPage(rows)), headers), 2);
    ASSERT_EQ(headers.size(), 2u);
    EXPECT_EQ(headers[0].pid, 1);
    EXPECT_EQ(headers[1].pid, 2);

    // headers is cleared on every call, even for a page without rows or for empty input, as the
    // pushed element removed below shows.
    EXPECT_EQ(gm::ParseHeadersPage(M(GameServer::ListPage("")), headers), 0);
    EXPECT_EQ(headers.size(), 0u);
    headers.push_back(gm::StrHeader());
    EXPECT_EQ(gm::ParseHeadersPage(M("<html><table class=\"ktb\"><tr><td>x</td></tr></table>"), headers), 0);
    EXPECT_EQ(headers.size(), 0u);
    EXPECT_EQ(gm::ParseHeadersPage(M(""), headers), 0);
}

TEST(ServerPages, CountListAndRecordFromTheLocalServer)
{
    GameServer server;
    server.Install();
    const wg::Rules rules = lxtest::PolishRules();
    gp::Game game = lxtest::RandomGame(rules, 3).Make(30);
    // The record is formatted from the decoded game, and the download is compared with that
    // decoded form.
    GValidator::DecodeMoves(rules.Language, game);
    ServerGame g = Game(500, "\xBF" "aba", "ola", "zw.");
    g.record = S(gp::GParser::FormatGame(game));
    server.AddGame("\xBF" "aba", g);
    server.AddGame("\xBF" "aba", Game(501, "ola", "\xBF" "aba", "po."));

    EXPECT_EQ(gm::GetServerGamesCount(M("\xBF" "aba")), 2);
    mn::mvector<gm::StrHeader> headers;
    // Game 501 was added second and comes first on page 1; page 2 has no rows.
    EXPECT_EQ(gm::FetchHeadersPage(M("\xBF" "aba"), 1, headers), 2);
    EXPECT_EQ(headers[0].pid, 501);
    EXPECT_EQ(gm::FetchHeadersPage(M("\xBF" "aba"), 2, headers), 0);

    EXPECT_TRUE(gm::RecordExists(500));
    // 501 has no record set, so it reads as absent rather than as an error.
    EXPECT_FALSE(gm::RecordExists(501));
    gp::Game read;
    EXPECT_TRUE(gm::DownloadRecord(500, read));
    lxtest::ExpectSameGame(game, read);
    gp::Game untouched = read;
    // A failed download returns false and leaves read as it was; an unparseable record or a 404
    // throws instead.
    EXPECT_FALSE(gm::DownloadRecord(501, read));
    lxtest::ExpectSameGame(untouched, read);

    server.SetRecord(502, "to nie jest zapis gry");
    EXPECT_NE(Failure([&] { gm::DownloadRecord(502, read); }), "");
    lxtest::ExpectSameGame(untouched, read);
    server.Fail404(503);
    EXPECT_NE(Failure([&] { gm::RecordExists(503); }), "");
}

// A page that cannot be read is named in the message, after the reason;
// a long row is cut to a readable excerpt on one line.
TEST(ServerPages, FailuresNameThePageAndCutLongRows)
{
    GameServer server;
    server.Install();
    const std::string page1 = server.Root() + "/stat.phtml?gid=bb&uid=ala&sk=2&page=1";

    std::string noPid = GameServer::Row(Game(24, std::string(150, 'x'), "ola", "zw."));
    // 14 is the length of "/prze.phtml/24"; with no digit after the marker, ExtractPid fails on
    // this row.
    noPid.replace(noPid.find("/prze.phtml/24"), 14, "/prze.phtml/x");
    server.ReplacePage("ala", 1, GameServer::ListPage(noPid));
    mn::mvector<gm::StrHeader> headers;
    const std::string failure = Failure([&] { gm::FetchHeadersPage(M("ala"), 1, headers); });
    // The expected excerpt is 100 characters of the row from offset 3, then "...", followed by the
    // page URL in parentheses and no line break.
    const std::string start = "Pid not found in: " + noPid.substr(3, 100) + "...";
    EXPECT_EQ(failure.substr(0, start.size()), start);
    EXPECT_EQ(failure.substr(start.size()), " (" + page1 + ")");
    EXPECT_EQ(failure.find('\n'), std::string::npos);

    server.ReplacePage("ala", 1, GameServer::ListPage(GameServer::Row(Game(25, "a", "b", "zw.", "1:2", "wczoraj"))));
    EXPECT_EQ(Failure([&] { gm::FetchHeadersPage(M("ala"), 1, headers); }),
              "Invalid time description: wczoraj (" + page1 + ")");

    std::string longTime(300, '7');
    // Called directly, the parser cuts the long text the same way but names no page.
    EXPECT_EQ(Failure([&] { int length; gm::ParseGameTime(M(longTime), length); }),
              "Invalid time description: " + longTime.substr(0, 100) + "...");

    // The 404 message gives the record's URL rather than the list page.
    server.Fail404(26);
    EXPECT_EQ(Failure([] { gm::RecordExists(26); }),
              "responce code not OK (" + server.Root() + "/prze.phtml/26.txt?gid=bb)");
}

TEST(ServerPages, AStallingServerEndsInATimeOut)
{
    GameServer server;
    server.Install(200);
    server.Stall(7);
    // Only the presence of a message is checked, not its wording.
    EXPECT_NE(Failure([] { gm::RecordExists(7); }), "");
}

TEST(ScanInts, NumbersThatDoNotFitStopTheScan)
{
    int v[2] = {0, 0};
    // ScanInts returns how many ints it stored; the ends of the int range fit, a value beyond them
    // stops the scan at 0, and a separator mismatch stops it after the first.
    EXPECT_EQ(gm::ScanInts("12:-3", "%d:%d", v, 2), 2);
    EXPECT_EQ(v[1], -3);
    EXPECT_EQ(gm::ScanInts("2147483647:-2147483648", "%d:%d", v, 2), 2);
    EXPECT_EQ(v[0], INT_MAX);
    EXPECT_EQ(v[1], INT_MIN);
    EXPECT_EQ(gm::ScanInts("2147483648:1", "%d:%d", v, 2), 0);
    EXPECT_EQ(gm::ScanInts("1;2", "%d:%d", v, 2), 1);
}

}  // namespace
