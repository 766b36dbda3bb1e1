// The tiles image: any bytes either load and cut into a tile set whose every
// picture can be drawn, resized and marked, or are refused with an exception
// that leaves the earlier tile set whole. An image never takes pixels from
// past the end of its bytes: the bytes without their last one are refused,
// or load the very same picture (the last byte was not the image's).
#include "FuzzSupport.h"

#include <filesystem>

#include "foundation/Mexception.h"
#include "ui/Bitmap.h"
#include "ui/Gtileset.h"

namespace {

bmp::Bitmap Image(int width, int height, unsigned seed)
{
    bmp::Bitmap image(height, width);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.Pixel(x, y) = (uint32_t(x * 37 + y * 11) * 2654435761u) ^ seed;
    return image;
}

void Seeds(lxfuzz::SeedSink& sink)
{
    const int sizes[][2] = {{25, 25}, {60, 25}, {65, 27}, {400, 50}, {10, 50}, {31, 29}};
    unsigned seed = 1;
    for (const auto& s : sizes) {
        const std::string name = "tiles-" + std::to_string(s[0]) + "x" + std::to_string(s[1]) + ".bmp";
        Image(s[0], s[1], seed++).SaveToFile(sink.Path(name).c_str());
    }
    // A tiles image cut inside its pixels.
    const std::string cut = sink.Path("tiles-cut.bmp");
    Image(60, 25, 7).SaveToFile(cut.c_str());
    std::filesystem::resize_file(cut, std::filesystem::file_size(cut) - 100);
}

bool SamePixels(const bmp::Bitmap& a, const bmp::Bitmap& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if ((a.Pixel(x, y) ^ b.Pixel(x, y)) & 0xFFFFFFu)
                return false;
    return true;
}

const GTileSet& Reference()
{
    static const GTileSet set = [] {
        GTileSet s;
        s.SetImage(Image(60, 25, 99));
        return s;
    }();
    return set;
}

bool SameTiles(const GTileSet& a, const GTileSet& b)
{
    if (a.LetterCount() != b.LetterCount() || !(a.TileSize() == b.TileSize()))
        return false;
    for (int r = 0; r < GTileSet::Rows; ++r)
        for (int c = 0; c < a.LetterCount(); ++c) {
            const bmp::Bitmap& x = a.GetTile(GTileSet::MakeTileIndex(r, c));
            const bmp::Bitmap& y = b.GetTile(GTileSet::MakeTileIndex(r, c));
            for (int row = 0; row < x.Height(); ++row)
                for (int col = 0; col < x.Width(); ++col)
                    if (x.Pixel(col, row) != y.Pixel(col, row))
                        return false;
        }
    return true;
}

} // namespace

LEXORAN_FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GTileSet set = Reference();
    bmp::Bitmap image;
    try {
        image.LoadFromData(data, size);
        set.SetImage(image);
    } catch (const mn::mexception&) {
        if (!SameTiles(set, Reference()))
            lxfuzz::Fail("a refused image changed the tile set");
        return 0;
    }
    if (size > 0) {
        bmp::Bitmap cut;
        bool loaded = true;
        try {
            cut.LoadFromData(data, size - 1);
        } catch (const mn::mexception&) {
            loaded = false;
        }
        if (loaded && !SamePixels(cut, image))
            lxfuzz::Fail("the bytes without their last one loaded another picture");
    }
    const mn::point<int> tile = set.TileSize();
    if (set.LetterCount() < GTileSet::MinSide || set.LetterCount() > GTileSet::MaxColumns || tile.x < GTileSet::MinSide ||
        tile.y < GTileSet::MinSide || set.LetterCount() * tile.x > image.Width() || GTileSet::Rows * tile.y > image.Height())
        lxfuzz::Fail("accepted a picture grid the image does not hold");
    for (int r = 0; r < GTileSet::Rows; ++r)
        for (int c = 0; c < set.LetterCount(); ++c) {
            const bmp::Bitmap& t = set.GetTile(GTileSet::MakeTileIndex(r, c));
            if (t.Width() != tile.x || t.Height() != tile.y)
                lxfuzz::Fail("a picture of the wrong size");
        }
    // Small sets only: the scaling and marking work stays cheap per input.
    if (tile.x * tile.y * set.LetterCount() <= 40000) {
        set.SetSmooth(size % 2 == 0);
        set.Resize(tile.x * 3 / 2 + 1, tile.y - 1);
        set.SetMarkParams(lxfuzz::Text(data, std::min<size_t>(size, 40)));
        set.Resize(tile.x, tile.y);
    }
    return 0;
}
