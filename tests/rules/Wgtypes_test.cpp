/*
 * Checks the small board value types and their text forms: rectangle containment, bonus ordering
 * and equality, the status snapshot of board and rack, the resizable rack, tile-code conversion of
 * letters, and the Conv parsers with their error messages. Each test builds its values directly.
 * wg::Rules and sc::Language objects supply board and rack sizes and letter codes where a test
 * needs them.
 */
#include <gtest/gtest.h>

#include "dictionary/Lang.h"
#include "foundation/Mexception.h"
#include "foundation/Misc.h"
#include "rules/Rules.h"
#include "rules/Wgtypes.h"

namespace {

TEST(RectTest, ContainsExcludesRightAndBottomEdges)
{
    // Right and bottom are exclusive. A 15 x 15 board holds 0 to 14 on each axis, so 15 in either
    // coordinate falls outside, and so does any negative value.
    mn::rect<int> board(0, 0, 15, 15);
    EXPECT_TRUE(board.Contains(mn::coord<int>(0, 0)));
    EXPECT_TRUE(board.Contains(mn::coord<int>(14, 14)));
    EXPECT_FALSE(board.Contains(mn::coord<int>(15, 0)));
    EXPECT_FALSE(board.Contains(mn::coord<int>(0, 15)));
    EXPECT_FALSE(board.Contains(mn::coord<int>(-1, 3)));
    // Rows are tested against top..bottom and columns against left..right.
    mn::rect<int> wide(0, 0, 20, 5);
    // The first value is checked against the 5 rows and the second against the 20 columns. So (4,
    // 19) is inside, but (19, 4) is not.
    EXPECT_TRUE(wide.Contains(mn::coord<int>(4, 19)));
    EXPECT_FALSE(wide.Contains(mn::coord<int>(19, 4)));
}

TEST(BonusTest, OrderedByKindThenValueAndEqualityIgnoresReserved)
{
    // Kind decides first, so kind 1 sorts before kind 2 whatever the values are. Within kind 3,
    // the value decides.
    EXPECT_LT(wg::Bonus(1, 3), wg::Bonus(2, 2));
    EXPECT_LT(wg::Bonus(3, 1), wg::Bonus(3, 5));
    EXPECT_FALSE(wg::Bonus(3, 5) < wg::Bonus(3, 1));
    wg::Bonus a(2, 3);
    wg::Bonus b(2, 3);
    // reserved takes part in neither == nor <. The two bonuses therefore stay equal, and neither
    // sorts before the other.
    b.reserved = 0xBEEF;
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a < b || b < a);
    EXPECT_NE(wg::Bonus(2, 3), wg::Bonus(2, 2));
}

TEST(StatusTest, InitSizesAndClearsKeepingStorageForSameRules)
{
    wg::Rules rules(0);
    wg::Status status;
    EXPECT_EQ(status.board.size(), 0u);
    EXPECT_EQ(status.rack.size(), 0u);

    // Rules(0) sizes the board to 15 x 15 and the rack to 7 slots, all of them zero.
    status.Init(rules);
    ASSERT_EQ(status.board.rows(), 15u);
    ASSERT_EQ(status.board.cols(), 15u);
    ASSERT_EQ(status.rack.size(), 7u);
    for (unsigned i = 0; i < status.board.size(); ++i)
        EXPECT_EQ(status.board.begin()[i], 0) << i;
    for (unsigned char slot : status.rack)
        EXPECT_EQ(slot, 0);

    status.board[7][7] = 5;
    status.rack[3] = 128;
    // The buffer addresses are kept to show that a second Init with the same rules reuses the
    // storage and only zeroes it.
    const unsigned char* cells = status.board.begin();
    const unsigned char* slots = status.rack.begin();
    status.Init(rules);
    EXPECT_EQ(status.board.begin(), cells);
    EXPECT_EQ(status.rack.begin(), slots);
    EXPECT_EQ(status.board[7][7], 0);
    EXPECT_EQ(status.rack[3], 0);
}

TEST(StatusTest, CopiesAreDeep)
{
    wg::Rules rules(1);
    wg::Status a;
    a.Init(rules);
    a.board[0][0] = 1;
    // Both the copy constructor and assignment must give board and rack their own storage, so
    // writes to one copy never show in the other.
    wg::Status b(a);
    b.board[0][0] = 2;
    b.rack[0] = 9;
    EXPECT_EQ(a.board[0][0], 1);
    EXPECT_EQ(a.rack[0], 0);
    a = b;
    b.board[0][0] = 3;
    EXPECT_EQ(a.board[0][0], 2);
}

TEST(StatusTest, RackLettersSkipsEmptySlots)
{
    wg::Status status;
    // A rack slot holding 0 is empty. Of these five slots, only 3, 128 and 5 reach the string, in
    // slot order.
    status.rack = mn::array<unsigned char>(5);
    const unsigned char slots[] = {3, 0, 128, 0, 5};
    for (unsigned i = 0; i < 5; ++i)
        status.rack[i] = slots[i];
    mn::mstring letters = status.RackLetters();
    ASSERT_EQ(letters.length(), 3u);
    EXPECT_EQ(static_cast<unsigned char>(letters[0]), 3);
    EXPECT_EQ(static_cast<unsigned char>(letters[1]), 128);
    EXPECT_EQ(static_cast<unsigned char>(letters[2]), 5);
}

TEST(RackTest, TileCountAndResizeKeepingSlots)
{
    wg::Rack rack;
    EXPECT_EQ(rack.GetSize(), 0u);
    // SetSize zero-fills new slots. GetTileCount counts the nonzero slots, here the 7 and the 128.
    rack.SetSize(3);
    EXPECT_EQ(rack.GetTileCount(), 0u);
    rack[1] = 7;
    rack[2] = 128;
    EXPECT_EQ(rack.GetTileCount(), 2u);

    // Growing keeps the existing slots and adds empty ones at the end. Shrinking to 2 drops slot 2
    // and its 128, which leaves one tile.
    rack.SetSize(5);
    ASSERT_EQ(rack.GetSize(), 5u);
    EXPECT_EQ(rack.GetLetter(1), 7);
    EXPECT_EQ(rack.GetLetter(2), 128);
    EXPECT_EQ(rack.GetLetter(3), 0);
    EXPECT_EQ(rack.GetLetter(4), 0);

    rack.SetSize(2);
    ASSERT_EQ(rack.GetSize(), 2u);
    EXPECT_EQ(rack.GetLetter(0), 0);
    EXPECT_EQ(rack.GetLetter(1), 7);
    EXPECT_EQ(rack.GetTileCount(), 1u);
}

TEST(LetterFunctionsTest, TileCodeAndEncoding)
{
    // Codes with the high bit set, such as 0x85 and 0x83, collapse to 128. The value 128 itself
    // and plain letter codes pass unchanged.
    EXPECT_EQ(sc::ToTileCode(0x85), 128);
    EXPECT_EQ(sc::ToTileCode(128), 128);
    EXPECT_EQ(sc::ToTileCode(5), 5);
    EXPECT_TRUE(sc::IsBlankChar('_'));
    EXPECT_FALSE(sc::IsBlankChar('a'));

    sc::Language english(1);
    sc::Language empty;
    // The blank '_' encodes to 128 both for English and for a default-constructed language.
    EXPECT_EQ(sc::EncodeConv(&english)('_'), 128);
    EXPECT_EQ(sc::EncodeConv(&empty)('_'), 128);

    mn::mstring text("b_A");
    // Encoding works letter by letter, in place: 'b' gives 2, '_' gives 128 and the capital 'A'
    // gives 1.
    mn::Transform(text, sc::EncodeConv(&english));
    EXPECT_EQ(static_cast<unsigned char>(text[0]), 2);
    EXPECT_EQ(static_cast<unsigned char>(text[1]), 128);
    EXPECT_EQ(static_cast<unsigned char>(text[2]), 1);

    mn::mstring board;
    board += static_cast<char>(0x83);
    board += static_cast<char>(4);
    mn::Transform(board, sc::ToTileCode);
    EXPECT_EQ(static_cast<unsigned char>(board[0]), 128);
    EXPECT_EQ(static_cast<unsigned char>(board[1]), 4);
}

// Text forms of the board types: what parses, how numbers are cut to bytes,
// and the exact message of what does not parse.
TEST(ConvTest, BoardTypesReadAndWrite)
{
    // Fields are split on spaces or tabs. Leading blanks are skipped, text after the last field is
    // ignored, and reserved is left at 0.
    wg::Bonus bonus = mn::Conv<wg::Bonus>::FromString(" 3\t5 trailing");
    EXPECT_EQ(bonus.kind, 3);
    EXPECT_EQ(bonus.value, 5);
    EXPECT_EQ(bonus.reserved, 0);
    EXPECT_EQ(mn::Conv<wg::Bonus>::ToString(wg::Bonus(2, 3)), "2 3");
    // Each number is cut to a byte: 258 keeps its low byte, 2, and -1 becomes 255.
    EXPECT_EQ(mn::Conv<wg::Bonus>::FromString("258 -1"), wg::Bonus(2, 255));

    wg::Tile tile = mn::Conv<wg::Tile>::FromString("31 9 1");
    EXPECT_EQ(tile.letter, 31);
    EXPECT_EQ(tile.value, 9);
    EXPECT_EQ(tile.count, 1);
    EXPECT_EQ(tile.reserved, 0);
    EXPECT_EQ(mn::Conv<wg::Tile>::ToString(wg::Tile(0, 0, 2)), "0 0 2");

    mn::coord<int> c = mn::Conv<mn::coord<int> >::FromString("-1 12");
    EXPECT_EQ(c, mn::coord<int>(-1, 12));
    EXPECT_EQ(mn::Conv<mn::coord<int> >::ToString(mn::coord<int>(7, -3)), "7 -3");
    // Numbers beyond an int are clamped, not undefined.
    EXPECT_EQ(mn::Conv<mn::coord<int> >::FromString("99999999999 0"), mn::coord<int>(2147483647, 0));
}

TEST(ConvTest, UnreadableTextsThrowConvertErrorWithTheText)
{
    // Each case pairs a text with the parser to try and the exact message expected from it.
    struct Case {
        const char* text;
        int type;  // 0 bonus, 1 tile, 2 coord
        const char* message;
    };
    const Case cases[] = {
        {"3", 0, "Invalid bonus string: 3"},
        {"", 0, "Invalid bonus string: "},
        {"x 1", 0, "Invalid bonus string: x 1"},
        {"1 2", 1, "Invalid tile string: 1 2"},
        {"1,2,3", 1, "Invalid tile string: 1,2,3"},
        {"7", 2, "Invalid coord string: 7"},
        {"7 | 7", 2, "Invalid coord string: 7 | 7"},
    };
    // A text that parses without throwing is recorded as a failure, and the loop goes on. In every
    // case the message is the type's prefix followed by the whole text, empty text included.
    // Commas are not separators, and a bar in place of a number fails.
    for (const Case& c : cases) {
        try {
            if (c.type == 0)
                mn::Conv<wg::Bonus>::FromString(c.text);
            else if (c.type == 1)
                mn::Conv<wg::Tile>::FromString(c.text);
            else
                mn::Conv<mn::coord<int> >::FromString(c.text);
            ADD_FAILURE() << "no error for '" << c.text << "'";
        } catch (const mn::converterror& e) {
            EXPECT_EQ(e.msg(), c.message);
        }
    }
}

}  // namespace
