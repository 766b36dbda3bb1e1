/*
 * Tests GTileSet, which cuts a tiles image into five rows of square pictures and derives marked
 * rows from plain ones. The tests also cover index arithmetic, bonus picture numbers, scaling to a
 * new tile size, and error handling that keeps the set unchanged. MakeImage writes each pixel's
 * picture and place into its colour, so any cut or scale can be checked pixel by pixel.
 * ReferenceMark is the marking rule for one pixel. It is compared with the marked pictures made by
 * SetMarkParams and Resize. Indexes run in rows of 200: 1.., 201.., 401.., 601.. and 801...
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "../foundation/ScratchDir.h"
#include "foundation/Mexception.h"
#include "rules/Rules.h"
#include "ui/Gtileset.h"
#include "platform/Text.h"

using bmp::Bitmap;

namespace {

// A tiles image whose every pixel tells its picture and place: red the row
// and column, green x, blue y inside the picture.
Bitmap MakeImage(int width, int height, int tileW, int tileH)
{
    // Bitmap takes the height first. For 50 px pictures, pixel (160, 120) lies in row 2, column 3,
    // so it gets red 83, green 40 and blue 80.
    Bitmap image(height, width);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.Pixel(x, y) = bmp::RGB(unsigned(y / tileH * 40 + x / tileW), unsigned(x % tileW * 4), unsigned(y % tileH * 4));
    return image;
}

GTileSet MakeSet(int width, int height, int tileW, int tileH)
{
    GTileSet set;
    set.SetImage(MakeImage(width, height, tileW, tileH));
    return set;
}

// Marking written out for one pixel.
uint32_t ReferenceMark(uint32_t p, int x, int y, const long long v[10])
{
    // A modulus of 0 is taken as 1, so every pixel matches when v[3] is 0.
    const long long m = v[2] == 0 ? 1 : v[2];
    // The C++ remainder keeps the sign of the sum, so a negative sum can match only a negative
    // v[3].
    if ((v[0] * x + v[1] * y) % m != v[3])
        return p;
    // Each byte is multiplied and shifted in 64 bits, then clamped to 0..255. Pairs v[4..5],
    // v[6..7] and v[8..9] go to the bytes at shifts 0, 8 and 16.
    auto channel = [&](int shift, long long k, long long c) {
        const long long value = std::clamp(((p >> shift) & 255) * k + c, 0LL, 255LL);
        return uint32_t(value) << shift;
    };
    // The top byte of the pixel is kept as it was.
    return (p & 0xFF000000u) | channel(0, v[4], v[5]) | channel(8, v[6], v[7]) | channel(16, v[8], v[9]);
}

} // namespace

TEST(GTileSetTest, CutsFiveRowsOfSquarePictures)
{
    // The side is 250 / 5 = 50 px, so 1000 px of width holds 20 columns.
    GTileSet set = MakeSet(1000, 250, 50, 50);
    EXPECT_EQ(set.LetterCount(), 20);
    EXPECT_EQ(set.TileSize(), mn::point<int>(50, 50));
    const Bitmap image = MakeImage(1000, 250, 50, 50);
    // Only rows 0, 2 and 4 are compared with the image, because rows 1 and 3 hold marked pictures.
    for (int r : {0, 2, 4})
        for (int c = 0; c < 20; ++c) {
            const Bitmap& tile = set.GetTile(GTileSet::MakeTileIndex(r, c));
            for (int y = 0; y < 50; y += 7)
                for (int x = 0; x < 50; x += 7)
                    ASSERT_EQ(tile.Pixel(x, y), image.Pixel(c * 50 + x, r * 50 + y));
        }
}

TEST(GTileSetTest, OddSizesDropThePixelsPastTheLastPicture)
{
    // Height 5 * 12 = 60 (+3 spare rows), 7 columns of 12 px (+5 spare).
    GTileSet set;
    // The side is 63 / 5 = 12 px, and 89 / 12 gives 7 columns; the 5 spare columns and 3 spare
    // rows are dropped.
    set.SetImage(MakeImage(89, 63, 12, 12));
    EXPECT_EQ(set.LetterCount(), 7);
    EXPECT_EQ(set.TileSize(), mn::point<int>(12, 12));
}

TEST(GTileSetTest, RefusedImageLeavesTheTileSetWhole)
{
    GTileSet set = MakeSet(1000, 250, 50, 50);
    const Bitmap before = set.GetTile(5);
    // A side of 20 / 5 = 4 px is refused with the message checked below.
    EXPECT_THROW(set.SetImage(MakeImage(1000, 20, 4, 4)), mn::mexception);
    // The side is 250 / 5 = 50 px, but 40 px of width holds no whole column.
    EXPECT_THROW(set.SetImage(MakeImage(40, 250, 8, 50)), mn::mexception);  // 0 columns
    EXPECT_THROW(set.SetImage(Bitmap()), mn::mexception);
    try {
        set.SetImage(MakeImage(1000, 20, 4, 4));
    } catch (const mn::mexception& e) {
        EXPECT_STREQ(e.msg().c_str(), "Bitmap has invalid size");
    }
    ScratchDir dir;
    // A file that starts like a bitmap but holds no valid one fails to load.
    EXPECT_THROW(set.Load(dir.Write("x.bmp", "BMjunk").c_str()), mn::mexception);
    // A tiles image cut short: its last rows are missing from the file.
    MakeImage(300, 100, 20, 20).SaveToFile(dir.File("cut.bmp").c_str());
    // Cutting 900 bytes off the end removes the last rows of pixels from the file.
    std::filesystem::resize_file(dir.File("cut.bmp"), std::filesystem::file_size(dir.File("cut.bmp")) - 900);
    try {
        set.Load(dir.File("cut.bmp").c_str());
        ADD_FAILURE();
    } catch (const mn::mexception& e) {
        // The program's own reason, in Polish.
        EXPECT_EQ(platform::FromCp1250(e.msg()),
                  QString::fromStdString("Cannot load bitmap from file: " + dir.File("cut.bmp") + ": plik jest ucięty"));
    }
    // After all the failures, the size, letter count and pixels from the first image are still
    // there.
    EXPECT_EQ(set.LetterCount(), 20);
    EXPECT_EQ(set.TileSize(), mn::point<int>(50, 50));
    EXPECT_EQ(set.GetTile(5).Pixel(10, 10), before.Pixel(10, 10));
}

TEST(GTileSetTest, LoadsAFileWrittenAsBmp)
{
    ScratchDir dir;
    MakeImage(300, 100, 20, 20).SaveToFile(dir.File("t.bmp").c_str());
    GTileSet set;
    set.Load(dir.File("t.bmp").c_str());
    // 100 / 5 = 20 px pictures, so 300 px of width holds 15 columns.
    EXPECT_EQ(set.LetterCount(), 15);
    // Row 2, column 3 gives red 2 * 40 + 3 = 83, and pixel (1, 1) gives green and blue 1 * 4 = 4.
    EXPECT_EQ(set.GetTile(GTileSet::MakeTileIndex(2, 3)).Pixel(1, 1) & 0xFFFFFFu, bmp::RGB(83, 4, 4));
}

TEST(GTileSetTest, IndexesAndLetters)
{
    EXPECT_EQ(GTileSet::BlankTileIndex(), 801);
    EXPECT_EQ(GTileSet::StartImage(), 802);
    EXPECT_EQ(GTileSet::EmptySlotImage(), 803);
    EXPECT_EQ(GTileSet::LetterTileIndex(1, false), 1);
    EXPECT_EQ(GTileSet::LetterTileIndex(3, true), 203);
    EXPECT_EQ(GTileSet::TileIndex(3, false), 403);
    EXPECT_EQ(GTileSet::TileIndex(3, true), 603);
    struct Case {
        int index, letter;
    } cases[] = {{1, 1}, {203, 3}, {403, 0x83}, {632, 0xA0}, {801, 0x80}, {802, 0}, {805, 0}, {0, 0}, {-7, 0}, {1001, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(GTileSet::TileLetter(c.index), c.letter) << c.index;

    GTileSet set = MakeSet(1000, 250, 50, 50);
    // With 20 columns, 21 lies past row 0's last picture, 200 is past row 1's start, and 0 and
    // negative indexes are no picture.
    for (int bad : {0, -1, 21, 200, 1001, 100000})
        EXPECT_THROW(set.GetTile(bad), mn::mexception) << bad;
    // 820 is row 4's twentieth picture, the last one this image has.
    EXPECT_NO_THROW(set.GetTile(820));
}

TEST(GTileSetTest, BonusMapNumbersTheBoardsBonusesInOrder)
{
    GTileSet set = MakeSet(1000, 250, 50, 50);
    wg::Rules kwadrin(1);
    set.BuildBonusMap(kwadrin);
    // Bonus pictures are numbered from 805, in the order the rules give them. A bonus that the
    // rules don't use has no picture and throws.
    EXPECT_EQ(set.GetBonusImage(wg::Bonus(wg::Bonus::None, 0)), 805);
    EXPECT_EQ(set.GetBonusImage(wg::Bonus(wg::Bonus::WordMultiplier, 2)), 806);
    EXPECT_EQ(set.GetBonusImage(wg::Bonus(wg::Bonus::ValueMatch, 5)), 811);
    EXPECT_THROW(set.GetBonusImage(wg::Bonus(wg::Bonus::LetterMultiplier, 2)), mn::mexception);
    wg::Rules scrabble(0);
    // Building the map again for other rules replaces the old numbers; 806 now stands for a
    // different bonus.
    set.BuildBonusMap(scrabble);
    EXPECT_EQ(set.GetBonusImage(wg::Bonus(wg::Bonus::LetterMultiplier, 2)), 806);
    EXPECT_EQ(set.GetBonusImage(wg::Bonus(wg::Bonus::WordMultiplier, 3)), 809);
}

TEST(GTileSetTest, DefaultMarkingWhitensEveryFourthDiagonal)
{
    GTileSet set = MakeSet(1000, 250, 50, 50);
    const Bitmap& plain = set.GetTile(GTileSet::LetterTileIndex(2, false));
    const Bitmap& marked = set.GetTile(GTileSet::LetterTileIndex(2, true));
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x) {
            // Default marking whitens the pixels where (x + y) is a multiple of 4. The rest are
            // the row-1 picture, whose red is the plain red plus 40.
            if ((x + y) % 4 == 0)
                ASSERT_EQ(marked.Pixel(x, y) & 0xFFFFFFu, bmp::White);
            else
                ASSERT_EQ(marked.Pixel(x, y) & 0xFFFFFFu, bmp::RGB(40 + 1, 0, 0) + (plain.Pixel(x, y) & 0xFFFFu));
        }
}

TEST(GTileSetTest, MarkingMatchesTheReferenceForManyTexts)
{
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> small(-6, 6);
    // Sixty random texts use values from -6 to 6, and the addends are scaled by 40 so that they
    // reach -240..240.
    for (int i = 0; i < 60; ++i) {
        long long v[10];
        mn::mstring text;
        for (int j = 0; j < 10; ++j) {
            v[j] = small(rng);
            if (j == 5 || j == 7 || j == 9)
                v[j] *= 40;
            if (j)
                text += ",";
            text += mn::mstring(std::to_string(v[j]).c_str());
        }
        GTileSet set = MakeSet(240, 60, 12, 12);
        const Bitmap plain = set.GetTile(GTileSet::TileIndex(4, false));
        // A resize rebuilds the marked rows from the image and marks them once.
        set.SetMarkParams(text);
        // Resizing away and back forces a rebuild from the image, so the marked pictures get the
        // new marking once and lose the default one.
        set.Resize(13, 13);
        set.Resize(12, 12);
        const Bitmap& marked = set.GetTile(GTileSet::TileIndex(4, true));
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x) {
                // Row 3 holds row 2's pixels with 40 more red.
                const uint32_t expected = ReferenceMark(plain.Pixel(x, y) + bmp::RGB(40, 0, 0), x, y, v);
                ASSERT_EQ(marked.Pixel(x, y) & 0xFFFFFFu, expected & 0xFFFFFFu) << text.c_str() << " at " << x << "," << y;
            }
    }
}

TEST(GTileSetTest, GameWindowMarkingDarkensByFifteenCutAtZero)
{
    GTileSet set = MakeSet(240, 60, 12, 12);
    // Modulus 1 and remainder 0 match every pixel, and each byte is multiplied by 1 and lowered by
    // 15, with 0 as the floor.
    set.SetMarkParams("0,0,1,0,1,-15,1,-15,1,-15");
    const Bitmap& plain = set.GetTile(GTileSet::LetterTileIndex(1, false));
    const Bitmap& marked = set.GetTile(GTileSet::LetterTileIndex(1, true));
    // The default marking was drawn on loading; the second text goes on top of it.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            // The expected pixel starts from the default marking, since SetMarkParams marks the
            // current pictures without a rebuild.
            const uint32_t p = (x + y) % 4 == 0 ? bmp::White : plain.Pixel(x, y) + bmp::RGB(40, 0, 0);
            for (int shift = 0; shift < 24; shift += 8)
                ASSERT_EQ((marked.Pixel(x, y) >> shift) & 255, unsigned(std::max(int((p >> shift) & 255) - 15, 0)));
        }
    // The same text again changes nothing.
    const Bitmap copy = marked;
    // The same text again is not applied a second time, so nothing darkens further.
    set.SetMarkParams("0,0,1,0,1,-15,1,-15,1,-15");
    EXPECT_EQ(set.GetTile(GTileSet::LetterTileIndex(1, true)).Pixel(3, 4), copy.Pixel(3, 4));
}

TEST(GTileSetTest, MarkingArithmeticCannotOverflow)
{
    GTileSet set = MakeSet(240, 60, 12, 12);
    set.SetMarkParams("2147483647,2147483647,-2147483648,0,2147483647,2147483647,-2147483648,-2147483648,x,99999999999");
    // The resize rebuilds the pictures, so the extreme values act on the plain row-1 pixels.
    set.Resize(20, 20);
    const Bitmap& marked = set.GetTile(GTileSet::LetterTileIndex(1, true));
    // (0, 0) always matches the remainder 0: blue saturates, green empties, red 0 * 0 + 0.
    EXPECT_EQ(marked.Pixel(0, 0) & 0xFFFFFFu, bmp::RGB(0, 0, 255));
}

TEST(GTileSetTest, ResizeRebuildsFromTheSourceAndMarksOnce)
{
    GTileSet set = MakeSet(240, 60, 12, 12);
    const Bitmap image = MakeImage(240, 60, 12, 12);
    // The source picture of TileIndex(6, false) is row 2, column 5: x 60..72 and y 24..36.
    const bmp::Rect source(5 * 12, 2 * 12, 6 * 12, 3 * 12);
    for (bool smooth : {false, true})
        for (int side : {5, 12, 17, 40}) {
            set.SetSmooth(smooth);
            // Going through another size first makes each Resize a real rebuild, even for the size
            // already in use.
            set.Resize(side + 1, side + 2);
            set.Resize(side, side);
            EXPECT_EQ(set.TileSize(), mn::point<int>(side, side));
            Bitmap expected;
            // At 12 px no scaling is needed, so the index maps are expected even with smoothing
            // on.
            if (smooth && side != 12) {
                bmp::SmoothMaps maps;
                maps.Make(12, 12, side, side);
                maps.Scale(image, source, expected);
            } else {
                bmp::IndexMaps maps;
                maps.Make(12, 12, side, side);
                maps.Scale(image, source, expected);
            }
            const Bitmap& tile = set.GetTile(GTileSet::TileIndex(6, false));
            const Bitmap& marked = set.GetTile(GTileSet::TileIndex(6, true));
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x) {
                    ASSERT_EQ(tile.Pixel(x, y) & 0xFFFFFFu, expected.Pixel(x, y) & 0xFFFFFFu);
                    // The marked picture is the scaled plain one marked once, with red 40 higher
                    // and every fourth diagonal white.
                    ASSERT_EQ(marked.Pixel(x, y) & 0xFFFFFFu, (x + y) % 4 == 0 ? bmp::White : (tile.Pixel(x, y) & 0xFFFFFFu) + bmp::RGB(40, 0, 0));
                }
        }
    // Each side is clamped on its own, so a negative width and a huge height give MinSide by
    // MaxSide.
    set.Resize(-3, 100000);
    EXPECT_EQ(set.TileSize(), mn::point<int>(GTileSet::MinSide, GTileSet::MaxSide));
}

TEST(GTileSetTest, CopiesOwnTheirPictures)
{
    GTileSet set = MakeSet(240, 60, 12, 12);
    GTileSet copy = set;
    // Multipliers and addends of 0 with modulus 1 turn every pixel of the copy's marked pictures
    // black.
    copy.SetMarkParams("0,0,1,0,0,0,0,0,0,0");
    EXPECT_EQ(copy.GetTile(201).Pixel(1, 0) & 0xFFFFFFu, 0u);
    // The original's marked picture keeps its colour, so a copy does not share pictures with its
    // source.
    EXPECT_NE(set.GetTile(201).Pixel(1, 0) & 0xFFFFFFu, 0u);
}
