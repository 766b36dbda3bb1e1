// Header downloads against a local server that misbehaves: list pages that
// come back odd, a page repeated for ever, and two groups of one folder that
// share its download counts. Whatever one run meets, a later run against a
// sound server must hold every game of the login.
#include "repository/Gamesrep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dictionary/Dict.h"
#include "foundation/ScratchDir.h"
#include "repository/GameServer.h"
#include "repository/RepoTestSupport.h"

namespace {

using lxtest::GameServer;
using lxtest::M;
using lxtest::PageFault;
using lxtest::S;
using lxtest::ServerGame;

// The message lines of the jobs run while one is alive; a step answered
// with 0 after stopAfter steps (0: never).
class JobLog {
public:
    explicit JobLog(int stopAfter = 0) : stopAfter_(stopAfter) { current_ = this; }
    ~JobLog() { current_ = nullptr; }
    JobLog(const JobLog&) = delete;
    JobLog& operator=(const JobLog&) = delete;

    // Goes on quietly while no log is alive.
    static int Callback(mn::ProgressInfo* info)
    {
        if (!current_)
            return 1;
        JobLog& log = *current_;
        if (info->phase == mn::progMessage)
            log.messages.push_back(info->title.c_str());
        if (info->phase != mn::progStep)
            return 1;
        ++log.steps;
        return log.stopAfter_ == 0 || log.steps < log.stopAfter_ ? 1 : 0;
    }

    // The lines that contain every one of the texts.
    int Count(std::initializer_list<std::string> texts) const
    {
        return static_cast<int>(std::count_if(messages.begin(), messages.end(), [&](const std::string& m) {
            return std::all_of(texts.begin(), texts.end(),
                               [&](const std::string& t) { return m.find(t) != std::string::npos; });
        }));
    }

    std::vector<std::string> messages;
    int steps = 0;

private:
    static inline JobLog* current_ = nullptr;
    int stopAfter_;
};

class HeaderDownload : public ::testing::Test {
protected:
    void SetUp() override { server_.Install(); }

    mn::mstring Dir(const std::string& folder) const { return M(dir_.path().string() + "/" + folder); }

    // n more games of the login at the top of its list, pids from first on;
    // the login sits first or second by turns.
    void Publish(const std::string& login, int n, int first)
    {
        for (int i = 0; i < n; ++i) {
            ServerGame g;
            g.pid = first + i;
            g.login1 = i % 2 ? "ola" : login;
            g.login2 = i % 2 ? login : "ola";
            g.scores = "300:200";
            g.result = "zw.";
            g.time = "2009-07-01 12:00:00 (" + std::to_string(i) + ")";
            g.record = "zapis";
            server_.AddGame(login, g);
        }
    }

    std::unique_ptr<gm::Explorer> Open(const std::string& folder, const std::string& group = "g")
    {
        if (!gm::Explorer::GroupExists(M(group), Dir(folder)))
            gm::Explorer::CreateGroup(M(group), Dir(folder));
        auto e = std::make_unique<gm::Explorer>();
        e->Open(M(group), Dir(folder));
        return e;
    }

    // One login's run as the browser makes it, headers only: the header
    // download, the adding and the save. The number of headers fetched.
    int Run(gm::Explorer& e, const std::string& login)
    {
        std::list<gm::StrHeader> headers;
        const int fetched = e.DownloadHeaders(M(login), headers, JobLog::Callback);
        std::set<int> pids;
        for (const gm::StrHeader& h : headers)
            EXPECT_TRUE(pids.insert(h.pid).second) << "header " << h.pid << " fetched twice";
        e.AddGames(e.GetLoginId(M(login)), headers, {});
        e.Save();
        return fetched;
    }

    // The pids of the login's games the group holds.
    static std::set<int> Held(gm::Explorer& e, const std::string& login)
    {
        std::list<gm::StrHeader> headers;
        e.GetHeaders(e.GetLoginId(M(login)), headers);
        std::set<int> pids;
        for (const gm::StrHeader& h : headers)
            pids.insert(h.pid);
        return pids;
    }

    // pids first .. first + n - 1.
    static std::set<int> Range(int first, int n)
    {
        std::set<int> pids;
        for (int i = 0; i < n; ++i)
            pids.insert(first + i);
        return pids;
    }

    // The count the folder's counts.map keeps for the login.
    int SavedCount(const std::string& folder, gm::Explorer& e, const std::string& login) const
    {
        gm::CountsFile counts;
        counts.Load(Dir(folder) + "/counts.map");
        return counts.Get(e.GetLoginId(M(login)));
    }

    ScratchDir dir_;
    GameServer server_;
};

// One odd list page in the middle of a download, on a first download and on
// one after an earlier complete download: the games it hid are fetched by
// the next run against a sound server, the count stays what was stored
// before, and the page is named in the log.
TEST_F(HeaderDownload, AnOddListPageHidesNoGameForGood)
{
    struct Case {
        const char* name;
        std::function<void(GameServer&, const std::string& login)> spoil;
        const char* logged;  // what the line about page 2 says
    } cases[] = {
        {"no table", [](GameServer& s, const std::string& l) { s.SetPageFault(l, 2, PageFault::NoTable); },
         "nie zawiera gier"},
        {"head row only", [](GameServer& s, const std::string& l) { s.SetPageFault(l, 2, PageFault::HeadRowOnly); },
         "nie zawiera gier"},
        {"empty body", [](GameServer& s, const std::string& l) { s.SetPageFault(l, 2, PageFault::EmptyBody); },
         "nie zawiera gier"},
        {"dropped rows", [](GameServer& s, const std::string& l) { s.SetPageFault(l, 2, PageFault::DroppedRows); },
         "odczytano 5 z 10"},
        // The newest game of page 2 (pid 224) without its record text yet.
        {"first record missing", [](GameServer& s, const std::string&) { s.SetRecord(224, ""); },
         "nie istnieje"},
    };
    int k = 0;
    for (const Case& c : cases) {
        for (bool earlier : {false, true}) {
            const std::string login = "gracz" + std::to_string(k);
            const std::string folder = "f" + std::to_string(k++);
            const std::string what = std::string(c.name) + (earlier ? ", after an earlier download" : "");
            auto e = Open(folder);
            int before = 0;
            if (earlier) {
                Publish(login, 20, 100);
                Run(*e, login);
                before = 20;
            }
            Publish(login, 35, 200);  // the list: 234 .. 200, then 119 .. 100
            c.spoil(server_, login);
            {
                JobLog log;
                Run(*e, login);
                EXPECT_EQ(log.Count({"Strona 2 ", c.logged, "page=2"}), 1) << what;
                EXPECT_EQ(log.Count({"Niepe\xB3na lista gier loginu '" + login + "'"}), 1) << what;
            }
            EXPECT_EQ(SavedCount(folder, *e, login), before) << what;

            server_.ClearPageFaults();
            server_.SetRecord(224, "zapis");
            JobLog log;
            Run(*e, login);
            EXPECT_TRUE(log.messages.empty()) << what << ": " << log.messages.front();
            std::set<int> all = Range(200, 35);
            if (earlier)
                all.merge(Range(100, 20));
            EXPECT_EQ(Held(*e, login), all) << what;
            EXPECT_EQ(SavedCount(folder, *e, login), earlier ? 55 : 35) << what;
        }
    }
}

// The folder's counts serve every group in it: a second group of a login
// that another group holds must still get all of its games.
TEST_F(HeaderDownload, ASecondGroupOfALoginGetsAllItsGames)
{
    Publish("ala", 25, 100);
    auto g = Open("games", "g");
    EXPECT_EQ(Run(*g, "ala"), 25);
    auto h = Open("games", "h");
    EXPECT_EQ(Run(*h, "ala"), 25);
    EXPECT_EQ(Held(*h, "ala"), Range(100, 25));

    // Both go on from there, each fetching only what is new to the server
    // (page 1, of which three games are new).
    Publish("ala", 3, 200);
    const size_t before = server_.RequestCount();
    EXPECT_EQ(Run(*h, "ala"), 3);
    EXPECT_EQ(server_.RequestCount(), before + 3);  // the count, page 1 and its first record
    g->Open(M("g"), Dir("games"));
    Run(*g, "ala");
    EXPECT_EQ(Held(*g, "ala"), Held(*h, "ala"));
    EXPECT_EQ(Held(*g, "ala").size(), 28u);
}

// Two logins of one group that play each other: a game between them is in
// both lists and stored once. A rerun with nothing new reads no list page
// for either, and a rerun counts only the games new to the group.
TEST_F(HeaderDownload, GamesSharedByTwoLoginsOfAGroupAreNotListedAgain)
{
    // Newest last: every other game between ala and ola, the rest ala's
    // with ewa or ola's with jan by turns.
    const auto publish = [&](int n, int first, int pattern) {
        for (int k = 0; k < n; ++k) {
            const int i = pattern + k;
            ServerGame g;
            g.pid = first + k;
            g.scores = "300:200";
            g.result = "zw.";
            g.time = "2009-07-01 12:00:00 (" + std::to_string(i) + ")";
            g.record = "zapis";
            const bool shared = i % 2 == 0, alas = i % 4 == 1;
            g.login1 = shared || alas ? "ala" : "ola";
            g.login2 = shared ? "ola" : alas ? "ewa" : "jan";
            server_.AddGame(g.login1, g);
            if (shared)
                server_.AddGame(g.login2, g);
        }
    };
    publish(40, 100, 0);  // ala 30 games, ola 30, 20 of them shared
    auto e = Open("games");
    EXPECT_EQ(Run(*e, "ala"), 30);
    EXPECT_EQ(Run(*e, "ola"), 10);
    EXPECT_EQ(e->HeaderCount(), 40u);

    for (int rerun = 0; rerun < 2; ++rerun) {
        const size_t before = server_.RequestCount();
        EXPECT_EQ(Run(*e, "ala"), 0) << rerun;
        EXPECT_EQ(Run(*e, "ola"), 0) << rerun;
        EXPECT_EQ(server_.RequestCount(), before + 2) << rerun;  // the two counts
        e->Open(M("g"), Dir("games"));
    }

    // One new game between them, one of ola's with jan: each login reads
    // its first page, and only the game it brings counts.
    publish(2, 200, 2);
    const size_t before = server_.RequestCount();
    EXPECT_EQ(Run(*e, "ala"), 1);
    EXPECT_EQ(Run(*e, "ola"), 1);
    EXPECT_EQ(server_.RequestCount(), before + 6);  // per login the count, page 1 and its first record
    EXPECT_EQ(e->HeaderCount(), 42u);
}

// A group cut short by an odd page while another group's count stood below
// what it fetched: the count must not let its next run skip the hole.
TEST_F(HeaderDownload, ACutShortGroupIsNotCoveredByAnotherGroupsCount)
{
    Publish("ala", 10, 100);
    auto g = Open("games", "g");
    Run(*g, "ala");  // counts.map: ala 10
    Publish("ala", 30, 200);  // 40 games, four pages; page 4 holds 100 .. 109
    server_.SetPageFault("ala", 4, PageFault::NoTable);
    auto h = Open("games", "h");
    Run(*h, "ala");
    EXPECT_EQ(Held(*h, "ala"), Range(200, 30));

    server_.ClearPageFaults();
    Run(*h, "ala");
    std::set<int> all = Range(100, 10);
    all.merge(Range(200, 30));
    EXPECT_EQ(Held(*h, "ala"), all);
    g->Open(M("g"), Dir("games"));
    Run(*g, "ala");
    EXPECT_EQ(Held(*g, "ala"), all);
}

// A server that answers every later page with the same one, under a game
// count it will never reach: the download ends at the first page that
// brings nothing new, keeps no header twice and records no count.
TEST_F(HeaderDownload, ARepeatedPageEndsTheDownload)
{
    struct Case {
        int games;
        int repeated;  // every page after it repeats it
        int distinct;  // games the pages show
    } cases[] = {{10, 1, 10}, {25, 2, 20}, {25, 3, 25}};
    int k = 0;
    for (const Case& c : cases) {
        const std::string login = "gracz" + std::to_string(k);
        const std::string folder = "f" + std::to_string(k++);
        Publish(login, c.games, 100);
        server_.SetCount(login, INT_MAX);
        server_.RepeatPagesAfter(login, c.repeated);
        auto e = Open(folder);
        {
            JobLog log(50);
            EXPECT_EQ(Run(*e, login), c.distinct) << c.repeated;
            EXPECT_EQ(log.steps, c.repeated) << c.repeated;
            EXPECT_EQ(log.Count({"Strona " + std::to_string(c.repeated + 1) + " ", "powtarza"}), 1) << c.repeated;
        }
        EXPECT_EQ(Held(*e, login).size(), size_t(c.distinct)) << c.repeated;
        EXPECT_EQ(SavedCount(folder, *e, login), 0) << c.repeated;

        server_.ClearPageFaults();
        server_.SetCount(login, c.games);
        Run(*e, login);
        EXPECT_EQ(Held(*e, login), Range(100, c.games)) << c.repeated;
        EXPECT_EQ(SavedCount(folder, *e, login), c.games) << c.repeated;
    }
}

// A record that cannot be read is skipped with a line that names the game
// and the address it came from before the reason.
TEST_F(HeaderDownload, ASkippedRecordNamesItsAddress)
{
    Publish("ala", 1, 7);
    server_.SetRecord(7, "to nie jest zapis");
    const wg::Rules rules = lxtest::PolishRules();
    const sc::Dictionary dictionary;
    auto e = Open("games");
    e->SetObjects(&dictionary, &rules);
    JobLog log;
    std::list<gm::StrHeader> headers;
    e->DownloadHeaders(M("ala"), headers, JobLog::Callback);
    std::list<gp::Game> games;
    EXPECT_EQ(e->DownloadRecords(headers, games, JobLog::Callback), 0);
    ASSERT_EQ(log.messages.size(), 1u);
    const std::string start = "Pomini\xEAto zapis gry 7 (" + server_.Root() + "/prze.phtml/7.txt?gid=bb): ";
    EXPECT_EQ(log.messages[0].substr(0, start.size()), start);
}

}  // namespace
