/*
 * Tests UserObjects. The first test covers its loaders for dictionary, sets, meanings and rules,
 * and the listeners told before and after each load. OpenGame is tested against a loopback server
 * and scratch files, fed record ids, server URLs, record files, imported text and HTML pages, and
 * the word "game". The last test covers the game-id checks. The server's global URL set is swapped
 * in for each OpenGame test and put back afterwards.
 */
#include "ui/Userobjs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AnalysisFixture.h"
#include "dictionary/Dict.h"
#include "dictionary/Setdict.h"
#include "foundation/LoopbackServer.h"
#include "foundation/Mexception.h"
#include "repository/Serverurls.h"
#include "rules/ImportTestSupport.h"
#include "rules/RandomGame.h"
#include "rules/RecordTestSupport.h"
#include "rules/Rules.h"

namespace {

using analysistest::M;
using analysistest::S;

// Records every call of the load listener.
struct Recorder : UserObjects::LoadListener {
    // Each entry is "before " or "after " followed by the LoadKind's integer value, in call order.
    std::vector<std::string> calls;
    void BeforeLoad(UserObjects::LoadKind kind) override { calls.push_back("before " + std::to_string(kind)); }
    void AfterLoad(UserObjects::LoadKind kind) override { calls.push_back("after " + std::to_string(kind)); }
};

TEST(UserObjectsLoad, AFailedLoadKeepsWhatWasLoadedAndListenersHearOfEveryLoad)
{
    const analysistest::Files& files = analysistest::SharedFiles();
    UserObjects objects;
    EXPECT_FALSE(objects.HasSets());
    EXPECT_TRUE(objects.IsLoaded());
    EXPECT_TRUE(objects.HasMeanings());
    Recorder recorder;
    objects.AddLoadListener(&recorder);
    // The expected list below holds each event once, so adding the same listener twice must
    // register it only once.
    objects.AddLoadListener(&recorder);  // once only
    analysistest::LoadWorld(objects);
    // LoadWorld makes three loads, kinds 0, 2 and 4, each wrapped in its own before/after pair.
    EXPECT_EQ((std::vector<std::string>{"before 0", "after 0", "before 2", "after 2", "before 4", "after 4"}),
              recorder.calls);
    const sc::Dictionary* dict = objects.GetDict();
    const uint32_t words = dict->WordCount();
    ASSERT_GT(words, 1000u);
    EXPECT_TRUE(objects.HasSets());
    EXPECT_EQ(objects.GetLanguage(), dict->BoundLanguage());

    ScratchDir dir;
    const std::string garbage = dir.Write("garbage.bin", std::string(64, '\x5a'));
    recorder.calls.clear();
    EXPECT_THROW(objects.LoadDict(M(garbage)), mn::mexception);
    EXPECT_THROW(objects.LoadDict(M(dir.File("missing.dic"))), mn::mexception);
    EXPECT_THROW(objects.LoadSets(M(garbage)), mn::mexception);
    EXPECT_THROW(objects.LoadMeanings(M(garbage)), mn::mexception);
    EXPECT_THROW(objects.LoadRules(M(dir.File("missing.ini")), nullptr), mn::mexception);
    // A failing load announces "before" and never "after". By call order, both LoadDict calls give
    // kind 2, LoadSets 4, LoadMeanings 3 and LoadRules 0.
    EXPECT_EQ((std::vector<std::string>{"before 2", "before 2", "before 4", "before 3", "before 0"}), recorder.calls);
    // Same pointer and word count: a failed dictionary load leaves the earlier dictionary in place
    // rather than replacing it.
    EXPECT_EQ(dict, objects.GetDict());
    EXPECT_EQ(words, objects.GetDict()->WordCount());
    EXPECT_TRUE(objects.GetDict()->ContainsText("cat"));
    EXPECT_TRUE(objects.HasSets());
    // The rules and language loaded by LoadWorld also survive the failed LoadRules.
    EXPECT_EQ(7, objects.GetRules()->RackSize);
    EXPECT_EQ(26u, objects.GetLanguage()->Size());

    objects.RemoveLoadListener(&recorder);
    recorder.calls.clear();
    // After removal, loads still run but the recorder hears nothing.
    objects.LoadSets(M(files.sets));
    EXPECT_TRUE(recorder.calls.empty());
}

// OpenGame against a local stand-in of the game server and files.
class OpenGameTest : public ::testing::Test {
protected:
    OpenGameTest()
        : server([this](const std::string& request) {
              // Only a request starting exactly with record 123's text path gets the record.
              // Everything else, such as id 124, gets a 404.
              const bool known = request.find("GET /prze.phtml/123.txt?gid=bb ") == 0;
              return lxtest::CannedReply{known ? "HTTP/1.0 200 OK\r\n\r\n" + analysistest::kRecord
                                               : std::string("HTTP/1.0 404 Not Found\r\n\r\n")};
          })
    {
        // gServerURLs is global. It is saved here and restored in the destructor so later tests
        // see the original URLs.
        saved = gServerURLs;
        // All URL templates are pointed at the loopback server, so no case leaves the machine.
        gServerURLs = ServerURLs(M("/prze.phtml/"), M(server.Url("/prze.phtml/_PID_.txt?gid=bb")),
                                 M(server.Url("/prze.phtml/_PID_?gid=bb&app=1")));
        analysistest::LoadWorld(objects);
        // A game the second importer reads, as a plain-text and an HTML page.
        const wg::Rules polish = lxtest::PolishRules();
        imported = lxtest::ImportableGame(lxtest::RandomGame(polish, 5).Make(16));
        plain = dir.Write("plain.txt", S(lxtest::RenderPlainText(polish, polish.Language, imported)));
        upper = dir.Write("plain.HTML", S(lxtest::RenderPlainText(polish, polish.Language, imported)));
        const sc::Language iso(sc::Language::PolishIso8859_2);
        // The HTML page is rendered with the ISO 8859-2 Polish language, not the one the
        // plain-text files use.
        html = dir.Write("page.html", S(lxtest::WrapHtml(lxtest::RenderPlainText(polish, iso, imported))));
        record = dir.Write("record.txt", analysistest::kRecord);
        garbage = dir.Write("garbage.txt", "no record here\n");
    }
    ~OpenGameTest() override { gServerURLs = saved; }

    lxtest::LoopbackServer server;
    ServerURLs saved;
    ScratchDir dir;
    UserObjects objects;
    gp::Game imported;
    std::string plain, upper, html, record, garbage;
};

TEST_F(OpenGameTest, EverySourceKind)
{
    const int recordMoves = 6;
    const int importedMoves = imported.MoveCount();
    ASSERT_GT(importedMoves, 4);
    // An empty error string matches any message, because find("") returns 0.
    const struct {
        std::string source;
        int moves;          // of the game opened; -1 when the open fails
        std::string error;  // the start of the message
    } cases[] = {
        {"123", recordMoves, ""},
        {"000123", recordMoves, ""},
        {server.Url("/prze.phtml/123?gid=bb&app=1"), recordMoves, ""},
        {record, recordMoves, ""},
        {html, importedMoves, ""},
        {plain, importedMoves, ""},
        {upper, importedMoves, ""},  // not an HTML page: the importer reads it as text
        {garbage, -1, "Kwadriki: "},
        {"124", -1, ""},
        {server.Url("/other/124"), -1, "Marker not found: "},
        {"", -1, "Nie podano gry"},
        {"99999999999", -1, "Nieprawid\xB3owy numer zapisu: 99999999999"},
        {"game ", -1, "Kwadriki: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        // Each case starts from a game the failures must leave alone.
        gp::Game previous;
        previous.players = mn::array<gp::Player>(2, gp::Player("x", 1));
        // A named two-player game is set before every case, so a failed open can be shown to leave
        // it untouched: 0 moves, first player "x".
        objects.SetGame(previous);
        if (c.moves >= 0) {
            objects.OpenGame(M(c.source));
            EXPECT_EQ(c.moves, objects.GetGame()->MoveCount());
            EXPECT_EQ(2, objects.GetGame()->PlayerCount());
            continue;
        }
        try {
            objects.OpenGame(M(c.source));
            ADD_FAILURE() << "opened";
        } catch (const mn::mexception& e) {
            // find returning 0 means the message starts with the expected prefix.
            EXPECT_EQ(0u, S(e.msg()).find(c.error)) << S(e.msg());
        }
        EXPECT_EQ(0, objects.GetGame()->MoveCount());
        EXPECT_EQ("x", S(objects.GetGame()->GetPlayer(0).name));
    }
    const std::vector<std::string> requests = server.Requests();
    // The second recorded request still asks exactly for record 123's text page.
    ASSERT_EQ(4u, requests.size());  // the empty text and the bad id fetch nothing
    EXPECT_EQ(0u, requests[1].find("GET /prze.phtml/123.txt?gid=bb "));
}

TEST_F(OpenGameTest, BothReadersFailingGiveTheCombinedMessage)
{
    try {
        objects.OpenGame(M(garbage));
        FAIL() << "opened";
    } catch (const mn::mexception& e) {
        const std::string text = S(e.msg());
        // The message joins both readers' failures. "Kwadriki: " is 10 characters, so bar > 10
        // means the first part has text after its prefix. " | Scrabble: " is 13 characters, so
        // size > bar + 13 means the second part is non-empty.
        const size_t bar = text.find(" | Scrabble: ");
        ASSERT_NE(std::string::npos, bar) << text;
        EXPECT_EQ(0u, text.find("Kwadriki: "));
        EXPECT_GT(bar, 10u);
        EXPECT_GT(text.size(), bar + 13);
    }
    // A missing HTML page is the importer's failure alone.
    EXPECT_THROW(objects.OpenGame(M(dir.File("missing.html"))), mn::mexception);
}

TEST_F(OpenGameTest, GameIsTheGameWindowsGame)
{
    // Without a played-game source, "game" opens an empty two-player game with unnamed players.
    objects.OpenGame(M("game"));
    ASSERT_EQ(2, objects.GetGame()->PlayerCount());
    EXPECT_EQ(0, objects.GetGame()->MoveCount());
    EXPECT_EQ("", S(objects.GetGame()->GetPlayer(0).name));
    gp::Game played;
    played.players = mn::array<gp::Player>(2, gp::Player("Gracz", 12));
    played.moves = mn::array<gp::Move>(3);
    // Once a source is set, OpenGame("game") takes whatever the callback writes into its argument,
    // with no server request.
    objects.SetPlayedGameSource([&](gp::Game& out) { out = played; });
    objects.OpenGame(M("game"));
    EXPECT_EQ(3, objects.GetGame()->MoveCount());
    EXPECT_EQ("Gracz", S(objects.GetGame()->GetPlayer(1).name));
    EXPECT_TRUE(server.Requests().empty());
}

TEST(UserObjectsIds, GameIdsAreDigitsInRange)
{
    EXPECT_TRUE(UserObjects::IsGameId(M("0123")));
    // IsGameId accepts the empty string, yet ParseGameId rejects it below.
    EXPECT_TRUE(UserObjects::IsGameId(M("")));
    EXPECT_FALSE(UserObjects::IsGameId(M("12a")));
    EXPECT_FALSE(UserObjects::IsGameId(M("-1")));
    EXPECT_EQ(123, UserObjects::ParseGameId(M("000123")));
    // The largest 32-bit signed value parses. One more throws, so overflow is caught rather than
    // wrapped.
    EXPECT_EQ(2147483647, UserObjects::ParseGameId(M("2147483647")));
    EXPECT_THROW(UserObjects::ParseGameId(M("2147483648")), mn::mexception);
    EXPECT_THROW(UserObjects::ParseGameId(M("")), mn::mexception);
}

}  // namespace
