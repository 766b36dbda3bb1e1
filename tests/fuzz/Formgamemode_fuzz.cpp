// The game options' [Game] settings: any settings text loads into the
// window without an exception, and the options it would start a game with
// are ones the game can hold: one to four seats of the three player types,
// one of the two game types, clocks within their limits.
#include "FuzzSupport.h"

#include "engine/Wgame.h"
#include "platform/Settings.h"
#include "ui/Formgamemode.h"

#include <QApplication>

namespace {

// Two seeds: one settings text from the program's own writer with every [Game] key set, and one
// hand-written text whose values are out of range or not numbers, so the fuzzer starts from both
// shapes.
void Seeds(lxfuzz::SeedSink& sink)
{
    platform::Settings doc;
    doc.WriteString(QStringLiteral("Game"), QStringLiteral("GameType"), QStringLiteral("1"));
    doc.WriteString(QStringLiteral("Game"), QStringLiteral("GameTime"), QStringLiteral("15"));
    doc.WriteString(QStringLiteral("Game"), QStringLiteral("MoveTime"), QStringLiteral("30"));
    doc.WriteString(QStringLiteral("Game"), QStringLiteral("PlayerCount"), QStringLiteral("3"));
    doc.WriteString(QStringLiteral("Game"), QStringLiteral("RndSeed"), QStringLiteral("77"));
    doc.WriteString(QStringLiteral("Game"), QStringLiteral("Players"), QStringLiteral("021"));
    sink.Add("written.ini", doc.Render());
    sink.Add("bad.ini", std::string("[Game]\nGameType=9\nGameTime=-4\nPlayerCount=x\nPlayers=7z2\n"));
}

// QApplication keeps references to argc and argv, so they are static like the application and the
// form. All three are made on the first call and reused by every run, so what one run's
// LoadSettings leaves in the form is still there in the next run until it is overwritten.
TfrmGameMode& Form()
{
    static int argc = 1;
    static char name[] = "Formgamemode_fuzz";
    static char* argv[] = {name, nullptr};
    // This runs on every call but only matters before the first construction of app; the offscreen
    // platform lets the form exist without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    static TfrmGameMode form;
    return form;
}

} // namespace

LEXORAN_FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TfrmGameMode& form = Form();
    platform::Settings doc;
    // The input is parsed as a settings document, and the form must then load it without throwing.
    doc.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    form.LoadSettings(doc);
    const wg::GameOpts opts = form.GameOptions();
    if (opts.players.size() < 1 || opts.players.size() > TfrmGameMode::MaxPlayers)
        lxfuzz::Fail("a seat count the game cannot hold");
    for (const wg::PlayerType type : opts.players)
        if (static_cast<int>(type) > 2)
            lxfuzz::Fail("a player type that does not exist");
    if (opts.type > wg::GameOpts::SharedRack)
        lxfuzz::Fail("a game type that does not exist");
    // The limits are in milliseconds: minutes times 60000 and seconds times 1000, so a GameTime of
    // 15 allows up to 900000.
    if (opts.gameTime < 0 || opts.gameTime > TfrmGameMode::MaxGameMinutes * 60000 || opts.moveTime < 0 ||
        opts.moveTime > TfrmGameMode::MaxMoveSeconds * 1000)
        lxfuzz::Fail("a clock beyond its limits");
    // Round trip: the options are saved into an empty document, then loaded back into the same
    // form. Only the seat count, game type, game time and seed are compared here, and then each
    // player type in order.
    platform::Settings written;
    form.SaveSettings(written);
    form.LoadSettings(written);
    const wg::GameOpts again = form.GameOptions();
    if (again.players.size() != opts.players.size() || again.type != opts.type || again.gameTime != opts.gameTime ||
        again.seed != opts.seed)
        lxfuzz::Fail("written settings do not read back to the same options");
    for (uint32_t i = 0; i < opts.players.size(); ++i)
        if (again.players[i] != opts.players[i])
            lxfuzz::Fail("a player type changed on the way through the file");
    return 0;
}
