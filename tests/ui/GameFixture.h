#pragma once
// The game window tests' world: UserObjects loaded by the program's own
// loaders with English rules on the Scrabble board (all tiles, a share of
// them, or a bag of the caller's making), the synthetic word list of the
// play tests as main.dic and 7set.dic, and the Scrabble tiles image the
// build draws; the game window with an options window beside it, shown
// offscreen; and helpers that drive its board with the mouse.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AnalysisFixture.h"
#include "BoardFixture.h"
#include "UiTest.h"
#include "engine/PlayFixture.h"
#include "engine/Wgame.h"
#include "engine/Wgplayer.h"
#include "foundation/ScratchDir.h"
#include "rules/Gparser.h"
#include "rules/Gvalid.h"
#include "rules/Rules.h"
#include "ui/Formgame.h"
#include "ui/Formoptions.h"
#include "ui/Gpainter.h"
#include "ui/Paintbox.h"
#include "ui/Userobjs.h"

// Qt's headers after the model's, whose members Qt's "slots" keyword would
// otherwise rename.
#include <QApplication>
#include <QTest>

namespace gametest {

using analysistest::M;
using playtest::EnglishRules;
using wg::PlayerType;

// The tiles image the build draws for the Scrabble board into <build>/app
// (tests run in <build>/tests or a folder below it); where the build drew
// none (a build of the test programs alone), plain pictures of 32 columns
// written into `dir`.
inline std::string ScrabbleTilesImage(const ScratchDir& dir)
{
    for (const char* path : {"../app/tiles_scrabble.bmp", "../../app/tiles_scrabble.bmp"})
        if (std::filesystem::exists(path))
            return path;
    const std::string made = dir.File("plain_tiles.bmp");
    if (!std::filesystem::exists(made))
        uitest::PlainTilesImage(20).SaveToFile(M(made));
    return made;
}

// The search settings of the self-play tests while a test runs.
struct QuickSearches {
    wg::AISettings saved = wg::AISettings::Program();
    QuickSearches() { wg::AISettings::Program() = playtest::QuickAI(); }
    ~QuickSearches() { wg::AISettings::Program() = saved; }
};

// Loaded objects over rules of the caller's.
struct World {
    ScratchDir dir;
    UserObjects objects;

    explicit World(const wg::Rules& rules)
    {
        const analysistest::Files& files = analysistest::SharedFiles();
        const std::string path = dir.File("rules.ini");
        rules.SaveFile(M(path));
        objects.LoadRules(M(path), nullptr);
        objects.LoadTiles(M(ScrabbleTilesImage(dir)));
        objects.GetTileSet()->BuildBonusMap(*objects.GetRules());
        objects.LoadDict(M(files.main));
        objects.LoadSets(M(files.sets));
    }
    const wg::Rules& Rules() const { return *objects.GetRules(); }
    const sc::Language& Lang() const { return objects.GetRules()->Language; }
};

struct AppFirst {
    AppFirst() { uitest::App(); }
};

// The game window with its options window, shown unless the test runs
// under ThreadSanitizer: Qt paints big images on threads of its own pool,
// whose hand-over the sanitizer cannot see in the uninstrumented library.
struct Window : AppFirst {
    TfrmOptions options;
    TfrmGame form{&options};

    explicit Window(UserObjects& objects, bool shown = true)
    {
        form.SetUserObjects(&objects);
        if (shown)
            form.show();
    }
};

inline wg::GameOpts Opts(const std::vector<PlayerType>& types, int seed, unsigned char type = wg::GameOpts::Normal,
                         int stepTick = 1, int moveTime = 0)
{
    wg::GameOpts opts;
    opts.type = type;
    opts.players = mn::array<PlayerType>(static_cast<uint32_t>(types.size()));
    for (size_t i = 0; i < types.size(); ++i)
        opts.players[static_cast<uint32_t>(i)] = types[i];
    opts.seed = seed;
    opts.stepTick = stepTick;
    opts.moveTime = moveTime;
    return opts;
}

// A seat's rack as the game deals it: codes in slot order, 128 a blank.
using Rack = std::vector<unsigned char>;

inline Rack RackOf(const wg::Game& game, int seat)
{
    const wg::Rack& rack = game.GetPlayerStatus(seat).rack;
    Rack out;
    for (unsigned i = 0; i < rack.GetSize(); ++i)
        out.push_back(rack.GetLetter(i));
    return out;
}

// The first seed whose deal gives `seat` of a game of `seats` a rack that
// `wanted` accepts (found by dealing games of humans, which draw the same
// tiles whoever plays the seats).
inline int SeedWhere(const World& world, int seats, int seat, const std::function<bool(const Rack&)>& wanted)
{
    for (int seed = 1; seed < 5000; ++seed) {
        wg::Game game;
        std::vector<std::unique_ptr<wg::Player>> players;
        game.Init(wg::GameObjs{&world.Rules(), world.objects.GetDict()},
                  Opts(std::vector<PlayerType>(size_t(seats), PlayerType::Human), seed));
        for (int i = 0; i < seats; ++i) {
            players.push_back(std::make_unique<wg::Player>(PlayerType::Human));
            game.SetPlayer(i, players.back().get());
        }
        game.Start();
        if (wanted(RackOf(game, seat)))
            return seed;
        game.Stop();
    }
    ADD_FAILURE() << "no seed deals the rack wanted";
    return 1;
}

inline bool IsVowel(const sc::Language& lang, unsigned char code)
{
    const char c = static_cast<char>(lang.ToDisplayChar(code));
    return code != sc::Language::BlankCode && std::string("aeiou").find(c) != std::string::npos;
}

// Mouse on the board: the centre of a cell of the painter's picture, which
// the paint box shows at (0, 0).
inline QPoint Centre(const GPainter& painter, int row, int col)
{
    const bmp::Rect r = painter.TileRect(mn::coord<int>(row, col));
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

inline void Press(TfrmGame& form, int row, int col, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mousePress(form.PaintBox1, button, {}, Centre(form.Painter(), row, col));
}

inline void MoveTo(TfrmGame& form, int row, int col)
{
    QTest::mouseMove(form.PaintBox1, Centre(form.Painter(), row, col));
}

inline void Release(TfrmGame& form, int row, int col)
{
    QTest::mouseRelease(form.PaintBox1, Qt::LeftButton, {}, Centre(form.Painter(), row, col));
}

inline void Drag(TfrmGame& form, int fromRow, int fromCol, int toRow, int toCol)
{
    Press(form, fromRow, fromCol);
    MoveTo(form, toRow, toCol);
    Release(form, toRow, toCol);
}

inline void RightClick(TfrmGame& form, int row, int col)
{
    Press(form, row, col, Qt::RightButton);
    QTest::mouseRelease(form.PaintBox1, Qt::RightButton, {}, Centre(form.Painter(), row, col));
}

// A key as the user presses it: to the focused control of the active window,
// which the window previews.
inline void Key(TfrmGame& form, Qt::Key key)
{
    form.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target != nullptr && target->window() == &form ? target : &form, key);
}

// Tile codes of a painter rack row, slot order (blank as shown: its letter
// with bit 7, or 128).
inline Rack PainterRack(const GPainter& painter, int k)
{
    Rack out;
    for (const GCell& cell : painter.GetRackTiles(k))
        out.push_back(static_cast<unsigned char>(GTileSet::TileLetter(cell.value)));
    return out;
}

inline Rack Codes(const mn::mstring& text)
{
    return Rack(text.c_str(), text.c_str() + text.length());
}

inline Rack Sorted(Rack rack, bool tileCodes = true)
{
    if (tileCodes)
        for (unsigned char& c : rack)
            c = sc::ToTileCode(c);
    rack.erase(std::remove(rack.begin(), rack.end(), 0), rack.end());
    std::sort(rack.begin(), rack.end());
    return rack;
}

// A saved record read back: it validates, replays, its words score what the
// game gave them, and every player's number is the sum of his moves.
inline void ExpectRecordReplays(const World& world, const wg::Game& game, const std::string& path)
{
    const wg::Rules& rules = world.Rules();
    gp::Game back;
    gp::GParser(&rules).ParseFile(M(path), back);
    const int seats = game.GetPlayerCount();
    ASSERT_EQ(back.PlayerCount(), seats);
    ASSERT_EQ(back.MoveCount(), game.GetMoveCount());
    EXPECT_TRUE(GValidator::ConvertGame(rules, back));
    GValidator::EncodeMoves(rules.Language, back);
    std::vector<int> sums(size_t(seats), 0);
    for (int i = 0; i < back.MoveCount(); ++i) {
        const gp::Move& read = back.GetMove(i);
        EXPECT_EQ(read.kind, game.GetMove(i).kind) << i;
        EXPECT_EQ(read.points, game.GetMove(i).points) << i;
        sums[size_t(i % seats)] += read.points;
    }
    for (int p = 0; p < seats; ++p) {
        EXPECT_EQ(back.GetPlayer(p).number, sums[size_t(p)]) << p;
        EXPECT_EQ(back.GetPlayer(p).number, game.GetScore(p)) << p;
    }
    if (game.IsSharedRack())
        return;
    mn::array<wg::Status> positions;
    GValidator::Replay(rules, back, positions);
    for (int i = 0; i < back.MoveCount(); ++i) {
        gp::Move move = back.GetMove(i);
        if (move.kind != gp::Move::Word)
            continue;
        EXPECT_TRUE(GValidator::Score(rules, positions[uint32_t(i)].board, move)) << i;
        EXPECT_EQ(move.points, game.GetMove(i).points) << i;
        GValidator::CrossWords(rules, positions[uint32_t(i)].board, move);
        EXPECT_TRUE(game.IsMoveValid(move)) << i;
    }
}

}  // namespace gametest
