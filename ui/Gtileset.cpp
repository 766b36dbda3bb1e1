/*
 * Cuts a tile-set image into a grid of equal tiles, keeps the image to rescale from, and maps tile
 * indices and bonus kinds to grid cells. SetImage, reached through Load, fixes the source tile
 * size and resets the drawn size to it. Resize later rebuilds every tile from the kept image.
 * After either, MarkRows recolours rows 1 and 3 with the marking parsed from a comma-separated
 * text. Tile indices are 1-based and count 200 per grid row.
 */
#include "ui/Gtileset.h"

#include <algorithm>

#include "foundation/Conv.h"
#include "foundation/Mexception.h"
#include "foundation/Misc.h"
#include "foundation/Mvector.h"

namespace {

// Keeps a requested side within the sides the tile set accepts.
int ClampSide(int side) { return std::clamp(side, GTileSet::MinSide, GTileSet::MaxSide); }

} // namespace

GTileSet::GTileSet() : m_sourceTileSize(0, 0), m_tileSize(0, 0), m_markParams(DefaultMarkParams)
{
    m_marking = ParseMarking(m_markParams);
}

void GTileSet::Load(const mn::mstring& path)
{
    bmp::Bitmap image;
    image.LoadFromFile(path);
    SetImage(image);
}

void GTileSet::SetImage(const bmp::Bitmap& image)
{
    // Everything is built aside and swapped in only when complete, so a
    // refused image leaves the earlier pictures whole.
    const int height = image.Height() / Rows;
    // The column count is how many tile heights fit across: an image 1010 wide with 40-pixel rows
    // gives 25 columns of width 40, unless MaxColumns is smaller, and the 10 pixels left over at
    // the right go unused.
    const int columns = height > 0 ? std::min(image.Width() / height, MaxColumns) : 0;
    const int width = columns > 0 ? image.Width() / columns : 0;
    if (height < MinSide || columns < MinSide || width < MinSide || height > MaxSide || width > MaxSide)
        throw mn::mexception("Bitmap has invalid size");

    mn::array2<bmp::Bitmap> tiles(Rows, uint32_t(columns));
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < columns; ++c) {
            bmp::Bitmap& tile = tiles[r][c];
            tile.SetSize(height, width);
            tile.Blit(image, bmp::Rect(c * width, r * height, (c + 1) * width, (r + 1) * height), bmp::Point(0, 0));
        }
    bmp::Bitmap source(image);

    m_source = std::move(source);
    m_tiles = std::move(tiles);
    m_sourceTileSize = mn::point<int>(width, height);
    // The drawn size starts at the source size, so an earlier Resize no longer applies until the
    // next one.
    m_tileSize = m_sourceTileSize;
    MarkRows();
}

void GTileSet::BuildBonusMap(const wg::Rules& rules)
{
    m_bonusMap.clear();
    for (const wg::Bonus& bonus : rules.Bonuses)
        m_bonusMap.emplace(wg::Bonus(bonus.kind, bonus.value), 0);
    int number = 0;
    for (auto& entry : m_bonusMap)
        entry.second = number++;
}

void GTileSet::SetMarkParams(const mn::mstring& text)
{
    if (text == m_markParams)
        return;
    Marking marking = ParseMarking(text);
    m_markParams = text;
    m_marking = marking;
    MarkRows();
}

void GTileSet::Resize(int width, int height)
{
    width = ClampSide(width);
    height = ClampSide(height);
    if (m_tiles.empty()) {
        m_tileSize = mn::point<int>(width, height);
        return;
    }
    const mn::point<int> request(width, height);
    // An unscaled request copies pixels one to one, so index maps are used even when smoothing is
    // on.
    const bool exact = request == m_sourceTileSize;
    // Only with smoothing is a repeat request at the current size skipped.
    if (m_smooth && request == m_tileSize)
        return;
    // Generic, so both map kinds share one loop; every tile is scaled afresh from the kept source
    // before MarkRows runs.
    auto rebuild = [&](auto& maps) {
        maps.Make(m_sourceTileSize.x, m_sourceTileSize.y, width, height);
        for (int r = 0; r < Rows; ++r)
            for (int c = 0; c < LetterCount(); ++c)
                maps.Scale(m_source, SourceRect(r, c), m_tiles[r][c]);
    };
    if (m_smooth && !exact) {
        bmp::SmoothMaps maps;
        rebuild(maps);
    } else {
        bmp::IndexMaps maps;
        rebuild(maps);
    }
    m_tileSize = request;
    MarkRows();
}

const bmp::Bitmap& GTileSet::GetTile(int index) const
{
    // Index 1 is row 0 column 0 and 201 is row 1 column 0; anything outside the grid throws.
    const unsigned i = unsigned(index) - 1u;
    const unsigned row = i / 200u;
    const unsigned col = i % 200u;
    if (row >= m_tiles.rows() || col >= m_tiles.cols())
        throw mn::mexception("Invalid tile index given");
    return m_tiles[row][col];
}

int GTileSet::GetBonusImage(const wg::Bonus& bonus) const
{
    auto it = m_bonusMap.find(wg::Bonus(bonus.kind, bonus.value));
    if (it == m_bonusMap.end())
        throw mn::mexception("Unknown bonus");
    return MakeTileIndex(4, 4 + it->second);
}

int GTileSet::TileLetter(int index)
{
    if (index <= 0)
        return 0;
    // Worked: 203 gives 3; 403 gives 3 | 0x80 = 131; 801, row 4 column 0, gives 0x80; other row-4
    // indices, rows past 4 and columns past 126 give 0.
    const int row = (index - 1) / 200;
    const int col = (index - 1) % 200;
    if (row == 4)
        return col == 0 ? 0x80 : 0;
    if (row > 4 || col + 1 > 127)
        return 0;
    return row < 2 ? col + 1 : (col + 1) | 0x80;
}

GTileSet::Marking GTileSet::ParseMarking(const mn::mstring& text)
{
    // Defaults a = b = 0, m = 1, r = 0 select every pixel, and each table's scale 1, offset 0
    // leaves it unchanged. Fields past the tenth are ignored; one that fails to parse counts as 0.
    long long values[10] = {0, 0, 1, 0, 1, 0, 1, 0, 1, 0};
    mn::mvector<mn::mstring> fields;
    mn::Split(text, fields, ",");
    for (unsigned i = 0; i < fields.size() && i < 10; ++i) {
        try {
            values[i] = mn::ToInt(fields[i]);
        } catch (const mn::converterror&) {
            values[i] = 0;
        }
    }
    Marking marking;
    marking.a = values[0];
    marking.b = values[1];
    // A zero modulus becomes 1, keeping the % in Mark defined.
    marking.m = values[2] == 0 ? 1 : values[2];
    marking.r = values[3];
    // Fields 4-5, 6-7 and 8-9 give scale and offset for tables 0, 1 and 2, which Mark applies to
    // blue, green and red.
    for (int j = 0; j < 3; ++j) {
        const long long k = values[4 + 2 * j];
        const long long c = values[5 + 2 * j];
        // 64 bits hold v * k + c for any 32-bit k and c.
        for (int v = 0; v < 256; ++v)
            marking.tables[size_t(j)][size_t(v)] = static_cast<unsigned char>(std::clamp(v * k + c, 0LL, 255LL));
    }
    return marking;
}

void GTileSet::Mark(bmp::Bitmap& picture, const Marking& marking)
{
    const auto& blue = marking.tables[0];
    const auto& green = marking.tables[1];
    const auto& red = marking.tables[2];
    for (int y = 0; y < picture.Height(); ++y) {
        uint32_t* line = picture.ScanLine(y);
        // Sides are at most MaxSide and the factors 32-bit, so a x + b y fits in 64 bits.
        for (int x = 0; x < picture.Width(); ++x) {
            // Only pixels where (a x + b y) % m equals r change; a = b = 1, m = 2, r = 0 marks a
            // checkerboard. Alpha is kept.
            if ((marking.a * x + marking.b * y) % marking.m != marking.r)
                continue;
            const uint32_t p = line[x];
            line[x] = (p & 0xFF000000u) | uint32_t(red[(p >> 16) & 255]) << 16 | uint32_t(green[(p >> 8) & 255]) << 8 |
                blue[p & 255];
        }
    }
}

void GTileSet::MarkRows()
{
    for (int c = 0; c < LetterCount(); ++c) {
        Mark(m_tiles[1][c], m_marking);
        Mark(m_tiles[3][c], m_marking);
    }
}

bmp::Rect GTileSet::SourceRect(int row, int col) const
{
    // Uses the source tile size, so the rectangle locates the tile in the kept image whatever the
    // drawn size.
    const int w = m_sourceTileSize.x;
    const int h = m_sourceTileSize.y;
    return bmp::Rect(col * w, row * h, (col + 1) * w, (row + 1) * h);
}
