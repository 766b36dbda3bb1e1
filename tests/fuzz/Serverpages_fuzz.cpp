// The game server's pages from any bytes: the first byte chooses a count
// page, a list page, one table row, a time cell, or a record text. Nothing
// may crash; what is read keeps its promises (a count is never negative,
// a page gives no more headers than rows, parsed headers carry the parser's
// defaults, a record read and encoded is stored and read back the same).
#include "FuzzSupport.h"

#include "foundation/Mexception.h"
#include "repository/Gamestypes.h"
#include "repository/Serverpages.h"
#include "rules/Gparser.h"
#include "rules/Gvalid.h"
#include "tests/repository/GameServer.h"
#include "tests/rules/RandomGame.h"

namespace {

// The first input byte modulo ModeCount picks the branch; for example, byte 7 gives 7 % 5 = 2,
// which is Row, and Record is also the default branch. ModeCount is only the count of modes.
enum Mode { CountPage, ListPage, Row, Time, Record, ModeCount };

// Builds one server row; only the pid, logins, result and walkover vary, while the scores and time
// are fixed.
lxtest::ServerGame Game(int pid, const std::string& a, const std::string& b, const std::string& result, bool walkover)
{
    lxtest::ServerGame g;
    g.pid = pid;
    g.login1 = a;
    g.login2 = b;
    g.result = result;
    g.walkover = walkover;
    g.scores = "350:300";
    g.time = "2009-10-25 02:30:00 (12)";
    return g;
}

wg::Rules PolishRules()
{
    wg::Rules rules(0);
    rules.Language = sc::Language(sc::Language::Polish1250);
    return rules;
}

void Seeds(lxfuzz::SeedSink& sink)
{
    // Each seed starts with its mode byte, so it lands in the branch that reads that kind of page.
    sink.Add("count", std::string(1, char(CountPage)) + lxtest::GameServer::CountPage(1234));
    const std::string rows = lxtest::GameServer::Row(Game(1, "ala", "ola", "zw.", false)) +
                             lxtest::GameServer::Row(Game(2, "ola", "\xBF" "aba", "po.", true)) +
                             lxtest::GameServer::Row(Game(3, "ala", "ola", "re.", false));
    sink.Add("list", std::string(1, char(ListPage)) + lxtest::GameServer::ListPage(rows));
    sink.Add("row", std::string(1, char(Row)) + lxtest::GameServer::Row(Game(7, "a", "b", "po.", true)));
    sink.Add("time", std::string(1, char(Time)) + "2009-07-01 12:00:00 (12)");
    // Puts the smallest int into a date field and the length field, so the time parser meets
    // overflowing numbers.
    sink.Add("time-fields", std::string(1, char(Time)) + "2009--2147483648-01 12:00:00 (-2147483648)");
    const wg::Rules rules = PolishRules();
    for (unsigned seed = 1; seed <= 3; ++seed) {
        gp::Game game = lxtest::RandomGame(rules, seed).Make(30);
        // Moves are decoded before formatting; CheckRecord encodes them again after parsing the
        // record text.
        GValidator::DecodeMoves(rules.Language, game);
        sink.Add("record" + std::to_string(seed), std::string(1, char(Record)) + gp::GParser::FormatGame(game).c_str());
    }
}

void CheckHeader(const gm::StrHeader& h)
{
    // A parsed header must keep the parser's defaults: pid at least 1, both players and both
    // offsets -1, userIndex 0, version 2, a result from -1 to 3, and a time that is not negative.
    if (h.pid < 1 || h.player1 != -1 || h.player2 != -1 || h.savOffset != -1 || h.anaOffset != -1 ||
        h.userIndex != 0 || h.version != 2 || h.result < -1 || h.result > 3 || h.time < 0)
        lxfuzz::Fail("a parsed header breaks the parser's defaults");
}

void CheckRecord(const mn::mstring& text)
{
    static const wg::Rules rules = PolishRules();
    gm::Notation n;
    // A failure to parse or encode is the record being refused, so nothing is checked.
    try {
        gm::ParseRecord(text, n.game);
        GValidator::EncodeMoves(rules.Language, n.game);
    } catch (const mn::mexception&) {
        return;
    }
    n.pid = "1";
    const std::string path = (lxfuzz::ScratchDir() / "record.sav").string();
    {
        mn::wfile f;
        f.Create(path.c_str());
        f << n;
        f.Close();
    }
    gm::Notation back;
    try {
        mn::rfile f(path.c_str());
        f >> back;
    } catch (const mn::mexception& e) {
        lxfuzz::Fail("a downloaded record cannot be read back from its stored form: %s", e.msg().c_str());
    }
    // Only the move and player counts are compared after the round trip.
    if (back.game.MoveCount() != n.game.MoveCount() || back.game.PlayerCount() != n.game.PlayerCount())
        lxfuzz::Fail("a stored record reads back as another");
}

}  // namespace

LEXORAN_FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Empty input has no mode byte.
    if (size == 0)
        return 0;
    const mn::mstring text = lxfuzz::Text(data + 1, size - 1);
    // Any branch's parser may refuse its text with mn::mexception, and the empty catch below
    // accepts that as a normal outcome.
    try {
        switch (data[0] % ModeCount) {
        case CountPage:
            if (gm::ParseGamesCount(text) < 0)
                lxfuzz::Fail("a negative game count");
            break;
        case ListPage: {
            mn::mvector<gm::StrHeader> headers;
            // Starts at -1, so a page whose row count is never set fails the rows check even with
            // no headers (-1 < 0).
            int rows = -1;
            const int n = gm::ParseHeadersPage(text, headers, &rows);
            if (n != static_cast<int>(headers.size()))
                lxfuzz::Fail("the page count differs from its headers");
            if (rows < n)
                lxfuzz::Fail("a page gave more headers than it has rows");
            for (const gm::StrHeader& h : headers)
                CheckHeader(h);
            break;
        }
        case Row: {
            gm::StrHeader h;
            if (gm::ParseHeaderRow(text, h))
                CheckHeader(h);
            break;
        }
        case Time: {
            // The parsed length is not checked; only the returned time must not be negative.
            int length = 0;
            if (gm::ParseGameTime(text, length) < 0)
                lxfuzz::Fail("a time before 1970");
            break;
        }
        default:
            CheckRecord(text);
            break;
        }
    } catch (const mn::mexception&) {
    }
    return 0;
}
