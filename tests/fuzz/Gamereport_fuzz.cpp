// The report of a stored game for any bytes the .sav reader accepts: the
// game is refused with an mn::mexception or its report is computed, with or
// without the engine, and the report holds together: every counted move is
// one of the player's, every word move falls into one score class, the
// records name his word moves, and the report's file form reads back to the
// same bytes.
//
// Input: one byte of choices (bits 0-1: the seat, 3 meaning -1; bit 2: the
// engine on), then a game in its .sav form. The rules are the built-in
// Polish Scrabble ones; the dictionary holds a few short words.
#include "FuzzSupport.h"

#include "foundation/Mexception.h"
#include "foundation/Mfile.h"
#include "repository/Gameanalysis.h"
#include "repository/Gamestypes.h"
#include "rules/Gvalid.h"
#include "tests/rules/RandomGame.h"

namespace {

struct Objects {
    wg::Rules rules{0};
    sc::Dictionary dict;

    Objects()
    {
        rules.Language = sc::Language(sc::Language::Polish1250);
        const std::string path = (lxfuzz::ScratchDir() / "main.dic").string();
        lxfuzz::BuildMainDict(rules.Language, {"ala", "kot", "koty", "ok", "oko", "pokrywa", "tak", "ta", "at"}, path);
        dict.Load(path.c_str());
    }
};

const Objects& Shared()
{
    static const Objects objects;
    return objects;
}

void CheckReport(const gp::Game& game, int seat, const gm::Report& r)
{
    const int n = game.PlayerCount(), m = game.MoveCount();
    int64_t counted = 0;
    for (int k = 0; k < gm::MoveKindCount; ++k)
        counted += r.moveCounts[k];
    const int turns = seat < m ? (m - seat + n - 1) / n : 0;
    if (counted > turns)
        lxfuzz::Fail("%lld moves counted of %d turns", (long long)counted, turns);
    int64_t firsts = 0, seconds = 0;
    for (const gm::CountPair& c : r.scoreClasses) {
        firsts += c.first;
        seconds += c.second;
    }
    const int words = r.moveCounts[gp::Move::Word];
    if (firsts != words || seconds != words)
        lxfuzz::Fail("score classes %lld/%lld for %d word moves", (long long)firsts, (long long)seconds, words);
    if (r.fullRack.first > words || r.fullRack.second > words || r.invalidWordMoves > words || r.blankMoves > words ||
        r.fishedBingos > r.fullRack.first)
        lxfuzz::Fail("counts beyond the word moves");
    if (r.endKind > gm::EndBadWords || r.playerIndex != seat)
        lxfuzz::Fail("end kind %d, seat %d", r.endKind, r.playerIndex);
    for (const gm::MaxEntry* e : {&r.bestMove, &r.longestWord, &r.mostWords})
        if (e->value > 0 && (e->key < 0 || e->key >= m || e->key % n != seat || game.GetMove(e->key).kind != gp::Move::Word))
            lxfuzz::Fail("a record names move %d", e->key);
    unsigned char bytes[gm::Report::FileSize], again[gm::Report::FileSize];
    r.Encode(bytes);
    gm::Report back;
    back.Decode(bytes);
    back.Encode(again);
    if (std::memcmp(bytes, again, sizeof bytes) != 0)
        lxfuzz::Fail("the report's file form does not read back");
}

void WriteSeeds(lxfuzz::SeedSink& sink)
{
    const Objects& o = Shared();
    for (unsigned seed = 1; seed <= 8; ++seed) {
        const gp::Game game = lxtest::RandomGame(o.rules, seed).Make(int(seed * 6));
        const std::string path = sink.Path("game");
        {
            mn::wfile f;
            f.Create(path.c_str());
            gm::WriteGame(f, game);
            f.Close();
        }
        mn::mstring body;
        mn::rfile(path.c_str()).ReadAll(body);
        std::filesystem::remove(path);
        const char choices = char((seed % 2) | (seed % 3 == 0 ? 4 : 0));
        sink.Add("game" + std::to_string(seed), mn::mstring(&choices, 1) + body);
    }
}

}  // namespace

LEXORAN_FUZZ_SEEDS(WriteSeeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Objects& o = Shared();
    lxfuzz::Bytes in(data, size);
    const uint8_t choices = in.Byte();
    const int seat = (choices & 3) == 3 ? -1 : choices & 3;
    const bool engine = (choices & 4) != 0;
    const std::string body = in.Rest();
    gp::Game game;
    try {
        mn::rfile f(lxfuzz::InputFile(body.data(), body.size()).c_str());
        gm::ReadGame(f, game);
    } catch (const mn::mexception&) {
        return 0;
    }
    // Stored moves are in code form; a record still in characters is turned
    // the way the job turns it.
    GValidator::EncodeMoves(o.rules.Language, game);
    gm::Report r;
    try {
        gm::ComputeReport(o.dict, o.rules, game, seat, engine, r);
    } catch (const mn::mexception&) {
        return 0;
    }
    CheckReport(game, seat, r);
    return 0;
}
