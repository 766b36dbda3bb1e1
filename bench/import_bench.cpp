// The plain-text record importer: reading and placement reconstruction of
// a typical game, and of an adversarial record that the work budget must
// stop.
//
// Typical: 50 seeded random legal games of about 30 moves on the built-in
// Scrabble rules, drawn as plain-text record pages; one iteration imports
// one page, cycling through them (target: well under 50 ms a game).
// Adversarial: a board full of "a", every move the two-letter word "aa"
// from a rack of two blanks, the last move naming a cross word nothing
// forms; the replay searches until the budget of both passes is spent.
// Counters: tries (TryMove calls) and expansions per import.

#include <benchmark/benchmark.h>

#include <vector>

#include "dictionary/Lang.h"
#include "rules/Gtypes.h"
#include "rules/Parser2.h"
#include "rules/Rules.h"
#include "tests/rules/ImportTestSupport.h"
#include "tests/rules/RandomGame.h"

namespace importbench {
namespace {

constexpr int kGames = 50;
constexpr int kMovesPerGame = 30;

const std::vector<mn::mstring>& TypicalPages()
{
    static const std::vector<mn::mstring> pages = [] {
        wg::Rules rules(0);
        rules.Language = sc::Language(sc::Language::Polish1250);
        std::vector<mn::mstring> out;
        for (unsigned seed = 1; static_cast<int>(out.size()) < kGames; ++seed) {
            lxtest::RandomGame maker(rules, seed);
            out.push_back(lxtest::RenderPlainText(rules, rules.Language,
                                                  lxtest::ImportableGame(maker.Make(kMovesPerGame))));
        }
        return out;
    }();
    return pages;
}

void ReportEffort(benchmark::State& state, const gp::Parser2::Effort& total, int64_t imports)
{
    state.counters["tries"] = benchmark::Counter(static_cast<double>(total.tries) / static_cast<double>(imports));
    state.counters["expansions"] =
        benchmark::Counter(static_cast<double>(total.expansions) / static_cast<double>(imports));
}

void BM_ImportTypicalGame(benchmark::State& state)
{
    const std::vector<mn::mstring>& pages = TypicalPages();
    const sc::Language lang(sc::Language::Polish1250);
    gp::Parser2::Effort total;
    int64_t imports = 0;
    size_t next = 0;
    for (auto _ : state) {
        gp::Game game;
        gp::Parser2::Effort effort;
        gp::Parser2::Parse(lang, pages[next], game, gp::Parser2::DefaultWorkBudget, &effort);
        benchmark::DoNotOptimize(game.moves.data());
        next = (next + 1) % pages.size();
        total.tries += effort.tries;
        total.expansions += effort.expansions;
        ++imports;
    }
    ReportEffort(state, total, imports);
}
BENCHMARK(BM_ImportTypicalGame)->Unit(benchmark::kMillisecond);

void BM_ImportAdversarialRecord(benchmark::State& state)
{
    const mn::mstring page = lxtest::AdversarialRecord(static_cast<int>(state.range(0)));
    const sc::Language lang(sc::Language::Polish1250);
    gp::Parser2::Effort total;
    int64_t imports = 0;
    for (auto _ : state) {
        gp::Game game;
        gp::Parser2::Effort effort;
        try {
            gp::Parser2::Parse(lang, page, game, gp::Parser2::DefaultWorkBudget, &effort);
            state.SkipWithError("the adversarial record was imported");
            return;
        } catch (const mn::mexception&) {
        }
        total.tries += effort.tries;
        total.expansions += effort.expansions;
        ++imports;
    }
    ReportEffort(state, total, imports);
    state.counters["budget"] = static_cast<double>(2 * gp::Parser2::DefaultWorkBudget);
}
// Lines of the record: two "aa" moves each.
BENCHMARK(BM_ImportAdversarialRecord)->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace importbench
