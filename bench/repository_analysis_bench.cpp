// Bulk analysis and statistics speed on the Polish game: built-in board 0,
// tile set ScrabblePl, the default word list slowa.txt built into main.dic by
// the program's own builder.
//
// The games are greedy games of the engine against itself from seeded bags,
// stored as records in a repository group of 1,000 games. Targets on one core:
//   AnalyseGames, engine on           at least 100 games a second
//   AnalyseGames, engine off          at least 5,000 games a second
//   SummarizeReports, 100,000 reports under 20 ms
//   all 42 columns of 100,000 reports under 200 ms (text and sort value of each cell)

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <list>
#include <random>
#include <string>
#include <vector>

#include "PolishWorld.h"
#include "WordListPath.h"
#include "dictionary/Dict.h"
#include "dictionary/Dictmaker.h"
#include "engine/Wgengine.h"
#include "repository/Gamereport.h"
#include "repository/Gamesrep.h"
#include "repository/Statcols.h"
#include "rules/Gvalid.h"
#include "rules/Rules.h"

namespace repositoryanalysisbench {
namespace {

namespace fs = std::filesystem;

constexpr int kGames = 1000;
constexpr int kReports = 100000;

struct Corpus {
    wg::Rules rules{0};
    sc::Dictionary dict;
    fs::path dir;
    gm::Explorer explorer;
    int64_t wordMoves = 0;  // over all the games
    bool ready = false;

    ~Corpus()
    {
        std::error_code ec;
        if (!dir.empty())
            fs::remove_all(dir, ec);
    }
};

// Lays a word move on the board and takes its tiles off the rack.
void Play(const gp::Move& move, wg::Status& pos)
{
    GValidator::PlaceLetters(pos.board, GValidator::PlacedLetters(move, false), move.GetStart(),
                             mn::coord<int>(move.direction.row, move.direction.col));
    GValidator::RackLeave(move, pos.rack);
}

void Draw(std::vector<unsigned char>& bag, wg::Status& pos)
{
    for (uint32_t i = 0; i < pos.rack.size() && !bag.empty(); ++i)
        if (pos.rack[i] == 0) {
            pos.rack[i] = bag.back();
            bag.pop_back();
        }
}

int RackValue(const wg::Rules& rules, const wg::Status& pos)
{
    int value = 0;
    for (unsigned char t : pos.rack)
        if (t != 0)
            value += rules.Tiles[t & 0x80 ? 0 : t].value;
    return value;
}

// A game of two greedy engine players from a seeded bag, as the record reader
// would store it: word moves with their cross words, passes when stuck, and
// the two rack-point lines when a player goes out.
gp::Game GreedyGame(const Corpus& c, unsigned seed)
{
    const wg::Rules& rules = c.rules;
    std::vector<unsigned char> bag;
    for (uint32_t i = 0; i < rules.Tiles.size(); ++i)
        bag.insert(bag.end(), rules.Tiles[i].count, i == 0 ? 0x80 : (unsigned char)i);
    std::mt19937 rng(seed);
    std::shuffle(bag.begin(), bag.end(), rng);
    wg::Status pos[2];
    pos[0].Init(rules);
    pos[1].Init(rules);
    std::vector<gp::Move> moves;
    int scores[2] = {0, 0}, passes = 0;
    for (int turn = 0; passes < 4 && turn < 80; ++turn) {
        const int p = turn % 2;
        pos[p].board = pos[1 - p].board;
        Draw(bag, pos[p]);
        gp::Move move;
        const wg::EMovePtr best = wg::Engine::FindBestMove(c.dict, rules, pos[p]);
        if (!best) {
            move.kind = gp::Move::Pass;
            move.encoded = true;
            move.rack = pos[p].RackLetters();
            for (uint32_t i = 0; i < move.rack.size(); ++i)
                move.rack[i] = char(sc::ToTileCode((unsigned char)move.rack[i]));
            ++passes;
        } else {
            GValidator::FromEngineMove(pos[p], *best, move);
            GValidator::CrossWords(rules, pos[p].board, move);
            Play(move, pos[p]);
            passes = 0;
        }
        move.round = turn / 2 + 1;
        scores[p] += move.points;
        moves.push_back(move);
        if (best && bag.empty() && pos[p].RackLetters().empty()) {
            const int left = RackValue(rules, pos[1 - p]);
            gp::Move other, out;
            other.kind = out.kind = gp::Move::EndRack;
            other.encoded = out.encoded = true;
            other.rack = pos[1 - p].RackLetters();
            other.points = -left;
            out.points = left;
            moves.push_back(other);
            moves.push_back(out);
            scores[1 - p] -= left;
            scores[p] += left;
            break;
        }
    }
    gp::Game game;
    game.players.resize(2);
    game.players[0] = gp::Player("anna", scores[0]);
    game.players[1] = gp::Player("jan", scores[1]);
    game.moves.resize(uint32_t(moves.size()));
    for (size_t i = 0; i < moves.size(); ++i)
        game.moves[uint32_t(i)] = moves[i];
    return game;
}

void LoadCorpus(Corpus& c)
{
    const std::string list = lexbench::FindWordList();
    if (list.empty())
        return;
    c.dir = lexbench::ScratchFolder("analysis");
    const std::string dic = (c.dir / "main.dic").string();
    c.rules.Language = sc::Language(sc::Language::Polish1250);
    DictMaker().BuildMainDictionary(c.rules.Language, list.c_str(), dic.c_str(), nullptr);
    c.dict.Load(dic.c_str());
    c.dict.SetLanguage(&c.rules.Language);

    const mn::mstring group("bench"), dir(c.dir.string().c_str());
    gm::Explorer::CreateGroup(group, dir);
    c.explorer.Open(group, dir);
    c.explorer.SetObjects(&c.dict, &c.rules);
    const int anna = c.explorer.GetLoginId("anna"), jan = c.explorer.GetLoginId("jan");
    std::list<gm::StrHeader> headers;
    std::list<gp::Game> games;
    for (int i = 0; i < kGames; ++i) {
        gm::StrHeader h;
        h.pid = 1000 + i;
        h.player1 = anna;
        h.player2 = jan;
        h.userIndex = int16_t(i % 2);
        headers.push_back(h);
        games.push_back(GreedyGame(c, unsigned(i + 1)));
        for (const gp::Move& m : games.back().moves)
            c.wordMoves += m.kind == gp::Move::Word;
    }
    c.explorer.AddGames(anna, headers, games);
    c.explorer.Save();
    c.ready = true;
}

Corpus& GetCorpus()
{
    static Corpus corpus;
    static const bool loaded = (LoadCorpus(corpus), true);
    (void)loaded;
    return corpus;
}

// Every stored game analysed again (reports overwritten in place).
void BM_AnalyseGames(benchmark::State& state)
{
    Corpus& c = GetCorpus();
    if (!c.ready) {
        state.SkipWithError(lexbench::MissingWordList);
        return;
    }
    const bool engine = state.range(0) != 0;
    int64_t games = 0;
    for (auto _ : state)
        games += c.explorer.AnalyseGames(-1, engine, true, nullptr);
    state.counters["games"] = double(games) / double(state.iterations());
    state.counters["word_moves/game"] = double(c.wordMoves) / kGames;
    state.counters["analysed"] = benchmark::Counter(double(games), benchmark::Counter::kIsRate);
    state.counters["target_games/s"] = engine ? 100 : 5000;  // at least
}
BENCHMARK(BM_AnalyseGames)->ArgName("engine")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// Reports with every field drawn from a seeded generator.
const std::vector<gm::Report>& SampleReports()
{
    static const std::vector<gm::Report> reports = [] {
        std::mt19937 rng(5);
        std::uniform_int_distribution<int32_t> small(0, 30), score(100, 600);
        std::vector<gm::Report> out(kReports);
        for (int i = 0; i < kReports; ++i) {
            gm::Report& r = out[size_t(i)];
            gm::ForEachAdditive(r, [&](int32_t& v) { v = small(rng); });
            r.endKind = uint8_t(small(rng) % 6);
            r.pid = 100000 + i;
            r.playerIndex = i % 2;
            r.finalScore = score(rng);
            r.opponentScore = score(rng);
            r.bestMove = {small(rng), score(rng) / 4};
            r.longestWord = {small(rng), small(rng) % 15};
            r.mostWords = {small(rng), small(rng) % 5};
        }
        return out;
    }();
    return reports;
}

void BM_SummarizeReports(benchmark::State& state)
{
    const std::vector<gm::Report>& reports = SampleReports();
    gm::Summary summary;
    for (auto _ : state) {
        gm::SummarizeReports(reports, summary);
        benchmark::DoNotOptimize(summary);
    }
    state.counters["reports"] = double(reports.size());
    state.counters["target_ms"] = 20;  // under
}
BENCHMARK(BM_SummarizeReports)->Unit(benchmark::kMillisecond);

// The text and the sort value of every cell of a 100,000-row table.
void BM_FillStatColumns(benchmark::State& state)
{
    const std::vector<gm::Report>& reports = SampleReports();
    const auto cols = gm::CreateStatCols();
    size_t chars = 0;
    int64_t values = 0;
    for (auto _ : state)
        for (const gm::Report& r : reports)
            for (const auto& col : cols) {
                chars += col->GetText(r).size();
                values += col->GetValue(r);
            }
    benchmark::DoNotOptimize(chars);
    benchmark::DoNotOptimize(values);
    state.counters["cells"] = double(reports.size() * cols.size());
    state.counters["target_ms"] = 200;  // under
}
BENCHMARK(BM_FillStatColumns)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace repositoryanalysisbench
