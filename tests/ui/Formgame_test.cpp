// The game window: whole games of computer players run by the window's timer
// and saved; human move entry by mouse and keys; the texts of the window;
// stopping, restarting and failed starts.
#include "GameFixture.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Error.h"
#include "ui/Formblank.h"
#include "ui/Formgamemode.h"
#include "ui/Formprogress.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "platform/Messages.h"

namespace {

using namespace gametest;
using platform::Answer;
using platform::MessageRequest;
// One-letter aliases keep the case tables below short.
const PlayerType H = PlayerType::Human;
const PlayerType C = PlayerType::Computer;
const PlayerType A = PlayerType::AI;

// Counts how many times `what` occurs in text, as an int for comparing with counts.
int Count(const QString& text, const QString& what)
{
    return static_cast<int>(text.count(what));
}

// Every message box shown while it lives: its text, answered with `answer`.
struct Boxes {
    // Collects the text of every message box shown while this object lives.
    std::vector<QString> texts;
    // The responder captures `this`, so a Boxes must stay where it was built and must not be
    // copied or moved.
    platform::ScopedResponder responder;
    explicit Boxes(Answer answer = Answer::Ok)
        : responder([this, answer](const MessageRequest& request) {
              texts.push_back(request.text);
              return answer;
          })
    {
    }
};

// Reads the whole file as raw bytes, so CRLF line ends survive for comparison.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// ---- the window's texts ----

TEST(Formgame, PlayerLinesMoveTextsAndHelp)
{
    struct Line {
        bool current;
        int seat;
        PlayerType type;
        int score, timeLeft;
        bool moveClock;
        int moveTimeLeft;
        const char* expected;
    };
    // Each expected line has: '#' for the current seat or a space, the 1-based seat, the type
    // name, the score right-aligned in columns 14 to 17, and time left as m:ss truncated (59999 ms
    // is 0:59, 5999000 ms is 99:59).
    const Line lines[] = {
        {true, 0, H, 12, 300000, false, 0, "#1 Gracz        12   5:00"},
        {false, 1, C, -7, 59999, false, 0, " 2 Komputer     -7   0:59"},
        {false, 3, A, 1234, 5999000, false, 0, " 4 AI         1234  99:59"},
        {true, 2, C, 0, 0, true, 87500, "#3 Komputer      0   0:00 27"},
        {false, 1, H, 5, 61000, true, 9999, " 2 Gracz         5   1:01 09"},
    };
    for (const Line& l : lines)
        EXPECT_EQ(TfrmGame::PlayerLine(l.current, l.seat, l.type, l.score, l.timeLeft, l.moveClock, l.moveTimeLeft),
                  QString::fromUtf8(l.expected));

    const sc::Language lang(sc::Language::English);
    gp::Move move;
    move.kind = gp::Move::Pass;
    EXPECT_EQ(TfrmGame::MoveText(lang, move), "pas");
    move.kind = gp::Move::Exchange;
    move.tilemap = mn::array<unsigned char>(3);
    // An exchange shows the number of tiles in its tilemap.
    EXPECT_EQ(TfrmGame::MoveText(lang, move), "wym. 3");
    move.kind = gp::Move::EndRack;
    move.points = -4;
    // End-of-rack points always carry a sign, so 0 shows as "+0".
    EXPECT_EQ(TfrmGame::MoveText(lang, move), "L -4");
    move.points = 0;
    EXPECT_EQ(TfrmGame::MoveText(lang, move), "L +0");
    move.kind = gp::Move::Word;
    move.points = 17;
    move.words = mn::array<mn::mstring>(2);
    move.words[0] = "cat";
    move.words[1] = "at";
    // A word move lists its words joined by '/' and then its points.
    EXPECT_EQ(TfrmGame::MoveText(lang, move), "cat/at 17");

    EXPECT_EQ(TfrmGame::SavePath("gra"), "gra.txt");
    EXPECT_EQ(TfrmGame::SavePath("gra.rec"), "gra.rec");
    // ".txt" is added only when the file name has no extension; the dot in the folder "a.b" does
    // not count.
    EXPECT_EQ(TfrmGame::SavePath("a.b/gra"), "a.b/gra.txt");

    const QString help = TfrmGame::HelpText();
    // The help text uses CRLF line ends and tab-aligned columns.
    EXPECT_TRUE(help.startsWith(QString::fromUtf8("Skróty klawiaturowe:\r\nEnter, F2\twykonanie ruchu\r\nEsc\t\t")));
    EXPECT_TRUE(help.contains(QString::fromUtf8("ze stojaka\r\n\t\twe wskazanym (RMB) kierunku\r\n")));
    EXPECT_TRUE(help.endsWith(QString::fromUtf8("\t\t- zrzucanie płytek\r\n")));
}

TEST(Formgame, PlacementDirectionTable)
{
    // Builds GCells from (row, col) pairs, leaving the other fields at their defaults.
    auto cells = [](std::initializer_list<std::pair<int, int> > list) {
        std::vector<GCell> out;
        for (const auto& [r, c] : list) {
            GCell cell;
            cell.row = r;
            cell.col = c;
            out.push_back(cell);
        }
        return out;
    };
    struct Case {
        std::vector<GCell> tiles;
        mn::coord<int> expected;
    };
    // The expected direction is last minus first when all tiles lie on one line, and {0, 0} for
    // fewer than two tiles or a bent line; for example, (3,4) to (9,1) gives (6,-3), and any two
    // tiles count as one line.
    const Case cases[] = {
        {cells({}), {0, 0}},
        {cells({{7, 7}}), {0, 0}},
        {cells({{7, 7}, {7, 9}}), {0, 2}},
        {cells({{3, 4}, {9, 1}}), {6, -3}},
        {cells({{7, 7}, {8, 7}, {10, 7}}), {3, 0}},
        {cells({{7, 7}, {7, 8}, {8, 8}}), {0, 0}},
        {cells({{1, 1}, {2, 2}, {4, 4}}), {3, 3}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(TfrmGame::PlacementDirection(c.tiles) == c.expected) << c.tiles.size();
}

// ---- whole games ----

// Computer seats play a seeded game in the window to its end; the record
// saved from the window reads back, validates and adds up.
class FormgameThreads : public ::testing::TestWithParam<int> {};

TEST_P(FormgameThreads, SeededComputerGameRunsToItsEndAndItsRecordReplays)
{
    // The seats run from 2 to 4, with an AI at seat 1 and computers elsewhere, and a seed that
    // differs per seat count.
    const int seats = GetParam();
    QuickSearches quick;
    World world(EnglishRules(40));
    Window w(world.objects, false);
    std::vector<PlayerType> types(size_t(seats), C);
    types[1] = A;
    w.form.StartGame(Opts(types, 100 + seats));
    EXPECT_TRUE(w.form.Timer1->isActive());
    // The whole game is played by the window's own timer, so the test only waits, for up to two
    // minutes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.form.IsRunning(); }, 120000));
    // The tick after the end refreshes the players and leaves the timer off.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.form.Timer1->isActive(); }, 10000));
    const QString text = w.form.txtGame->toPlainText();
    EXPECT_TRUE(text.startsWith(QString::fromUtf8("Gra rozpoczęta\n 1. ")));
    EXPECT_EQ(Count(text, QString::fromUtf8("Gra zakończona")), 1);
    // Apart from the start and end lines, the log has one line per move.
    EXPECT_EQ(text.split('\n').size(), w.form.Game().GetMoveCount() + 3);
    ASSERT_EQ(w.form.lbxPlayers->count(), seats);
    // Character 0 of a player line is the current-seat mark, so mid(1, 4) skips it.
    EXPECT_EQ(w.form.lbxPlayers->item(1)->text().mid(1, 4), "2 AI");
    // Columns 14 to 17 of a player line hold the score, trimmed before it is parsed.
    EXPECT_EQ(w.form.lbxPlayers->item(0)->text().mid(14, 4).trimmed().toInt(), w.form.Game().GetScore(0));

    // Saved to a name without extension: ".txt" is added.
    const std::string name = world.dir.File("game");
    // SaveDialog1 is replaced so the save takes a fixed name without showing a dialog.
    w.form.SaveDialog1 = [&](const QString&) { return QString::fromStdString(name); };
    w.form.btnSave->click();
    ExpectRecordReplays(world, w.form.Game(), name + ".txt");
    // Only the name with ".txt" added is written, never the bare name.
    EXPECT_FALSE(std::filesystem::exists(name));
}

INSTANTIATE_TEST_SUITE_P(Seats, FormgameThreads, ::testing::Values(2, 3, 4));

// Searches stopped by the move clock hand over what they have (or a pass);
// the game still ends and its record replays.
TEST(FormgameTimeoutThreads, SearchesThatTimeOutStillEndTheGame)
{
    QuickSearches quick;
    World world(EnglishRules(40));
    Window w(world.objects, false);
    // The extra Opts arguments set up move clocks short enough to stop searches before they
    // finish.
    w.form.StartGame(Opts({A, A, C}, 77, wg::GameOpts::Normal, 2, 6));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.form.IsRunning(); }, 120000));
    // A player line is 28 characters long when it carries the move clock, as in "#3 Komputer
    // 0   0:00 27" above.
    EXPECT_EQ(w.form.lbxPlayers->item(0)->text().size(), 28);
    const std::string name = world.dir.File("timeout.txt");
    w.form.SaveDialog1 = [&](const QString&) { return QString::fromStdString(name); };
    w.form.btnSave->click();
    ExpectRecordReplays(world, w.form.Game(), name);
}

// A new game, while searches run, stops and joins them before their players
// go; a refused start keeps the old players seated and alive.
TEST(FormgameRestartThreads, NewGamesAndRefusedStartsFreeNoPlayerInUse)
{
    World world(EnglishRules());
    Window w(world.objects, false);
    for (int i = 0; i < 3; ++i) {
        // Each new game is started and then cut short at once by New Game while AI searches may
        // still be running.
        w.form.StartGame(Opts({A, A}, 5 + i, wg::GameOpts::Normal, 50));
        w.form.btnNewGame->click();
    }
    EXPECT_EQ(Count(w.form.txtGame->toPlainText(), QString::fromUtf8("Gra przerwana")), 5);
    EXPECT_EQ(Count(w.form.txtGame->toPlainText(), QString::fromUtf8("Gra rozpoczęta")), 6);

    // Five seats are refused with an mn::mexception, after the old players were already seated.
    EXPECT_THROW(w.form.StartGame(Opts({A, C, C, C, C}, 1)), mn::mexception);
    EXPECT_FALSE(w.form.Timer1->isActive());
    // The seats still name living players.
    for (int seat = 0; seat < w.form.Game().GetPlayerCount(); ++seat)
        EXPECT_EQ(w.form.Game().GetPlayer(seat)->GetType(), A);
    // A manual tick, a stop and a fresh start must all work on the game left after the refusal.
    w.form.Timer1Timer();
    w.form.StopGame();
    w.form.StartGame(Opts({H, C}, 9));
    EXPECT_TRUE(w.form.IsRunning());
}

TEST(Formgame, StartRefusalsLeaveTheTimerOff)
{
    uitest::App();
    TfrmGame bare;
    try {
        // A form built without game objects must refuse to start.
        bare.StartGame(Opts({H, C}, 1));
        ADD_FAILURE() << "started without objects";
    } catch (const mn::mexception& e) {
        EXPECT_STREQ(e.msg().c_str(), "Internal logic error");
    }
    EXPECT_FALSE(bare.Timer1->isActive());
    gp::Game record;
    // Even after the refusal, the record holds the two players asked for and no moves.
    bare.WriteGameRecord(record);
    EXPECT_EQ(record.PlayerCount(), 2);
    EXPECT_EQ(record.MoveCount(), 0);

    World world(EnglishRules());
    Window w(world.objects);
    // The second direction is set to (-2, 0), a direction collinear with one the rules already
    // have, which must be refused.
    world.objects.GetRules()->Directions[1] = mn::coord<int>(-2, 0);
    try {
        w.form.StartGame(Opts({H, C}, 1));
        ADD_FAILURE() << "collinear directions accepted";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.text(), QString::fromUtf8("Współliniowe kierunki"));
    }
    EXPECT_FALSE(w.form.Timer1->isActive());
}

// New rules with a bonus the tiles were never mapped for still start: the
// window copies the tile set and maps the rules' bonuses at every start.
TEST(Formgame, EveryStartTakesTheRulesAndTilesAsTheyAreNow)
{
    World world(EnglishRules());
    Window w(world.objects);
    w.form.StartGame(Opts({H, H}, 3));
    wg::Rules other = EnglishRules();
    other.SetBonuses(1);
    const std::string path = world.dir.File("other.ini");
    other.SaveFile(M(path));
    world.objects.LoadRules(M(path), nullptr);
    // Loading new rules stops the running game before they replace the old ones.
    EXPECT_FALSE(w.form.IsRunning());  // the load stopped the game first
    w.form.StartGame(Opts({H, H}, 3));
    EXPECT_TRUE(w.form.IsRunning());
    // The tile set copied at the restart carries the window's own mark parameters.
    EXPECT_EQ(w.form.TileSet().MarkParams(), mn::mstring(TfrmGame::MarkParams));
}

// F6 settles a running game at once; on a stopped game it does nothing.
TEST(Formgame, F6SettlesARunningGameOnlyOnce)
{
    uitest::App();
    TfrmGame idle;
    const QKeyEvent f6(QEvent::KeyPress, Qt::Key_F6, Qt::NoModifier);
    // F6 is sent to a form that has no game; nothing is recorded.
    idle.FormKeyDown(f6);
    EXPECT_EQ(idle.Game().GetMoveCount(), 0);

    World world(EnglishRules());
    Window w(world.objects);
    w.form.StartGame(Opts({H, H}, 4));
    // Stopping the timer keeps the later checks from racing with automatic ticks.
    w.form.Timer1->stop();
    Key(w.form, Qt::Key_F6);
    EXPECT_FALSE(w.form.IsRunning());
    // Settling two human seats records one end-rack move per seat, so the count is two.
    ASSERT_EQ(w.form.Game().GetMoveCount(), 2);
    EXPECT_EQ(w.form.Game().GetMove(0).kind, gp::Move::EndRack);
    const QString text = w.form.txtGame->toPlainText();
    // Right after F6 the log shows no end-rack lines and no end line; the test then refreshes the
    // players by ticking by hand.
    EXPECT_EQ(Count(text, "L "), 0);
    EXPECT_EQ(Count(text, QString::fromUtf8("Gra zakończona")), 0);
    w.form.Timer1Timer();
    EXPECT_EQ(w.form.lbxPlayers->item(0)->text().mid(14, 4).trimmed().toInt(), w.form.Game().GetScore(0));
    Key(w.form, Qt::Key_F6);
    // A second F6 on the stopped game adds no move.
    EXPECT_EQ(w.form.Game().GetMoveCount(), 2);
}

// ---- saving ----

TEST(Formgame, SavingAsksBeforeOverwritingTheFileWritten)
{
    World world(EnglishRules());
    Window w(world.objects);
    w.form.StartGame(Opts({H, H}, 4));
    const std::string name = world.dir.File("kept");
    {
        // The file is made beforehand so that saving to "kept" (which becomes "kept.txt") asks
        // about overwriting.
        std::ofstream(name + ".txt") << "old";
    }
    w.form.SaveDialog1 = [&](const QString&) { return QString::fromStdString(name); };
    {
        // Answering No to the overwrite question leaves the old contents in place.
        Boxes no(Answer::No);
        w.form.btnSave->click();
        ASSERT_EQ(no.texts.size(), 1u);
        EXPECT_TRUE(no.texts[0].contains("kept.txt"));
    }
    EXPECT_EQ(ReadFile(name + ".txt"), "old");
    {
        Boxes yes(Answer::Yes);
        w.form.btnSave->click();
        EXPECT_EQ(yes.texts.size(), 1u);
    }
    // The written record begins with the first player's line and CRLF.
    EXPECT_EQ(ReadFile(name + ".txt").substr(0, 14), "#1 Gracz : 0\r\n");
    // A new name is written without a question.
    Boxes none;
    // A name that already has an extension and no existing file is saved without any question.
    const std::string fresh = world.dir.File("fresh.rec");
    w.form.SaveDialog1 = [&](const QString&) { return QString::fromStdString(fresh); };
    w.form.btnSave->click();
    EXPECT_TRUE(none.texts.empty());
    EXPECT_TRUE(std::filesystem::exists(fresh));
}

// ---- human move entry ----

// A human at seat 0 against a computer at seat 1 on a seeded deal; the
// window's timer is stopped and the test ticks by hand.
struct HumanGame {
    World& world;
    Window w;
    Rack rack;

    // Starts the game and stops its timer so the test decides when ticks happen, then records the
    // rack of the seat being viewed.
    HumanGame(World& world_, int seed, std::vector<PlayerType> types = {H, C}, bool shown = true)
        : world(world_), w(world_.objects, shown)
    {
        w.form.StartGame(Opts(types, seed));
        w.form.Timer1->stop();
        rack = RackOf(w.form.Game(), w.form.GetViewSeat());
    }
    TfrmGame& form() { return w.form; }
    GPainter& painter() { return w.form.Painter(); }
    // Returns the first rack slot whose tile satisfies `wanted`, skipping slot `skip`, or -1 if no
    // slot does.
    int Slot(const std::function<bool(unsigned char)>& wanted, int skip = -1) const
    {
        for (int i = 0; i < static_cast<int>(rack.size()); ++i)
            if (i != skip && wanted(rack[size_t(i)]))
                return i;
        return -1;
    }
};

struct EntryCase {
    const char* name;
    // The rack the case needs.
    std::function<bool(const sc::Language&, const Rack&)> needs;
    // Lays out and submits; returns the rack text the move must carry (empty
    // for a refusal).
    std::function<Rack(HumanGame&)> play;
    // The refusal shown, or nullptr when the move is played.
    const char* refusal;
    // The move kind expected when the move is played; it is 0 for refusals.
    unsigned char kind;
};

bool Any(const sc::Language&, const Rack&)
{
    return true;
}

// Used by cases whose moves must not depend on which letter a blank would stand for.
bool NoBlank(const sc::Language&, const Rack& rack)
{
    return std::count(rack.begin(), rack.end(), sc::Language::BlankCode) == 0;
}

Rack PainterOrder(HumanGame& g)
{
    return PainterRack(g.painter(), 0);
}

const EntryCase kEntryCases[] = {
    {"FullRackOrderKept", Any,
     [](HumanGame& g) {
         Drag(g.form(), -1, 0, -1, 6);
         // The rack is read after the tile is moved within it, so the pass must carry the new
         // order.
         Rack order = PainterOrder(g);
         Key(g.form(), Qt::Key_Return);
         return order;
     },
     nullptr, gp::Move::Pass},
    {"Pass", Any,
     [](HumanGame& g) {
         g.form().btnAction->click();
         return g.rack;
     },
     nullptr, gp::Move::Pass},
    {"ExchangeRow", Any,
     [](HumanGame& g) {
         Drag(g.form(), -1, 1, -2, 0);
         Drag(g.form(), -1, 3, -2, 1);
         // F2 submits, like Enter; the exchanged slots 1 and 3 become the tilemap checked in the
         // test body.
         Key(g.form(), Qt::Key_F2);
         return g.rack;
     },
     nullptr, gp::Move::Exchange},
    {"WordAndExchangeRefused", Any,
     [](HumanGame& g) {
         Drag(g.form(), -1, 0, 7, 7);
         // A word tile on the board and a tile in the exchange row at the same time is not a valid
         // move.
         Drag(g.form(), -1, 1, -2, 0);
         g.form().btnAction->click();
         return Rack();
     },
     "Nieprawidłowy ruch", 0},
    {"LShapeRefused", NoBlank,
     [](HumanGame& g) {
         Drag(g.form(), -1, 0, 7, 7);
         Drag(g.form(), -1, 1, 7, 8);
         Drag(g.form(), -1, 2, 8, 8);
         g.form().btnAction->click();
         return Rack();
     },
     "Nieprawidłowy ruch", 0},
    {"GapRefused", NoBlank,
     [](HumanGame& g) {
         Drag(g.form(), -1, 0, 7, 7);
         Drag(g.form(), -1, 1, 7, 9);
         g.form().btnAction->click();
         return Rack();
     },
     "Nieprawidłowy ruch", 0},
    {"WordNotInDictionaryRefused",
     [](const sc::Language& lang, const Rack& rack) {
         // Two non-blank consonants are required, so the two-tile word laid vertically at 7,7 and
         // 8,7 is refused by the dictionary check.
         return std::count_if(rack.begin(), rack.end(), [&](unsigned char c) {
                    return c != sc::Language::BlankCode && !IsVowel(lang, c);
                }) >= 2;
     },
     [](HumanGame& g) {
         const sc::Language& lang = g.world.Lang();
         auto consonant = [&](unsigned char c) { return c != sc::Language::BlankCode && !IsVowel(lang, c); };
         const int a = g.Slot(consonant);
         const int b = g.Slot(consonant, a);
         Drag(g.form(), -1, a, 7, 7);
         Drag(g.form(), -1, b, 8, 7);
         g.form().btnAction->click();
         return Rack();
     },
     "Niedopuszczalne słowo", 0},
    {"BareBlankRefused",
     [](const sc::Language&, const Rack& rack) {
         // Exactly one blank: a blank laid with no letter chosen must be refused.
         return std::count(rack.begin(), rack.end(), sc::Language::BlankCode) == 1;
     },
     [](HumanGame& g) {
         const int blank = g.Slot([](unsigned char c) { return c == sc::Language::BlankCode; });
         const int other = g.Slot([](unsigned char c) { return c != sc::Language::BlankCode; });
         Drag(g.form(), -1, blank, 7, 7);
         Drag(g.form(), -1, other, 7, 8);
         g.form().btnAction->click();
         return Rack();
     },
     "Nieprawidłowy ruch", 0},
    {"BlankGivenALetterPlays",
     [](const sc::Language&, const Rack& rack) {
         return std::count(rack.begin(), rack.end(), sc::Language::BlankCode) == 1;
     },
     [](HumanGame& g) {
         const int blank = g.Slot([](unsigned char c) { return c == sc::Language::BlankCode; });
         const int other = g.Slot([](unsigned char c) { return c != sc::Language::BlankCode; });
         Drag(g.form(), -1, blank, 7, 7);
         Drag(g.form(), -1, other, 7, 8);
         const unsigned char a = static_cast<unsigned char>(g.world.Lang().CharToCode('a'));
         int offered = 0;
         // The letter chooser is replaced; it must be asked once, with 26 letters, and it answers
         // 'a'.
         g.form().ChooseLetter = [&](const GTileSet*, int letters, QPoint) {
             ++offered;
             EXPECT_EQ(letters, 26);
             return int(a);
         };
         RightClick(g.form(), 7, 7);
         EXPECT_EQ(offered, 1);
         g.form().btnAction->click();
         // The laid tiles fill the emptied slots in the order they lie.
         Rack expected = g.rack;
         // The blank's code takes the chosen letter with the 0x80 bit set, in the lower of the two
         // emptied slots.
         expected[size_t(std::min(blank, other))] = static_cast<unsigned char>(a | 0x80);
         expected[size_t(std::max(blank, other))] = g.rack[size_t(other)];
         return expected;
     },
     nullptr, gp::Move::Word},
    {"ArrowAndRightClickOnRackTile",
     [](const sc::Language& lang, const Rack& rack) {
         // Slots 0 and 1 must both be non-blank, with a vowel among them, for the arrow entry to
         // make a word.
         return rack[0] != sc::Language::BlankCode && rack[1] != sc::Language::BlankCode &&
                (IsVowel(lang, rack[0]) || IsVowel(lang, rack[1]));
     },
     [](HumanGame& g) {
         RightClick(g.form(), 7, 7);
         // A first right-click on 7,7 sets the arrow with direction 0.
         EXPECT_EQ(g.painter().ArrowDirection(), 0);
         RightClick(g.form(), -1, 1);
         return g.rack;
     },
     nullptr, gp::Move::Word},
    {"ArrowAndDigitKey",
     [](const sc::Language& lang, const Rack& rack) {
         return rack[0] != sc::Language::BlankCode && rack[1] != sc::Language::BlankCode &&
                (IsVowel(lang, rack[0]) || IsVowel(lang, rack[1]));
     },
     [](HumanGame& g) {
         RightClick(g.form(), 7, 7);
         // A second right-click on the same square moves to the next direction.
         RightClick(g.form(), 7, 7);  // the next direction: right
         EXPECT_EQ(g.painter().ArrowDirection(), 1);
         // A digit key picks rack tile 2 (slot 1) and lays it at the arrow.
         Key(g.form(), Qt::Key_2);
         return g.rack;
     },
     nullptr, gp::Move::Word},
    {"TileNotOnTheRackRefused", Any,
     [](HumanGame& g) {
         GCell cell = g.painter().HitTest(Centre(g.painter(), -1, 0).x(), Centre(g.painter(), -1, 0).y());
         // The picture in rack slot 0 is changed to letter 25 or 26, whichever differs from its
         // own, so the submitted move claims a tile the rack does not hold.
         const int letter = GTileSet::TileLetter(cell.value) == 26 ? 25 : 26;
         cell.value = GTileSet::LetterTileIndex(letter, false);
         g.painter().SetCell(cell);
         g.form().btnAction->click();
         return Rack();
     },
     "Nieprawidłowy ruch", 0},
};

// gtest prints each parameter by its case name instead of its bytes.
void PrintTo(const EntryCase& c, std::ostream* os)
{
    *os << c.name;
}

class FormgameMoveEntry : public ::testing::TestWithParam<EntryCase> {};

TEST_P(FormgameMoveEntry, Case)
{
    const EntryCase& c = GetParam();
    // The static World is built once and shared by every case in this table.
    static World world(EnglishRules());
    // A seed is searched for whose deal gives seat 0 a rack that fits the case.
    const int seed = SeedWhere(world, 2, 0, [&](const Rack& rack) { return c.needs(world.Lang(), rack); });
    HumanGame g(world, seed);
    Boxes boxes;
    const Rack expectedRack = c.play(g);
    if (c.refusal != nullptr) {
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], QString::fromUtf8(c.refusal));
        // After a refusal the human is not marked ready, so a tick records no move.
        EXPECT_FALSE(g.form().Game().GetPlayer(0)->IsReady());
        g.form().Timer1Timer();
        EXPECT_EQ(g.form().Game().GetMoveCount(), 0);
        // The arrangement stays as it was laid.
        EXPECT_EQ(Sorted(PainterRack(g.painter(), 0)).size() + g.painter().GetBoardTiles().size() +
                      g.painter().GetRackTiles(1).size(),
                  Sorted(g.rack).size());
        return;
    }
    // The streamed message is evaluated only when the check fails, which means texts is not empty
    // at that point.
    EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front().toStdString();
    g.form().Timer1Timer();
    ASSERT_EQ(g.form().Game().GetMoveCount(), 1);
    const gp::Move& move = g.form().Game().GetMove(0);
    EXPECT_EQ(move.kind, c.kind);
    EXPECT_EQ(Codes(move.rack), expectedRack);
    if (c.kind == gp::Move::Exchange) {
        ASSERT_EQ(move.tilemap.size(), 2u);
        EXPECT_EQ(move.tilemap[0], 1);
        EXPECT_EQ(move.tilemap[1], 3);
    }
    if (c.kind == gp::Move::Word) {
        EXPECT_GT(move.points, 0);
        EXPECT_EQ(move.start.row, 7);
        EXPECT_EQ(move.start.col, 7);
        // The played tiles are fixed on the board, marked; the rack is refilled.
        EXPECT_LT(g.painter().GetTiles().board[7][7], 0);
        EXPECT_TRUE(g.painter().GetBoardTiles().empty());
    }
    // The next refresh shows the seat's rack as the game has it.
    EXPECT_EQ(Sorted(PainterRack(g.painter(), 0)), Sorted(RackOf(g.form().Game(), 0)));
    // What the window saves replays.
    const std::string path = world.dir.File(std::string("entry_") + c.name + ".txt");
    g.form().SaveDialog1 = [&](const QString&) { return QString::fromStdString(path); };
    // The timer is stopped again because the tick above may have restarted it for the computer's
    // turn.
    g.form().Timer1->stop();
    // The computer at seat 1 must finish its move before the tick that records it, so the saved
    // record has both moves.
    ASSERT_TRUE(QTest::qWaitFor([&] { return g.form().Game().GetPlayer(1)->IsReady(); }, 30000));
    g.form().Timer1Timer();
    g.form().btnSave->click();
    ExpectRecordReplays(world, g.form().Game(), path);
}

INSTANTIATE_TEST_SUITE_P(Table, FormgameMoveEntry, ::testing::ValuesIn(kEntryCases),
                         [](const ::testing::TestParamInfo<EntryCase>& info) { return std::string(info.param.name); });

// With fewer tiles than the rack holds, the rack tiles come first in the
// move's rack and the laid ones after them.
TEST(FormgameMoveEntryPartial, RackTilesFirstThenTheLaidOnes)
{
    wg::Rules rules = EnglishRules();
    // Only 4 a's, 3 b's and 3 c's remain, ten tiles in all, so the second rack dealt comes up
    // short.
    for (wg::Tile& tile : rules.Tiles)
        tile.count = 0;
    const sc::Language lang(sc::Language::English);
    rules.Tiles[lang.CharToCode('a')].count = 4;
    rules.Tiles[lang.CharToCode('b')].count = 3;
    rules.Tiles[lang.CharToCode('c')].count = 3;
    World world(rules);
    const int seed = SeedWhere(world, 2, 1, [&](const Rack& rack) {
        const unsigned char a = static_cast<unsigned char>(lang.CharToCode('a'));
        return rack[2] != 0 && (rack[0] == a || rack[1] == a);
    });
    HumanGame g(world, seed, {H, H});
    // Seat 0 passes, and the tick hands the view to seat 1.
    g.form().btnAction->click();  // seat 0 passes
    g.form().Timer1Timer();
    ASSERT_EQ(g.form().GetViewSeat(), 1);
    const Rack rack = PainterRack(g.painter(), 0);
    ASSERT_EQ(rack.size(), 3u);
    Drag(g.form(), -1, 0, 7, 7);
    Drag(g.form(), -1, 1, 8, 7);
    Boxes boxes;
    g.form().btnAction->click();
    EXPECT_TRUE(boxes.texts.empty());
    g.form().Timer1Timer();
    ASSERT_EQ(g.form().Game().GetMoveCount(), 2);
    const gp::Move& move = g.form().Game().GetMove(1);
    EXPECT_EQ(move.kind, gp::Move::Word);
    // The tile left on the rack (slot 2) comes first, then the two laid tiles in the order they
    // were laid.
    EXPECT_EQ(Codes(move.rack), (Rack{rack[2], rack[0], rack[1]}));
    ASSERT_EQ(move.tilemap.size(), 2u);
    // The tilemap places the laid tiles at positions 2 and 3 of the move's rack.
    EXPECT_EQ(move.tilemap[0], 2);
    EXPECT_EQ(move.tilemap[1], 3);
}

// A tile held by the mouse while a computer move lands goes back to the
// rack; the release then drops nothing, and the arrangement holds exactly
// the seat's tiles.
TEST(FormgameMoveEntryThreads, DragHeldWhileAComputerMoveLands)
{
    QuickSearches quick;
    static World world(EnglishRules());
    // The computer sits at seat 0 and the human at seat 1, and the window is not shown.
    HumanGame g(world, 21, {C, H}, false);
    ASSERT_EQ(g.form().GetViewSeat(), 1);
    Press(g.form(), -1, 0);
    MoveTo(g.form(), 3, 3);
    ASSERT_TRUE(g.painter().IsTileTaken());
    // The tile stays held while the computer's search runs; the next tick applies its move and
    // must drop the held tile.
    ASSERT_TRUE(QTest::qWaitFor([&] { return g.form().Game().GetPlayer(0)->IsReady(); }, 30000));
    g.form().Timer1Timer();
    ASSERT_EQ(g.form().Game().GetMoveCount(), 1);
    EXPECT_FALSE(g.painter().IsTileTaken());
    MoveTo(g.form(), 3, 4);
    Release(g.form(), 3, 4);
    // Releasing after the refresh puts nothing on the board.
    EXPECT_TRUE(g.painter().GetBoardTiles().empty());
    EXPECT_EQ(Sorted(PainterRack(g.painter(), 0)), Sorted(RackOf(g.form().Game(), 1)));
    Boxes boxes;
    // The pass must carry exactly the seat's current rack, so nothing was lost in the drag.
    g.form().btnAction->click();
    g.form().Timer1Timer();
    ASSERT_EQ(g.form().Game().GetMoveCount(), 2);
    EXPECT_EQ(g.form().Game().GetMove(1).kind, gp::Move::Pass);
    EXPECT_EQ(Sorted(Codes(g.form().Game().GetMove(1).rack)), Sorted(RackOf(g.form().Game(), 1)));
}

// The board may change while the blank window is open: the letter goes to
// the square only if it still holds the tile that was clicked.
TEST(FormgameMoveEntry, BlankChoiceTestsTheSquareAgainAfterTheWindow)
{
    static World world(EnglishRules());
    const int seed = SeedWhere(world, 2, 0, [](const Rack& rack) {
        return std::count(rack.begin(), rack.end(), sc::Language::BlankCode) >= 1;
    });
    HumanGame g(world, seed);
    const int blank = g.Slot([](unsigned char c) { return c == sc::Language::BlankCode; });
    Drag(g.form(), -1, blank, 7, 7);
    ASSERT_EQ(g.painter().GetBoardTiles().size(), 1u);
    g.form().ChooseLetter = [&](const GTileSet*, int, QPoint) {
        // Escape inside the chooser takes the tiles back while the chooser is open, so the square
        // is empty when the chosen letter comes back.
        Key(g.form(), Qt::Key_Escape);  // the tiles go back while the window is open
        return 1;
    };
    RightClick(g.form(), 7, 7);
    // Letter 1 must not be written to the now-empty square, which stays 0.
    EXPECT_EQ(g.painter().GetTiles().board[7][7], 0);
    EXPECT_EQ(Sorted(PainterRack(g.painter(), 0), false), Sorted(g.rack, false));
}

// A picture of a game in progress: the last move's squares darker.
TEST(Formgame, PictureOfAGameInProgress)
{
    QuickSearches quick;
    World world(EnglishRules());
    Window w(world.objects);
    w.options.cbxShowCoords->setChecked(true);
    w.form.StartGame(Opts({C, A, H}, 12));
    // The computers move; the human at seat 2 is then to move.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.form.Game().GetMoveCount() >= 2; }, 60000));
    w.form.Timer1->stop();
    ASSERT_EQ(w.form.Game().GetCurrentPlayer(), 2);
    // The squares of the last move show the marked (darker) pictures, the
    // earlier ones the plain pictures.
    const wg::Game& game = w.form.Game();
    const gp::Move& last = game.GetMove(game.GetMoveCount() - 1);
    const gp::Move& first = game.GetMove(0);
    ASSERT_EQ(first.kind, gp::Move::Word);
    // The test reads the picture row from a fixed (negative) board value as (-v - 1) / 200; for
    // example, -201 gives row 1.
    auto pictureRow = [&](int row, int col) { return (-w.form.Painter().GetTiles().board[row][col] - 1) / 200; };
    const mn::coord<int> firstStart = first.GetStart();
    if (last.kind == gp::Move::Word) {
        const mn::coord<int> start = last.GetStart();
        for (uint32_t i = 0; i < last.tilemap.size(); ++i)
            if (last.tilemap[i] != 0) {
                const int row = start.row + last.direction.row * int(i), col = start.col + last.direction.col * int(i);
                // Squares laid by the last move must show a marked picture, in row 1 or row 3.
                EXPECT_TRUE(pictureRow(row, col) == 1 || pictureRow(row, col) == 3) << row << " " << col;
            }
    }
    // The first move's start shows a plain (even) row unless the last move began on the same
    // square.
    EXPECT_TRUE(pictureRow(firstStart.row, firstStart.col) % 2 == 0 ||
                (last.kind == gp::Move::Word && last.GetStart() == firstStart));
    const bmp::Bitmap& plain = w.form.TileSet().GetTile(GTileSet::LetterTileIndex(1, false));
    const bmp::Bitmap& marked = w.form.TileSet().GetTile(GTileSet::LetterTileIndex(1, true));
    const uint32_t p = plain.Pixel(plain.Width() / 2, plain.Height() / 4);
    const uint32_t m = marked.Pixel(plain.Width() / 2, plain.Height() / 4);
    // In the sampled pixel, the marked picture is exactly 15 lower than the plain one in each of
    // the two lowest bytes.
    EXPECT_EQ(int(p & 0xFF) - int(m & 0xFF), 15);
    EXPECT_EQ(int((p >> 8) & 0xFF) - int((m >> 8) & 0xFF), 15);

    // A tile is dragged to the exchange row before the screenshots, so the saved pictures show
    // that state too.
    Drag(w.form, -1, 0, -2, 0);
    uitest::SavePng(w.form.grab().toImage(), "formgame_in_progress");
    uitest::SavePng(w.form.Painter().GetBitmap().Image(), "formgame_board");
    EXPECT_TRUE(w.form.txtTiles->toPlainText().startsWith("("));
    // The human at seat 2 is the current player, so that line starts with the mark.
    EXPECT_EQ(w.form.lbxPlayers->item(2)->text().left(1), "#");
}

// ---- from the main window ----

// The program's windows as start-up makes them, over a program folder with
// the test world's files: "Gra" loads what the game needs and shows the game
// options, "Start" starts a human against the computer, the human passes
// until the game ends, the game is saved, and both the saved file and the
// source "game" open in the analysis window.
TEST(FormgameMainWindow, PlayedFromTheMainWindowSavedAndAnalysed)
{
    namespace fs = std::filesystem;
    uitest::App();
    // The working directory is saved now because start-up under the scratch folder may change it;
    // it is put back at the end.
    const QString workingDir = QDir::currentPath();
    ScratchDir dir;
    const analysistest::Files& files = analysistest::SharedFiles();
    fs::copy_file(files.rules, dir.File("rules.txt"));
    fs::copy_file(files.main, dir.File("main.dic"));
    fs::copy_file(files.sets, dir.File("7set.dic"));
    fs::copy_file(ScrabbleTilesImage(dir), dir.File("tiles.bmp"));
    // The settings seat a human and a computer ("Players=01"), seed the game with 5 and ask for
    // the sets dictionary to be loaded.
    dir.Write("lexoran.ini", "[Game]\r\nUseClip=0\r\nPlayerCount=2\r\nPlayers=01\r\nRndSeed=5\r\n"
                             "[Dicts]\r\nLoadSet=1\r\n");
    TForm1::SetProgramLocation(QString::fromStdString(dir.path().string()), QStringLiteral("lexoran"));
    QStringList boxes;
    platform::ScopedResponder responder([&](const MessageRequest& request) {
        boxes << request.text;
        // Each message box is answered with its first button, or Ok if it has none, and its text
        // is kept for the check after the game.
        return request.buttons.empty() ? Answer::Ok : request.buttons.front();
    });

    // The windows are created in the globals the program itself uses, so the main window's buttons
    // reach them as they would at start-up.
    Form1 = new TForm1;
    Form2 = new TForm2;
    frmOptions = new TfrmOptions;
    frmBlank = new TfrmBlank;
    frmProgress = new TfrmProgress;
    frmGameMode = new TfrmGameMode;
    frmGame = new TfrmGame(frmOptions);
    Form2->SetOptions(frmOptions);
    Form1->show();
    EXPECT_EQ(frmGameMode->PlayerRowCount(), 2);
    EXPECT_EQ(frmGameMode->cseRndSeed->value(), 5);

    Form1->btnGame->click();
    EXPECT_TRUE(frmGameMode->isVisible());
    EXPECT_TRUE(Form1->txtLog->toPlainText().contains(QString::fromUtf8("Wczytano składy")));
    frmGameMode->btnStart->click();
    ASSERT_TRUE(frmGame->IsRunning());
    // A 1 ms timer makes the game advance as fast as it can while the wait passes for the human.
    frmGame->Timer1->setInterval(1);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (!frmGame->IsRunning())
                return true;
            const wg::Game& game = frmGame->Game();
            // The human passes on each turn until the game ends.
            if (game.GetCurrentPlayer() == 0 && !game.GetPlayer(0)->IsReady())
                frmGame->btnAction->click();
            return false;
        },
        60000));
    // No message box may appear during the whole game.
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(" | ").toStdString();
    const std::string saved = dir.File("played.txt");
    frmGame->SaveDialog1 = [&](const QString&) { return QString::fromStdString(saved); };
    frmGame->btnSave->click();
    ASSERT_TRUE(fs::exists(saved));
    const int moves = frmGame->Game().GetMoveCount();

    // The source "game" and the saved file must both open in the analysis window with the same
    // number of moves.
    for (const QString& source : {QStringLiteral("game"), QString::fromStdString(saved)}) {
        Form1->fraGame->SetPath(source);
        Form1->btnStart->click();
        EXPECT_TRUE(Form2->isVisible());
        // A line per move and one for the final position.
        EXPECT_EQ(Form2->lbxGame->count(), moves + 1) << source.toStdString();
        Form2->close();
    }
    // The log must not contain "***", the marker the check looks for as a sign of a reported
    // problem.
    EXPECT_FALSE(Form1->txtLog->toPlainText().contains("***")) << Form1->txtLog->toPlainText().toStdString();

    Form1->close();
    // Closing the main window writes the settings back, and the players' setting must be kept.
    EXPECT_NE(dir.Read("lexoran.ini").find("Players=01"), std::string::npos);
    for (QWidget* window : std::initializer_list<QWidget*>{frmGame, frmGameMode, frmProgress, frmBlank, frmOptions, Form2})
        delete window;
    // The globals are reset to null after deletion so that later tests do not find windows that no
    // longer exist.
    frmGame = nullptr;
    frmGameMode = nullptr;
    frmProgress = nullptr;
    frmBlank = nullptr;
    frmOptions = nullptr;
    Form2 = nullptr;
    delete Form1;
    // The program location and working directory are restored so later tests do not see the
    // scratch folder.
    TForm1::SetProgramLocation(QString(), QString());
    QDir::setCurrent(workingDir);
}

}  // namespace
