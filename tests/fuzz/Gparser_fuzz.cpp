// Record texts of both variants: any text either reads as a game or is
// refused with an exception; read with rules, the game is one that the
// writer puts out as a text that reads back as the same game. The first byte
// chooses the rules (none, or the built-in Polish ones that also check
// letters and score variant 1).
#include "FuzzSupport.h"

#include "foundation/Mexception.h"
#include "rules/Gparser.h"
#include "rules/Gvalid.h"
#include "tests/rules/RandomGame.h"

namespace {

wg::Rules PolishRules()
{
    wg::Rules rules(0);
    rules.Language = sc::Language(sc::Language::Polish1250);
    return rules;
}

void Seeds(lxfuzz::SeedSink& sink)
{
    const wg::Rules rules = PolishRules();
    lxtest::RandomGame maker(rules, 11);
    for (int n = 0; n < 6; ++n) {
        gp::Game game = maker.Make(n * 12 + 4);
        GValidator::DecodeMoves(rules.Language, game);
        sink.Add("random" + std::to_string(n) + ".txt", std::string(1, char(n % 2)) + gp::GParser::FormatGame(game).c_str());
    }
    // Variant 1 as the game server writes it (no writer of the program's own).
    sink.Add("fmt1.txt", std::string(1, '\1') +
        "fmt=1\n#1 anna\n#2 jan extra tokens\n?: a8+ kot\n?: b6- [a]so\n?: a6+ ma\n?: E abc\nkot: L\n?: P\nab: c3- ab 7\n");
    sink.Add("fmt1-norules.txt", std::string(1, '\0') + "fmt=1\n#1 anna\n#2 jan\n?: a8+ kot 15\n?: C\n?: T\nab: W\n");
}

gp::Game Parse(const wg::Rules* rules, const mn::mstring& text)
{
    gp::Game game;
    gp::GParser(rules).ParseText(text, game);
    return game;
}

}  // namespace

LEXORAN_FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static const wg::Rules polish = PolishRules();
    const wg::Rules* rules = data[0] & 1 ? &polish : nullptr;
    gp::Game first;
    try {
        first = Parse(rules, lxfuzz::Text(data + 1, size - 1));
    } catch (const mn::mexception&) {
        return 0;
    }
    // Without rules a record may hold any byte, and the format cannot tell
    // every such record apart (a rack that begins with a digit reads as a
    // round label, code page 1250 bytes that look like UTF-8 are turned into
    // letters): only records whose letters the rules' alphabet checked must
    // read back.
    if (!rules)
        return 0;
    mn::mstring written;
    try {
        written = gp::GParser::FormatGame(first);
    } catch (const mn::mexception&) {
        return 0;  // a game without players is not written
    }
    gp::Game second;
    try {
        second = Parse(rules, written);
    } catch (const mn::mexception& e) {
        lxfuzz::Fail("a written record does not read back: %s", e.msg().c_str());
    }
    if (second.PlayerCount() != first.PlayerCount() || second.MoveCount() != first.MoveCount())
        lxfuzz::Fail("a written record reads back with other players or moves");
    if (!(gp::GParser::FormatGame(second) == written))
        lxfuzz::Fail("a written record reads back as another game");
    return 0;
}
