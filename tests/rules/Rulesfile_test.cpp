/*
 * Tests reading and writing rules documents. Load applies a document held in memory, while
 * SaveFile and LoadFile go through a file in a temporary directory made for each test. A logger
 * turns each warning into one line, so tests compare the exact text. An empty document gives
 * variant 1's rules with alphabet 0, and sections override that base. A value that fails to parse
 * logs a warning and keeps what it would have replaced. A document with an unusable board size,
 * start, direction or rack size throws instead and leaves the rules as they were. The shipped
 * rules file must equal the empty document's result.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/Inifile.h"
#include "foundation/Logger.h"
#include "foundation/Mexception.h"
#include "rules/Rules.h"
#include "tests/rules/RulesTestSupport.h"

namespace {

namespace fs = std::filesystem;
using lxtest::ExpectSameRules;

// Collects the logged lines.
class LineLogger : public ut::Logger {
public:
    // lines holds one entry per NewLine; text written after the last NewLine stays in current_ and
    // is never reported.
    std::vector<std::string> lines;

    // Write only appends, so a message sent in several pieces still lands on one line.
    void Write(const char* text) override { current_ += text; }
    void NewLine() override
    {
        lines.push_back(current_);
        current_.clear();
    }
    // Clear drops finished lines but keeps any line still open in current_.
    void Clear() override { lines.clear(); }

private:
    std::string current_;
};

// A document from lines "[Section]" and "key=value".
mn::ini::file Doc(std::initializer_list<std::string> lines)
{
    // current starts null, so the first line given must be a section header before any key line.
    mn::ini::file doc;
    mn::ini::section* current = nullptr;
    for (const std::string& line : lines) {
        if (line.front() == '[') {
            // The header name is everything between the first and last character. The tests below
            // call AddSection again with a name already used in order to add more options to that
            // section.
            current = &doc.AddSection(line.substr(1, line.size() - 2).c_str());
        } else {
            size_t eq = line.find('=');
            current->AddOption(line.substr(0, eq).c_str()).SetValue(mn::mstring(line.substr(eq + 1).c_str()));
        }
    }
    return doc;
}

// Row({0, 3, 1}) gives "0 3 1": numbers joined by single spaces, the format of a Row_ option.
std::string Row(std::initializer_list<int> indices)
{
    std::string row;
    for (int i : indices)
        row += (row.empty() ? "" : " ") + std::to_string(i);
    return row;
}

class RulesFileTest : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override
    {
        // A random suffix gives each test its own directory under the system temporary path;
        // TearDown removes it with every file written there.
        std::random_device seed;
        dir = fs::temp_directory_path() / ("lexoran_rules_" + std::to_string(seed()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    mn::mstring PathOf(const char* name) const { return (dir / name).string().c_str(); }

    // Loads doc into rules that start as loaded Polish Kwadrin rules,
    // returning the logged lines.
    static std::vector<std::string> LoadLines(const mn::ini::file& doc, wg::Rules& rules)
    {
        // The logger lives only for this call, so its lines are copied out before it goes.
        LineLogger log;
        rules.Load(doc, &log);
        return log.lines;
    }
};

TEST_F(RulesFileTest, EmptyDocumentGivesTheDefaultBaseWithoutWarnings)
{
    wg::Rules rules;
    // An empty document logs nothing and yields variant 1 with alphabet 0 attached.
    std::vector<std::string> lines = LoadLines(mn::ini::file(), rules);
    EXPECT_TRUE(lines.empty());
    wg::Rules expected(1);
    expected.Language = sc::Language(0);
    ExpectSameRules(rules, expected);
    EXPECT_EQ(rules.Language.Name(), "Polski");
}

TEST_F(RulesFileTest, BaseConfigNamesTheBuiltins)
{
    wg::Rules rules;
    // A null logger is accepted where a test does not look at warnings. English here is
    // Language(1) and ScrabbleEn is tile set 2.
    rules.Load(Doc({"[BaseConfig]", "Params=Scrabble", "Language=English", "Tiles=ScrabbleEn", "Bonuses=Scrabble"}),
        nullptr);
    wg::Rules expected(0);
    expected.SetTiles(2);
    expected.Language = sc::Language(1);
    ExpectSameRules(rules, expected);
}

// Every valid base combination (each tile set with its language, on each
// board) written to a file and read back gives the same rules.
TEST_F(RulesFileTest, SaveThenLoadEveryValidCombination)
{
    // Position i in this list is SetTiles index i. The first two go with Polish and the rest with
    // English, since a tile set must match its language's letter count.
    const char* const tileSets[] = {"ScrabblePl", "KwadrinPl", "ScrabbleEn", "KwadrinEn"};
    for (int tiles = 0; tiles < 4; ++tiles) {
        for (const char* board : {"Scrabble", "Kwadrin"}) {
            SCOPED_TRACE(std::string(tileSets[tiles]) + " on " + board);
            wg::Rules original;
            LineLogger log;
            original.Load(Doc({"[BaseConfig]", std::string("Language=") + (tiles < 2 ? "Polish" : "English"),
                                  std::string("Tiles=") + tileSets[tiles], std::string("Bonuses=") + board}),
                &log);
            // The same logger is reused, so a warning from Load would also fail the check after
            // LoadFile.
            EXPECT_TRUE(log.lines.empty());
            mn::mstring path = PathOf("rules.txt");
            // Every pass overwrites the same file.
            original.SaveFile(path);
            wg::Rules loaded;
            loaded.LoadFile(path, &log);
            EXPECT_TRUE(log.lines.empty());
            ExpectSameRules(loaded, original);
        }
    }
}

// No base is named: fields are set directly to cover unequal sides, two starts, a diagonal
// direction (1,-1), four bonus kinds and a three-letter custom alphabet. Loading into variant 0
// rules shows the file replaces every compared field.
TEST_F(RulesFileTest, SaveThenLoadCustomRules)
{
    wg::Rules original;
    original.Height = 9;
    original.Width = 11;
    original.RackSize = 5;
    original.AllTilesBonus = 35;
    original.MaxExchCount = 0;
    original.ValueMultiplier = 4;
    original.WordConnection = false;
    original.Start = mn::array<mn::coord<int> >(2);
    original.Start[0] = mn::coord<int>(4, 5);
    original.Start[1] = mn::coord<int>(0, 10);
    original.Directions = mn::array<mn::coord<int> >(3);
    original.Directions[0] = mn::coord<int>(0, 1);
    original.Directions[1] = mn::coord<int>(1, 0);
    original.Directions[2] = mn::coord<int>(1, -1);
    original.Bonuses.resize(9, 11);
    original.Bonuses.fill(wg::Bonus(0, 0));
    original.Bonuses[0][0] = wg::Bonus(3, 5);
    original.Bonuses[4][5] = wg::Bonus(2, 2);
    original.Bonuses[8][10] = wg::Bonus(1, 4);
    original.Bonuses[3][7] = wg::Bonus(3, 1);
    original.Language = sc::Language("Abc", "xyz", "XYZ");
    original.Tiles = mn::array<wg::Tile>(4);
    original.Tiles[0] = wg::Tile(0, 0, 1);
    original.Tiles[1] = wg::Tile(1, 1, 10);
    original.Tiles[2] = wg::Tile(2, 2, 6);
    // Four entries for a three-letter alphabet: entry 0 plus one per letter, as 33 entries go with
    // the 32 Polish letters.
    original.Tiles[3] = wg::Tile(3, 7, 2);

    mn::mstring path = PathOf("custom.txt");
    original.SaveFile(path);
    LineLogger log;
    wg::Rules loaded(0);
    loaded.LoadFile(path, &log);
    EXPECT_TRUE(log.lines.empty());
    ExpectSameRules(loaded, original);
}

TEST_F(RulesFileTest, SavedBoardZeroNumbersItsDistinctBonusesInOrder)
{
    wg::Rules rules(0);
    rules.Language = sc::Language(0);
    mn::ini::file doc;
    // Save fills the document in memory; the sections come out in the order checked below.
    rules.Save(doc);

    std::vector<std::string> sections;
    for (const mn::ini::section& s : doc.sections)
        sections.push_back(s.name.c_str());
    EXPECT_EQ(sections, (std::vector<std::string>{"BaseConfig", "Language", "Board", "Bonuses", "Tiles", "Params"}));

    const mn::ini::section& base = doc.sections.Get("BaseConfig");
    EXPECT_EQ(base.Get<mn::mstring>("Params"), "Scrabble");
    EXPECT_EQ(base.Get<mn::mstring>("Language"), "Polish");
    // Variant 0 rules are saved with a base naming the index 1 tiles and board. The sections that
    // follow state the actual values in full.
    EXPECT_EQ(base.Get<mn::mstring>("Tiles"), "KwadrinPl");
    EXPECT_EQ(base.Get<mn::mstring>("Bonuses"), "Kwadrin");

    const mn::ini::section& bonuses = doc.sections.Get("Bonuses");
    // Distinct bonuses are numbered in sorted (kind, value) order with 0 0 first. Board 0 has
    // five, so Count is 5 and every Row_ holds indices 0 to 4 into this list.
    EXPECT_EQ(bonuses.Get<mn::mstring>("Count"), "5");
    EXPECT_EQ(bonuses.Get<mn::mstring>("Bonus_0"), "0 0");
    EXPECT_EQ(bonuses.Get<mn::mstring>("Bonus_1"), "1 2");
    EXPECT_EQ(bonuses.Get<mn::mstring>("Bonus_2"), "1 3");
    EXPECT_EQ(bonuses.Get<mn::mstring>("Bonus_3"), "2 2");
    EXPECT_EQ(bonuses.Get<mn::mstring>("Bonus_4"), "2 3");
    // Row 7 is the middle row: index 4 (2 3) at both ends, 3 (2 2) on the start square, and 1 (1
    // 2) at columns 3 and 11.
    EXPECT_EQ(bonuses.Get<mn::mstring>("Row_7"), "4 0 0 1 0 0 0 3 0 0 0 1 0 0 4");
    // Rows run 0 to 14 for height 15, so Row_15 is absent.
    EXPECT_FALSE(bonuses.options.contains("Row_15"));

    const mn::ini::section& board = doc.sections.Get("Board");
    EXPECT_EQ(board.Get<mn::mstring>("Start"), "7 7");
    // Coordinate lists separate items with '|' and the two numbers of an item with a space.
    EXPECT_EQ(board.Get<mn::mstring>("Directions"), "1 0 | 0 1");

    const mn::ini::section& tiles = doc.sections.Get("Tiles");
    EXPECT_EQ(tiles.Get<mn::mstring>("Count"), "33");
    // Tile_i reads letter, value, count: letter 31, worth 9, one tile.
    EXPECT_EQ(tiles.Get<mn::mstring>("Tile_31"), "31 9 1");

    const mn::ini::section& params = doc.sections.Get("Params");
    EXPECT_EQ(params.Get<mn::mstring>("RackSize"), "7");
    EXPECT_EQ(params.Get<mn::mstring>("WordConnection"), "1");

    const mn::ini::section& language = doc.sections.Get("Language");
    EXPECT_EQ(language.Get<mn::mstring>("Name"), "Polski");
    // The letters are compared as the raw single bytes that Save writes.
    EXPECT_EQ(language.Get<mn::mstring>("SmallLetters"),
        "a\xB9" "bc\xE6" "de\xEA" "fghijkl\xB3" "mn\xF1" "o\xF3" "prs\x9C" "tuwyz\x9F\xBF");
    EXPECT_EQ(language.Get<mn::mstring>("CapLetters"),
        "A\xA5" "BC\xC6" "DE\xCA" "FGHIJKL\xA3" "MN\xD1" "O\xD3" "PRS\x8C" "TUWYZ\x8F\xAF");
}

// The file a user edits by hand, read through the document parser.
TEST_F(RulesFileTest, LoadFileReadsAHandWrittenFile)
{
    {
        // Binary mode keeps the \r\n endings. The reader must therefore cope with them, as well as
        // a # comment line, spaces around '=' and a double space inside a row.
        std::ofstream out(dir / "hand.txt", std::ios::binary);
        out << "# A small variant\r\n"
               "[BaseConfig]\r\n"
               "Language=English\r\n"
               "Tiles=ScrabbleEn\r\n"
               "[Board]\r\n"
               "Height = 3\r\n"
               "Width = 4\r\n"
               "Start = 1 1 | 1 2\r\n"
               "[Bonuses]\r\n"
               "Count=2\r\n"
               "Bonus_0=0 0\r\n"
               "Bonus_1=2 3\r\n"
               "Row_0=1 0 0 1\r\n"
               "Row_1=0  0 0 0\r\n"
               "Row_2=1 0 0 1\r\n"
               "[Params]\r\n"
               "RackSize=4\r\n"
               "WordConnection=0\r\n";
    }
    LineLogger log;
    wg::Rules rules;
    rules.LoadFile(PathOf("hand.txt"), &log);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(rules.Height, 3);
    EXPECT_EQ(rules.Width, 4);
    ASSERT_EQ(rules.Start.size(), 2u);
    EXPECT_EQ(rules.Start[1], mn::coord<int>(1, 2));
    // Bonus index 1 is (2 3), placed by Row_0 and Row_2 on the four corners of the 3x4 board.
    EXPECT_EQ(rules.Bonuses[0][0], wg::Bonus(2, 3));
    EXPECT_EQ(rules.Bonuses[2][3], wg::Bonus(2, 3));
    EXPECT_EQ(rules.Bonuses[1][1], wg::Bonus(0, 0));
    EXPECT_EQ(rules.RackSize, 4);
    EXPECT_FALSE(rules.WordConnection);
    // Options the file leaves out keep the base values: an all-tiles bonus of 50 and the 27
    // English tile entries.
    EXPECT_EQ(rules.AllTilesBonus, 50);
    EXPECT_EQ(rules.Tiles.size(), 27u);
}

// The rules file shipped with the program is the default configuration,
// stated in full.
TEST_F(RulesFileTest, ShippedRulesFileIsTheDefaultConfiguration)
{
    // The source tree: from the environment when the test runner gives it,
    // else from where this file was compiled.
    const char* env = std::getenv("LEXORAN_SOURCE_DIR");
    // Without the environment variable, the directory three levels above this source file is taken
    // as the tree holding data/rules.txt.
    fs::path source = env ? fs::path(env) : fs::path(__FILE__).parent_path().parent_path().parent_path();
    LineLogger log;
    wg::Rules shipped;
    shipped.LoadFile((source / "data" / "rules.txt").string().c_str(), &log);
    EXPECT_TRUE(log.lines.empty());
    wg::Rules defaults;
    // The expected rules are the empty document's result, so the shipped file must reproduce the
    // base exactly.
    defaults.Load(mn::ini::file(), nullptr);
    ExpectSameRules(shipped, defaults);
}

TEST_F(RulesFileTest, LoadFileOfAMissingFileKeepsTheRules)
{
    wg::Rules rules(0);
    // The throw comes before any field changes: variant 0's value 9 for entry 31 is still there.
    EXPECT_THROW(rules.LoadFile(PathOf("missing.txt"), nullptr), mn::mexception);
    EXPECT_EQ(rules.Tiles[31].value, 9);
}

// Every warning line of the reader: the document, the exact lines logged.
TEST_F(RulesFileTest, WarningLines)
{
    std::vector<std::string> polishTiles;
    // Thirty-three entries each worth 1 with count 3, used to build a Tiles section that has no
    // Count.
    for (int i = 0; i < 33; ++i)
        polishTiles.push_back("Tile_" + std::to_string(i) + "=" + std::to_string(i) + " 1 3");
    // One row a square short of 15, and one full row using index 9 where only indices 0 to 4
    // exist.
    const std::string fourteen = Row({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    const std::string withNine = Row({0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});

    struct Case {
        const char* name;
        mn::ini::file doc;
        std::vector<std::string> lines;
    };
    std::vector<Case> cases;
    // Each case gives the exact lines logged. A bad base name logs one line and keeps the default.
    // The name check is case-sensitive: 'polish' fails where 'Polish' is accepted.
    cases.push_back({"unknown params", Doc({"[BaseConfig]", "Params=Foo"}),
        {"Invalid value: 'Foo' for option: 'Params' in section: 'BaseConfig'. Using default value."}});
    cases.push_back({"unknown language", Doc({"[BaseConfig]", "Language=polish"}),
        {"Invalid value: 'polish' for option: 'Language' in section: 'BaseConfig'. Using default value."}});
    cases.push_back({"unknown tiles", Doc({"[BaseConfig]", "Tiles=Foo"}),
        {"Invalid value: 'Foo' for option: 'Tiles' in section: 'BaseConfig'. Using default value."}});
    // An empty value is refused like an unknown name.
    cases.push_back({"unknown bonuses", Doc({"[BaseConfig]", "Bonuses="}),
        {"Invalid value: '' for option: 'Bonuses' in section: 'BaseConfig'. Using default value."}});
    cases.push_back({"language without capitals", Doc({"[Language]", "SmallLetters=abc"}),
        {"Error: 'Item not found ('CapLetters')' in section: 'Language'. Using default value."}});
    cases.push_back({"language without small letters", Doc({"[Language]", "CapLetters=ABC"}),
        {"Error: 'Item not found ('SmallLetters')' in section: 'Language'. Using default value."}});
    cases.push_back({"language of unequal lengths", Doc({"[Language]", "SmallLetters=abc", "CapLetters=AB"}),
        {"Error: 'Lengths don't match' in section: 'Language'. Using default value."}});
    cases.push_back({"language with a repeated letter", Doc({"[Language]", "SmallLetters=ab", "CapLetters=Aa"}),
        {"Error: 'Repeated char' in section: 'Language'. Using default value."}});
    // A start needs a pair of numbers; a single number is refused.
    cases.push_back({"start of one number", Doc({"[Board]", "Start=7"}),
        {"Invalid value: '7' for option: 'Start' in section: 'Board'. Using default value."}});
    cases.push_back({"directions with a bad item", Doc({"[Board]", "Directions=1 0 | x"}),
        {"Invalid value: '1 0 | x' for option: 'Directions' in section: 'Board'. Using default value."}});
    {
        mn::ini::file doc = Doc({"[Tiles]"});
        for (const std::string& t : polishTiles) {
            size_t eq = t.find('=');
            doc.AddSection("Tiles").AddOption(t.substr(0, eq).c_str()).SetValue(mn::mstring(t.substr(eq + 1).c_str()));
        }
        // The missing Count is logged, yet the entries are still read by the language size, as
        // TilesWithoutCountFollowTheLanguage shows.
        cases.push_back({"tiles without count", doc,
            {"Error: 'Count invalid or not specified. Using language size.' in section: 'Tiles'. Using default "
             "value."}});
    }
    // With Count 33, reading stops at the first absent key, Tile_5, and logs it.
    cases.push_back({"tiles with a missing key", Doc({"[Tiles]", "Count=33", "Tile_0=0 0 2", "Tile_1=1 1 9",
                                                     "Tile_2=2 5 1", "Tile_3=3 3 2", "Tile_4=4 2 3"}),
        {"Error: 'Item not found ('Tile_5')' in section: 'Tiles'. Using default value."}});
    cases.push_back({"tiles with a bad text", Doc({"[Tiles]", "Count=2", "Tile_0=0 0 2", "Tile_1=1 1"}),
        {"Error: 'Invalid tile string: 1 1' in section: 'Tiles'. Using default value."}});
    // Without a Count the whole Bonuses section is skipped, its rows included.
    cases.push_back({"bonuses without count", Doc({"[Bonuses]", "Bonus_0=0 0"}),
        {"Error: 'Count invalid or not specified. Skipping whole section.' in section: 'Bonuses'. Using default "
         "value."}});
    cases.push_back({"bonuses with a missing key", Doc({"[Bonuses]", "Count=2", "Bonus_0=0 0"}),
        {"Error: 'Item not found ('Bonus_1')' in section: 'Bonuses'. Using default value."}});
    cases.push_back({"bonuses with a bad text", Doc({"[Bonuses]", "Count=1", "Bonus_0=2"}),
        {"Error: 'Invalid bonus string: 2' in section: 'Bonuses'. Using default value."}});
    {
        // With no Row_ keys, each of the 15 rows logs its own skipping line, in a format that
        // differs from the section errors.
        std::vector<std::string> lines;
        for (int r = 0; r < 15; ++r)
            lines.push_back("Item not found ('Row_" + std::to_string(r) + "') in option 'Row_" + std::to_string(r) +
                            "', section 'Bonuses'. Skipping row.");
        cases.push_back({"bonuses without rows", Doc({"[Bonuses]", "Count=1", "Bonus_0=0 0"}), lines});
    }
    {
        mn::ini::file doc = Doc({"[Bonuses]", "Count=5", "Bonus_0=0 0", "Bonus_1=1 2", "Bonus_2=1 3",
            "Bonus_3=2 2", "Bonus_4=2 3"});
        // Row 3 gets 14 numbers and row 5 uses index 9 beyond Count 5. Every other row is full and
        // valid, so exactly these two lines are expected.
        for (int r = 0; r < 15; ++r)
            doc.AddSection("Bonuses").AddOption(("Row_" + std::to_string(r)).c_str()).SetValue(
                mn::mstring((r == 3 ? fourteen : r == 5 ? withNine : Row({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})).c_str()));
        cases.push_back({"rows of a wrong size and a bad index", doc,
            {"Invalid row size in option 'Row_3', section 'Bonuses'. Skipping row.",
                "Index out of range in option 'Row_5', section 'Bonuses'. Skipping value."}});
    }

    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        wg::Rules rules;
        EXPECT_EQ(LoadLines(c.doc, rules), c.lines);
        // Warnings never refuse a document: every case still loads and keeps the base rack size 7.
        EXPECT_EQ(rules.RackSize, 7);
    }
}

TEST_F(RulesFileTest, WarnedValuesKeepWhatTheyWouldHaveReplaced)
{
    wg::Rules base;
    base.Load(mn::ini::file(), nullptr);

    wg::Rules tiles;
    // A bad tile set name keeps the base tiles, so the whole result equals the empty document's.
    tiles.Load(Doc({"[BaseConfig]", "Tiles=Foo"}), nullptr);
    ExpectSameRules(tiles, base);

    wg::Rules start;
    // The bad Start keeps the base start 7 7, while Directions in the same section is still read.
    start.Load(Doc({"[Board]", "Start=7", "Directions=0 1"}), nullptr);
    ASSERT_EQ(start.Start.size(), 1u);
    EXPECT_EQ(start.Start[0], mn::coord<int>(7, 7));
    ASSERT_EQ(start.Directions.size(), 1u);
    EXPECT_EQ(start.Directions[0], mn::coord<int>(0, 1));

    wg::Rules twoStarts;
    // A trailing '|' and no spaces around '|' are accepted, so two starts are read.
    twoStarts.Load(Doc({"[Board]", "Start=7 7|0 0|"}), nullptr);
    ASSERT_EQ(twoStarts.Start.size(), 2u);
    EXPECT_EQ(twoStarts.Start[1], mn::coord<int>(0, 0));

    wg::Rules language;
    language.Load(Doc({"[Language]", "SmallLetters=abc", "CapLetters=AB"}), nullptr);
    EXPECT_EQ(language.Language.Name(), "Polski");

    wg::Rules missingTile;
    // A Tiles section stopping at a missing key applies none of its entries; even Tile_0 before
    // the gap is dropped.
    missingTile.Load(Doc({"[Tiles]", "Count=33", "Tile_0=0 0 2"}), nullptr);
    ExpectSameRules(missingTile, base);

    // Row 3 too short keeps its bonuses; the bad index in row 5 keeps its
    // square while the rest of the row is read.
    mn::ini::file doc = Doc({"[BaseConfig]", "Bonuses=Scrabble", "[Bonuses]", "Count=2", "Bonus_0=0 0", "Bonus_1=3 2"});
    for (int r = 0; r < 15; ++r) {
        std::string row = r == 3 ? "1 1 1 1 1 1 1 1 1 1 1 1 1 1" : r == 5 ? "1 7 1 1 1 1 1 1 1 1 1 1 1 1 1"
                                                                            : "1 0 0 0 0 0 0 0 0 0 0 0 0 0 1";
        doc.AddSection("Bonuses").AddOption(("Row_" + std::to_string(r)).c_str()).SetValue(mn::mstring(row.c_str()));
    }
    wg::Rules rows;
    rows.Load(doc, nullptr);
    wg::Rules scrabble(0);
    for (int c = 0; c < 15; ++c)
        EXPECT_EQ(rows.Bonuses[3][c], scrabble.Bonuses[3][c]) << c;
    EXPECT_EQ(rows.Bonuses[5][1], scrabble.Bonuses[5][1]);
    // Index 7 is past Count 2, so square (5,1) keeps board 0's (1 3) while its neighbours take
    // index 1.
    EXPECT_EQ(rows.Bonuses[5][1], wg::Bonus(1, 3));
    EXPECT_EQ(rows.Bonuses[5][0], wg::Bonus(3, 2));
    EXPECT_EQ(rows.Bonuses[5][2], wg::Bonus(3, 2));
    EXPECT_EQ(rows.Bonuses[0][0], wg::Bonus(3, 2));
    EXPECT_EQ(rows.Bonuses[0][1], wg::Bonus(0, 0));
}

TEST_F(RulesFileTest, TilesWithoutCountFollowTheLanguage)
{
    mn::ini::file doc = Doc({"[Tiles]"});
    // With no Count, 33 entries are read: the 32 letters of alphabet 0 plus entry 0. Each counts
    // 3, which gives a total of 99.
    for (int i = 0; i < 33; ++i)
        doc.AddSection("Tiles").AddOption(("Tile_" + std::to_string(i)).c_str()).SetValue(
            mn::mstring((std::to_string(i) + " 4 3").c_str()));
    wg::Rules rules;
    rules.Load(doc, nullptr);
    ASSERT_EQ(rules.Tiles.size(), 33u);
    EXPECT_EQ(rules.Tiles[32].value, 4);
    EXPECT_EQ(rules.TotalTileCount(), 99);
}

TEST_F(RulesFileTest, CustomAlphabetWithItsTiles)
{
    wg::Rules rules;
    LineLogger log;
    // Two letters need three tile entries. An alphabet read from the document is named Custom, and
    // capital 'B' gets code 2.
    rules.Load(Doc({"[Language]", "SmallLetters=ab", "CapLetters=AB", "[Tiles]", "Count=3", "Tile_0=0 0 1",
                       "Tile_1=1 1 5", "Tile_2=2 3 4"}),
        &log);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(rules.Language.Name(), "Custom");
    EXPECT_EQ(rules.Language.CharToCode('B'), 2);
    // TileValue(2) reads entry 2's value, 3.
    EXPECT_EQ(rules.TileValue(2), 3);
}

// A board of new dimensions starts without bonuses, even when its square
// count is that of the base board; the base board stays when the
// dimensions do.
TEST_F(RulesFileTest, NewBoardDimensionsRebuildTheBonusMatrix)
{
    struct Case {
        int height, width;
    };
    // 11x11 and 1x1 change the square count. 9x25 and 25x9 keep the base's 225 squares but not its
    // shape. All four must come out with every bonus (0 0). Start 0 0 lies inside even the 1x1
    // board.
    for (Case c : {Case{11, 11}, Case{9, 25}, Case{25, 9}, Case{1, 1}}) {
        wg::Rules rules;
        rules.Load(Doc({"[Board]", "Height=" + std::to_string(c.height), "Width=" + std::to_string(c.width),
                       "Start=0 0"}),
            nullptr);
        ASSERT_EQ(rules.Bonuses.rows(), unsigned(c.height));
        ASSERT_EQ(rules.Bonuses.cols(), unsigned(c.width));
        for (unsigned i = 0; i < rules.Bonuses.size(); ++i)
            ASSERT_EQ(rules.Bonuses.begin()[i], wg::Bonus(0, 0)) << c.height << "x" << c.width << " at " << i;
    }
    wg::Rules same;
    // Stating the base's own dimensions keeps board 1's bonuses, (3 5) in the corner.
    same.Load(Doc({"[Board]", "Height=15", "Width=15"}), nullptr);
    EXPECT_EQ(same.Bonuses[0][0], wg::Bonus(3, 5));
}

// Documents the program cannot work with are refused whole: the message
// names the fault and the rules loaded before stay as they were.
TEST_F(RulesFileTest, RefusedDocumentsKeepTheRulesLoadedBefore)
{
    struct Case {
        mn::ini::file doc;
        // An empty message lets any mn::mexception text pass; only the refusal is checked.
        std::string message;  // empty: any message
    };
    std::vector<Case> cases;
    // The English alphabet with the base's 33 Polish tile entries is refused as a mismatch.
    cases.push_back({Doc({"[BaseConfig]", "Language=English"}), "Language size and tile count dont match."});
    cases.push_back({Doc({"[Tiles]", "Count=2", "Tile_0=0 0 2", "Tile_1=1 1 1"}),
        "Language size and tile count dont match."});
    // A negative Count is refused as a mismatch, unlike a missing Count, which falls back to the
    // language size.
    cases.push_back({Doc({"[Tiles]", "Count=-4"}), "Language size and tile count dont match."});
    // Each side must be 1 to 255; the message prints height before width.
    cases.push_back({Doc({"[Board]", "Height=0"}), "Invalid board size: 0 x 15 (each side must be 1 to 255)"});
    cases.push_back({Doc({"[Board]", "Width=-3"}), "Invalid board size: 15 x -3 (each side must be 1 to 255)"});
    cases.push_back({Doc({"[Board]", "Height=256", "Width=300"}),
        "Invalid board size: 256 x 300 (each side must be 1 to 255)"});
    // A height beyond the int range is refused, whatever the message says.
    cases.push_back({Doc({"[Board]", "Height=99999999999"}), ""});
    cases.push_back({Doc({"[Board]", "Start=15 0"}), "Start square outside the board: 15 0"});
    cases.push_back({Doc({"[Board]", "Start=7 7 | 3 -1"}), "Start square outside the board: 3 -1"});
    // Shrinking to 5x5 leaves the base start 7 7 outside the board, so starts are checked against
    // the new dimensions.
    cases.push_back({Doc({"[Board]", "Height=5", "Width=5"}), "Start square outside the board: 7 7"});
    // A zero step is refused, and so is a component of 200, beyond the 127 that
    // LimitsThemselvesAreAccepted allows.
    cases.push_back({Doc({"[Board]", "Directions=1 0 | 0 0"}), "Invalid direction: 0 0"});
    cases.push_back({Doc({"[Board]", "Directions=0 200"}), "Invalid direction: 0 200"});
    // The move generator and the validator must agree on every move's words.
    cases.push_back({Doc({"[Board]", "Directions="}), "No directions given"});
    cases.push_back({Doc({"[Board]", "Directions=||"}), "No directions given"});
    // Two directions are refused when one is a multiple of the other, a negative multiple
    // included. The message names the first such pair in list order: 0 3 and 0 -2, past the -127 0
    // between them.
    cases.push_back({Doc({"[Board]", "Directions=1 0 | 0 1 | 1 0"}), "Directions 1 0 and 1 0 lie on one line"});
    cases.push_back({Doc({"[Board]", "Directions=0 1 | 0 -1"}), "Directions 0 1 and 0 -1 lie on one line"});
    cases.push_back({Doc({"[Board]", "Directions=1 1 | 0 1 | 2 2"}), "Directions 1 1 and 2 2 lie on one line"});
    cases.push_back({Doc({"[Board]", "Directions=0 3 | -127 0 | 0 -2"}), "Directions 0 3 and 0 -2 lie on one line"});
    // The rack size must be 1 to 16.
    cases.push_back({Doc({"[Params]", "RackSize=0"}), "Invalid rack size: 0 (must be 1 to 16)"});
    cases.push_back({Doc({"[Params]", "RackSize=-7"}), "Invalid rack size: -7 (must be 1 to 16)"});
    cases.push_back({Doc({"[Params]", "RackSize=17"}), "Invalid rack size: 17 (must be 1 to 16)"});

    for (Case& c : cases) {
        SCOPED_TRACE(c.message);
        wg::Rules rules(0);
        rules.Language = sc::Language(0);
        // ExpectSameRules does not compare reserved, so it is set here and checked on its own
        // after the refusal.
        rules.reserved = 42;
        // before is a deep copy, as RulesTest shows, so a partial change to rules cannot reach it.
        const wg::Rules before(rules);
        try {
            rules.Load(c.doc, nullptr);
            ADD_FAILURE() << "not refused";
        } catch (const mn::mexception& e) {
            if (!c.message.empty()) {
                EXPECT_EQ(std::string(e.msg().c_str()), c.message);
            }
        }
        ExpectSameRules(rules, before);
        EXPECT_EQ(rules.reserved, 42);
    }
}

TEST_F(RulesFileTest, LimitsThemselvesAreAccepted)
{
    wg::Rules rules;
    // Each bound at its edge: height 255, width 1, a start in the last row, direction components
    // of 127 and -127, and a rack of 16.
    rules.Load(Doc({"[Board]", "Height=255", "Width=1", "Start=254 0", "Directions=127 -127 | 1 0", "[Params]",
                   "RackSize=16"}),
        nullptr);
    EXPECT_EQ(rules.Height, 255);
    EXPECT_EQ(rules.Width, 1);
    EXPECT_EQ(rules.RackSize, 16);
    EXPECT_EQ(rules.Directions[0], mn::coord<int>(127, -127));
}

TEST_F(RulesFileTest, ParamsAreReadOnlyWhenPresent)
{
    wg::Rules rules;
    // 'yes' is not read as true, so the flag ends false. The two options not given keep the base
    // values 50 and 3.
    rules.Load(Doc({"[Params]", "RackSize=8", "ValueMultiplier=2", "WordConnection=yes"}), nullptr);
    EXPECT_EQ(rules.RackSize, 8);
    EXPECT_EQ(rules.ValueMultiplier, 2);
    EXPECT_EQ(rules.AllTilesBonus, 50);
    EXPECT_EQ(rules.MaxExchCount, 3);
    EXPECT_FALSE(rules.WordConnection);
}

TEST_F(RulesFileTest, ReservedFieldIsCarriedNotRead)
{
    wg::Rules rules;
    // Load neither reads nor resets reserved, and the copy constructor carries it.
    rules.reserved = 7;
    rules.Load(mn::ini::file(), nullptr);
    EXPECT_EQ(rules.reserved, 7);
    wg::Rules copy(rules);
    EXPECT_EQ(copy.reserved, 7);
}

}  // namespace
