// The training game without windows: draw probabilities against counted
// draws, seeded sets against a brute-force search of the word list, and the
// game's rules for lights, points, hints and revealing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "WordstudyFixture.h"
#include "dictionary/Anagrammer.h"
#include "dictionary/Mdict.h"
#include "foundation/Mexception.h"
#include "ui/Wordstudy.h"

namespace {

using namespace wordstudytest;

mn::mstring Codes(const wg::Rules& rules, const std::string& utf8)
{
    mn::mstring out;
    for (unsigned char c : Cp1250(utf8))
        out += c == '_' ? char(0x80) : static_cast<char>(rules.Language.CharToCode(c));
    return out;
}

// ---- draw probabilities

// Rules whose tile set is the given counts (index 0 the blank).
wg::Rules SmallSet(const std::vector<unsigned char>& counts)
{
    wg::Rules rules = EnglishRules();
    rules.Tiles = mn::array<wg::Tile>(uint32_t(counts.size()));
    for (size_t i = 0; i < counts.size(); ++i)
        rules.Tiles[uint32_t(i)] = wg::Tile(static_cast<unsigned char>(i), 1, counts[i]);
    return rules;
}

TEST(DrawProbability, EqualsTheShareOfCountedDrawsOverSmallTileSets)
{
    const std::vector<std::vector<unsigned char> > sets = {{1, 2, 1, 3}, {0, 4, 1}, {2, 1, 1, 1, 2}};
    for (const std::vector<unsigned char>& counts : sets) {
        const wg::Rules rules = SmallSet(counts);
        // Every tile as its own item: index 0 becomes the blank code.
        std::vector<unsigned char> tiles;
        for (size_t i = 0; i < counts.size(); ++i)
            tiles.insert(tiles.end(), counts[i], i == 0 ? 0x80 : static_cast<unsigned char>(i));
        const unsigned n = unsigned(tiles.size());
        for (unsigned len = 0; len <= n; ++len) {
            // Count every draw of len tiles by the letters it gives.
            std::map<std::string, unsigned> draws;
            unsigned all = 0;
            for (unsigned mask = 0; mask < (1u << n); ++mask) {
                if (unsigned(__builtin_popcount(mask)) != len)
                    continue;
                std::string letters;
                for (unsigned i = 0; i < n; ++i)
                    if (mask & (1u << i))
                        letters += static_cast<char>(tiles[i]);
                std::sort(letters.begin(), letters.end());
                ++draws[letters];
                ++all;
            }
            for (const auto& [letters, count] : draws) {
                const long double expected = 100.0L * count / all;
                EXPECT_NEAR(double(expected), double(DrawProbability(rules, M(letters))), 1e-9)
                    << "set " << counts.size() << " length " << len;
            }
        }
        // More tiles than the set has, and a letter it lacks or has too few of.
        EXPECT_EQ(0.0L, DrawProbability(rules, M(std::string(n + 1, '\x01'))));
        EXPECT_EQ(0.0L, DrawProbability(rules, M(std::string(size_t(counts[1]) + 1, '\x01'))));
        EXPECT_EQ(0.0L, DrawProbability(rules, M(std::string(1, char(counts.size() + 3)))));
    }
}

TEST(DrawProbability, HoldsUpToTwentyLettersOfThePolishSet)
{
    const wg::Rules rules = PolishRules();
    // The threshold the options window starts with is this word's chance.
    EXPECT_NEAR(0.00008396, double(DrawProbability(rules, Codes(rules, "trening"))), 5e-9);
    EXPECT_DOUBLE_EQ(100.0, double(DrawProbability(rules, mn::mstring())));
    // Twenty letters: the binomials of the set pass 2^64; the chance must
    // still be the ratio of the log-binomials.
    const std::string word = "aaaaaiiiiieeeeoooozz";
    const long double p = DrawProbability(rules, Codes(rules, word));
    auto logC = [](double n, double k) { return std::lgamma(n + 1) - std::lgamma(k + 1) - std::lgamma(n - k + 1); };
    const double expected = std::exp(logC(9, 5) + logC(8, 5) + logC(7, 4) + logC(6, 4) + logC(5, 2) - logC(100, 20)) * 100;
    ASSERT_GT(p, 0.0L);
    EXPECT_NEAR(1.0, double(p) / expected, 1e-9);
    // Blanks count as blanks, and three blanks cannot be drawn from two.
    EXPECT_GT(DrawProbability(rules, Codes(rules, "__a")), 0.0L);
    EXPECT_EQ(0.0L, DrawProbability(rules, Codes(rules, "___")));
}

// ---- the game

const std::vector<std::string> kEnglish = {
    "parties", "pirates", "traipse", "pastier", "pie", "pit", "tape", "pear", "spare", "tries", "stripe",
    "sprite", "priest", "esprit", "pa", "at", "zebra", "quiz", "jazz", "oxen", "tapirs", "aspire", "praise",
    "sitar", "stair", "trips", "taper", "paste", "spate", "septa", "tapes", "pastie", "piastre", "pastries",
};

// A word fits the rack when the rack's blanks cover the letters it lacks.
bool Fits(const std::string& codes, const mn::mstring& rack)
{
    std::multiset<unsigned char> left;
    int blanks = 0;
    for (unsigned i = 0; i < rack.length(); ++i) {
        const unsigned char c = static_cast<unsigned char>(rack[i]);
        if (c & 0x80)
            ++blanks;
        else
            left.insert(c);
    }
    for (unsigned char c : codes) {
        const auto at = left.find(c);
        if (at != left.end())
            left.erase(at);
        else if (--blanks < 0)
            return false;
    }
    return true;
}

class TrainingGameTest : public ::testing::Test {
protected:
    TrainingGameTest() : world(EnglishRules(), kEnglish) { game.SetObjects(&world.dict, &world.rules); }

    mn::mstring W(const std::string& text) const { return Codes(world.rules, text); }
    // Starts a game whose only rack is the one drawn with this seed.
    void StartAt(uint32_t seed, TrainingOptions options)
    {
        game.Generator().SetSeed(seed);
        game.Start(options);
    }
    static TrainingOptions Options(int minLength, int maxLength, int blanks, int minG = 3)
    {
        TrainingOptions o;
        o.MinLength = minLength;
        o.MaxLength = maxLength;
        o.BlankCount = blanks;
        o.MinLengthG = minG;
        o.HintCount = 3;
        return o;
    }

    StudyWorld world;
    TrainingGame game;
};

TEST_F(TrainingGameTest, SeededSetsHideExactlyTheWordsTheRackCanLay)
{
    for (int blanks : {0, 1, 2, -1})
        for (uint32_t seed = 1; seed <= 12; ++seed) {
            TrainingGame fresh;
            fresh.SetObjects(&world.dict, &world.rules);
            fresh.Generator().SetSeed(seed);
            fresh.Start(Options(5, 8, blanks, 1));
            const mn::mstring rack = fresh.Rack();
            ASSERT_TRUE(std::is_sorted(rack.begin(), rack.end(), [](char a, char b) {
                return static_cast<unsigned char>(a) < static_cast<unsigned char>(b);
            }));
            if (blanks > 0) {
                EXPECT_EQ(blanks, std::count(rack.begin(), rack.end(), char(0x80)));
            }
            std::set<std::string> expected, hidden;
            for (const std::string& w : world.words)
                if (Fits(world.Codes(w), rack))
                    expected.insert(world.Codes(w));
            for (int len = 0; len <= fresh.RackLength(); ++len) {
                EXPECT_EQ(fresh.Remaining(len).size(), fresh.Order(len).size());
                for (const mn::mstring& w : fresh.Remaining(len)) {
                    EXPECT_EQ(int(w.length()), len);
                    hidden.insert(S(w));
                }
                for (size_t i = 0; i < fresh.Cells(len).size(); ++i)
                    EXPECT_EQ(std::string(size_t(len), '-'), S(fresh.Cells(len)[i]));
            }
            EXPECT_EQ(expected, hidden) << "seed " << seed << " blanks " << blanks;
            // The anagram search gives the same words for the rack's letters.
            mn::mstring letters;
            for (unsigned i = 0; i < rack.length(); ++i) {
                const unsigned char c = static_cast<unsigned char>(rack[i]);
                letters += c & 0x80 ? '_' : static_cast<char>(world.rules.Language.ToChar(c));
            }
            sc::AnagramOptions options;
            options.UseAllLetters = 0;
            options.UniqueWords = 1;
            options.MarkBlanks = 0;
            options.MarkFixedLetters = 0;
            options.UpperCase = 0;
            options.KeepCodes = 1;
            sc::AnagramList found;
            sc::FindAnagrams(&world.rules.Language, &world.dict, letters, "*", options, found);
            std::set<std::string> searched;
            for (const mn::mstring& w : found)
                searched.insert(S(w));
            EXPECT_EQ(searched, hidden) << "seed " << seed << " blanks " << blanks;
            // The rack holds a word of its full length.
            EXPECT_FALSE(fresh.Remaining(fresh.RackLength()).empty());
        }
}

TEST_F(TrainingGameTest, LightsAndPointsOfTriedWords)
{
    StartAt(5, Options(7, 7, 0));
    ASSERT_EQ(7, game.RackLength());
    EXPECT_TRUE(game.NeedsGiveUpQuestion());
    // Too short: no light, nothing remembered as found.
    EXPECT_EQ(TrainingGame::NoLight, game.CheckWord(W("pa")));
    EXPECT_EQ(TrainingGame::Green, game.CheckWord(W("pie")));
    EXPECT_EQ(5, game.Score());  // p 3, i 1, e 1
    EXPECT_EQ(TrainingGame::Yellow, game.CheckWord(W("pie")));
    EXPECT_EQ(5, game.Score());
    EXPECT_EQ(TrainingGame::Red, game.CheckWord(W("zebra")));
    EXPECT_EQ(TrainingGame::Red, game.CheckWord(W("pies")));
    // A letter laid with a blank is looked up unmarked and scores the blank's 0.
    mn::mstring withBlank = W("tape");
    withBlank[0] = static_cast<char>(withBlank[0] | 0x80);
    EXPECT_EQ(TrainingGame::Green, game.CheckWord(withBlank));
    EXPECT_EQ(S(W("tape")), S(game.LastWord()));
    EXPECT_EQ(5 + 5, game.Score());  // a 1, p 3, e 1
    // The full rack earns the all-tiles bonus.
    EXPECT_EQ(TrainingGame::Green, game.CheckWord(W("parties")));
    EXPECT_EQ(10 + 9 + 50, game.Score());
    EXPECT_FALSE(game.NeedsGiveUpQuestion());
    const int len = 7;
    EXPECT_EQ(len, game.LastLength());
    EXPECT_EQ("parties", S(game.Cells(len)[size_t(game.LastIndex())]));
    EXPECT_EQ(1u, game.Found(len).size());
}

TEST_F(TrainingGameTest, HintsUncoverLettersAndTheLastOneScoresTheWord)
{
    TrainingOptions o = Options(7, 7, 0, 7);
    o.HintCount = 10;
    StartAt(5, o);
    // Only seven-letter words count: every hint goes to one of them.
    int given = 0;
    while (game.Found(7).empty() && given < 10) {
        ASSERT_EQ(TrainingGame::HintGiven, game.Hint());
        ++given;
        const std::string cell = S(game.Cells(7)[size_t(game.LastIndex())]);
        EXPECT_EQ(size_t(7), cell.size());
        if (game.HintLight() == TrainingGame::Green) {
            EXPECT_EQ(std::string::npos, cell.find('-'));
            EXPECT_EQ(59, game.Score());
            EXPECT_TRUE(std::all_of(cell.begin(), cell.end(), [](char c) { return c >= 'a' && c <= 'z'; }));
        } else {
            EXPECT_NE(std::string::npos, cell.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
        }
    }
    EXPECT_EQ(10 - given, game.HintsLeft());
    while (game.HintsLeft() > 0)
        game.Hint();
    EXPECT_EQ(TrainingGame::HintNoneLeft, game.Hint());
}

TEST_F(TrainingGameTest, HintsOnlyForWordsThatCount)
{
    StartAt(5, Options(7, 7, 0, 6));
    // Every word that counts found: the shorter ones left get no hint, and
    // no hint is used.
    for (int len : {6, 7}) {
        const std::set<mn::mstring> words = game.Remaining(len);
        for (const mn::mstring& w : words)
            EXPECT_EQ(TrainingGame::Green, game.CheckWord(w));
    }
    EXPECT_FALSE(game.Remaining(5).empty());
    EXPECT_EQ(TrainingGame::HintNothing, game.Hint());
    EXPECT_EQ(3, game.HintsLeft());
}

TEST_F(TrainingGameTest, RevealingAndGivingUp)
{
    // Nothing to reveal, hint or give up before a set.
    EXPECT_FALSE(game.RevealAll());
    game.GiveUp();
    EXPECT_FALSE(game.GaveUp());
    EXPECT_EQ(TrainingGame::HintNothing, game.Hint());
    game.Generator().SetSeed(5);
    game.Start(Options(5, 7, 0));
    // Nor before a word of the rack's length is found.
    EXPECT_FALSE(game.RevealAll());
    mn::mstring shorter;
    for (int len = 3; len < game.RackLength() && shorter.empty(); ++len)
        if (!game.Remaining(len).empty())
            shorter = *game.Remaining(len).begin();
    ASSERT_FALSE(shorter.empty());
    EXPECT_EQ(TrainingGame::Green, game.CheckWord(shorter));
    const int points = game.Score();
    game.GiveUp();
    EXPECT_TRUE(game.GaveUp());
    for (int len = 3; len <= game.RackLength(); ++len) {
        EXPECT_TRUE(game.Remaining(len).empty());
        for (const mn::mstring& cell : game.Cells(len)) {
            EXPECT_EQ(nullptr, std::strchr(cell.c_str(), '-'));
            // The word found stays in small letters; the others show capitals.
            EXPECT_EQ(std::islower(static_cast<unsigned char>(cell[0])) != 0,
                      world.Codes(S(cell)) == S(shorter));
        }
    }
    // After giving up nothing counts; the next set starts a new game.
    EXPECT_EQ(TrainingGame::NoLight, game.CheckWord(shorter));
    EXPECT_EQ(points, game.Score());
    game.NextSet();
    EXPECT_FALSE(game.GaveUp());
    EXPECT_EQ(0, game.Score());
    EXPECT_EQ(1, game.Level());
    EXPECT_EQ(3, game.HintsLeft());
}

TEST_F(TrainingGameTest, AFailedDrawKeepsTheSetAndItsWords)
{
    StartAt(5, Options(8, 8, 0));
    // The only eight-letter word is "pastries": once used, no rack is new.
    ASSERT_EQ(8, game.RackLength());
    const mn::mstring rack = game.Rack();
    const std::vector<mn::mstring> order = game.Order(5);
    EXPECT_EQ(TrainingGame::Green, game.CheckWord(W("pastries")));
    try {
        game.NextSet();
        FAIL() << "drew again";
    } catch (const mn::mexception& e) {
        EXPECT_EQ(std::string(TrainingGame::NoNewWords), S(e.msg()));
    }
    EXPECT_EQ(2, game.Level());
    EXPECT_EQ(S(rack), S(game.Rack()));
    EXPECT_EQ(order, game.Order(5));
    EXPECT_EQ(1u, game.Found(8).size());
    EXPECT_TRUE(game.RevealAll());
    // A new game after giving up fails the same way: the game stays given
    // up, its set whole.
    const int points = game.Score();
    game.GiveUp();
    EXPECT_THROW(game.NextSet(), mn::mexception);
    EXPECT_TRUE(game.GaveUp());
    EXPECT_EQ(2, game.Level());
    EXPECT_EQ(points, game.Score());
    EXPECT_EQ(S(rack), S(game.Rack()));
    EXPECT_EQ(order, game.Order(5));
}

// A start whose first draw fails names the cause and leaves the game as it
// was: a game never started stays without a set, a game with a set on keeps
// its set, options, words, points and hints, and plays on.
TEST_F(TrainingGameTest, AFailedStartNamesItsCauseAndKeepsTheGame)
{
    struct Case {
        TrainingOptions options;
        std::string message;
    };
    TrainingOptions threshold = Options(7, 8, 0, 4);
    threshold.ProbValue = 50;
    const std::vector<Case> cases = {
        {Options(12, 14, 0), TrainingGame::NoValidWord},
        {threshold, std::string(TrainingGame::NoNewWords) + TrainingGame::ThresholdHint},
    };
    auto failedStart = [](TrainingGame& g, const Case& c) {
        try {
            g.Start(c.options);
            ADD_FAILURE() << "started: " << c.message;
        } catch (const mn::mexception& e) {
            EXPECT_EQ(c.message, S(e.msg()));
        }
    };
    for (const Case& c : cases) {
        TrainingGame never;
        never.SetObjects(&world.dict, &world.rules);
        failedStart(never, c);
        EXPECT_TRUE(never.Rack().empty());
        EXPECT_FALSE(never.NeedsGiveUpQuestion());
        EXPECT_EQ(0, never.Level());
        EXPECT_TRUE(never.Cells(7).empty());

        TrainingGame on;
        on.SetObjects(&world.dict, &world.rules);
        on.Generator().SetSeed(5);
        on.Start(Options(7, 7, 0));
        ASSERT_EQ(TrainingGame::Green, on.CheckWord(W("pie")));
        ASSERT_EQ(TrainingGame::HintGiven, on.Hint());
        const mn::mstring rack = on.Rack();
        const std::vector<mn::mstring> order = on.Order(3), cells = on.Cells(3);
        const std::set<mn::mstring> found = on.Found(3);
        failedStart(on, c);
        EXPECT_EQ(S(rack), S(on.Rack()));
        EXPECT_EQ(7, on.Options().MaxLength);
        EXPECT_EQ(3, on.Options().MinLengthG);
        EXPECT_EQ(0, on.Options().ProbValue);
        EXPECT_EQ(1, on.Level());
        EXPECT_EQ(5, on.Score());
        EXPECT_EQ(2, on.HintsLeft());
        EXPECT_EQ(order, on.Order(3));
        EXPECT_EQ(cells, on.Cells(3));
        EXPECT_EQ(found, on.Found(3));
        EXPECT_EQ(TrainingGame::Green, on.CheckWord(W("tape")));
        EXPECT_TRUE(on.NeedsGiveUpQuestion());
    }
}

// Lists of a length the set does not have are empty, whatever is asked.
TEST_F(TrainingGameTest, AnyLengthCanBeAskedFor)
{
    for (int len : {-1, 0, 3, 8, 1000}) {
        EXPECT_TRUE(game.Found(len).empty()) << len;
        EXPECT_TRUE(game.Cells(len).empty()) << len;
    }
    StartAt(5, Options(7, 7, 0));
    for (int len : {-1, 8, 1000}) {
        EXPECT_TRUE(game.Remaining(len).empty()) << len;
        EXPECT_TRUE(game.Order(len).empty()) << len;
    }
    EXPECT_FALSE(game.Remaining(7).empty());
}

TEST(LengthWordQualifier, AcceptsTheLengthsBetweenItsBounds)
{
    LengthWordQualifier q(3, 5);
    EXPECT_FALSE(q.Accept("ab"));
    EXPECT_TRUE(q.Accept("abc"));
    EXPECT_TRUE(q.Accept("abcde"));
    EXPECT_FALSE(q.Accept("abcdef"));
}

TEST(WordInfo, GivesHooksAndMeanings)
{
    StudyWorld world(PolishRules(), {"kot", "koty", "skot", "kota", "żółw"});
    sc::MeanDict meanings;
    meanings.Load(M(world.WriteMeanings({"kot", "żółw"})));
    const sc::Language& lang = world.rules.Language;
    EXPECT_EQ("s -- kot -- ay\r\nkot - kot - kot: opis\r\n",
              S(WordInfo(lang, world.dict, &meanings, M(world.Codes("kot")))));
    EXPECT_EQ(Cp1250(" -- żółw -- \r\nżółw - żółw - żółw: opis\r\n"),
              S(WordInfo(lang, world.dict, &meanings, M(world.Codes(Cp1250("żółw"))))));
    EXPECT_EQ(" -- koty -- \r\nkoty - not found\r\n", S(WordInfo(lang, world.dict, &meanings, M(world.Codes("koty")))));
    EXPECT_TRUE(HasMeanings(&meanings));
    EXPECT_FALSE(HasMeanings(nullptr));
}

} // namespace
