/*
 * Exercises sc::Language, the alphabet that maps each byte character to a letter code and back. It
 * covers the built-in alphabets, alphabets built from matching small and capital letter strings,
 * and the alphabet block read from a file. Two helpers carry the shared checks: SetMapsError turns
 * a refused construction into its message, and ExpectConsistentMaps walks all 256 characters
 * against the letter strings. The converter tests run LangConv and DisplayConv over a Polish
 * alphabet. The block tests write bytes into a TempDir and read them back through Language::Read
 * on an mn::rfile.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "DictTestUtil.h"
#include "dictionary/Lang.h"
#include "foundation/Mexception.h"
#include "foundation/Mfile.h"
#include "foundation/Misc.h"

namespace {

using dicttest::TempDir;

// 'ą' and 'Ą' in code page 1250.
const unsigned char SmallA1250 = 0xB9;
const unsigned char CapitalA1250 = 0xA5;

// Returns the message of the mn::badargs_ex that construction throws, after checking that it comes
// from Lang::SetMaps; an alphabet that builds gives an empty string, so a comparison with any
// expected message then fails.
std::string SetMapsError(const char* small, const char* capital)
{
    try {
        sc::Language lang("x", small, capital);
    } catch (const mn::badargs_ex& e) {
        EXPECT_STREQ(e.where().c_str(), "Lang::SetMaps");
        return e.msg().c_str();
    }
    return "";
}

// Checks what every alphabet promises: both letter forms give the letter's
// code, no other character is a letter or code 0, and codes convert back.
void ExpectConsistentMaps(const sc::Language& lang, const std::string& small, const std::string& capital)
{
    // Both forms of every letter go in, so the loop over all characters below knows exactly which
    // ones IsValidChar must accept.
    std::set<unsigned> letterChars;
    for (unsigned i = 0; i < small.size(); ++i) {
        const unsigned char s = static_cast<unsigned char>(small[i]);
        const unsigned char c = static_cast<unsigned char>(capital[i]);
        // Codes start at 1 in string order: for small "ab" and capital "AB", 'a' and 'A' give 1
        // and 'b' and 'B' give 2, while ToChar and ToCapital turn 1 back into 'a' and 'A'.
        EXPECT_EQ(lang.CharToCode(s), i + 1);
        EXPECT_EQ(lang.CharToCode(c), i + 1);
        EXPECT_EQ(lang.ToChar(static_cast<unsigned char>(i + 1)), s);
        EXPECT_EQ(lang.ToCapital(static_cast<unsigned char>(i + 1)), c);
        letterChars.insert(s);
        letterChars.insert(c);
    }
    // Character 0 is left out here and checked alone below, since it is the only character whose
    // code may be 0.
    for (unsigned v = 1; v < 256; ++v) {
        const unsigned char code = lang.CharToCode(static_cast<unsigned char>(v));
        EXPECT_NE(code, 0) << "character " << v;
        if (v != sc::Language::BlankCode) { // character 128 keeps its own value where free
            EXPECT_NE(code, sc::Language::BlankCode) << "character " << v;
        }
        // count is 0 or 1 on a set, so this demands IsValidChar true for the letter forms and
        // false for every other character.
        EXPECT_EQ(lang.IsValidChar(static_cast<unsigned char>(v)), letterChars.count(v) == 1) << "character " << v;
    }
    EXPECT_EQ(lang.CharToCode(0), 0);
}

TEST(Language, BuiltInPolishLettersAndCodes)
{
    const sc::Language pl(sc::Language::Polish1250);
    EXPECT_EQ(pl.Size(), 32u);
    EXPECT_STREQ(pl.Name().c_str(), "Polski");
    // The letter of SmallA1250 comes second in this alphabet, so both of its forms give code 2.
    EXPECT_EQ(pl.CharToCode(SmallA1250), 2);
    EXPECT_EQ(pl.CharToCode(CapitalA1250), 2);
    // ToCapital ignores the blank bit 0x80, while ToDisplayChar shows a blank-marked code as '_'
    // and an unmarked one as its small letter.
    EXPECT_EQ(pl.ToCapital(2 | 0x80), CapitalA1250);
    EXPECT_EQ(pl.ToCapital(2), CapitalA1250);
    EXPECT_EQ(pl.ToDisplayChar(2 | 0x80), '_');
    EXPECT_EQ(pl.ToDisplayChar(2), SmallA1250);
    EXPECT_FALSE(pl.IsValidChar('q'));
    // The non-letters '_' and '?' keep their own character values, 95 and 63, as codes, since
    // those lie above the 32 letter codes.
    EXPECT_EQ(pl.CharToCode('_'), 95);
    EXPECT_EQ(pl.CharToCode('?'), 63);
    // Valid codes are letter codes with or without the blank bit: 32 | 0x80 is the last letter
    // marked, while 0, BlankCode alone and 33, one past the 32 letters, are not valid.
    EXPECT_FALSE(pl.IsValidCode(sc::Language::BlankCode));
    EXPECT_FALSE(pl.IsValidCode(0));
    EXPECT_TRUE(pl.IsValidCode(32 | 0x80));
    EXPECT_FALSE(pl.IsValidCode(33));
}

TEST(Language, EveryBuiltInAlphabetHasConsistentMaps)
{
    for (int i = 0; i < sc::Language::BuiltInCount; ++i) {
        const sc::Language lang(i);
        std::string small, capital;
        // Rebuilds each alphabet's letter strings from its own code maps, so ExpectConsistentMaps
        // can check them without a copy of the built-in tables.
        for (unsigned code = 1; code <= lang.Size(); ++code) {
            small += static_cast<char>(lang.ToChar(static_cast<unsigned char>(code)));
            capital += static_cast<char>(lang.ToCapital(static_cast<unsigned char>(code)));
        }
        SCOPED_TRACE(i);
        // English has 26 letters and every other built-in alphabet has 32.
        EXPECT_EQ(lang.Size(), i == sc::Language::English ? 26u : 32u);
        ExpectConsistentMaps(lang, small, capital);
        // The code-to-char map is a permutation: every character that is no
        // capital letter comes back from its code.
        for (unsigned v = 0; v < 256; ++v)
            if (capital.find(static_cast<char>(v)) == std::string::npos) {
                // Capitals are skipped because they share their code with the small letter, so
                // ToChar gives the small form back.
                EXPECT_EQ(lang.ToChar(lang.CharToCode(static_cast<unsigned char>(v))), v);
            }
    }
    // Index 4 is refused with mn::badargs_ex instead of building an alphabet.
    EXPECT_THROW(sc::Language(4), mn::badargs_ex);
}

TEST(Language, UpperAndLower)
{
    const sc::Language pl(sc::Language::Polish1250);
    // ToUpper and ToLower swap the two forms of a letter and leave non-letters alone: '1' is no
    // letter, and neither is 'Q', because 'q' is no letter of this alphabet.
    EXPECT_EQ(pl.ToUpper(SmallA1250), CapitalA1250);
    EXPECT_EQ(pl.ToUpper(CapitalA1250), CapitalA1250);
    EXPECT_EQ(pl.ToLower(CapitalA1250), SmallA1250);
    EXPECT_EQ(pl.ToUpper('1'), '1');
    EXPECT_EQ(pl.ToLower('Q'), 'Q');
}

TEST(Language, BlankFunctions)
{
    // The blank mark is the bit 0x80: IsBlank looks only at that bit, so 128 counts as blank with
    // no letter in it, and MarkBlank and UnmarkBlank set and clear the bit, as 2 and 0x82 show.
    EXPECT_TRUE(sc::IsBlank(128));
    EXPECT_TRUE(sc::IsBlank(0x82));
    EXPECT_FALSE(sc::IsBlank(2));
    EXPECT_EQ(sc::UnmarkBlank(0x82), 2);
    EXPECT_EQ(sc::MarkBlank(2), 0x82);
}

TEST(Language, SetMapsErrors)
{
    // The smallest alphabet that builds: two letters, coded 1 and 2 in string order.
    const sc::Language ab("x", "ab", "AB");
    EXPECT_EQ(ab.CharToCode('a'), 1);
    EXPECT_EQ(ab.CharToCode('b'), 2);
    // A character may appear only once across both strings: "Aa" repeats 'a' from the small
    // string, and "aa" repeats it within one string.
    EXPECT_EQ(SetMapsError("ab", "Aa"), "Repeated char");
    EXPECT_EQ(SetMapsError("aa", "AB"), "Repeated char");
    EXPECT_EQ(SetMapsError("ab", "A"), "Lengths don't match");
    // Here 128 letters have capitals equal to their small forms; that is no repeat, so the refusal
    // comes only from the letter count.
    std::string many, manyCapital;
    for (int i = 0; i < 128; ++i) {
        many += static_cast<char>(i + 1);
        manyCapital += static_cast<char>(i + 1);
    }
    EXPECT_EQ(SetMapsError(many.c_str(), manyCapital.c_str()), "Too many letters");
}

// A letter whose capital is its small form leaves a character without a free
// code; it must still get a code that is no letter, never 0 (end of string).
TEST(Language, CapitalEqualToSmallMapsNoCharacterToZero)
{
    // In turn, the capital of a equals its small form, then the capitals of both letters, then the
    // capital of b.
    for (const char* capital : {"aB", "ab", "Ab"}) {
        const sc::Language lang("x", "ab", capital);
        SCOPED_TRACE(capital);
        ExpectConsistentMaps(lang, "ab", capital);
    }
    std::string small, capital;
    for (int i = 0; i < 100; ++i) {
        small += static_cast<char>(i + 1);
        // Here 100 letters take characters 1..100. The first 10 are their own capitals and the
        // rest take characters 139..228, so most high characters are not letters and each must
        // still get a code other than 0 and BlankCode.
        capital += static_cast<char>(i < 10 ? i + 1 : i + 129);
    }
    const sc::Language wide("wide", small.c_str(), capital.c_str());
    ExpectConsistentMaps(wide, small, capital);
}

TEST(Language, EqualityComparesCountAndName)
{
    const sc::Language pl(sc::Language::Polish1250);
    // Built with 26 letters and no name, so it differs from the 32-letter Polish alphabet in its
    // letter count.
    const sc::Language unnamed32 = dicttest::SmallAlphabet(26, "");
    EXPECT_FALSE(pl == unnamed32);
    std::string small, capital;
    for (int i = 0; i < 32; ++i) {
        small += static_cast<char>('0' + i);
        capital += static_cast<char>(0xC0 + i);
    }
    // Here 32 letters with an empty name compare equal to the Polish alphabet, so an empty name
    // does not prevent equality when the counts match.
    const sc::Language other("", small.c_str(), capital.c_str());
    EXPECT_TRUE(pl == other);
    // The two Polish code pages compare equal; English, with 26 letters, does not equal Polish.
    EXPECT_TRUE(sc::Language(sc::Language::Polish852) == pl);
    EXPECT_FALSE(pl == sc::Language(sc::Language::English));
}

TEST(Language, ConvertersAndDisplay)
{
    const sc::Language pl(sc::Language::Polish1250);
    const sc::LangConv conv(&pl);
    mn::mstring word("kot");
    // Encode rewrites the string in place from characters to codes; Decoded returns a decoded
    // copy, while Decode works in place.
    conv.Encode(word);
    EXPECT_EQ(static_cast<unsigned char>(word[0]), pl.CharToCode('k'));
    EXPECT_STREQ(conv.Decoded(word).c_str(), "kot");
    mn::mstring copy(word);
    conv.Decode(copy);
    EXPECT_STREQ(copy.c_str(), "kot");
    // Map applies the given Language member to each character, here turning every letter into its
    // capital.
    EXPECT_STREQ(conv.Map(mn::mstring("Kot"), &sc::Language::ToUpper).c_str(), "KOT");
    EXPECT_TRUE(conv.IsValid("Kot"));
    // IsValid holds for the empty string and for strings made only of letters in either form; the
    // digit makes "kot1" fail.
    EXPECT_TRUE(conv.IsValid(""));
    EXPECT_FALSE(conv.IsValid("kot1"));

    const sc::DisplayConv display(&pl);
    // DisplayConv shows a plain code as its small letter and a blank-marked code as '_'.
    EXPECT_EQ(display(static_cast<char>(pl.CharToCode('k'))), 'k');
    EXPECT_EQ(display(static_cast<char>(sc::MarkBlank(pl.CharToCode('k')))), '_');
    mn::mstring shown(word);
    // Marking the middle code as blank makes the encoded word display as "k_t".
    shown[1] = static_cast<char>(sc::MarkBlank(static_cast<unsigned char>(shown[1])));
    mn::Transform(shown, display);
    EXPECT_STREQ(shown.c_str(), "k_t");
}

TEST(Language, BlockRoundTrip)
{
    const sc::Language pl(sc::Language::Polish852);
    // The block holds the magic, the letter count, 512 bytes of maps, then the name length and the
    // name: 524 fixed bytes plus 6 for "Polski".
    const std::string bytes = dicttest::LanguageBlock(pl);
    ASSERT_EQ(bytes.size(), 524u + 6u);
    EXPECT_EQ(bytes.substr(0, 4), dicttest::U32(0x1188EEDD));
    EXPECT_EQ(bytes.substr(4, 4), dicttest::U32(32));
    EXPECT_EQ(bytes.substr(520, 10), dicttest::U32(6) + "Polski");

    TempDir dir;
    const std::string path = dir.File("lang.bin");
    dicttest::WriteBytes(path, bytes);
    // A default alphabet filled by Read must match pl on every entry of both directions of its
    // maps.
    sc::Language back;
    mn::rfile f;
    f.Open(path.c_str());
    back.Read(f);
    EXPECT_EQ(back.Size(), 32u);
    EXPECT_STREQ(back.Name().c_str(), "Polski");
    for (unsigned v = 0; v < 256; ++v) {
        EXPECT_EQ(back.CharToCode(static_cast<unsigned char>(v)), pl.CharToCode(static_cast<unsigned char>(v)));
        EXPECT_EQ(back.ToChar(static_cast<unsigned char>(v)), pl.ToChar(static_cast<unsigned char>(v)));
    }
}

// Blocks that must be refused: their message, or damage (mn::corruptfile_ex).
TEST(Language, BlockRejectsForeignOrDamagedData)
{
    TempDir dir;
    // The maps are zeroed; the cases differ only in their header fields and in the length of what
    // follows them.
    const std::string maps(512, '\0');
    struct Case {
        const char* what;
        std::string bytes;
        bool damaged;
    } cases[] = {
        {"wrong magic", dicttest::U32(0x1188EEDE) + dicttest::U32(3) + maps + dicttest::U32(0), false},
        {"128 letters", dicttest::U32(0x1188EEDD) + dicttest::U32(128) + maps + dicttest::U32(0), true},
        {"name past the end", dicttest::U32(0x1188EEDD) + dicttest::U32(3) + maps + dicttest::U32(0x7FFFFFF0) + "ab",
         true},
        {"truncated maps", dicttest::U32(0x1188EEDD) + dicttest::U32(3) + maps.substr(0, 100), true},
    };
    // A foreign magic is reported with WrongMagicMessage. Damage throws mn::corruptfile_ex
    // instead: 128 letters, a name length far past the two bytes present, or maps cut short at 100
    // bytes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case rewrites the same file, so each Read sees only its own bytes.
        const std::string path = dir.File("bad.bin");
        dicttest::WriteBytes(path, c.bytes);
        mn::rfile f;
        f.Open(path.c_str());
        sc::Language lang;
        if (c.damaged) {
            EXPECT_THROW(lang.Read(f), mn::corruptfile_ex);
        } else {
            try {
                lang.Read(f);
                ADD_FAILURE() << "no exception";
            } catch (const mn::mexception& e) {
                EXPECT_STREQ(e.msg().c_str(), sc::WrongMagicMessage);
            }
        }
    }
}

} // namespace
