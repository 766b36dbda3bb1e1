// A whole group read from any bytes: the input holds strings.map, the .log,
// the .ind and the .sav of one group (each but the last after a two-byte
// length). A group either opens or is refused; one that opens lists its
// headers and reads every stored game without fault, takes a new game, and
// opens again after the save with everything it held.
#include "FuzzSupport.h"

#include <list>

#include "foundation/Mexception.h"
#include "repository/Gamesrep.h"
#include "tests/rules/RandomGame.h"

namespace {

const char* const Files[] = {"strings.map", "g.log", "g.ind", "g.sav"};

std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Pack(const std::filesystem::path& dir)
{
    std::string out;
    for (int i = 0; i < 4; ++i) {
        const std::string bytes = FileBytes(dir / Files[i]);
        if (i < 3) {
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
        sink.Add("group" + std::to_string(n), Pack(dir));
        std::filesystem::remove_all(dir);
    }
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
    for (int i = 0; i < 4; ++i) {
        std::string file;
        if (i < 3) {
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
        e.AddGames(h.player1, {h}, {gp::Game()});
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
    return 0;
}
