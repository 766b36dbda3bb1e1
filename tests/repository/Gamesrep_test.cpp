/*
 * Tests gm::Explorer against a local game server and scratch folders: creating and naming groups,
 * opening damaged group files, downloading headers and records with progress reports, completion,
 * header upgrade, filters, and behaviour when the process is killed in the middle of a write. The
 * ExplorerTest fixture publishes games to the server and keeps each record text by pid, so every
 * stored record can be compared with what was published. Progress reports reach the tests through
 * the global Recorder, which a Progress object installs only while it is alive. The durability
 * tests fork a traced child, kill it at its k-th file-changing system call, and then check that
 * the copied folder still opens with every saved game.
 */
#include "repository/Gamesrep.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/Codepage.h"
#include "dictionary/Dict.h"
#include "dictionary/Lang.h"
#include "foundation/ScratchDir.h"
#include "repository/GameServer.h"
#include "repository/RepoTestSupport.h"
#include "repository/Serverpages.h"
#include "rules/Gparser.h"
#include "rules/Gvalid.h"

namespace {

using lxtest::Failure;
using lxtest::GameServer;
using lxtest::Hex;
using lxtest::M;
using lxtest::S;
using lxtest::ServerGame;

// ---- Progress reports ----

struct Call {
    // One progress report other than a message line, as Record received it.
    std::string title;
    int phase;
    uint32_t value;
};

// What the jobs reported while a Progress object was alive. Message lines are kept apart from the
// other calls, so tests can count them on their own.
struct Recorder {
    std::vector<Call> calls;
    std::vector<std::string> messages;
    // Compared with steps after the increment, so steps is at least 1 when compared; a value of 0
    // therefore never matches and the job is never asked to stop.
    int stopAtStep = 0;  // 0: never
    int steps = 0;
};

// Record dereferences this without a check, so Record may be passed as a callback only while a
// Progress object is alive.
Recorder* recorder = nullptr;

// Progress callback. Message lines are stored and answered with 1 without counting as a step.
// Every other report is stored as a Call. A progStep report increments steps and answers 0 when
// steps reaches stopAtStep; for example, with stopAtStep 3 the third step returns 0 and asks the
// job to stop.
int Record(mn::ProgressInfo* info)
{
    if (info->phase == mn::progMessage) {
        recorder->messages.push_back(info->title.c_str());
        return 1;
    }
    recorder->calls.push_back({info->title.c_str(), info->phase, info->value});
    // Because of the short-circuit, only progStep reports increment steps; start and end reports
    // never do.
    if (info->phase == mn::progStep && ++recorder->steps == recorder->stopAtStep)
        return 0;
    return 1;
}

// Points the global recorder at its own Recorder for as long as it lives and clears the pointer on
// destruction. Two Progress objects must not overlap, because the inner one would leave recorder
// null for the outer one.
class Progress {
public:
    explicit Progress(int stopAtStep = 0)
    {
        rec_.stopAtStep = stopAtStep;
        recorder = &rec_;
    }
    ~Progress() { recorder = nullptr; }
    // Lets a test write progress->calls or *progress for the Recorder it owns.
    Recorder& operator*() { return rec_; }
    Recorder* operator->() { return &rec_; }

private:
    Recorder rec_;
};

// ---- The games of the local server ----

class ExplorerTest : public ::testing::Test {
protected:
    // Runs before each test body, so every test starts with the server installed.
    void SetUp() override { server_.Install(); }

    // The repository folder; a test that needs several repositories (the
    // download counts are shared by the groups of one folder) changes folder_.
    mn::mstring Dir() const { return M(dir_.path().string() + "/" + folder_); }
    // The full path of a file in the current folder. Failure and damage texts are checked against
    // this path.
    std::string File(const std::string& name) const { return dir_.path().string() + "/" + folder_ + "/" + name; }

    // A record text of a seeded game between the two logins.
    std::string RecordText(unsigned seed, const std::string& a, const std::string& b) const
    {
        // A seeded random game, so the same pid always gives the same text. The players are
        // renamed to the two logins, and the moves are decoded with the rules' language before
        // formatting.
        gp::Game game = lxtest::RandomGame(rules_, seed).Make(40);
        game.players[0].name = M(a);
        game.players[1].name = M(b);
        GValidator::DecodeMoves(rules_.Language, game);
        return S(gp::GParser::FormatGame(game));
    }

    // The game the repository should hold for a record text.
    gp::Game Expected(const std::string& text) const
    {
        // The reverse of RecordText: parse the text and encode the moves, so the result can be
        // compared with games read back from the repository.
        gp::Game game;
        gm::ParseRecord(M(text), game);
        GValidator::EncodeMoves(rules_.Language, game);
        return game;
    }

    // n more games of the login, pids from first on, the user in either
    // seat, each newer than the last.
    void Publish(const std::string& login, int n, int first)
    {
        // Every third game is against one opponent, the others against "ola". The login takes the
        // second seat on odd i. Scores list the first player's first: i = 3 gives 303:203 with the
        // login second. Every fourth game has result "po.", every eighth is a walkover. The number
        // in parentheses makes each time distinct. Example: i = 0 is the login first, 300:200,
        // "po.", walkover, month 01.
        for (int i = 0; i < n; ++i) {
            ServerGame g;
            g.pid = first + i;
            const std::string opponent = i % 3 == 0 ? "\x9C" "wistak" : "ola";
            const bool second = i % 2 == 1;
            g.login1 = second ? opponent : login;
            g.login2 = second ? login : opponent;
            g.scores = std::to_string(300 + i) + ":" + std::to_string(200 + i);
            g.result = i % 4 == 0 ? "po." : "zw.";
            g.walkover = i % 8 == 0;
            g.time = "2009-0" + std::to_string(1 + i % 9) + "-10 12:00:00 (" + std::to_string(i) + ")";
            g.record = RecordText(static_cast<unsigned>(g.pid), g.login1, g.login2);
            // Kept so that ExpectStoredRecords can rebuild the expected game for any stored pid.
            texts_[g.pid] = g.record;
            server_.AddGame(login, g);
        }
    }

    // Creates the group only if it is absent, so a second call reopens the same files. It sets the
    // dictionary and rules because jobs that parse records refuse to run without them (see
    // JobsThatParseRecordsNeedTheObjects).
    std::unique_ptr<gm::Explorer> Open(const std::string& group = "g")
    {
        if (!gm::Explorer::GroupExists(M(group), Dir()))
            gm::Explorer::CreateGroup(M(group), Dir());
        auto e = std::make_unique<gm::Explorer>();
        e->Open(M(group), Dir());
        e->SetObjects(&dictionary_, &rules_);
        return e;
    }

    // The browser's calling order for one login; the number added.
    int DownloadAll(gm::Explorer& e, const std::string& login, mn::ProgressCallback callback = nullptr)
    {
        std::list<gm::StrHeader> headers;
        e.DownloadHeaders(M(login), headers, callback);
        std::list<gp::Game> games;
        e.DownloadRecords(headers, games, callback);
        const int added = e.AddGames(e.GetLoginId(M(login)), headers, games);
        e.Save();
        return added;
    }

    // Every stored record of the group equals its record text.
    void ExpectStoredRecords(gm::Explorer& e, int expectedStored)
    {
        // A header with a negative savOffset has no stored record and is skipped. Every other
        // header must read back as the game built from its published text. texts_.at throws for a
        // pid that Publish never made, so only published games may be stored.
        int stored = 0;
        for (uint32_t i = 0; i < e.HeaderCount(); ++i) {
            const gm::Header& h = e.GetHeader(i);
            if (h.savOffset < 0)
                continue;
            ++stored;
            gm::Notation n;
            ASSERT_TRUE(e.ReadGame(i, n));
            EXPECT_EQ(S(n.pid), std::to_string(h.pid));
            lxtest::ExpectSameGame(Expected(texts_.at(h.pid)), n.game);
        }
        EXPECT_EQ(stored, expectedStored);
    }

    ScratchDir dir_;
    wg::Rules rules_ = lxtest::PolishRules();
    sc::Dictionary dictionary_;
    GameServer server_;
    std::map<int, std::string> texts_;
    // The test bodies read files as "games/..." through dir_, which matches this default. Tests
    // that change folder_ do not read files that way.
    std::string folder_ = "games";
};

// ---- Groups ----

TEST_F(ExplorerTest, AnEmptyGroupHoldsMagicsAndZeroCounts)
{
    // CreateGroup writes the group's four files and also the three maps shared by the folder. Each
    // file starts with its own four magic bytes. Every file except .sav and .ana is also followed
    // by four zero bytes.
    gm::Explorer::CreateGroup(M("g"), Dir());
    EXPECT_EQ(dir_.Read("games/g.log"), Hex("af 7f 98 1c 00 00 00 00"));
    EXPECT_EQ(dir_.Read("games/g.ind"), Hex("b2 7f 98 1c 00 00 00 00"));
    EXPECT_EQ(dir_.Read("games/g.sav"), Hex("b3 7f 98 1c"));
    EXPECT_EQ(dir_.Read("games/g.ana"), Hex("b4 7f 98 1c"));
    EXPECT_EQ(dir_.Read("games/strings.map"), Hex("b0 7f 98 1c 00 00 00 00"));
    EXPECT_EQ(dir_.Read("games/rules.map"), Hex("b1 7f 98 1c 00 00 00 00"));
    EXPECT_EQ(dir_.Read("games/counts.map"), Hex("b5 7f 98 1c 00 00 00 00"));
    EXPECT_TRUE(gm::Explorer::GroupExists(M("g"), Dir()));
    EXPECT_FALSE(gm::Explorer::GroupExists(M("h"), Dir()));
}

// The folder's strings.map serves every group: creating h leaves it byte for byte unchanged, and h
// still resolves "ala" to id 0. Login membership belongs to each group, so h's login list is
// empty.
TEST_F(ExplorerTest, ASecondGroupReusesTheDirectorysMaps)
{
    auto e = Open("g");
    e->AddLogin(M("ala"));
    e->Save();
    const std::string strings = dir_.Read("games/strings.map");
    gm::Explorer::CreateGroup(M("h"), Dir());
    EXPECT_EQ(dir_.Read("games/strings.map"), strings);
    e->Open(M("h"), Dir());
    EXPECT_EQ(e->GetLoginId(M("ala")), 0);
    mn::mvector<int> logins;
    e->GetLogins(logins);
    EXPECT_EQ(logins.size(), 0u);
}

TEST_F(ExplorerTest, GroupNamesMustBeOnePlainPathComponent)
{
    // The NUL case is built with an explicit length of 3, so the byte after the NUL is kept rather
    // than cut off by the literal.
    for (const std::string& name : {std::string(""), std::string("."), std::string(".."), std::string("a/b"),
                                    std::string("a\\b"), std::string("a\x01"), std::string("a\0b", 3),
                                    std::string("/"), std::string("a\x7f")}) {
        const std::string failure = Failure([&] { gm::Explorer::CreateGroup(M(name), Dir()); });
        // rfind(prefix, 0) == 0 checks that the failure text starts with the prefix.
        EXPECT_EQ(failure.rfind("Nieprawid\xB3owa nazwa grupy", 0), 0u) << failure;
        gm::Explorer e;
        EXPECT_NE(Failure([&] { e.Open(M(name), Dir()); }), "");
    }
    // A Polish letter, blanks and a digit are allowed in a group name.
    gm::Explorer::CreateGroup(M("zwyk\xB3" "a grupa 2"), Dir());
    EXPECT_TRUE(gm::Explorer::GroupExists(M("zwyk\xB3" "a grupa 2"), Dir()));
}

// A group whose files cannot be read safely is refused with the text of the
// failure and the file it names; the group open before stays whole.
TEST_F(ExplorerTest, AFailedOpenNamesTheFileAndKeepsThePreviousGroupWhole)
{
    // e holds group "a" with three stored games throughout. Every case below must leave it exactly
    // that way after a refused open of "b".
    Publish("ala", 3, 100);
    auto e = Open("a");
    ASSERT_EQ(DownloadAll(*e, "ala"), 3);
    gm::Explorer::CreateGroup(M("b"), Dir());
    // Copied into a std::string so it fits the message field next to the string literals.
    const std::string wrongMagic = sc::WrongMagicMessage;

    struct Case {
        const char* name;
        std::function<void()> spoil;
        std::string message;  // the start of the failure's text
        std::string file;     // the file it names
    } cases[] = {
        {"wrong magic", [&] { dir_.Write("games/b.ind", Hex("b3 7f 98 1c 00 00 00 00")); }, wrongMagic, "b.ind"},
        {"index cut inside its count", [&] { dir_.Write("games/b.ind", Hex("b2 7f 98 1c 01 00")); }, "Read error",
         "b.ind"},
        {"logins with another magic", [&] { dir_.Write("games/b.log", Hex("b2 7f 98 1c 00 00 00 00")); },
         wrongMagic, "b.log"},
        {"reports file with another magic", [&] { dir_.Write("games/b.ana", Hex("b3 7f 98 1c")); }, wrongMagic,
         "b.ana"},
        {"reports file shorter than its magic", [&] { dir_.Write("games/b.ana", Hex("b4 7f 98")); }, wrongMagic,
         "b.ana"},
        {"no saves file", [&] { std::filesystem::remove(File("b.sav")); }, "Cannot open file: ", "b.sav"},
        {"saves file with another magic", [&] { dir_.Write("games/b.sav", Hex("b4 7f 98 1c")); }, wrongMagic,
         "b.sav"},
        {"saves file shorter than its magic", [&] { dir_.Write("games/b.sav", Hex("b3 7f")); }, wrongMagic,
         "b.sav"},
        {"empty saves file", [&] { dir_.Write("games/b.sav", ""); }, wrongMagic, "b.sav"},
    };
    for (const Case& c : cases) {
        // Removing b's four files and creating the group again gives each case a fresh b, instead
        // of one that still carries the previous case's spoiled bytes.
        for (const char* ext : {".log", ".ind", ".sav", ".ana"})
            std::filesystem::remove(File(std::string("b") + ext));
        gm::Explorer::CreateGroup(M("b"), Dir());
        c.spoil();
        // A refused Open must not touch the group that was open before: its name, header count and
        // readable records are checked right after.
        const std::string failure = Failure([&] { e->Open(M("b"), Dir()); });
        EXPECT_EQ(failure.rfind(c.message, 0), 0u) << c.name << ": " << failure;
        EXPECT_NE(failure.find(File(c.file)), std::string::npos) << c.name << ": " << failure;
        EXPECT_EQ(S(e->GetPaths().group), "a") << c.name;
        EXPECT_EQ(e->HeaderCount(), 3u) << c.name;
        ExpectStoredRecords(*e, 3);
    }
    // The old group still takes new games and saves them to its own files.
    Publish("ala", 2, 200);
    // After all the refused opens, "a" still downloads, and a fresh Open sees 3 + 2 = 5 headers.
    EXPECT_EQ(DownloadAll(*e, "ala"), 2);
    auto again = Open("a");
    EXPECT_EQ(again->HeaderCount(), 5u);
}

// One damaged header does not keep the group shut: the group opens with
// every intact game, what the damaged header points at that the files cannot
// back is set aside and named, and the files are not touched by opening.
TEST_F(ExplorerTest, ADamagedHeaderIsSetAsideAndEveryIntactGameStaysReachable)
{
    // The scope closes the Explorer, so the group's files are complete on disk before they are
    // copied.
    Publish("ala", 6, 100);
    {
        auto e = Open();
        ASSERT_EQ(DownloadAll(*e, "ala"), 6);
    }
    const std::string goodIndex = dir_.Read("games/g.ind");
    const std::string goodLogins = dir_.Read("games/g.log");
    // Used to point a header past the end of .sav by 1000 bytes.
    const int savSize = int(std::filesystem::file_size(File("g.sav")));
    // The index rewritten by its own writer with the header of pid changed.
    const auto spoilHeader = [&](int pid, const std::function<void(gm::Header&)>& spoil) {
        // The header is changed through the index's own loader and writer, so the file stays well
        // formed and only the one value is wrong.
        gm::HeaderIndex index;
        index.Load(M(File("g.ind")));
        gm::Header h = index.Get(index.IndexOf(pid));
        spoil(h);
        index.Replace(index.IndexOf(pid), h);
        index.Save();
    };
    // For each case, stored is how many of the six games still have a readable record. A bad
    // savOffset costs the game its record (5). A bad login, seat or login-list entry leaves all
    // six records readable.
    struct Case {
        const char* name;
        std::function<void()> spoil;
        std::string file;  // the damaged file, named with the game
        int stored;        // games whose record reads
        std::function<void(const gm::Explorer&)> check;
    } cases[] = {
        {"record past the end of the saves",
         [&] { spoilHeader(102, [&](gm::Header& h) { h.savOffset = savSize + 1000; }); }, "g.ind", 5,
         [](const gm::Explorer& e) { EXPECT_EQ(e.GetHeader(e.FindHeader(102)).savOffset, -1); }},
        {"record inside the magic", [&] { spoilHeader(103, [](gm::Header& h) { h.savOffset = 2; }); }, "g.ind", 5,
         [](const gm::Explorer& e) { EXPECT_EQ(e.GetHeader(e.FindHeader(103)).savOffset, -1); }},
        {"user login past the strings", [&] { spoilHeader(104, [](gm::Header& h) { h.player1 = 1000; }); },
         "g.ind", 6, [](const gm::Explorer& e) { EXPECT_EQ(e.GetHeader(e.FindHeader(104)).player1, -1); }},
        {"opponent login below -1", [&] { spoilHeader(101, [](gm::Header& h) { h.player2 = -3; }); }, "g.ind", 6,
         [](const gm::Explorer& e) { EXPECT_EQ(e.GetHeader(e.FindHeader(101)).player2, -1); }},
        {"seat 2", [&] { spoilHeader(105, [](gm::Header& h) { h.userIndex = 2; }); }, "g.ind", 6,
         [](const gm::Explorer& e) { EXPECT_EQ(e.GetHeader(e.FindHeader(105)).userIndex, 2); }},
        {"login in the group's logins past the strings",
         [&] {
             // Adds login id 77, which the strings map does not hold, to the group's login list.
             gm::LoginMap logins;
             logins.Load(M(File("g.log")));
             logins.Add(77);
             logins.Save();
         },
         "g.log", 6,
         [](const gm::Explorer& e) {
             mn::mvector<int> ids;
             e.GetLogins(ids);
             ASSERT_EQ(ids.size(), 1u);
             EXPECT_EQ(S(e.GetLoginName(ids[0])), "ala");
         }},
    };
    for (const Case& c : cases) {
        // Both files are restored before every case, so each case spoils a sound group.
        dir_.Write("games/g.ind", goodIndex);
        dir_.Write("games/g.log", goodLogins);
        c.spoil();
        // The spoiled bytes are captured before opening, so the test can prove that Open and Save
        // leave them unchanged.
        const std::string index = dir_.Read("games/g.ind"), logins = dir_.Read("games/g.log");
        gm::Explorer e;
        ASSERT_EQ(Failure([&] { e.Open(M("g"), Dir()); }), "") << c.name;
        ASSERT_EQ(e.HeaderCount(), 6u) << c.name;
        ExpectStoredRecords(e, c.stored);
        std::list<gm::StrHeader> headers;
        // Asking for every login's headers (-1) must not trip over the damaged values.
        EXPECT_EQ(Failure([&] { e.GetHeaders(-1, headers); }), "") << c.name;
        EXPECT_EQ(headers.size(), 6u) << c.name;
        c.check(e);
        ASSERT_EQ(e.Damage().size(), 1u) << c.name;
        const std::string note = S(e.Damage()[0]);
        EXPECT_EQ(note.rfind("Uszkodzony plik " + File(c.file) + ": ", 0), 0u) << c.name << ": " << note;
        // The damage is only repaired in memory and leaves the group clean, so Save writes nothing
        // and both files compare equal below.
        EXPECT_FALSE(e.IsDirty()) << c.name;
        e.Save();
        EXPECT_EQ(dir_.Read("games/g.ind"), index) << c.name;
        EXPECT_EQ(dir_.Read("games/g.log"), logins) << c.name;
    }

    // A game set aside without its record gets it again from the completion,
    // and the group then opens sound.
    dir_.Write("games/g.ind", goodIndex);
    dir_.Write("games/g.log", goodLogins);
    // Game 102 is set aside again. This time the completion must bring its record back.
    spoilHeader(102, [&](gm::Header& h) { h.savOffset = savSize + 1000; });
    {
        auto e = Open();
        EXPECT_NE(S(e->Damage().at(0)).find("gra 102 "), std::string::npos);
        // Exactly one record is fetched, the one for 102. Saving it gives a group that the next
        // Open reports without damage.
        EXPECT_EQ(e->CompleteGames(nullptr), 1);
        e->Save();
    }
    auto e = Open();
    EXPECT_TRUE(e->Damage().empty());
    ExpectStoredRecords(*e, 6);
}

TEST_F(ExplorerTest, ARecordAtAnotherGamesOffsetIsDamage)
{
    Publish("ala", 2, 100);
    {
        auto e = Open();
        DownloadAll(*e, "ala");
    }
    gm::HeaderIndex index;
    index.Load(M(File("g.ind")));
    // Header 0 is pointed at the record of header 1. The bytes there are a valid record, but of
    // another game, so reading it for header 0 must be refused rather than return the wrong game.
    const int other = index.Get(1).savOffset;
    index.SetSave(index.Get(0).pid, other);
    index.Save();
    auto e = Open();
    gm::Notation n;
    const std::string pid = std::to_string(e->GetHeader(0).pid);
    EXPECT_EQ(Failure([&] { e->ReadGame(0, n); }), "Read error: " + File("g.sav") + " (pid " + pid + "); gra " + pid +
                                                       " zostanie pobrana ponownie przy nast\xEApnym \"Dodaj gry\"");
    EXPECT_TRUE(e->ReadGame(1, n));
    // With two headers, index 2 is out of range.
    EXPECT_EQ(Failure([&] { e->ReadGame(2, n); }), "Invalid header index");
    gm::Report r;
    // No analysis has run, so report index 4 is read past the end of the empty .ana.
    EXPECT_EQ(Failure([&] { e->ReadReport(-1, r); }), "Report not found");
    EXPECT_EQ(Failure([&] { e->ReadReport(4, r); }), "Read error: " + File("g.ana"));
    EXPECT_EQ(Failure([&] { e->FindHeader(12345); }), "Invalid gid");
}

// A stored record that no longer reads, found by the analysis, by opening
// the game or by the next completion: the message names the game, the game
// loses its record in memory, and the completion fetches it again. Nothing
// in the .sav is overwritten: the damaged bytes stay where they were.
TEST_F(ExplorerTest, AnUnreadableRecordIsFetchedAgain)
{
    // Six games, stored and closed before the .sav is damaged.
    Publish("ala", 6, 100);
    {
        auto e = Open();
        ASSERT_EQ(DownloadAll(*e, "ala"), 6);
    }
    const std::string sound = dir_.Read("games/g.sav"), soundIndex = dir_.Read("games/g.ind");
    // The record with the largest offset is the last in .sav, so cutting the file 20 bytes past
    // that offset damages that record alone.
    int lastPid = 0, lastOffset = 0, offset102 = 0;
    {
        auto e = Open();
        for (uint32_t i = 0; i < e->HeaderCount(); ++i) {
            const gm::Header& h = e->GetHeader(i);
            if (h.savOffset > lastOffset) {
                lastOffset = h.savOffset;
                lastPid = h.pid;
            }
            if (h.pid == 102)
                offset102 = h.savOffset;
        }
    }
    struct Damage {
        const char* name;
        int pid;
        std::string bytes;  // the .sav
    } damages[] = {
        // The player count, right after the pid text, made huge.
        {"8 bytes overwritten", 102, sound.substr(0, offset102 + 7) + std::string(8, '\xFF') + sound.substr(offset102 + 15)},
        {"cut inside its last record", lastPid, sound.substr(0, lastOffset + 20)},
    };
    const std::string refetch = " zostanie pobrana ponownie przy nast\xEApnym \"Dodaj gry\"";
    struct Finder {
        const char* name;
        // The message that names the game.
        std::function<std::string(gm::Explorer&, int pid)> find;
    } finders[] = {
        {"analysis",
         [](gm::Explorer& e, int) {
             Progress progress;
             // Five games can be analysed; the damaged one is reported in a message instead.
             EXPECT_EQ(e.AnalyseGames(-1, false, false, Record), 5);
             return progress->messages.size() == 1 ? progress->messages[0] : std::string();
         }},
        {"opening", [](gm::Explorer& e, int pid) {
             gm::Notation n;
             return Failure([&] { e.ReadGame(uint32_t(e.FindHeader(pid)), n); });
         }},
        {"completion", [](gm::Explorer& e, int) {
             Progress progress;
             // Completion finds the damaged record, reports it and fetches it again in the same
             // run, so it returns 1.
             EXPECT_EQ(e.CompleteGames(Record), 1);
             return progress->messages.size() == 1 ? progress->messages[0] : std::string();
         }},
    };
    for (const Damage& d : damages) {
        for (const Finder& f : finders) {
            const std::string what = std::string(d.name) + ", found by " + f.name;
            // The index is restored too, because the previous round's completion gave the damaged
            // game a new offset.
            dir_.Write("games/g.ind", soundIndex);
            dir_.Write("games/g.sav", d.bytes);
            {
                auto e = Open();
                EXPECT_TRUE(e->Damage().empty()) << what;
                const std::string message = f.find(*e, d.pid);
                const std::string pid = std::to_string(d.pid);
                const bool completion = std::string(f.name) == "completion";
                const std::string said = completion ? "Nieczytelny zapis gry " + pid + ": Read error: " + File("g.sav") +
                                                          "; zapis zostanie pobrany ponownie"
                                                    : "Read error: " + File("g.sav") + " (pid " + pid + "); gra " + pid +
                                                          refetch;
                EXPECT_NE(message.find(said), std::string::npos) << what << ": " << message;
                // Analysis and opening only set the record aside in memory (savOffset -1). A
                // separate completion must then fetch it.
                if (!completion) {
                    EXPECT_EQ(e->GetHeader(e->FindHeader(d.pid)).savOffset, -1) << what;
                    EXPECT_EQ(e->CompleteGames(nullptr), 1) << what;
                }
                ExpectStoredRecords(*e, 6);
                e->Save();
            }
            // The damaged bytes are still the start of the .sav: the fetched record was written
            // after them, not over them.
            EXPECT_EQ(dir_.Read("games/g.sav").substr(0, d.bytes.size()), d.bytes) << what;
            auto e = Open();
            EXPECT_TRUE(e->Damage().empty()) << what;
            ExpectStoredRecords(*e, 6);
            // After reopening, nothing is left to complete.
            EXPECT_EQ(e->CompleteGames(nullptr), 0) << what;
        }
    }
}

// What only remembers or can be computed again never keeps a group shut:
// counts.map that cannot be read is left out for every group of its
// folder, a missing .ana is made anew and its reports computed again, an
// index cut inside a header keeps the headers before the cut. Each is
// named, and the next download or analysis makes the group whole.
TEST_F(ExplorerTest, ACacheOrADerivedFileNeverKeepsAGroupShut)
{
    // Groups g and h of one folder both download the same 25 games. g is also analysed, so every
    // case can check headers, reports and counts.
    Publish("ala", 25, 100);
    {
        auto e = Open("g");
        ASSERT_EQ(DownloadAll(*e, "ala"), 25);
        ASSERT_EQ(e->AnalyseGames(-1, false, false, nullptr), 25);
        e->Save();
        auto h = Open("h");
        ASSERT_EQ(DownloadAll(*h, "ala"), 25);
    }
    // The sound bytes of the three files the cases damage, restored before each case.
    std::map<std::string, std::string> sound;
    for (const char* name : {"g.ind", "g.ana", "counts.map"})
        sound[name] = dir_.Read(std::string("games/") + name);
    const std::string counts = sound["counts.map"];
    struct Case {
        const char* name;
        std::function<void()> spoil;
        std::string file;    // named by the one damage line
        std::string line;    // how the line begins
        uint32_t headers;    // in g once opened
        int analysed;        // in g once opened
        // Whether the next download must read the list again: set when the stored count is lost or
        // headers are missing.
        bool download;       // the next download reads the list again
    } cases[] = {
        {"counts.map with a flipped byte", [&] { std::string b = counts; b[0] ^= 1; dir_.Write("games/counts.map", b); },
         "counts.map", sc::WrongMagicMessage, 25, 25, true},
        {"counts.map cut inside its pairs", [&] { dir_.Write("games/counts.map", counts.substr(0, counts.size() - 3)); },
         "counts.map", "Read error", 25, 25, true},
        {"no counts.map", [&] { std::filesystem::remove(File("counts.map")); }, "counts.map", "Cannot open file", 25,
         25, true},
        {"no .ana", [&] { std::filesystem::remove(File("g.ana")); }, "g.ana", "Brak pliku ", 25, 0, false},
        {"index cut inside a header", [&] { dir_.Write("games/g.ind", sound["g.ind"].substr(0, 8 + 48 * 20 + 30)); },
         "g.ind", "Uszkodzony plik ", 20, 20, true},
    };
    for (const Case& c : cases) {
        for (const auto& [name, bytes] : sound)
            dir_.Write("games/" + name, bytes);
        c.spoil();
        for (const char* group : {"g", "h"}) {
            // Cases on a file named "g..." damage only group g, so group h is opened only when the
            // folder's counts.map is damaged.
            if (c.file[0] == 'g' && std::string(group) == "h")
                continue;
            gm::Explorer e;
            ASSERT_EQ(Failure([&] { e.Open(M(group), Dir()); }), "") << c.name << ", group " << group;
            ASSERT_EQ(e.Damage().size(), 1u) << c.name << ", group " << group;
            const std::string line = S(e.Damage()[0]);
            EXPECT_EQ(line.rfind(c.line, 0), 0u) << c.name << ": " << line;
            EXPECT_NE(line.find(File(c.file)), std::string::npos) << c.name << ": " << line;
        }
        // The Explorers opened in the loop above have been destroyed. This Open sees whatever they
        // saved, which is why the lost .ana has no damage left to report.
        auto e = Open("g");
        // The reports of a lost .ana are gone from the index as soon as it
        // is saved: the next opening finds nothing more to say.
        if (c.file == "g.ana") {
            EXPECT_TRUE(e->Damage().empty()) << c.name << ": " << S(e->Damage().at(0));
        }
        EXPECT_EQ(e->HeaderCount(), c.headers) << c.name;
        ExpectStoredRecords(*e, int(c.headers));
        gm::GameCounts held;
        e->CountGames(-1, held);
        EXPECT_EQ(held.analysed, c.analysed) << c.name;

        const size_t before = server_.RequestCount();
        // Only the games missing from the index are added: none for a lost counts.map or .ana, and
        // 5 for the cut index.
        EXPECT_EQ(DownloadAll(*e, "ala"), 25 - int(c.headers)) << c.name;
        // The count page alone, or the count, the three list pages and the
        // first record of each.
        EXPECT_EQ(server_.RequestCount() - before, c.download ? 7u + (25 - c.headers) : 1u) << c.name;
        // Analysis computes only the reports that are missing: all 25 after a lost .ana, 5 after
        // the cut index, none otherwise.
        EXPECT_EQ(e->AnalyseGames(-1, false, false, nullptr), 25 - c.analysed) << c.name;
        e->Save();
        auto again = Open("g");
        EXPECT_TRUE(again->Damage().empty()) << c.name << ": " << S(again->Damage().at(0));
        again->CountGames(-1, held);
        EXPECT_EQ(held.games, 25) << c.name;
        EXPECT_EQ(held.stored, 25) << c.name;
        EXPECT_EQ(held.analysed, 25) << c.name;
    }
}

// A group named with Polish letters in a folder named with them: the paths
// are UTF-8 on disk, and every message that names one of the group's files
// (a refused open, a damage note) names it in the program's text, which
// reads back as the path.
TEST_F(ExplorerTest, MessagesNameTheFilesOfAPolishGroupInTheProgramsText)
{
    // Every byte string here is already given by its comment. The folder and file names are UTF-8
    // on disk, while the group name is passed in the program's code page 1250 text.
    folder_ = "gry \xC5\x82\xC3\xB3" "d\xC5\xBA";  // "gry łódź"
    const std::string group = "\xBF\xF3\xB3w";       // "żółw", the program's text
    const std::string file = "\xC5\xBC\xC3\xB3\xC5\x82w";  // its file name on disk
    Publish("ala", 3, 100);
    {
        auto e = Open(group);
        ASSERT_EQ(DownloadAll(*e, "ala"), 3);
    }
    // Converts a message from the program's code page 1250 text into UTF-8, so it can be compared
    // with paths built from the UTF-8 folder and file names.
    const auto shown = [](const mn::mstring& message) {
        return sc::ToUtf8(sc::CodePage::Cp1250, std::string_view(message.c_str(), message.length()));
    };
    const auto inFolder = [&](const std::string& name) { return folder_ + "/" + name; };
    std::map<std::string, std::string> sound;
    for (const std::string& name : {file + ".ind", file + ".log", file + ".sav", file + ".ana", std::string("counts.map")})
        sound[name] = dir_.Read(inFolder(name));
    const std::string ind = File(file + ".ind"), log = File(file + ".log"), sav = File(file + ".sav"),
                      ana = File(file + ".ana"), strings = File("strings.map");

    // An empty failure means the open must succeed. An empty damage means there is no note to
    // check, because the open was refused.
    struct Case {
        const char* name;
        std::function<void()> spoil;
        std::string failure;  // the text of the refused open, or
        std::string damage;   // the one damage note of the open group
    } cases[] = {
        {"index cut short", [&] { dir_.Write(inFolder(file + ".ind"), Hex("b2 7f 98 1c 01 00 00 00 05")); }, "",
         "Uszkodzony plik " + ind +
             ": plik urwany po 0 z 1 nagłówków; brakujące gry zostaną pobrane przy następnym pobieraniu"},
        {"counts with another magic", [&] { dir_.Write(inFolder("counts.map"), Hex("b4 7f 98 1c 00 00 00 00")); },
         "", shown(M(sc::WrongMagicMessage)) + ": " + File("counts.map") +
                 "; plik pominięto, liczby gier zostaną pobrane z serwera ponownie"},
        {"no reports file", [&] { std::filesystem::remove(ana); }, "",
         "Brak pliku " + ana + "; utworzono go od nowa, raporty 0 gier zostaną obliczone przy następnej analizie"},
        {"no saves file", [&] { std::filesystem::remove(sav); }, "Cannot open file: " + sav, ""},
        {"record past the end of the saves",
         [&] {
             gm::HeaderIndex index;
             index.Load(M(ind));
             gm::Header h = index.Get(index.IndexOf(100));
             h.savOffset = 1 << 20;
             index.Replace(index.IndexOf(100), h);
             index.Save();
         },
         "",
         "Uszkodzony plik " + ind + ": gra 100 wskazuje zapis poza plikiem " + sav + "; gra zostaje bez zapisu"},
        {"login past the strings",
         [&] {
             gm::LoginMap logins;
             logins.Load(M(log));
             logins.Add(77);
             logins.Save();
         },
         "", "Uszkodzony plik " + log + ": login 77 spoza pliku " + strings + "; login pominięty"},
        {"torn reports tail", [&] { dir_.Write(inFolder(file + ".ana"), sound[file + ".ana"] + "0123456789"); }, "",
         "Uszkodzony plik " + ana + ": niepełny ostatni raport (10 bajtów); następny raport zajmie jego miejsce"},
    };
    for (const Case& c : cases) {
        for (const auto& [name, bytes] : sound)
            dir_.Write(inFolder(name), bytes);
        c.spoil();
        gm::Explorer e;
        std::string failure;
        try {
            e.Open(M(group), Dir());
        } catch (const mn::mexception& x) {
            failure = shown(x.msg());
        }
        // The open refused for a missing .sav is the only case with a failure text.
        EXPECT_EQ(failure, c.failure) << c.name;
        if (c.damage.empty())
            continue;
        ASSERT_EQ(e.Damage().size(), 1u) << c.name;
        EXPECT_EQ(shown(e.Damage()[0]), c.damage) << c.name;
    }
}

// ---- Jobs ----

TEST_F(ExplorerTest, DownloadsAPlayersGamesThenFindsNothingNew)
{
    // Ten headers per list page: the start report carries the server's count of 25, the steps
    // carry 10, 20 and 25 fetched, then the header phase ends and the record phase begins.
    Publish("ala", 25, 1000);
    {
        auto e = Open();
        Progress progress;
        EXPECT_EQ(DownloadAll(*e, "ala", Record), 25);
        const std::string headers = "Pobieranie nag\xB3\xF3wk\xF3w gier";
        std::vector<Call>& calls = progress->calls;
        ASSERT_GE(calls.size(), 5u);
        EXPECT_EQ(calls[0].title, headers);
        EXPECT_EQ(calls[0].phase, mn::progStart);
        EXPECT_EQ(calls[0].value, 25u);
        EXPECT_EQ(calls[1].value, 10u);
        EXPECT_EQ(calls[2].value, 20u);
        EXPECT_EQ(calls[3].value, 25u);
        EXPECT_EQ(calls[4].phase, mn::progEnd);
        EXPECT_EQ(calls[5].title, "Pobieranie zapis\xF3w gier");
        EXPECT_EQ(calls.back().phase, mn::progEnd);
        EXPECT_EQ(calls.back().value, 25u);
    }
    auto e = Open();
    ASSERT_EQ(e->HeaderCount(), 25u);
    ExpectStoredRecords(*e, 25);
    const int ala = e->GetLoginId(M("ala"));
    for (uint32_t i = 0; i < e->HeaderCount(); ++i) {
        const gm::Header& h = e->GetHeader(i);
        // Publish made pid 1000 + k from loop index k, so every check below follows the same rules
        // Publish used.
        const int k = h.pid - 1000;
        // The user is stored as player1 even in the games where the row lists the login second;
        // userIndex keeps the seat.
        EXPECT_EQ(h.player1, ala);
        EXPECT_EQ(h.userIndex, k % 2) << k;
        // The scores follow the user: the row lists the first player's first.
        EXPECT_EQ(h.score1, k % 2 ? 200 + k : 300 + k) << k;
        // Walkovers (every eighth game) map to 0, the other "po." games (every fourth) to 1, and
        // the rest to 3.
        EXPECT_EQ(h.result, k % 8 == 0 ? 0 : k % 4 == 0 ? 1 : 3) << k;
        // Equals the number Publish wrote in parentheses after the time.
        EXPECT_EQ(h.length, k);
        EXPECT_EQ(h.version, 2);
    }
    std::list<gm::StrHeader> list;
    EXPECT_EQ(e->GetHeaders(ala, list), 25);
    EXPECT_EQ(S(list.front().login1), "ala");
    gm::GameCounts counts;
    EXPECT_EQ(e->CountGames(ala, counts), 25);
    EXPECT_EQ(counts.games, 25);
    EXPECT_EQ(counts.stored, 25);
    EXPECT_EQ(counts.analysed, 0);

    // Nothing new: the count page alone is asked for.
    const size_t before = server_.RequestCount();
    Progress progress;
    std::list<gm::StrHeader> headers;
    // The stored count equals the server's, so no list page is read. LastDownload then records
    // ala's id and the count of 25.
    EXPECT_EQ(e->DownloadHeaders(M("ala"), headers, Record), 0);
    EXPECT_EQ(server_.RequestCount(), before + 1);
    EXPECT_EQ(progress->calls[0].value, 0u);
    EXPECT_EQ(e->LastDownload().first, ala);
    EXPECT_EQ(e->LastDownload().second, 25);

    // Three new games: the first page holds them with seven known ones.
    Publish("ala", 3, 2000);
    EXPECT_EQ(DownloadAll(*e, "ala"), 3);
    EXPECT_EQ(e->HeaderCount(), 28u);
    ExpectStoredRecords(*e, 28);
}

TEST_F(ExplorerTest, AServerCountBelowTheStoredOneFetchesNothing)
{
    Publish("ala", 12, 1000);
    auto e = Open();
    DownloadAll(*e, "ala");
    // The server now claims fewer games than are stored. The download fetches nothing, and
    // LastDownload records the server's 5.
    server_.SetCount("ala", 5);
    Progress progress;
    std::list<gm::StrHeader> headers;
    EXPECT_EQ(e->DownloadHeaders(M("ala"), headers, Record), 0);
    EXPECT_EQ(progress->calls.front().value, 0u);
    EXPECT_EQ(e->LastDownload().second, 5);
}

TEST_F(ExplorerTest, AStoppedCompletionKeepsWhatItFetched)
{
    Publish("ala", 7, 1000);
    // stop takes the values 1, 4 and 7, each in its own folder, so no run sees another run's group
    // or counts.map.
    for (int stop = 1; stop <= 7; stop += 3) {
        folder_ = "stop" + std::to_string(stop);
        {
            auto e = Open();
            std::list<gm::StrHeader> headers;
            e->DownloadHeaders(M("ala"), headers, nullptr);
            e->AddGames(e->GetLoginId(M("ala")), headers, {});
            Progress progress(stop);
            // The step answered with 0 still stored its record, so the completion returns stop,
            // not stop - 1. The end report never comes.
            EXPECT_EQ(e->CompleteGames(Record), stop);
            EXPECT_NE(progress->calls.back().phase, mn::progEnd);
        }  // saved by the destructor
        auto e = Open();
        ExpectStoredRecords(*e, stop);
    }
}

TEST_F(ExplorerTest, AStoppedHeaderDownloadKeepsNoCount)
{
    Publish("ala", 25, 1000);
    auto e = Open();
    // Stopping at step k keeps the k - 1 pages already read: stop 1 gives 0 headers, stop 3 gives
    // 20. The count is not recorded, so the next run reads the list again.
    for (int stop = 1; stop <= 3; ++stop) {
        Progress progress(stop);
        std::list<gm::StrHeader> headers;
        // A stopped header download returns 0 even though headers holds what it read.
        EXPECT_EQ(e->DownloadHeaders(M("ala"), headers, Record), 0);
        EXPECT_EQ(headers.size(), size_t(10 * (stop - 1)));
        EXPECT_NE(progress->calls.back().phase, mn::progEnd);
        EXPECT_EQ(e->LastDownload().second, 0);
    }
}

TEST_F(ExplorerTest, AStoppedRecordDownloadStoresWhatItFetchedAndCompletionFetchesTheRest)
{
    Publish("ala", 12, 1000);
    for (int stop : {1, 5, 12}) {
        const std::string group = "g" + std::to_string(stop);
        folder_ = group;
        {
            auto e = Open(group);
            std::list<gm::StrHeader> headers;
            e->DownloadHeaders(M("ala"), headers, nullptr);
            Progress progress(stop);
            std::list<gp::Game> games;
            // Only stop records are fetched. AddGames still adds all 12 headers, the rest without
            // a record.
            EXPECT_EQ(e->DownloadRecords(headers, games, Record), stop);
            EXPECT_EQ(e->AddGames(e->GetLoginId(M("ala")), headers, games), 12);
            e->Save();
        }
        auto e = Open(group);
        EXPECT_EQ(e->HeaderCount(), 12u);
        ExpectStoredRecords(*e, stop);
        // Completion fetches the 12 - stop missing records.
        EXPECT_EQ(e->CompleteGames(nullptr), 12 - stop);
        e->Save();
        auto again = Open(group);
        ExpectStoredRecords(*again, 12);
        std::list<gm::StrHeader> headers;
        // The header download had finished, so its count was kept and nothing is fetched again.
        EXPECT_EQ(again->DownloadHeaders(M("ala"), headers, nullptr), 0);
    }
}

TEST_F(ExplorerTest, CompletionStoresEveryMissingRecordInBatches)
{
    // Fifty games per page, so the 120 headers take three list pages.
    server_.SetPerPage(50);
    Publish("ala", 120, 5000);
    {
        auto e = Open();
        std::list<gm::StrHeader> headers;
        EXPECT_EQ(e->DownloadHeaders(M("ala"), headers, nullptr), 120);
        EXPECT_EQ(e->AddGames(e->GetLoginId(M("ala")), headers, {}), 120);
        e->Save();
    }
    {
        auto e = Open();
        // Opening alone leaves the group clean, so any dirt that Save needs later comes from the
        // completion.
        EXPECT_FALSE(e->IsDirty());
        Progress progress;
        EXPECT_EQ(e->CompleteGames(Record), 120);
        EXPECT_EQ(progress->calls.front().title, "Uzupe\xB3nianie gier");
        EXPECT_EQ(progress->calls.front().value, 120u);
        EXPECT_EQ(progress->calls.back().phase, mn::progEnd);
        // Only the index changed: the save must still write it.
        e->Save();
    }
    auto e = Open();
    ExpectStoredRecords(*e, 120);
}

TEST_F(ExplorerTest, BadAndEmptyRecordsAreSkippedAndFetchedAgainLater)
{
    Publish("ala", 6, 100);
    // An empty record and one that does not parse. Only the one that does not parse is reported in
    // a message.
    server_.SetRecord(102, "");
    server_.SetRecord(104, "to nie jest zapis");
    auto e = Open();
    std::list<gm::StrHeader> headers;
    e->DownloadHeaders(M("ala"), headers, nullptr);
    std::list<gp::Game> games;
    Progress progress;
    EXPECT_EQ(e->DownloadRecords(headers, games, Record), 4);
    ASSERT_EQ(progress->messages.size(), 1u);
    EXPECT_NE(progress->messages[0].find("104"), std::string::npos);
    EXPECT_EQ(e->AddGames(e->GetLoginId(M("ala")), headers, games), 6);
    ExpectStoredRecords(*e, 4);
    EXPECT_EQ(e->GetHeader(e->FindHeader(102)).savOffset, -1);

    // The server still serves the same two bad records, so completion stores none of them.
    EXPECT_EQ(e->CompleteGames(nullptr), 0);
    ExpectStoredRecords(*e, 4);
    server_.SetRecord(102, texts_[102]);
    server_.SetRecord(104, texts_[104]);
    // Once the server has the true texts, completion stores both missing records.
    EXPECT_EQ(e->CompleteGames(nullptr), 2);
    ExpectStoredRecords(*e, 6);
}

TEST_F(ExplorerTest, AFailingCompletionKeepsTheRecordsItFetched)
{
    Publish("ala", 8, 100);
    for (bool stall : {false, true}) {
        const std::string group = stall ? "stall" : "missing";
        folder_ = group;
        {
            auto e = Open(group);
            std::list<gm::StrHeader> headers;
            e->DownloadHeaders(M("ala"), headers, nullptr);
            e->AddGames(e->GetLoginId(M("ala")), headers, {});
            e->Save();
        }
        // The list is newest first: pids 107 down to 100.
        if (stall) {
            server_.Install(300);
            server_.Stall(105);
        } else {
            server_.Fail404(104);
        }
        auto e = Open(group);
        EXPECT_NE(Failure([&] { e->CompleteGames(nullptr); }), "");
        // Saving after the failure keeps the records fetched before it.
        e->Save();
        auto again = Open(group);
        ExpectStoredRecords(*again, stall ? 2 : 3);
    }
}

TEST_F(ExplorerTest, JobsThatParseRecordsNeedTheObjects)
{
    auto e = Open();
    // Either object missing makes a job that parses records fail with "Objs not set", even when
    // there is nothing to parse.
    e->SetObjects(nullptr, &rules_);
    std::list<gp::Game> games;
    EXPECT_EQ(Failure([&] { e->DownloadRecords({}, games, nullptr); }), "Objs not set");
    e->SetObjects(&dictionary_, nullptr);
    EXPECT_EQ(Failure([&] { e->CompleteGames(nullptr); }), "Objs not set");
}

TEST_F(ExplorerTest, UpgradeTurnsOldHeadersAround)
{
    auto e = Open();
    std::list<gm::StrHeader> headers(4);
    int pid = 1;
    for (gm::StrHeader& h : headers) {
        h.pid = pid++;
        h.player1 = 0;
        h.player2 = 1;
        h.version = 0;
        h.time = 1000;
    }
    auto at = headers.begin();
    auto set = [](gm::StrHeader& h, int result, int score1, int score2) {
        h.result = static_cast<int8_t>(result);
        h.score1 = score1;
        h.score2 = score2;
    };
    set(*at, 3, 300, 350);  // won but behind: turned
    set(*++at, 1, 400, 300);  // lost but ahead: turned
    set(*++at, 1, 300, 400);  // already right
    set(*++at, 3, 300, 350);  // new: untouched
    at->version = 2;
    e->AddLogin(M("ala"));
    e->AddLogin(M("ola"));
    EXPECT_EQ(e->AddGames(0, headers, {}), 4);
    e->Save();
    EXPECT_EQ(e->UpgradeHeaders(), 4);
    e->Save();
    auto back = Open();
    const int expected[4][4] = {{350, 300, 1000 + 86400, 1}, {300, 400, 1000 + 86400, 1},
                                {300, 400, 1000 + 86400, 1}, {300, 350, 1000, 2}};
    for (int i = 0; i < 4; ++i) {
        const gm::Header& h = back->GetHeader(i);
        EXPECT_EQ(h.score1, expected[i][0]) << i;
        EXPECT_EQ(h.score2, expected[i][1]) << i;
        EXPECT_EQ(h.time, expected[i][2]) << i;
        EXPECT_EQ(h.version, expected[i][3]) << i;
    }
}

TEST_F(ExplorerTest, FiltersSelectFromTheOpenGroup)
{
    Publish("ala", 10, 100);
    auto e = Open();
    DownloadAll(*e, "ala");
    gm::Filter f;
    f.opponentLogins = mn::array<mn::mstring>(1, M("\x9C" "wistak"));
    std::list<gm::StrHeader> list;
    // Of the ten games, k = 0, 3, 6 and 9 are against that opponent. The user is stored first, so
    // the opponent is login2 in every header listed.
    EXPECT_EQ(e->GetHeaders(f, list), 4);  // games 0, 3, 6, 9
    for (const gm::StrHeader& h : list)
        EXPECT_EQ(S(h.login2), "\x9C" "wistak");
    EXPECT_EQ(e->GetHeaders(gm::Filter(), list), 10);
    f.opponentLogins = mn::array<mn::mstring>();
    // The range is inclusive: 102, 103 and 104.
    f.pidRange = gm::IntPair(102, 104);
    EXPECT_EQ(e->GetHeaders(f, list), 3);
}

// ---- Durability ----

// The system calls that change files.
bool ChangesFiles(long nr)
{
    // Every open counts, including opens for reading, so kill points also fall between opens. The
    // legacy calls are listed only on platforms that define them.
    switch (nr) {
    case SYS_write:
    case SYS_pwrite64:
    case SYS_writev:
    case SYS_openat:
    case SYS_renameat:
    case SYS_fsync:
    case SYS_fdatasync:
    case SYS_unlinkat:
    case SYS_ftruncate:
#ifdef SYS_renameat2
    case SYS_renameat2:
#endif
#ifdef SYS_rename
    case SYS_rename:
    case SYS_open:
    case SYS_unlink:
    case SYS_creat:
#endif
        return true;
    default:
        return false;
    }
}

// Runs body in a child process that this one traces, and kills the child
// with SIGKILL as it enters its k-th file-changing system call. True when
// the child finished before that.
bool RunKilledAt(int k, const std::function<void()>& body)
{
    // The child stops itself right after PTRACE_TRACEME, so the parent can set its options before
    // body runs. An exception from body exits with 2, which fails the exit-status check below.
    // _exit skips the child's atexit handlers and static destructors.
    const pid_t child = fork();
    if (child == 0) {
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        raise(SIGSTOP);
        try {
            body();
        } catch (...) {
            _exit(2);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // TRACESYSGOOD sets bit 0x80 in system-call stops, which tells them apart from a real SIGTRAP.
    // EXITKILL kills the child if this process dies.
    ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    int seen = 0;
    long deliver = 0;
    for (;;) {
        // Resumes the child until its next system-call entry or exit, passing on any signal held
        // back from the previous stop.
        ptrace(PTRACE_SYSCALL, child, nullptr, reinterpret_cast<void*>(deliver));
        deliver = 0;
        waitpid(child, &status, 0);
        if (WIFEXITED(status)) {
            EXPECT_EQ(WEXITSTATUS(status), 0);
            return true;
        }
        if (WIFSIGNALED(status))
            return false;
        if (!WIFSTOPPED(status))
            continue;
        // A stop that is not a system call is a signal meant for the child, so it is delivered on
        // the next resume.
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            deliver = WSTOPSIG(status);
            continue;
        }
        __ptrace_syscall_info info;
        // Only entry stops are counted, so the k-th file-changing call is killed before it runs
        // and none of its effect reaches the disk.
        if (ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof info, &info) > 0 && info.op == PTRACE_SYSCALL_INFO_ENTRY &&
            ChangesFiles(static_cast<long>(info.entry.nr)) && ++seen == k) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return false;
        }
    }
}

void CopyFolder(const std::filesystem::path& from, const std::filesystem::path& to)
{
    // Each attempt starts from the same saved state, whatever the killed attempt before it left
    // behind.
    std::filesystem::remove_all(to);
    std::filesystem::copy(from, to, std::filesystem::copy_options::recursive);
}

gm::StrHeader LocalHeader(int pid)
{
    // Players 0 and 1 are the first two logins added to the group.
    gm::StrHeader h;
    h.pid = pid;
    h.player1 = 0;
    h.player2 = 1;
    return h;
}

TEST(ExplorerDurability, ASaveCutShortAtAnyStepLosesNoSavedGame)
{
    ScratchDir dir;
    const wg::Rules rules = lxtest::PolishRules();
    const std::filesystem::path saved = dir.path() / "saved";
    const std::filesystem::path work = dir.path() / "work";
    std::vector<gp::Game> games;
    for (unsigned seed = 1; seed <= 10; ++seed)
        games.push_back(lxtest::RandomGame(rules, seed).Make(30));
    // Games i from `from` up to but not including `to`, as pid 100 + i with the i-th generated
    // game as the record.
    auto add = [&](gm::Explorer& e, int from, int to) {
        std::list<gm::StrHeader> headers;
        std::list<gp::Game> records;
        for (int i = from; i < to; ++i) {
            headers.push_back(LocalHeader(100 + i));
            records.push_back(games[static_cast<size_t>(i)]);
        }
        e.AddGames(0, headers, records);
    };
    {
        gm::Explorer::CreateGroup(M("g"), M(saved.string()));
        gm::Explorer e;
        e.Open(M("g"), M(saved.string()));
        e.AddLogin(M("ala"));
        e.AddLogin(M("ola"));
        add(e, 0, 5);
        e.Save();
    }
    bool finished = false;
    // k grows until a child finishes before its k-th file-changing call. The limit of 500 stops
    // the loop, and the final check fails if it was reached first.
    for (int k = 1; !finished && k < 500; ++k) {
        CopyFolder(saved, work);
        finished = RunKilledAt(k, [&] {
            gm::Explorer e;
            e.Open(M("g"), M(work.string()));
            add(e, 5, 10);
            e.AddLogin(M("ewa"));
            e.Save();
        });
        gm::Explorer e;
        // Wherever the save was cut, the group must open and must keep at least the five games
        // saved before.
        ASSERT_EQ(Failure([&] { e.Open(M("g"), M(work.string())); }), "") << "killed at " << k;
        ASSERT_GE(e.HeaderCount(), 5u) << k;
        if (finished) {
            EXPECT_EQ(e.HeaderCount(), 10u);
        }
        for (uint32_t i = 0; i < e.HeaderCount(); ++i) {
            gm::Notation n;
            ASSERT_EQ(Failure([&] { e.ReadGame(i, n); }), "") << "killed at " << k << ", game " << i;
            // pid - 100 is the index of the game that was added under that pid.
            lxtest::ExpectSameGame(games[static_cast<size_t>(e.GetHeader(i).pid - 100)], n.game);
        }
    }
    EXPECT_TRUE(finished);
}

TEST(ExplorerDurability, AGroupCutShortWhileBeingCreatedDoesNotExistOrOpens)
{
    ScratchDir dir;
    bool finished = false;
    for (int k = 1; !finished && k < 200; ++k) {
        // Each k gets its own folder, so a group half created by an earlier kill cannot be found
        // by a later check.
        const std::string folder = dir.File("g" + std::to_string(k));
        finished = RunKilledAt(k, [&] { gm::Explorer::CreateGroup(M("g"), M(folder)); });
        if (gm::Explorer::GroupExists(M("g"), M(folder))) {
            gm::Explorer e;
            EXPECT_EQ(Failure([&] { e.Open(M("g"), M(folder)); }), "") << "killed at " << k;
        } else {
            // A group that does not exist is allowed only when the creation was killed.
            EXPECT_FALSE(finished);
        }
    }
    EXPECT_TRUE(finished);
}

TEST(ExplorerDurability, TheDestructorSavesWhatChanged)
{
    ScratchDir dir;
    gm::Explorer::CreateGroup(M("g"), M(dir.path().string()));
    {
        gm::Explorer e;
        e.Open(M("g"), M(dir.path().string()));
        e.AddLogin(M("ala"));
        e.AddLogin(M("ola"));
        // No Save is called; leaving the scope must write the header and both logins.
        e.AddGames(0, {LocalHeader(5)}, {});
    }
    gm::Explorer e;
    e.Open(M("g"), M(dir.path().string()));
    EXPECT_EQ(e.HeaderCount(), 1u);
    EXPECT_EQ(S(e.GetLoginName(0)), "ala");
}

}  // namespace
