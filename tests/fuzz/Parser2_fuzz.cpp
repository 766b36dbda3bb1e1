// The plain-text and HTML record importer: any file either imports as a game
// that the record writer can put out and the record reader read back, or is
// refused with an exception (a crafted record runs out of its work budget).
// The first byte chooses the plain-text or the HTML reader. A record text
// names a player by one word, so games whose names hold white space (the
// pages' names run to the line end) are only imported, not written.
#include "FuzzSupport.h"

#include "foundation/Mexception.h"
#include "rules/Gparser.h"
#include "rules/Parser2.h"
#include "tests/rules/ImportTestSupport.h"
#include "tests/rules/RandomGame.h"

namespace {

void Seeds(lxfuzz::SeedSink& sink)
{
    wg::Rules rules(0);
    rules.Language = sc::Language(sc::Language::Polish1250);
    const sc::Language iso(sc::Language::PolishIso8859_2);
    for (unsigned seed = 1; seed <= 6; ++seed) {
        lxtest::RandomGame maker(rules, seed);
        const gp::Game game = lxtest::ImportableGame(maker.Make(int(seed) * 6));
        const bool html = seed % 2 == 0;
        const mn::mstring page = html ? lxtest::WrapHtml(lxtest::RenderPlainText(rules, iso, game))
                                      : lxtest::RenderPlainText(rules, rules.Language, game);
        sink.Add("game" + std::to_string(seed) + (html ? ".html" : ".txt"), std::string(1, char(html)) + page.c_str());
    }
    sink.Add("adversarial.txt", std::string(1, '\0') + lxtest::AdversarialRecord(6).c_str());
}

}  // namespace

LEXORAN_FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string path = lxfuzz::InputFile(data + 1, size - 1, "record");
    gp::Game game;
    try {
        if (data[0] & 1)
            gp::Parser2::ReadHtml(path.c_str(), game);
        else
            gp::Parser2::ReadText(path.c_str(), game);
    } catch (const mn::mexception&) {
        return 0;
    }
    if (game.PlayerCount() == 0)
        return 0;
    for (int p = 0; p < game.PlayerCount(); ++p) {
        const mn::mstring& name = game.GetPlayer(p).name;
        if (name.empty() || std::any_of(name.begin(), name.end(), [](char c) { return (unsigned char)c <= ' '; }))
            return 0;
    }
    const mn::mstring written = gp::GParser::FormatGame(game);
    gp::Game read;
    try {
        gp::GParser(nullptr).ParseText(written, read);
    } catch (const mn::mexception& e) {
        lxfuzz::Fail("an imported game written as a record does not read back: %s", e.msg().c_str());
    }
    if (read.MoveCount() != game.MoveCount())
        lxfuzz::Fail("an imported game reads back with another move count");
    return 0;
}
