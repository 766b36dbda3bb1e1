// Game records: reading record texts, and checking, replaying and scoring
// the games read. The corpus is 10,000 seeded random legal games of about 30
// moves on the built-in Scrabble rules with the Polish alphabet, made once
// before the first measurement. One iteration handles the whole corpus.

#include <benchmark/benchmark.h>

#include <vector>

#include "dictionary/Lang.h"
#include "rules/Gparser.h"
#include "rules/Gtypes.h"
#include "rules/Gvalid.h"
#include "rules/Rules.h"
#include "tests/rules/RandomGame.h"

namespace recordsbench {
namespace {

constexpr int kRecords = 10000;
constexpr int kMovesPerRecord = 30;

struct Corpus {
    wg::Rules rules;
    std::vector<mn::mstring> texts;  // record texts, variant 0
    std::vector<gp::Game> games;     // the same records as read: character form
    long moves = 0;
};

Corpus MakeCorpus()
{
    Corpus corpus;
    corpus.rules = wg::Rules(0);
    corpus.rules.Language = sc::Language(0);
    lxtest::RandomGame maker(corpus.rules, 2024);
    gp::GParser parser(&corpus.rules);
    corpus.texts.reserve(kRecords);
    corpus.games.reserve(kRecords);
    for (int i = 0; i < kRecords; ++i) {
        gp::Game game = maker.Make(kMovesPerRecord);
        GValidator::DecodeMoves(corpus.rules.Language, game);
        corpus.texts.push_back(gp::GParser::FormatGame(game));
        gp::Game read;
        parser.ParseText(corpus.texts.back(), read);
        corpus.moves += read.MoveCount();
        corpus.games.push_back(read);
    }
    return corpus;
}

const Corpus& TheCorpus()
{
    static const Corpus corpus = MakeCorpus();
    return corpus;
}

void BM_ParseRecords(benchmark::State& state)
{
    const Corpus& corpus = TheCorpus();
    gp::GParser parser(&corpus.rules);
    gp::Game game;
    for (auto _ : state) {
        for (const mn::mstring& text : corpus.texts)
            parser.ParseText(text, game);
        benchmark::DoNotOptimize(game.moves.begin());
    }
    state.counters["records"] = kRecords;
    state.counters["moves"] = static_cast<double>(corpus.moves);
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_ParseRecords)->Unit(benchmark::kMillisecond);

// What the analysis does with a record read: check it against the rules,
// turn it into letter codes, replay it into positions and score every word
// move on the position before it.
void BM_ConvertReplayScore(benchmark::State& state)
{
    const Corpus& corpus = TheCorpus();
    mn::array<wg::Status> positions;
    long points = 0;
    for (auto _ : state) {
        for (const gp::Game& read : corpus.games) {
            gp::Game game = read;
            GValidator::ConvertGame(corpus.rules, game);
            GValidator::EncodeMoves(corpus.rules.Language, game);
            GValidator::Replay(corpus.rules, game, positions);
            for (int i = 0; i < game.MoveCount(); ++i) {
                gp::Move& move = game.GetMove(i);
                if (move.kind == gp::Move::Word) {
                    GValidator::Score(corpus.rules, positions[static_cast<unsigned>(i)].board, move);
                    points += move.points;
                }
            }
        }
        benchmark::DoNotOptimize(points);
    }
    state.counters["records"] = kRecords;
    state.counters["moves"] = static_cast<double>(corpus.moves);
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_ConvertReplayScore)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace recordsbench
