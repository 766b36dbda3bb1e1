// The rules file: an INI document that names a built-in base configuration
// in [BaseConfig] and overrides parts of it with [Language], [Board],
// [Tiles], [Bonuses] and [Params]. The reader is forgiving: a bad value is
// logged as a warning line and the value it would have replaced stays. Only
// inconsistencies the program cannot work with stop the reading.

#include <algorithm>
#include <vector>

#include "foundation/Conv.h"
#include "foundation/Inifile.h"
#include "foundation/Logger.h"
#include "foundation/Mexception.h"
#include "foundation/Misc.h"
#include "foundation/Mvector.h"
#include "foundation/Trimmer.h"
#include "rules/Rules.h"
#include "rules/Scorebound.h"

namespace wg {

namespace {

// The positions match the tile-set indices SetTiles takes, so the position of a matched name is
// passed straight to it.
const char* const kTileSetNames[] = {"ScrabblePl", "KwadrinPl", "ScrabbleEn", "KwadrinEn"};
// Used when [BaseConfig] names no known tile set; it is the same set that the fallback "KwadrinPl"
// picks when the option is absent.
constexpr int kDefaultTileSet = 1;  // KwadrinPl
// Built-in board indices for SetBonuses.
constexpr int kKwadrinBoard = 1;
constexpr int kScrabbleBoard = 0;

// Builds the numbered option keys: IndexedKey("Row", 2) gives "Row_2". Save writes the same keys
// that the reader looks up.
mn::mstring IndexedKey(const char* prefix, int i)
{
    return mn::format("%s_%d", prefix, i);
}

// Reads the sections of one document into a Rules object, logging the
// warnings. The object is a scratch copy: the caller adopts it only when the
// whole document has been read.
class RulesFileReader {
public:
    // The reader holds references only, so doc and rules must outlive it; rules is written section
    // by section as reading goes.
    RulesFileReader(const mn::ini::file& doc, ut::Logger* log, Rules& rules) : doc_(doc), log_(log), rules_(rules) {}

    // Sections are read in a fixed order because later steps depend on earlier ones. The tile
    // count is compared with the alphabet, the bonus rows are sized by the board, and the limits
    // are checked only once every value is final.
    void Read()
    {
        ReadBaseConfig();
        ReadLanguage();
        ReadBoard();
        ReadTiles();
        // The table holds one tile per letter plus the blank at index 0, so an alphabet of 32
        // letters needs 33 tiles; tiles are indexed by letter index, so a mismatch is fatal.
        if (rules_.Tiles.size() != rules_.Language.Size() + 1)
            throw mn::mexception("Language size and tile count dont match.");
        ReadBonuses();
        // Later code indexes Bonuses by Height and Width, MoveScoreBound among it, so a matrix of
        // another shape is refused here.
        if (static_cast<int>(rules_.Bonuses.rows()) != rules_.Height ||
            static_cast<int>(rules_.Bonuses.cols()) != rules_.Width)
            throw mn::mexception("Bonus matrix has invalid size");
        // Params come after the board, so RackSize is final when the limits are checked.
        ReadParams();
        // The structural limits are checked first because MoveScoreBound expects a rack size that
        // is not negative and a bonus matrix of Height x Width.
        RefuseWhatCannotBeHeld();
        RefuseScoresTooLarge();
    }

private:
    const mn::ini::file& doc_;
    // May be null; warnings are then dropped and reading goes on the same way.
    ut::Logger* log_;
    // The scratch copy from Load, not the caller's live object.
    Rules& rules_;

    // --- Warning lines -------------------------------------------------

    void Warn(const mn::mstring& line)
    {
        if (log_)
            log_->Line(line);
    }

    void WarnInvalidValue(const mn::mstring& value, const char* option, const char* section)
    {
        // For example: "Invalid value: 'Greek' for option: 'Language' in section: 'BaseConfig'.
        // Using default value."
        Warn("Invalid value: '" + value + "' for option: '" + option + "' in section: '" + section +
             "'. Using default value.");
    }

    void WarnSection(const mn::mstring& text, const char* section)
    {
        Warn("Error: '" + text + "' in section: '" + section + "'. Using default value.");
    }

    // action tells the reader whether one square or the whole row was skipped.
    void WarnRow(const mn::mstring& text, const mn::mstring& option, const char* action)
    {
        Warn(text + " in option '" + option + "', section 'Bonuses'. " + action);
    }

    // --- Document access ------------------------------------------------

    const mn::ini::section* Section(const char* name) const { return doc_.sections.find(name); }

    // Returns null when the option is absent, which lets callers keep the earlier value.
    static const mn::ini::option* Option(const mn::ini::section& section, const char* name)
    {
        return section.options.find(name);
    }

    // Used where an option is required: the callers wrap it in a try block and turn a thrown
    // mexception into a warning.
    static mn::mstring Text(const mn::ini::section& section, const mn::mstring& name)
    {
        return section.options.Get(name).Get<mn::mstring>();
    }

    // The BaseConfig value of option, or fallback when it is missing.
    mn::mstring BaseValue(const char* option, const char* fallback) const
    {
        // A document without [BaseConfig] gets every fallback: the Scrabble params, the Polish
        // alphabet, KwadrinPl tiles and the Kwadrin board.
        const mn::ini::section* base = Section("BaseConfig");
        const mn::ini::option* opt = base ? Option(*base, option) : nullptr;
        return opt ? opt->Get<mn::mstring>() : mn::mstring(fallback);
    }

    // --- Sections, in reading order ----------------------------------------

    void ReadBaseConfig()
    {
        // Only one built-in parameter set exists, so any other name only draws a warning, and set
        // 0 is loaded anyway.
        mn::mstring params = BaseValue("Params", "Scrabble");
        if (!(params == "Scrabble"))
            WarnInvalidValue(params, "Params", "BaseConfig");
        rules_.SetParams(0);

        mn::mstring language = BaseValue("Language", "Polish");
        int alphabet = 0;
        // "English" selects alphabet 1. "Polish" and every unknown name keep alphabet 0; an
        // unknown name also draws a warning.
        if (language == "English")
            alphabet = 1;
        else if (!(language == "Polish"))
            WarnInvalidValue(language, "Language", "BaseConfig");
        rules_.Language = sc::Language(alphabet);

        mn::mstring tiles = BaseValue("Tiles", "KwadrinPl");
        auto named = std::find_if(std::begin(kTileSetNames), std::end(kTileSetNames),
            [&](const char* name) { return tiles == name; });
        if (named == std::end(kTileSetNames))
            WarnInvalidValue(tiles, "Tiles", "BaseConfig");
        // An unknown name falls back to KwadrinPl; a known one passes its position in
        // kTileSetNames as the index.
        rules_.SetTiles(named == std::end(kTileSetNames) ? kDefaultTileSet
                                                         : static_cast<int>(named - std::begin(kTileSetNames)));

        mn::mstring bonuses = BaseValue("Bonuses", "Kwadrin");
        // Same pattern as the tile set: an unknown name falls back to the Kwadrin board with a
        // warning.
        int board = kKwadrinBoard;
        if (bonuses == "Scrabble")
            board = kScrabbleBoard;
        else if (!(bonuses == "Kwadrin"))
            WarnInvalidValue(bonuses, "Bonuses", "BaseConfig");
        // SetBonuses leaves Height and Width alone. Both built-in boards are 15 x 15, like
        // parameter set 0, so the matrix matches until [Board] changes the size.
        rules_.SetBonuses(board);
    }

    void ReadLanguage()
    {
        const mn::ini::section* section = Section("Language");
        if (!section)
            return;
        // Both letter options are required. A mexception from reading them or from building the
        // Language keeps the base alphabet and logs its message.
        try {
            mn::mstring capitals = Text(*section, "CapLetters");
            mn::mstring smalls = Text(*section, "SmallLetters");
            const mn::ini::option* name = Option(*section, "Name");
            // Name is optional and defaults to "Custom".
            mn::mstring title = name ? name->Get<mn::mstring>() : mn::mstring("Custom");
            rules_.Language = sc::Language(title.c_str(), smalls.c_str(), capitals.c_str());
        } catch (const mn::mexception& e) {
            WarnSection(e.msg(), "Language");
        }
    }

    void ReadBoard()
    {
        const mn::ini::section* section = Section("Board");
        if (!section)
            return;
        // A missing Height or Width keeps the base value, 15 from parameter set 0.
        int height = rules_.Height;
        int width = rules_.Width;
        if (const mn::ini::option* opt = Option(*section, "Height"))
            height = opt->Get<int>();
        if (const mn::ini::option* opt = Option(*section, "Width"))
            width = opt->Get<int>();
        // Checked before anything is sized by them.
        if (height < 1 || height > Rules::MaxBoardSide || width < 1 || width > Rules::MaxBoardSide)
            throw mn::mexception(mn::format("Invalid board size: %d x %d (each side must be 1 to %d)", height,
                width, Rules::MaxBoardSide));
        rules_.Height = height;
        rules_.Width = width;
        // When Start is absent, the base list stays and is checked later against the new size. A 5
        // x 5 board without its own Start keeps (7, 7) and is refused.
        ReadSquareList(*section, "Start", rules_.Start);
        ReadSquareList(*section, "Directions", rules_.Directions);

        // Squares of another board shape mean nothing on this one: a board of
        // new dimensions starts without bonuses, even with the same square
        // count.
        if (static_cast<int>(rules_.Bonuses.rows()) != height || static_cast<int>(rules_.Bonuses.cols()) != width) {
            rules_.Bonuses.resize(height, width);
            // Every square is set to no bonus; the rows in [Bonuses] may then fill them in.
            rules_.Bonuses.fill(Bonus(Bonus::None, 0));
        }
    }

    // A "|"-separated list of coordinates; when any item is bad the whole
    // list is reported and the old list stays.
    void ReadSquareList(const mn::ini::section& section, const char* name, mn::array<mn::coord<int> >& list)
    {
        const mn::ini::option* opt = Option(section, name);
        if (!opt)
            return;
        mn::mstring value = opt->Get<mn::mstring>();
        mn::mvector<mn::mstring> items;
        // Items are split on "|" and trimmed, so "7 7 | 0 1" gives (7, 7) and (0, 1), the form
        // JoinSquares writes.
        mn::Split(value, items, "|");
        // The items are parsed into a separate array, so a failing item leaves list untouched.
        mn::array<mn::coord<int> > read(items.size());
        try {
            for (unsigned i = 0; i < items.size(); ++i) {
                mn::Trim(items[i]);
                read[i] = mn::Conv<mn::coord<int> >::FromString(items[i]);
            }
        } catch (const mn::converterror&) {
            WarnInvalidValue(value, name, "Board");
            return;
        }
        list = read;
    }

    void ReadTiles()
    {
        const mn::ini::section* section = Section("Tiles");
        if (!section)
            return;
        try {
            int count;
            if (const mn::ini::option* opt = Option(*section, "Count")) {
                count = opt->Get<int>();
            } else {
                WarnSection("Count invalid or not specified. Using language size.", "Tiles");
                // With Count absent, one tile per letter plus the blank is expected, which is the
                // size the check in Read requires.
                count = static_cast<int>(rules_.Language.Size()) + 1;
            }
            // Grown key by key: a count far beyond the keys present ends at
            // the first missing key, not in one huge allocation.
            std::vector<Tile> tiles;
            // A Count of 0 or less gives an empty table, which the size check in Read then
            // refuses.
            for (int i = 0; i < count; ++i)
                tiles.push_back(section->Get<Tile>(IndexedKey("Tile", i)));
            // The table is replaced only after all count tiles were read. Any failure keeps the
            // base set, which Read still compares with the alphabet.
            rules_.Tiles.resize(static_cast<unsigned>(tiles.size()));
            std::copy(tiles.begin(), tiles.end(), rules_.Tiles.begin());
        } catch (const mn::mexception& e) {
            WarnSection(e.msg(), "Tiles");
        }
    }

    void ReadBonuses()
    {
        const mn::ini::section* section = Section("Bonuses");
        if (!section)
            return;
        std::vector<Bonus> list;
        try {
            int count = 0;
            // Without Count, count stays 0, the list stays empty and the whole section is skipped.
            if (const mn::ini::option* opt = Option(*section, "Count"))
                count = opt->Get<int>();
            else
                WarnSection("Count invalid or not specified. Skipping whole section.", "Bonuses");
            // Each Bonus_i holds two numbers, kind and value. One bad entry ends the section with
            // no square changed.
            for (int i = 0; i < count; ++i)
                list.push_back(section->Get<Bonus>(IndexedKey("Bonus", i)));
        } catch (const mn::mexception& e) {
            WarnSection(e.msg(), "Bonuses");
            return;
        }
        if (list.empty())
            return;
        // Rows are read only for r below Height, so extra Row keys are ignored. Each row is
        // handled on its own, so one bad row does not undo the others.
        for (int r = 0; r < rules_.Height; ++r)
            ReadBonusRow(*section, r, list);
    }

    // One row of indices into the bonus list; a row of the wrong width is
    // skipped whole, a bad index leaves its square.
    void ReadBonusRow(const mn::ini::section& section, int r, const std::vector<Bonus>& list)
    {
        mn::mstring key = IndexedKey("Row", r);
        try {
            mn::mvector<mn::mstring> items;
            mn::Split(Text(section, key), items, " ");
            // On a 15-wide board, "0 1 2" throws and the whole row keeps its earlier bonuses.
            if (static_cast<int>(items.size()) != rules_.Width)
                throw mn::mexception("Invalid row size");
            std::vector<int> indices(items.size());
            // All indices are converted before any square changes, so a conversion failure leaves
            // the row as it was.
            for (unsigned c = 0; c < items.size(); ++c) {
                mn::Trim(items[c]);
                indices[c] = mn::ToInt(items[c]);
            }
            for (unsigned c = 0; c < indices.size(); ++c) {
                // An index names an entry of the Bonus_i list, 0 to Count - 1; an index out of
                // range keeps that square's earlier bonus.
                if (indices[c] >= 0 && indices[c] < static_cast<int>(list.size()))
                    rules_.Bonuses[r][c] = list[indices[c]];
                else
                    WarnRow("Index out of range", key, "Skipping value.");
            }
        } catch (const mn::mexception& e) {
            WarnRow(e.msg(), key, "Skipping row.");
        }
    }

    void ReadParams()
    {
        const mn::ini::section* section = Section("Params");
        if (!section)
            return;
        // Each missing option keeps its value from parameter set 0.
        ReadInt(*section, "RackSize", rules_.RackSize);
        ReadInt(*section, "AllTilesBonus", rules_.AllTilesBonus);
        ReadInt(*section, "MaxExchCount", rules_.MaxExchCount);
        ReadInt(*section, "ValueMultiplier", rules_.ValueMultiplier);
        if (const mn::ini::option* opt = Option(*section, "WordConnection"))
            rules_.WordConnection = opt->Get<bool>();
    }

    static void ReadInt(const mn::ini::section& section, const char* name, int& field)
    {
        if (const mn::ini::option* opt = Option(section, name))
            field = opt->Get<int>();
    }

    // --- Limits -----------------------------------------------------------

    // A rules file comes from the user: squares off the board, steps that go
    // nowhere or racks no record can hold would later index outside the
    // board or the rack, so such files are refused whole.
    void RefuseWhatCannotBeHeld() const
    {
        // The start squares are checked against the final board size, since [Board] may shrink the
        // board without giving new start squares.
        mn::rect<int> board(0, 0, rules_.Width, rules_.Height);
        for (const mn::coord<int>& start : rules_.Start)
            if (!board.Contains(start))
                throw mn::mexception(mn::format("Start square outside the board: %d %d", start.row, start.col));
        // Each step is checked on its own before DirectionsFault compares the steps in pairs.
        for (const mn::coord<int>& step : rules_.Directions)
            if (!IsUsableStep(step))
                throw mn::mexception(mn::format("Invalid direction: %d %d", step.row, step.col));
        const mn::mstring directions = rules_.DirectionsFault();
        if (!directions.empty())
            throw mn::mexception(directions);
        // Example: a RackSize of 20 exceeds MaxRackSize, 16, and is refused, as is 0.
        if (rules_.RackSize < 1 || rules_.RackSize > Rules::MaxRackSize)
            throw mn::mexception(
                mn::format("Invalid rack size: %d (must be 1 to %d)", rules_.RackSize, Rules::MaxRackSize));
    }

    // Tile values, multipliers and bonuses large enough to overflow the
    // sums of scoring are refused; the rest of the program may then add
    // scores in plain ints.
    void RefuseScoresTooLarge() const
    {
        // MoveScoreBound saturates at INT64_MAX instead of overflowing, so even extreme values
        // still compare greater than MaxMoveScore.
        const int64_t bound = MoveScoreBound(rules_);
        if (bound > MaxMoveScore)
            throw mn::mexception(mn::format("Scores of these rules are too large: a move may score up to %lld points "
                                            "(at most %lld allowed)",
                static_cast<long long>(bound), static_cast<long long>(MaxMoveScore)));
    }

    // A direction must move, and each component must fit the signed byte in
    // which game records keep it.
    static bool IsUsableStep(const mn::coord<int>& step)
    {
        // The range is symmetric: both 128 and -128 are refused.
        auto fits = [](int v) { return v >= -127 && v <= 127; };
        return (step.row != 0 || step.col != 0) && fits(step.row) && fits(step.col);
    }
};

// --- Writing ------------------------------------------------------------------

mn::mstring JoinSquares(const mn::array<mn::coord<int> >& squares)
{
    mn::mstring joined;
    for (unsigned i = 0; i < squares.size(); ++i) {
        // ReadSquareList splits on "|" and trims, so this " | " separator reads back to the same
        // list.
        if (i > 0)
            joined += " | ";
        joined += mn::Conv<mn::coord<int> >::ToString(squares[i]);
    }
    return joined;
}

// The distinct bonuses of the board, in ascending order.
std::vector<Bonus> DistinctBonuses(const mn::array2<Bonus>& bonuses)
{
    // The whole matrix is copied as one flat range; sort and unique rely on the ordering and
    // equality of Bonus.
    std::vector<Bonus> distinct(bonuses.begin(), bonuses.begin() + bonuses.size());
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    return distinct;
}

void SetInt(mn::ini::section& section, const char* name, int value)
{
    section.AddOption(name).SetValue(mn::Conv<int>::ToString(value));
}

}  // namespace

void Rules::Load(const mn::ini::file& doc, ut::Logger* log)
{
    // loaded starts empty. reserved is not in the file, so it is copied in to survive the reload.
    Rules loaded;
    loaded.reserved = reserved;
    // Read writes only into loaded. If it throws, *this is never assigned, though warnings already
    // logged stay in the log.
    RulesFileReader(doc, log, loaded).Read();
    *this = loaded;
}

void Rules::LoadFile(const mn::mstring& path, ut::Logger* log)
{
    mn::ini::file doc;
    // Whatever doc.Load throws passes through before anything is changed.
    doc.Load(path);
    Load(doc, log);
}

void Rules::Save(mn::ini::file& doc) const
{
    // Clearing first keeps options from an earlier document out of the result.
    doc.Clear();

    // Fixed base names are written: the sections that follow override every part of the base, so
    // the base only has to load.
    mn::ini::section& base = doc.AddSection("BaseConfig");
    base.AddOption("Params").SetValue("Scrabble");
    base.AddOption("Language").SetValue("Polish");
    base.AddOption("Tiles").SetValue("KwadrinPl");
    base.AddOption("Bonuses").SetValue("Kwadrin");

    mn::ini::section& language = doc.AddSection("Language");
    mn::mstring smalls;
    mn::mstring capitals;
    // Codes start at 1 because index 0 is the blank; the letters come out in code order, the same
    // order as the tile table.
    for (unsigned code = 1; code <= Language.Size(); ++code) {
        unsigned char small = Language.ToChar(static_cast<unsigned char>(code));
        smalls += static_cast<char>(small);
        capitals += static_cast<char>(Language.ToUpper(small));
    }
    language.AddOption("Name").SetValue(Language.Name());
    language.AddOption("SmallLetters").SetValue(smalls);
    language.AddOption("CapLetters").SetValue(capitals);

    mn::ini::section& board = doc.AddSection("Board");
    SetInt(board, "Height", Height);
    SetInt(board, "Width", Width);
    board.AddOption("Start").SetValue(JoinSquares(Start));
    board.AddOption("Directions").SetValue(JoinSquares(Directions));

    mn::ini::section& bonuses = doc.AddSection("Bonuses");
    std::vector<Bonus> distinct = DistinctBonuses(Bonuses);
    // Only the distinct bonuses of the board are listed, and the rows index into that list.
    SetInt(bonuses, "Count", static_cast<int>(distinct.size()));
    for (unsigned i = 0; i < distinct.size(); ++i)
        bonuses.AddOption(IndexedKey("Bonus", i)).SetValue(mn::Conv<Bonus>::ToString(distinct[i]));
    for (unsigned r = 0; r < Bonuses.rows(); ++r) {
        mn::mstring row;
        for (unsigned c = 0; c < Bonuses.cols(); ++c) {
            if (c > 0)
                row += ' ';
            // Every square's bonus is in distinct, so lower_bound lands on that exact entry, and
            // its position is the index written. With distinct {A, B}, a B square is written as 1.
            auto at = std::lower_bound(distinct.begin(), distinct.end(), Bonuses[r][c]);
            row += mn::Conv<int>::ToString(static_cast<int>(at - distinct.begin()));
        }
        bonuses.AddOption(IndexedKey("Row", r)).SetValue(row);
    }

    mn::ini::section& tiles = doc.AddSection("Tiles");
    // Count equals the table size, with the blank written first as Tile_0.
    SetInt(tiles, "Count", static_cast<int>(Tiles.size()));
    for (unsigned i = 0; i < Tiles.size(); ++i)
        tiles.AddOption(IndexedKey("Tile", i)).SetValue(mn::Conv<Tile>::ToString(Tiles[i]));

    mn::ini::section& params = doc.AddSection("Params");
    SetInt(params, "RackSize", RackSize);
    SetInt(params, "AllTilesBonus", AllTilesBonus);
    SetInt(params, "MaxExchCount", MaxExchCount);
    SetInt(params, "ValueMultiplier", ValueMultiplier);
    params.AddOption("WordConnection").SetValue(mn::Conv<bool>::ToString(WordConnection));
}

void Rules::SaveFile(const mn::mstring& path) const
{
    mn::ini::file doc;
    Save(doc);
    doc.Save(path);
}

}  // namespace wg
