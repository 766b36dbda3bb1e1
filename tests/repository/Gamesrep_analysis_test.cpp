/*
 * Tests bulk analysis of stored games in a group. It covers choosing games, computing each report,
 * writing it to the group's reports file at an offset kept in the header, and recovery when that
 * file or the index is damaged. The BulkAnalysis fixture creates and opens a fresh group, sets the
 * shared dictionary and rules, and registers logins anna and jan. Store adds games with their
 * headers, and Expected recomputes with ComputeReport what a stored report should hold. Progress
 * goes through RecordReports into the global gReports, which SetUp resets and which can make a
 * chosen step answer 0 to stop the job.
 */
#include "repository/Gamesrep.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "foundation/Mexception.h"
#include "repository/Gameanalysis.h"
#include "repository/RepoTestSupport.h"
#include "repository/Statreport.h"
#include "rules/Gparser.h"
#include "tests/repository/GameServer.h"
#include "tests/repository/ReportFixture.h"
#include "tests/rules/RandomGame.h"

using reporttest::Game;
using reporttest::Other;
using reporttest::Word;

namespace {

// What the jobs reported, for the callback below.
struct Reports {
    std::vector<std::string> messages;
    std::vector<unsigned> steps;
    int starts = 0;
    // Counts of progStart and progEnd calls; a job stopped by a step reports no end.
    int ends = 0;
    // Steps are numbered from 1, so the default 0 never stops a job.
    unsigned stopAtStep = 0;  // a step of this value answers 0
};
// The callback receives only the progress info, so it records into this global; SetUp and the
// tests reset it before each run they check.
Reports gReports;

// Returning 1 lets the job go on. Only the step whose value equals stopAtStep gets 0.
int RecordReports(mn::ProgressInfo* info)
{
    switch (info->phase) {
    case mn::progStart:
        ++gReports.starts;
        break;
    case mn::progStep:
        gReports.steps.push_back(info->value);
        return info->value == gReports.stopAtStep ? 0 : 1;
    case mn::progEnd:
        ++gReports.ends;
        break;
    case mn::progMessage:
        gReports.messages.push_back(info->title.c_str());
        break;
    }
    return 1;
}

std::string Bytes(const gm::Report& r)
{
    unsigned char b[gm::Report::FileSize];
    r.Encode(b);
    return std::string(b, b + sizeof b);
}

class BulkAnalysis : public testing::Test {
protected:
    // The dictionary is built once for the suite, shared by every test and freed in
    // TearDownTestSuite.
    static void SetUpTestSuite() { small_ = new reporttest::SmallDict(); }
    static void TearDownTestSuite()
    {
        delete small_;
        small_ = nullptr;
    }

    void SetUp() override
    {
        gReports = Reports();
        // The group must be created on disk before it can be opened. SetObjects must come before
        // analysis, since AnalyseGames throws without the dictionary or the rules.
        gm::Explorer::CreateGroup(Group(), Dir());
        explorer_.Open(Group(), Dir());
        explorer_.SetObjects(&small_->dict, &rules_);
        anna_ = explorer_.GetLoginId(lxtest::M("anna"));
        jan_ = explorer_.GetLoginId(lxtest::M("jan"));
    }

    static mn::mstring Group() { return lxtest::M("grupa"); }
    mn::mstring Dir() const { return lxtest::M(dir_.path().string()); }
    std::string AnaPath() const { return dir_.File("grupa.ana"); }

    // Stores the games as anna's, each with anna in the given seat; pids from
    // firstPid on.
    void Store(const std::vector<std::pair<int, gp::Game>>& games, int firstPid = 100, int user = -1)
    {
        // Headers and records are paired by position. player1 is anna unless user is given,
        // player2 is always jan, and userIndex is the seat.
        std::list<gm::StrHeader> headers;
        std::list<gp::Game> records;
        for (const auto& [seat, game] : games) {
            gm::StrHeader h;
            h.pid = firstPid++;
            h.player1 = user < 0 ? anna_ : user;
            h.player2 = jan_;
            h.userIndex = int16_t(seat);
            headers.push_back(h);
            records.push_back(game);
        }
        explorer_.AddGames(anna_, headers, records);
    }

    // Random legal games (code form) from the seeds.
    std::vector<std::pair<int, gp::Game>> RandomGames(unsigned first, unsigned count) const
    {
        std::vector<std::pair<int, gp::Game>> games;
        for (unsigned seed = first; seed < first + count; ++seed)
            games.emplace_back(int(seed % 2), lxtest::RandomGame(rules_, seed).Make(40));
        return games;
    }

    // The report the job should have written for header i.
    gm::Report Expected(uint32_t i, bool useEngine)
    {
        // The game is read back from the group, not taken from the input, so the expectation
        // matches what the job itself reads. pid and playerId come from the header.
        const gm::Header& h = explorer_.GetHeader(i);
        gm::Notation n;
        explorer_.ReadGame(i, n);
        gm::Report r;
        gm::ComputeReport(small_->dict, rules_, n.game, h.userIndex, useEngine, r);
        r.pid = h.pid;
        r.playerId = h.player1;
        return r;
    }

    gm::Report Stored(uint32_t i)
    {
        gm::Report r;
        // Reads at the header's anaOffset, so it only works for a game that has a report.
        explorer_.ReadReport(explorer_.GetHeader(i).anaOffset, r);
        return r;
    }

    static reporttest::SmallDict* small_;
    wg::Rules rules_ = lxtest::PolishRules();
    ScratchDir dir_;
    gm::Explorer explorer_;
    int anna_ = -1, jan_ = -1;
};

reporttest::SmallDict* BulkAnalysis::small_ = nullptr;

// Each missing object makes AnalyseGames throw before any progStart is reported.
TEST_F(BulkAnalysis, NeedsTheDictionaryAndTheRules)
{
    Store(RandomGames(1, 1));
    explorer_.SetObjects(nullptr, &rules_);
    EXPECT_THROW(explorer_.AnalyseGames(-1, false, false, RecordReports), mn::mexception);
    explorer_.SetObjects(&small_->dict, nullptr);
    EXPECT_THROW(explorer_.AnalyseGames(-1, false, false, RecordReports), mn::mexception);
    EXPECT_EQ(gReports.starts, 0);
}

// Anna has pids 100 to 102 and jan, as player1, has pids 200 and 201. Pid 300 has no record and is
// never selected. The second argument true selects only games without a report, and -1 means any
// login. indexes is replaced, not appended to, so the 99 disappears.
TEST_F(BulkAnalysis, SelectsStoredGamesOfTheLogin)
{
    Store(RandomGames(1, 3));
    Store(RandomGames(4, 2), 200, jan_);
    std::list<gm::StrHeader> noRecord(1);
    noRecord.front().pid = 300;
    noRecord.front().player1 = anna_;
    explorer_.AddGames(anna_, noRecord, {});

    std::vector<int> indexes = {99};
    EXPECT_EQ(explorer_.SelectForAnalysis(anna_, true, indexes), 3);
    EXPECT_EQ(indexes, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(explorer_.SelectForAnalysis(-1, true, indexes), 5);
    EXPECT_EQ(explorer_.SelectForAnalysis(jan_, false, indexes), 2);
    EXPECT_EQ(indexes, (std::vector<int>{3, 4}));

    // A null callback is allowed. After jan's two games are analysed, only anna's three remain
    // unanalysed.
    EXPECT_EQ(explorer_.AnalyseGames(jan_, false, false, nullptr), 2);
    EXPECT_EQ(explorer_.SelectForAnalysis(-1, true, indexes), 3);
    EXPECT_EQ(indexes, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(explorer_.SelectForAnalysis(-1, false, indexes), 5);
}

TEST_F(BulkAnalysis, WritesTheReportOfEachGame)
{
    Store(RandomGames(10, 4));
    // Save clears the dirty flag, so the check after analysis shows the job's offset changes mark
    // the group dirty.
    explorer_.Save();
    EXPECT_FALSE(explorer_.IsDirty());
    EXPECT_EQ(explorer_.AnalyseGames(anna_, true, false, RecordReports), 4);
    EXPECT_TRUE(explorer_.IsDirty());
    EXPECT_EQ(gReports.starts, 1);
    EXPECT_EQ(gReports.steps, (std::vector<unsigned>{1, 2, 3, 4}));
    EXPECT_EQ(gReports.ends, 1);
    EXPECT_TRUE(gReports.messages.empty());
    for (uint32_t i = 0; i < 4; ++i) {
        // The reports file starts with 4 bytes and reports follow in analysis order, so game i
        // sits at 4 + 184 × i.
        EXPECT_EQ(explorer_.GetHeader(i).anaOffset, int(4 + i * gm::Report::FileSize)) << i;
        EXPECT_EQ(Bytes(Stored(i)), Bytes(Expected(i, true))) << i;
        EXPECT_EQ(Stored(i).playerIndex, int(i % 2)) << i;
    }
}

// The first run uses no engine. The later run with both flags true redoes all three with the
// engine at the same offsets, so the file size does not grow.
TEST_F(BulkAnalysis, ReanalysisOverwritesInPlace)
{
    Store(RandomGames(20, 3));
    EXPECT_EQ(explorer_.AnalyseGames(-1, false, false, nullptr), 3);
    explorer_.Save();
    const auto size = std::filesystem::file_size(AnaPath());
    EXPECT_EQ(size, 4u + 3 * gm::Report::FileSize);
    std::vector<int> offsets;
    for (uint32_t i = 0; i < 3; ++i)
        offsets.push_back(explorer_.GetHeader(i).anaOffset);

    EXPECT_EQ(explorer_.AnalyseGames(-1, false, false, nullptr), 0);  // nothing left to analyse
    EXPECT_EQ(explorer_.AnalyseGames(-1, true, true, nullptr), 3);    // all again, with the engine
    explorer_.Save();
    EXPECT_EQ(std::filesystem::file_size(AnaPath()), size);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(explorer_.GetHeader(i).anaOffset, offsets[i]);
        EXPECT_EQ(Bytes(Stored(i)), Bytes(Expected(i, true))) << i;
    }

    // The offsets reach the index: a reopened group finds the reports.
    gm::Explorer reopened;
    reopened.Open(Group(), Dir());
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(reopened.GetHeader(i).anaOffset, offsets[i]);
}

TEST_F(BulkAnalysis, GamesThatCannotBeAnalysedAreSkippedAndLogged)
{
    // kind is changed after the game is built so the stored record holds a move kind that fails to
    // read back.
    gp::Game kindNine = Game({0, 0}, {Other(gp::Move::Pass), Other(gp::Move::Pass)});
    kindNine.moves[1].kind = 9;
    std::vector<std::pair<int, gp::Game>> games = {
        {0, Game({}, {Other(gp::Move::Pass)})},                                   // 100: no players
        {1, Game({10}, {Word("kotaaaa", {"kot"}, {1, 2, 3}, 10)})},              // 101: seat 1 of one player
        {0, Game({5, 7}, {})},                                                    // 102: no moves
        {0, kindNine},                                                            // 103: a kind of 9
        {0, Game({0, 0}, {Other(gp::Move::Pass, "abcdefgh")})},                   // 104: a rack too long
        {1, Game({0, 0}, {Word("kotaaaa", {"kot"}, {1, 2, 3}, 10), Other(gp::Move::Pass)})},  // 105: fine
    };
    Store(games);
    // The stored record of 103 does not read (no move has a kind of 9): the
    // first run sets it aside to be fetched again, saying so. The second run
    // offers the other four again (they have no report) and goes past them
    // the same way.
    for (bool engine : {false, true}) {
        gReports = Reports();
        // Only 105 is analysed. The first run steps through all 6 and logs 100 to 104; the second
        // logs 4 messages, since 103 is no longer offered.
        EXPECT_EQ(explorer_.AnalyseGames(-1, engine, false, RecordReports), engine ? 0 : 1);
        const std::vector<int> skipped = engine ? std::vector<int>{100, 101, 102, 104} : std::vector<int>{100, 101, 102, 103, 104};
        EXPECT_EQ(gReports.steps.size(), engine ? 4u : 6u);
        EXPECT_EQ(gReports.ends, 1);
        ASSERT_EQ(gReports.messages.size(), skipped.size());
        // Each message starts with a fixed prefix, then the pid followed by ": ", in step order.
        for (size_t i = 0; i < skipped.size(); ++i)
            EXPECT_EQ(gReports.messages[i].rfind("Pomini\xEAto analiz\xEA gry " + std::to_string(skipped[i]) + ": ", 0), 0u)
                << gReports.messages[i];
        if (!engine) {
            EXPECT_NE(gReports.messages[3].find("; gra 103 zostanie pobrana ponownie przy nast\xEApnym \"Dodaj gry\""),
                      std::string::npos) << gReports.messages[3];
        }
        // Skipped games keep anaOffset -1 and use no space. 103 also loses its savOffset, so 105
        // takes the first slot at 4 and the file holds one report.
        for (uint32_t i = 0; i < 5; ++i)
            EXPECT_EQ(explorer_.GetHeader(i).anaOffset, -1) << i;
        EXPECT_EQ(explorer_.GetHeader(3).savOffset, -1);
    }
    EXPECT_EQ(explorer_.GetHeader(5).anaOffset, 4);
    EXPECT_EQ(Stored(5).moveCounts[gp::Move::Pass], 1);
    explorer_.Save();
    EXPECT_EQ(std::filesystem::file_size(AnaPath()), 4u + gm::Report::FileSize);
}

TEST_F(BulkAnalysis, AStepAnsweredWithZeroStopsTheJob)
{
    Store(RandomGames(30, 4));
    // Answering 0 at step 2 still keeps the second game's report and counts it. The third stays
    // unanalysed and no end is reported; the next run does the remaining two.
    gReports.stopAtStep = 2;
    EXPECT_EQ(explorer_.AnalyseGames(-1, false, false, RecordReports), 2);
    EXPECT_EQ(gReports.ends, 0);
    EXPECT_EQ(explorer_.GetHeader(1).anaOffset, 4 + int(gm::Report::FileSize));
    EXPECT_EQ(explorer_.GetHeader(2).anaOffset, -1);
    gReports = Reports();
    EXPECT_EQ(explorer_.AnalyseGames(-1, false, false, RecordReports), 2);  // the rest
    EXPECT_EQ(gReports.ends, 1);
}

// A reports file cut short (a copy or a disk that lost its end) does not keep
// the group shut: the reports before the cut stay, the games whose reports
// were cut off are named and offered to the next analysis, whose first
// report takes the place of the torn one.
TEST_F(BulkAnalysis, AReportsFileCutShortOpensWithTheReportsBeforeTheCut)
{
    // After the cut, the file holds two whole reports and 100 bytes of the third. Games 102 and
    // 103 point past the whole reports, giving two notes naming them plus one note for the damaged
    // file.
    Store(RandomGames(50, 4));
    ASSERT_EQ(explorer_.AnalyseGames(-1, false, false, nullptr), 4);
    explorer_.Save();
    // These are the bytes up to the cut, which must survive the later analysis unchanged.
    const std::string whole = dir_.Read("grupa.ana").substr(0, 4 + 2 * gm::Report::FileSize);
    std::filesystem::resize_file(AnaPath(), 4 + 2 * gm::Report::FileSize + 100);

    explorer_.Open(Group(), Dir());
    ASSERT_EQ(explorer_.HeaderCount(), 4u);
    EXPECT_EQ(explorer_.GetHeader(0).anaOffset, 4);
    EXPECT_EQ(explorer_.GetHeader(1).anaOffset, 4 + int(gm::Report::FileSize));
    EXPECT_EQ(explorer_.GetHeader(2).anaOffset, -1);
    EXPECT_EQ(explorer_.GetHeader(3).anaOffset, -1);
    EXPECT_EQ(Bytes(Stored(1)), Bytes(Expected(1, false)));
    ASSERT_EQ(explorer_.Damage().size(), 3u);
    for (int i = 0; i < 2; ++i) {
        const std::string note = lxtest::S(explorer_.Damage()[size_t(i)]);
        EXPECT_NE(note.find("gra " + std::to_string(102 + i) + " wskazuje raport poza plikiem " + AnaPath()),
                  std::string::npos)
            << note;
    }
    EXPECT_EQ(lxtest::S(explorer_.Damage()[2]).rfind("Uszkodzony plik " + AnaPath() + ": ", 0), 0u);

    // The next analysis writes games 102 and 103 at slots 2 and 3, over the torn bytes. The file
    // ends at exactly four reports, and a reopen reports no damage.
    EXPECT_EQ(explorer_.AnalyseGames(-1, false, false, RecordReports), 2);
    EXPECT_TRUE(gReports.messages.empty());
    EXPECT_EQ(explorer_.GetHeader(2).anaOffset, 4 + 2 * int(gm::Report::FileSize));
    EXPECT_EQ(explorer_.GetHeader(3).anaOffset, 4 + 3 * int(gm::Report::FileSize));
    explorer_.Save();
    EXPECT_EQ(std::filesystem::file_size(AnaPath()), 4u + 4 * gm::Report::FileSize);
    EXPECT_EQ(dir_.Read("grupa.ana").substr(0, whole.size()), whole);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(Bytes(Stored(i)), Bytes(Expected(i, false))) << i;
    explorer_.Open(Group(), Dir());
    EXPECT_TRUE(explorer_.Damage().empty());
}

// An append cut short by a full disk or a crash leaves part of a report after
// the last whole one, which no header points at. The next analysis drops it
// (it holds nothing whole) and appends in its place; the reports before it
// stay, and so do later appends.
TEST_F(BulkAnalysis, AnAnalysisAfterATornAppendDropsTheIncompleteReport)
{
    // The fixture's group is saved before the explorer is reopened on each new group.
    explorer_.Save();
    // A torn tail ranges from one byte to one byte short of a whole 184-byte report.
    for (uint32_t torn : {1u, 92u, 183u}) {
        const std::string name = "torn" + std::to_string(torn);
        const std::string ana = dir_.File(name + ".ana");
        gm::Explorer::CreateGroup(lxtest::M(name), Dir());
        explorer_.Open(lxtest::M(name), Dir());
        Store(RandomGames(60, 3));
        // The job stops after two reports. The third is then appended directly through
        // ReportsFile, so no header points at it, and is cut to leave torn bytes.
        gReports.stopAtStep = 2;
        ASSERT_EQ(explorer_.AnalyseGames(-1, false, false, RecordReports), 2);
        explorer_.Save();
        {
            gm::ReportsFile reports;
            reports.Open(lxtest::M(ana));
            reports.Append(Expected(2, false));
        }
        std::filesystem::resize_file(ana, 4 + 2 * gm::Report::FileSize + torn);
        const std::string whole = dir_.Read(name + ".ana").substr(0, 4 + 2 * gm::Report::FileSize);

        explorer_.Open(lxtest::M(name), Dir());
        // Only the file is named; no game note appears, because no header points into the torn
        // part.
        ASSERT_EQ(explorer_.Damage().size(), 1u) << torn;
        EXPECT_EQ(lxtest::S(explorer_.Damage()[0]).rfind("Uszkodzony plik " + ana + ": ", 0), 0u);
        gReports = Reports();
        // Game 2's report lands at slot 2 in place of the torn bytes, and the added pid 200 then
        // goes to slot 3.
        EXPECT_EQ(explorer_.AnalyseGames(-1, false, false, RecordReports), 1) << torn;
        EXPECT_TRUE(gReports.messages.empty());
        EXPECT_EQ(explorer_.GetHeader(2).anaOffset, 4 + 2 * int(gm::Report::FileSize)) << torn;
        Store(RandomGames(70, 1), 200);
        EXPECT_EQ(explorer_.AnalyseGames(-1, false, false, RecordReports), 1) << torn;
        EXPECT_EQ(explorer_.GetHeader(3).anaOffset, 4 + 3 * int(gm::Report::FileSize)) << torn;
        explorer_.Save();
        EXPECT_EQ(std::filesystem::file_size(ana), 4u + 4 * gm::Report::FileSize) << torn;
        EXPECT_EQ(dir_.Read(name + ".ana").substr(0, whole.size()), whole) << torn;
        for (uint32_t i = 0; i < 4; ++i)
            EXPECT_EQ(Bytes(Stored(i)), Bytes(Expected(i, false))) << torn << ", game " << i;
    }
}

// A pid listed twice in the index would have every analysis append that
// game's report again: the group opens with the game once, named, and an
// analysis of what is left finds nothing to do, run after run.
TEST_F(BulkAnalysis, AGameListedTwiceIsAnalysedOnce)
{
    Store(RandomGames(80, 3));
    ASSERT_EQ(explorer_.AnalyseGames(-1, false, false, nullptr), 3);
    explorer_.Save();
    // The copy keeps pid 101 but has no report. It is appended to the index after the count byte
    // is raised to 4.
    gm::Header repeat = explorer_.GetHeader(1);
    repeat.anaOffset = -1;
    std::string index = dir_.Read("grupa.ind");
    index[4] = 4;  // the header count, 3 before
    dir_.Write("grupa.ind", index + lxtest::HeaderBytes(repeat));
    const auto size = std::filesystem::file_size(AnaPath());

    // Each open drops the copy, keeps the first header with its offset and names game 101. No run
    // appends a report, so the reports file never grows.
    for (int run = 0; run < 2; ++run) {
        explorer_.Open(Group(), Dir());
        EXPECT_EQ(explorer_.HeaderCount(), 3u);
        ASSERT_EQ(explorer_.Damage().size(), 1u);
        EXPECT_NE(lxtest::S(explorer_.Damage()[0]).find("gra 101 "), std::string::npos);
        EXPECT_EQ(explorer_.GetHeader(1).anaOffset, 4 + int(gm::Report::FileSize));
        EXPECT_EQ(explorer_.AnalyseGames(-1, false, false, nullptr), 0) << run;
        explorer_.Save();
        EXPECT_EQ(std::filesystem::file_size(AnaPath()), size) << run;
    }
}

// The statistics read many reports in one pass: each is the report a read of
// its own offset gives, in the order asked, repeats included.
TEST_F(BulkAnalysis, ReportsReadTogetherAreThoseReadOneByOne)
{
    Store(RandomGames(90, 12));
    ASSERT_EQ(explorer_.AnalyseGames(-1, false, false, nullptr), 12);
    std::vector<int> offsets;
    // Offsets are taken from the last game to the first, with game 8's offset repeated at the end,
    // to check order and repeats.
    for (uint32_t i = 12; i-- > 0;)
        offsets.push_back(explorer_.GetHeader(i).anaOffset);
    offsets.push_back(offsets[3]);
    std::vector<gm::Report> reports;
    explorer_.ReadReports(offsets, reports);
    ASSERT_EQ(reports.size(), offsets.size());
    for (size_t i = 0; i < offsets.size(); ++i) {
        gm::Report one;
        explorer_.ReadReport(offsets[i], one);
        EXPECT_EQ(Bytes(reports[i]), Bytes(one)) << i;
    }
    const std::vector<gm::Report> kept = reports;
    offsets.push_back(-1);
    // An offset of -1 and an offset of 5 fail with different messages. After a failed batch,
    // reports keeps its earlier size and contents.
    EXPECT_EQ(lxtest::Failure([&] { explorer_.ReadReports(offsets, reports); }), "Report not found");
    offsets.back() = 5;
    EXPECT_EQ(lxtest::Failure([&] { explorer_.ReadReports(offsets, reports); }), "Read error: " + AnaPath());
    ASSERT_EQ(reports.size(), kept.size());
    EXPECT_EQ(Bytes(reports[0]), Bytes(kept[0]));
}

// A record text of the game with the given player names in seat order.
std::string RecordText(gp::Game game, const std::string& first, const std::string& second)
{
    // Moves are turned from code form back to text form before formatting, and the seat names
    // become the logins the server lists.
    GValidator::DecodeMoves(sc::Language(0), game);
    game.players[0].name = lxtest::M(first);
    game.players[1].name = lxtest::M(second);
    return lxtest::S(gp::GParser::FormatGame(game));
}

TEST_F(BulkAnalysis, ADownloadedGroupAnalysedAndSummarised)
{
    lxtest::GameServer server;
    // Install has to come before the explorer downloads, so the downloads below reach this server.
    server.Install();
    struct Played {
        gp::Game game;
        int seat;
    };
    std::vector<Played> played;
    std::map<int, std::string> records;
    for (unsigned seed = 40; seed < 46; ++seed) {
        Played p{lxtest::RandomGame(rules_, seed).Make(30), int(seed % 2)};
        // The players' number fields serve as final scores here, both for the server's score line
        // and for anna's result.
        const int mine = p.game.players[p.seat].number, theirs = p.game.players[1 - p.seat].number;
        lxtest::ServerGame g;
        g.pid = int(1000 + seed);
        g.login1 = p.seat == 0 ? "anna" : "jan";
        g.login2 = p.seat == 0 ? "jan" : "anna";
        g.scores = std::to_string(p.game.players[0].number) + ":" + std::to_string(p.game.players[1].number);
        // The result word is chosen by comparing anna's score with jan's.
        g.result = mine > theirs ? "zw." : mine < theirs ? "po." : "re.";
        g.time = "2009-07-01 12:00:00 (12)";
        // The record uses the same logins as the seats, so the parsed game names the same players.
        g.record = RecordText(p.game, g.login1, g.login2);
        records[g.pid] = g.record;
        server.AddGame("anna", g);
        played.push_back(p);
    }

    std::list<gm::StrHeader> headers;
    std::list<gp::Game> games;
    // Headers, records and the add must each handle all 6 games; a shortfall at any stage stops
    // the test.
    ASSERT_EQ(explorer_.DownloadHeaders(lxtest::M("anna"), headers, nullptr), 6);
    ASSERT_EQ(explorer_.DownloadRecords(headers, games, nullptr), 6);
    const int uid = explorer_.GetLoginId(lxtest::M("anna"));
    ASSERT_EQ(explorer_.AddGames(uid, headers, games), 6);
    explorer_.Save();

    EXPECT_EQ(explorer_.AnalyseGames(uid, true, false, RecordReports), 6);
    EXPECT_TRUE(gReports.messages.empty());
    explorer_.Save();

    std::vector<gm::Report> reports;
    int wins = 0, losses = 0;
    int64_t scores = 0;
    for (uint32_t i = 0; i < explorer_.HeaderCount(); ++i) {
        const gm::Header& h = explorer_.GetHeader(i);
        // Pids are 1000 + seed with seeds from 40, so pid - 1040 indexes played.
        const Played& p = played[size_t(h.pid - 1040)];
        ASSERT_EQ(h.userIndex, p.seat);
        // The report is that of the record as the server's text gives it.
        gp::Game parsed;
        // The expected report comes from parsing the server's text and encoding its moves, so it
        // reflects what the download round trip gives, not the original game.
        gp::GParser(&rules_).ParseText(lxtest::M(records[h.pid]), parsed);
        GValidator::EncodeMoves(rules_.Language, parsed);
        gm::Report expected;
        gm::ComputeReport(small_->dict, rules_, parsed, p.seat, true, expected);
        expected.pid = h.pid;
        expected.playerId = uid;
        reports.push_back(Stored(i));
        EXPECT_EQ(Bytes(reports.back()), Bytes(expected)) << h.pid;
        const int mine = p.game.players[p.seat].number, theirs = p.game.players[1 - p.seat].number;
        // Wins, losses and anna's score total are counted from the played games, independently of
        // the reports, to check the summary.
        wins += mine > theirs;
        losses += mine < theirs;
        scores += mine;
    }

    gm::Summary summary;
    gm::SummarizeReports(reports, summary);
    EXPECT_EQ(summary.games, 6);
    EXPECT_EQ(summary.wins, wins);
    EXPECT_EQ(summary.losses, losses);
    EXPECT_EQ(summary.sums[gm::SumFinalScore], scores);
    // The printed summary pads labels to a fixed width and ends each line with CRLF; only the game
    // count and win lines are checked.
    const std::string text = gm::PrintSummary(summary);
    EXPECT_NE(text.find("liczba gier =                         6\r\n"), std::string::npos);
    EXPECT_NE(text.find("wygranych =                         " + std::to_string(wins) + "\r\n"), std::string::npos);
}

}  // namespace
