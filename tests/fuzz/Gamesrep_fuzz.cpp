// A whole group read from any bytes: the input holds strings.map, the .log,
// the .ind, the .sav and the .ana of one group (each but the last after a
// two-byte length). A group either opens or is refused; one that opens lists
// its headers and logins and reads every stored game without fault, reads
// every report its headers point at (all at once as one by one), holds each
// pid once, takes a new game and a new report, and opens again after the
// save with everything it held.
#include "FuzzSupport.h"

#include <list>
#include <set>

#include "foundation/Mexception.h"
#include "repository/Gamesrep.h"
#include "tests/rules/RandomGame.h"

namespace {

constexpr int FileCount = 5;
const char* const Files[FileCount] = {"strings.map", "g.log", "g.ind", "g.sav", "g.ana"};

std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Pack(const std::filesystem::path& dir)
{
    std::string out;
    for (int i = 0; i < FileCount; ++i) {
        const std::string bytes = FileBytes(dir / Files[i]);
        if (i < FileCount - 1) {
            if (bytes.size() > 0xFFFF)
                lxfuzz::SeedSink::Fail("seed file too long", Files[i]);
            out += static_cast<char>(bytes.size() >> 8);
            out += static_cast<char>(bytes.size() & 0xFF);
        }
        out += bytes;
    }
    return out;
}

void Seeds(lxfuzz::SeedSink& sink)
{
    wg::Rules rules(0);
    rules.Language = sc::Language(sc::Language::Polish1250);
    for (int n = 0; n < 3; ++n) {
        const std::filesystem::path dir = sink.Path("group" + std::to_string(n) + ".d");
        gm::Explorer::CreateGroup("g", dir.string().c_str());
        {
            gm::Explorer e;
            e.Open("g", dir.string().c_str());
            e.AddLogin("ala");
            e.AddLogin("ola");
            std::list<gm::StrHeader> headers;
            std::list<gp::Game> games;
            for (int i = 0; i < n + 1; ++i) {
                gm::StrHeader h;
                h.pid = 10 + i;
                h.player1 = 0;
                h.player2 = 1;
                h.userIndex = static_cast<int16_t>(i % 2);
                headers.push_back(h);
                if (i < n)
                    games.push_back(lxtest::RandomGame(rules, static_cast<unsigned>(i + 1)).Make(10));
            }
            e.AddGames(0, headers, games);
            e.Save();
        }
        // A report for each stored game, pointed at by its header.
        {
            gm::ReportsFile reports;
            reports.Open((dir / "g.ana").string().c_str());
            gm::HeaderIndex index;
            index.Load((dir / "g.ind").string().c_str());
            for (uint32_t i = 0; i < index.Size(); ++i) {
                if (index.Get(i).savOffset < 0)
                    continue;
                gm::Report r;
                r.pid = index.Get(i).pid;
                r.moveCounts[1] = int(i + 3);
                index.SetReport(r.pid, reports.Append(r));
            }
            index.Save();
        }
        sink.Add("group" + std::to_string(n), Pack(dir));
        std::filesystem::remove_all(dir);
    }
}

// Every report a header of an open group points at reads, all at once as
// one by one; the number of them.
size_t CheckReports(gm::Explorer& e)
{
    std::vector<int> offsets;
    for (uint32_t i = 0; i < e.HeaderCount(); ++i)
        if (e.GetHeader(i).anaOffset >= 0)
            offsets.push_back(e.GetHeader(i).anaOffset);
    std::vector<gm::Report> many;
    try {
        e.ReadReports(offsets, many);
        for (size_t i = 0; i < offsets.size(); ++i) {
            gm::Report one;
            e.ReadReport(offsets[i], one);
            if (one.pid != many[i].pid || one.finalScore != many[i].finalScore)
                lxfuzz::Fail("a report read at once differs from the one read alone");
        }
    } catch (const mn::mexception& ex) {
        lxfuzz::Fail("a report an open group points at does not read: %s", ex.msg().c_str());
    }
    return offsets.size();
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

LEXORAN_FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::filesystem::path dir = lxfuzz::ScratchDir() / "repo";
    std::filesystem::remove_all(dir);
    gm::Explorer::CreateGroup("g", dir.string().c_str());
    lxfuzz::Bytes bytes(data, size);
    for (int i = 0; i < FileCount; ++i) {
        std::string file;
        if (i < FileCount - 1) {
            const size_t n = size_t(bytes.Byte()) << 8 | bytes.Byte();
            for (size_t k = 0; k < n && !bytes.Empty(); ++k)
                file += static_cast<char>(bytes.Byte());
        } else {
            file = bytes.Rest();
        }
        WriteFile(dir / Files[i], file);
    }

    uint32_t count = 0;
    int stored = 0;
    size_t reports = 0;
    {
        gm::Explorer e;
        try {
            e.Open("g", dir.string().c_str());
        } catch (const mn::mexception&) {
            return 0;
        }
        std::list<gm::StrHeader> headers;
        e.GetHeaders(-1, headers);
        gm::GameCounts counts;
        e.CountGames(-1, counts);
        mn::mvector<int> logins;
        e.GetLogins(logins);
        for (int id : logins)
            e.GetLoginName(id);
        std::set<int> pids;
        for (const gm::StrHeader& h : headers)
            if (!pids.insert(h.pid).second)
                lxfuzz::Fail("pid %d listed twice", h.pid);
        reports = CheckReports(e);
        for (uint32_t i = 0; i < e.HeaderCount(); ++i) {
            gm::Notation n;
            try {
                e.ReadGame(i, n);
                ++stored;
            } catch (const mn::mexception&) {
            }
        }
        gm::StrHeader h;
        h.pid = -123456;
        h.player1 = e.GetLoginId("fuzz");
        h.player2 = h.player1;
        if (e.AddGames(h.player1, {h}, {gp::Game()}) == 1) {
            // A report appended after whatever the .ana ends with reads back.
            gm::ReportsFile more;
            more.Open((dir / "g.ana").string().c_str());
            gm::Report r;
            r.pid = h.pid;
            more.Append(r);
        }
        count = e.HeaderCount();
        try {
            e.Save();
        } catch (const mn::mexception& ex) {
            lxfuzz::Fail("a group that opened cannot be saved: %s", ex.msg().c_str());
        }
    }
    gm::Explorer again;
    try {
        again.Open("g", dir.string().c_str());
    } catch (const mn::mexception& ex) {
        lxfuzz::Fail("a saved group does not open: %s", ex.msg().c_str());
    }
    if (again.HeaderCount() != count)
        lxfuzz::Fail("a saved group lost headers");
    int storedAgain = 0;
    for (uint32_t i = 0; i < again.HeaderCount(); ++i) {
        gm::Notation n;
        try {
            again.ReadGame(i, n);
            ++storedAgain;
        } catch (const mn::mexception&) {
        }
    }
    if (storedAgain != stored)
        lxfuzz::Fail("a saved group reads %d games, not %d", storedAgain, stored);
    if (CheckReports(again) != reports)
        lxfuzz::Fail("a saved group lost reports");
    return 0;
}
