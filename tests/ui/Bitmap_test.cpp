/*
 * Tests the bmp::Bitmap picture type against straightforward code that rebuilds each operation
 * pixel by pixel. It covers rectangle helpers, colour layout, blitting and drawing with clipping,
 * nearest and smooth scaling through IndexMaps and SmoothMaps, sizes, deep copies, and file
 * loading and saving. Random pictures come from fixed seeds, so any failure repeats. The file
 * tests feed whole, cut, run-length coded, oversized and non-bitmap data to LoadFromData and
 * LoadFromFile. They check that a refused load leaves the picture unchanged and that its message,
 * held in code page 1250, reads right after one conversion.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "../foundation/ScratchDir.h"
#include "foundation/Mexception.h"
#include "ui/Bitmap.h"

#include "UiTest.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QImageReader>
#include <QLibraryInfo>
#include <QTranslator>

#include "platform/Text.h"

// Readable failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

using bmp::Bitmap;
using bmp::Point;
using bmp::Rect;

namespace {

// The constructor takes the height first, then the width. Every pixel, top byte included, gets a
// 32-bit value from the seeded generator.
Bitmap RandomBitmap(int h, int w, unsigned seed)
{
    std::mt19937 rng(seed);
    Bitmap b(h, w);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.Pixel(x, y) = uint32_t(rng());
    return b;
}

// The straightforward blit: every destination pixel of the cut rectangle
// looked up one by one.
void ReferenceBlit(Bitmap& dst, const Bitmap& src, Rect r, Point p)
{
    // A destination point outside the destination copies nothing at all.
    if (p.x < 0 || p.y < 0 || p.x >= dst.Width() || p.y >= dst.Height())
        return;
    // Swapped corners are read as running downward from an inclusive left to an exclusive right.
    // So left 5 and right 2 cover 5, 4 and 3, which the swap and shift turn into 3 to 6.
    if (r.right < r.left)
        std::swap(r.left, r.right), ++r.left, ++r.right;
    if (r.bottom < r.top)
        std::swap(r.top, r.bottom), ++r.top, ++r.bottom;
    // The rectangle is clipped to the source, and each pixel is copied only if it also lands
    // inside the destination.
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, src.Width());
    r.bottom = std::min(r.bottom, src.Height());
    for (int y = 0; y < r.bottom - r.top; ++y)
        for (int x = 0; x < r.right - r.left; ++x)
            if (p.x + x < dst.Width() && p.y + y < dst.Height())
                dst.Pixel(p.x + x, p.y + y) = src.Pixel(r.left + x, r.top + y);
}

// Comparisons after a save and load pass 0x00FFFFFF, so only the three colour bytes are compared.
bool SamePixels(const Bitmap& a, const Bitmap& b, uint32_t mask = 0xFFFFFFFFu)
{
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if ((a.Pixel(x, y) & mask) != (b.Pixel(x, y) & mask))
                return false;
    return true;
}

// Smooth scaling written out pixel by pixel from the fixed-point rule.
uint32_t ReferenceSmooth(const Bitmap& src, Rect r, int w, int h, int x, int y)
{
    const int sw = r.right - r.left, sh = r.bottom - r.top;
    auto axis = [](int source, int dest, int i, int& at, int& frac) {
        // step is the source span divided over dest + 1 output steps, in 1/1024 units and rounded
        // to nearest. For 20 source pixels scaled to 3 it is (19 * 1024 + 2) / 4 = 4864.
        const int step = ((source - 1) * 1024 + (dest + 1) / 2) / (dest + 1);
        // Output i sits (i + 1) steps in. The first output moves back half a step and the last
        // moves forward half a step. In the 20 to 3 example, x 0 samples at 2432 (pixel 2,
        // fraction 384) and x 2 at 17024 (pixel 16, fraction 640).
        int f = (i + 1) * step;
        if (i == 0)
            f -= step / 2;
        if (i == dest - 1)
            f += step / 2;
        at = f / 1024;
        frac = f % 1024;
    };
    int sx, ax, sy, ay;
    axis(sw, w, x, sx, ax);
    axis(sh, h, y, sy, ay);
    // Neighbours past the last column or row read the edge pixel instead.
    auto px = [&](int cx, int cy) {
        cx = std::min(cx, sw - 1);
        cy = std::min(cy, sh - 1);
        return src.Pixel(r.left + cx, r.top + cy);
    };
    uint32_t out = 0;
    // Each colour byte is a bilinear mix whose four weights sum to 1024 * 1024 = 2^20. Adding 10
    // and shifting right by 20 scales the sum back to a byte, and the top byte stays 0.
    for (int shift = 0; shift < 24; shift += 8) {
        auto c = [&](uint32_t p) -> uint64_t { return (p >> shift) & 255; };
        uint64_t v = c(px(sx, sy)) * uint64_t((1024 - ax) * (1024 - ay)) + c(px(sx + 1, sy)) * uint64_t(ax * (1024 - ay)) +
            c(px(sx, sy + 1)) * uint64_t((1024 - ax) * ay) + c(px(sx + 1, sy + 1)) * uint64_t(ax * ay) + 10;
        out |= uint32_t(v >> 20) << shift;
    }
    return out;
}

} // namespace

TEST(BitmapTest, RectangleOperations)
{
    // Rect takes left, top, right and bottom. Normalize turns (5, 7, 2, 3) into columns 3 to 6 and
    // rows 4 to 8.
    EXPECT_EQ(bmp::Normalize(Rect(5, 7, 2, 3)).left, 3);
    EXPECT_EQ(bmp::Normalize(Rect(5, 7, 2, 3)).right, 6);
    EXPECT_EQ(bmp::Normalize(Rect(5, 7, 2, 3)).top, 4);
    EXPECT_EQ(bmp::Normalize(Rect(5, 7, 2, 3)).bottom, 8);
    // The intersection keeps the inner edge on each side: left 0, top 4, right 5, bottom 10.
    const Rect i = bmp::Intersect(Rect(0, 0, 10, 10), Rect(-3, 4, 5, 20));
    EXPECT_EQ(i.left, 0);
    EXPECT_EQ(i.top, 4);
    EXPECT_EQ(i.right, 5);
    EXPECT_EQ(i.bottom, 10);
    EXPECT_TRUE(bmp::Contains(Rect(0, 0, 2, 2), Point(1, 1)));
    // Right is exclusive, so x 2 lies outside a rectangle whose right is 2.
    EXPECT_FALSE(bmp::Contains(Rect(0, 0, 2, 2), Point(2, 1)));
}

TEST(BitmapTest, ColorsAreRedGreenBlueWithBlueInTheLowByte)
{
    EXPECT_EQ(bmp::RGB(1, 2, 3), 0x00010203u);
    Bitmap b(1, 1);
    b.Clear(bmp::RGB(10, 20, 30));
    // In memory, a scan-line pixel starts with blue, then green, then red.
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(b.ScanLine(0));
    EXPECT_EQ(bytes[0], 30);
    EXPECT_EQ(bytes[1], 20);
    EXPECT_EQ(bytes[2], 10);
}

TEST(BitmapTest, BlitMatchesTheReferenceOnManyRectangles)
{
    const Bitmap src = RandomBitmap(13, 17, 1);
    std::mt19937 rng(7);
    // Values from -4 to 20 reach past both pictures on every side. The point is shifted by -4, so
    // it starts from -8.
    std::uniform_int_distribution<int> coord(-4, 20);
    for (int i = 0; i < 2000; ++i) {
        Bitmap fast = RandomBitmap(11, 9, 2);
        Bitmap slow = fast;
        const Rect r(coord(rng), coord(rng), coord(rng), coord(rng));
        const Point p(coord(rng) - 4, coord(rng) - 4);
        const Rect cut = bmp::Intersect(bmp::Normalize(r), src.GetRect());
        // Blit must return true only when the point lies in the destination and the normalised
        // rectangle keeps some source area.
        const bool expected = bmp::Contains(fast.GetRect(), p) && !bmp::IsEmpty(cut);
        EXPECT_EQ(fast.Blit(src, r, p), expected);
        ReferenceBlit(slow, src, r, p);
        ASSERT_TRUE(SamePixels(fast, slow)) << "case " << i;
    }
}

TEST(BitmapTest, SwappedCornersCopyTheNormalisedRectangle)
{
    const Bitmap src = RandomBitmap(10, 10, 3);
    Bitmap a(6, 6), b(6, 6);
    a.Clear(0);
    b.Clear(0);
    // Corners (6, 5) to (2, 1) normalise to (3, 2) to (7, 6), so both blits copy the same area.
    a.Blit(src, Rect(6, 5, 2, 1), Point(0, 0));
    b.Blit(src, Rect(3, 2, 7, 6), Point(0, 0));
    EXPECT_TRUE(SamePixels(a, b));
}

TEST(BitmapTest, DrawClipsOnEverySide)
{
    const Bitmap tile = RandomBitmap(4, 4, 4);
    // Offsets from -5 to 8 move the 4 x 4 tile wholly off each side of the 6-wide, 5-high picture,
    // as well as partly and wholly inside it.
    for (int py = -5; py <= 8; ++py)
        for (int px = -5; px <= 8; ++px) {
            Bitmap fast(5, 6), slow(5, 6);
            fast.Clear(0);
            slow.Clear(0);
            fast.Draw(tile, Point(px, py));
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                    if (px + x >= 0 && px + x < 6 && py + y >= 0 && py + y < 5)
                        slow.Pixel(px + x, py + y) = tile.Pixel(x, y);
            ASSERT_TRUE(SamePixels(fast, slow)) << px << "," << py;
        }
}

TEST(BitmapTest, NearestScalingMatchesTheReference)
{
    const Bitmap src = RandomBitmap(20, 24, 5);
    const Rect r(3, 2, 15, 11);  // 12 x 9
    for (int h = 1; h <= 25; h += 3)
        for (int w = 1; w <= 25; w += 2) {
            bmp::IndexMaps maps;
            maps.Make(12, 9, w, h);
            Bitmap dst;
            maps.Scale(src, r, dst);
            ASSERT_EQ(dst.Width(), w);
            ASSERT_EQ(dst.Height(), h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // The nearest source column is x * 12 / w rounded and clamped to 11. At w 25,
                    // x 24 gives 11.52 + 0.5 = 12.02, which truncates to 12 and is clamped to 11.
                    const int sx = std::min(int(double(x) * 12 / w + 0.5), 11);
                    const int sy = std::min(int(double(y) * 9 / h + 0.5), 8);
                    ASSERT_EQ(dst.Pixel(x, y), src.Pixel(r.left + sx, r.top + sy)) << w << "x" << h;
                }
        }
}

TEST(BitmapTest, SmoothScalingMatchesTheReference)
{
    const Bitmap src = RandomBitmap(30, 30, 6);
    const Rect r(4, 5, 24, 21);  // 20 x 16
    // The sizes include 1, shrinking, the source size itself and enlarging, on both axes.
    for (int h : {1, 2, 7, 16, 33, 40})
        for (int w : {1, 3, 20, 29, 50}) {
            bmp::SmoothMaps maps;
            maps.Make(20, 16, w, h);
            Bitmap dst;
            maps.Scale(src, r, dst);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(dst.Pixel(x, y), ReferenceSmooth(src, r, w, h, x, y)) << w << "x" << h << " at " << x << "," << y;
        }
}

TEST(BitmapTest, SmoothDoublingGivesMeansOfNeighbours)
{
    const Bitmap src = RandomBitmap(50, 50, 8);
    bmp::SmoothMaps maps;
    maps.Make(50, 50, 100, 100);
    Bitmap dst;
    maps.Scale(src, src.GetRect(), dst);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            for (int shift = 0; shift < 24; shift += 8) {
                // Within the range of the 2 x 2 block around the sampled position.
                const int sx = std::min(x / 2, 48), sy = std::min(y / 2, 48);
                unsigned lo = 255, hi = 0;
                for (int dy = -1; dy <= 2; ++dy)
                    for (int dx = -1; dx <= 2; ++dx) {
                        // The 4 x 4 block from one pixel before to two after is clamped to the
                        // picture. It bounds the values any bilinear mix near that position can
                        // take.
                        const int cx = std::clamp(sx + dx, 0, 49), cy = std::clamp(sy + dy, 0, 49);
                        const unsigned c = (src.Pixel(cx, cy) >> shift) & 255;
                        lo = std::min(lo, c);
                        hi = std::max(hi, c);
                    }
                const unsigned v = (dst.Pixel(x, y) >> shift) & 255;
                ASSERT_TRUE(lo <= v && v <= hi);
            }
    // Scaling leaves the top byte 0.
    EXPECT_EQ(dst.Pixel(0, 0) >> 24, 0u);
}

TEST(BitmapTest, OnePixelWideSamplesTheMiddleColumn)
{
    Bitmap src(1, 9);
    for (int x = 0; x < 9; ++x)
        src.Pixel(x, 0) = bmp::RGB(0, 0, unsigned(x * 10));
    bmp::SmoothMaps maps;
    maps.Make(9, 1, 1, 1);
    Bitmap dst;
    maps.Scale(src, src.GetRect(), dst);
    // Scaling nine pixels to one gives a step of (8 * 1024 + 1) / 2 = 4096. The single output is
    // both first and last, so its two half-step shifts cancel and it samples column 4, whose blue
    // is 40.
    const int step = (8 * 1024 + 1) / 2;
    EXPECT_EQ(dst.Pixel(0, 0) & 255, bmp::BlueOf(src.Pixel(step / 1024, 0)));
}

TEST(BitmapTest, ScalingRectanglesNeverLeaveTheSource)
{
    const Bitmap src = RandomBitmap(10, 10, 9);
    bmp::IndexMaps nearest;
    nearest.Make(5, 5, 3, 3);
    bmp::SmoothMaps smooth;
    smooth.Make(5, 5, 3, 3);
    Bitmap dst;
    // The scale is rejected for rectangles running past the right or bottom edge, for one starting
    // at -1, and for one 4 wide where the maps were made for 5.
    for (const Rect& r : {Rect(6, 0, 11, 5), Rect(-1, 0, 4, 5), Rect(0, 6, 5, 11), Rect(0, 0, 4, 5)}) {
        EXPECT_THROW(nearest.Scale(src, r, dst), mn::badargs_ex);
        EXPECT_THROW(smooth.Scale(src, r, dst), mn::badargs_ex);
    }
    // A zero output width is rejected already when the maps are made.
    EXPECT_THROW(nearest.Make(5, 5, 0, 3), mn::badargs_ex);
}

TEST(BitmapTest, SizesAndAllocation)
{
    Bitmap b(3, 4);
    EXPECT_EQ(b.Height(), 3);
    EXPECT_EQ(b.Width(), 4);
    // A negative height yields an empty picture, not an error.
    b.SetSize(-2, 5);
    EXPECT_EQ(b.Height(), 0);
    // One more than MaxSide on a side throws before any allocation is kept.
    EXPECT_THROW(b.SetSize(Bitmap::MaxSide + 1, 10), mn::mexception);
    EXPECT_THROW(Bitmap(30000, 30000), mn::mexception);  // 3.6 GB
}

TEST(BitmapTest, CopiesAreDeep)
{
    Bitmap a = RandomBitmap(4, 4, 10);
    Bitmap b = a;
    // Flipping every bit makes the copy's pixel differ, as long as the two copies have separate
    // storage.
    b.Pixel(0, 0) = ~a.Pixel(0, 0);
    EXPECT_NE(a.Pixel(0, 0), b.Pixel(0, 0));
    Bitmap c;
    c = a;
    EXPECT_TRUE(SamePixels(a, c));
}

TEST(BitmapTest, SaveAndLoadKeepTheColours)
{
    ScratchDir dir;
    Bitmap a = RandomBitmap(7, 11, 11);
    a.SaveToFile(dir.File("a.bmp").c_str());
    Bitmap b;
    b.LoadFromFile(dir.File("a.bmp").c_str());
    EXPECT_TRUE(SamePixels(a, b, 0x00FFFFFFu));
}

TEST(BitmapTest, LoadFailureNamesTheFileAndKeepsThePicture)
{
    ScratchDir dir;
    Bitmap b(2, 3);
    // The data starts with "BM" but is not a bitmap. The message must begin with the prefix and
    // the path followed by ": ", and where() must name the loader.
    const std::string path = dir.Write("bad.bmp", "BM not really a bitmap");
    try {
        b.LoadFromFile(path.c_str());
        FAIL();
    } catch (const mn::mexception& e) {
        EXPECT_EQ(std::string(e.msg().c_str()).rfind("Cannot load bitmap from file: " + path + ": ", 0), 0u) << e.msg().c_str();
        EXPECT_EQ(std::string(e.where().c_str()), "Bitmap::LoadFromFile");
    }
    // The failed load leaves the 2 x 3 picture as it was.
    EXPECT_EQ(b.Width(), 3);
}

TEST(BitmapTest, AHeaderAnnouncingAHugePictureIsRefusedBeforeReading)
{
    // BITMAPFILEHEADER and BITMAPINFOHEADER of a 20000 x 20000 24-bit picture, and no pixels.
    auto le = [](std::string& out, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out += char((v >> (8 * i)) & 255);
    };
    // Only 100 bytes follow the headers. The load must throw on the header alone and keep the 1 x
    // 1 picture.
    std::string bytes = "BM";
    le(bytes, 54 + 100, 4);
    le(bytes, 0, 4);
    le(bytes, 54, 4);
    le(bytes, 40, 4);
    le(bytes, 20000, 4);
    le(bytes, 20000, 4);
    le(bytes, 1, 2);
    le(bytes, 24, 2);
    for (int i = 0; i < 6; ++i)
        le(bytes, 0, 4);
    bytes += std::string(100, '\x7f');
    Bitmap b(1, 1);
    EXPECT_THROW(b.LoadFromData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()), mn::mexception);
    EXPECT_EQ(b.Width(), 1);
}

// The bytes of a bitmap file written by Qt's writer from a picture in the
// given format.
std::string QtBitmapFile(const QImage& image)
{
    // Qt's BMP writer saves the picture into an in-memory buffer. A failed save is reported as a
    // test failure.
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "BMP"));
    return std::string(data.constData(), size_t(data.size()));
}

// A 4 x 2 run-length coded 8-bit bitmap with colours 0 red and 1 blue,
// written by hand. Its codes by default: the bottom row red, the top row
// blue, blue, red, red.
std::string RunLengthFile(std::string pixels = std::string("\x04\x00\x00\x00\x02\x01\x02\x00\x00\x01", 10))
{
    // Appends v in little-endian order, using the given number of bytes.
    auto le = [](std::string& out, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out += char((v >> (8 * i)) & 255);
    };
    std::string bytes = "BM";
    // The file size is the 62 header bytes plus the coded pixels.
    le(bytes, uint32_t(62 + pixels.size()), 4);
    le(bytes, 0, 4);
    le(bytes, 62, 4);  // 14 + 40 + two colours
    // Header size 40, width 4, height 2.
    for (uint32_t v : {40u, 4u, 2u})
        le(bytes, v, 4);
    le(bytes, 1, 2);  // planes
    le(bytes, 8, 2);  // bits per pixel
    for (uint32_t v : {1u, uint32_t(pixels.size()), 0u, 0u, 2u, 0u})
        le(bytes, v, 4);  // run-length coded, its size, resolution, two colours
    bytes += std::string("\x00\x00\xff\x00\xff\x00\x00\x00", 8);  // red, blue (blue green red 0)
    return bytes + pixels;
}

// Every cut of a sound bitmap file is refused and leaves the picture as it
// was; a cut past the headers says the file is cut short. The rows a cut
// file lacks never load as whatever the memory held.
TEST(BitmapTest, ACutFileIsRefusedWhereverItIsCut)
{
    uitest::App();
    ScratchDir dir;
    // A tiles image as the program writes it (five rows of 5-pixel pictures).
    const Bitmap tiles = RandomBitmap(25, 30, 5);
    tiles.SaveToFile(dir.File("tiles.bmp").c_str());
    // Qt writes three more kinds of file: 8-bit with a three-colour table, 1-bit with one set
    // pixel per row, and 32-bit with alpha.
    QImage indexed(13, 7, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(10, 20, 30), qRgb(200, 100, 0), qRgb(0, 0, 255)});
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x)
            indexed.setPixel(x, y, uint((x + y) % 3));
    QImage mono(21, 6, QImage::Format_Mono);
    mono.fill(0);
    for (int i = 0; i < 6; ++i)
        mono.setPixel(i * 3, i, 1);
    QImage alpha(9, 5, QImage::Format_ARGB32);
    alpha.fill(qRgba(40, 80, 120, 200));
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"the program's 24-bit tiles image", dir.Read("tiles.bmp")},
        {"8 bits with a colour table", QtBitmapFile(indexed)},
        {"1 bit", QtBitmapFile(mono)},
        {"32 bits", QtBitmapFile(alpha)},
        {"8 bits run-length coded", RunLengthFile()},
    };
    for (const Case& c : cases) {
        const auto* data = reinterpret_cast<const unsigned char*>(c.bytes.data());
        Bitmap whole;
        // Each whole file must load, so a failing cut can only be due to the cut itself.
        ASSERT_NO_THROW(whole.LoadFromData(data, c.bytes.size())) << c.name;
        // The pixel-data offset is read from bytes 10 and 11 of the file header. From that offset
        // on, a cut falls inside the pixels.
        const size_t pixelsAt = uint8_t(c.bytes[10]) | uint8_t(c.bytes[11]) << 8;
        for (size_t length = 0; length < c.bytes.size(); ++length) {
            // A fresh 1 x 3 picture each time shows that a refused cut keeps the picture's size.
            Bitmap b(1, 3);
            try {
                b.LoadFromData(data, length);
                ADD_FAILURE() << c.name << ": a cut at " << length << " of " << c.bytes.size() << " loaded";
            } catch (const mn::mexception& e) {
                // Shorter cuts may fail with any reason. Past the headers, the reason must be that
                // the file is cut short, read after conversion from code page 1250.
                if (length >= pixelsAt) {
                    EXPECT_EQ(platform::FromCp1250(e.msg()), QStringLiteral("Cannot load bitmap: plik jest ucięty"))
                        << c.name << " cut at " << length;
                }
            }
            EXPECT_EQ(b.Width(), 3);
            EXPECT_EQ(b.Height(), 1);
        }
    }
    // The sound files read as written.
    Bitmap b;
    b.LoadFromFile(dir.File("tiles.bmp").c_str());
    EXPECT_TRUE(SamePixels(tiles, b, 0x00FFFFFFu));
    const std::string rle = RunLengthFile();
    b.LoadFromData(reinterpret_cast<const unsigned char*>(rle.data()), rle.size());
    const uint32_t red = bmp::RGB(255, 0, 0), blue = bmp::RGB(0, 0, 255);
    // Row 0 is the top of the picture.
    const uint32_t expected[2][4] = {{blue, blue, red, red}, {red, red, red, red}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(b.Pixel(x, y) & 0xFFFFFFu, expected[y][x]) << x << "," << y;
    // A picture may end its codes early (end of line, end of picture): the
    // pixels left out are colour 0, whatever the memory held before.
    for (int round = 0; round < 3; ++round) {
        const std::string early = RunLengthFile(std::string("\x02\x01\x00\x01", 4));
        // A large picture is filled and freed just before the load, so memory a new allocation
        // might reuse holds a known non-zero colour. Three rounds repeat this.
        Bitmap noisy(300, 300);
        noisy.Clear(bmp::RGB(1, 2, 3));
        noisy = Bitmap();
        b.LoadFromData(reinterpret_cast<const unsigned char*>(early.data()), early.size());
        // The top row, which the codes leave out, must read red (colour 0) in every round.
        const uint32_t blueFirst[2][4] = {{red, red, red, red}, {blue, blue, red, red}};
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(b.Pixel(x, y) & 0xFFFFFFu, blueFirst[y][x]) << x << "," << y;
    }
}

// The messages are code page 1250 inside the program and become window text
// once: Qt's reason (in Polish here, as the program installs Qt's Polish
// texts) and a path with Polish letters read right after that one
// conversion.
TEST(BitmapTest, MessagesKeepThePolishLettersOfReasonAndPath)
{
    uitest::App();
    // Installs Qt's Polish texts so that Qt's reason arrives in Polish.
    QTranslator polish;
    ASSERT_TRUE(polish.load(QStringLiteral("qtbase_pl"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    QCoreApplication::installTranslator(&polish);
    ScratchDir dir;
    Bitmap tiles = RandomBitmap(10, 25, 3);
    // The file name holds Polish letters, which must survive into the message.
    const std::string cut = dir.File("płytki żółte.bmp");
    tiles.SaveToFile(cut.c_str());
    // Whole, but 7 bits per pixel: Qt's reader refuses it with its reason.
    std::string odd = dir.Read("płytki żółte.bmp");
    // Byte 28 of a bitmap file is the bits-per-pixel field of the info header.
    odd[28] = 7;
    QByteArray oddBytes(odd.data(), qsizetype(odd.size()));
    QBuffer oddBuffer(&oddBytes);
    QImageReader qt(&oddBuffer, "bmp");
    // Qt's own reader is asked first, to learn the reason it gives for this file; the program's
    // message must carry that same reason.
    ASSERT_TRUE(qt.read().isNull());
    const QString reason = qt.errorString();
    // Dropping the last byte leaves the saved file one byte short.
    std::filesystem::resize_file(cut, std::filesystem::file_size(cut) - 1);
    const struct {
        std::string path;
        QString reason;
    } cases[] = {
        {dir.Write("zła grafika.bmp", odd), reason},
        {cut, QStringLiteral("plik jest ucięty")},
    };
    for (const auto& c : cases) {
        Bitmap b;
        try {
            b.LoadFromFile(c.path.c_str());
            ADD_FAILURE() << c.path;
        } catch (const mn::mexception& e) {
            // The whole message must be exactly the prefix, the path as Qt reads it, ": " and the
            // reason.
            EXPECT_EQ(platform::FromCp1250(e.msg()), QStringLiteral("Cannot load bitmap from file: ") +
                                                         platform::QStringFromPath(c.path) + QStringLiteral(": ") +
                                                         c.reason);
        }
    }
    // A missing file names itself whole as well.
    const std::string missing = dir.File("brak ćmy.bmp");
    try {
        Bitmap().LoadFromFile(missing.c_str());
        ADD_FAILURE();
    } catch (const mn::mexception& e) {
        // The reason for a missing file is not fixed, so only the start of the message is checked.
        const QString start =
            QStringLiteral("Cannot load bitmap from file: ") + platform::QStringFromPath(missing) + QStringLiteral(": ");
        EXPECT_TRUE(platform::FromCp1250(e.msg()).startsWith(start)) << e.msg().c_str();
    }
    QCoreApplication::removeTranslator(&polish);
    // The reason came in Polish, with its Polish letters.
    EXPECT_TRUE(reason.contains(QChar(0x17C)) || reason.contains(QChar(0x107))) << reason.toStdString();
}

TEST(BitmapTest, OnlyBitmapFilesAreRead)
{
    // A PNG that Qt could read is refused: the tiles image is a bitmap file.
    uitest::App();
    QImage png(8, 8, QImage::Format_RGB32);
    png.fill(Qt::red);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    png.save(&buffer, "PNG");
    Bitmap b;
    // Qt could read this data, but LoadFromData must still throw.
    EXPECT_THROW(b.LoadFromData(reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size())), mn::mexception);
}

TEST(BitmapTest, DrawingOperationsLandInsideTheirRectangles)
{
    uitest::App();
    Bitmap b(40, 60);
    b.Clear(bmp::White);
    b.SetPenWidth(3);
    b.Frame(Rect(5, 5, 25, 25), bmp::RGB(0, 0, 200));
    b.SetPenWidth(1);
    b.SetPenColor(bmp::Black);
    b.SetBrushColor(bmp::RGB(80, 160, 240));
    b.Polygon({Point(30, 5), Point(55, 20), Point(30, 35)});
    b.SetBrushColor(bmp::White);
    b.TextOut(8, 28, "a1");
    uitest::SavePng(b.Image(), "bitmap_drawing");
    // Column 5 lies on the left edge of the 3-pixel-wide frame. (15, 15), inside the frame, stays
    // white because Frame draws only the outline. (38, 20), inside the triangle, takes the brush
    // colour.
    EXPECT_EQ(b.Pixel(5, 15) & 0xFFFFFFu, bmp::RGB(0, 0, 200));
    EXPECT_EQ(b.Pixel(15, 15) & 0xFFFFFFu, bmp::White);
    EXPECT_EQ(b.Pixel(38, 20) & 0xFFFFFFu, bmp::RGB(80, 160, 240));
    // The text measures are only required to be positive.
    EXPECT_GT(b.TextWidth("a1"), 0);
    EXPECT_GT(b.TextHeight("a1"), 0);
}
