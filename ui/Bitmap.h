#pragma once
// bmp::Bitmap: the one picture type of the board graphics, a QImage of 32-bit
// pixels with a few drawing operations, and the two ways of scaling a block of
// pixels that the tile set uses.
//
// Pixels: one 32-bit word per pixel, rows top to bottom; in memory a pixel's
// bytes are blue, green, red and a fourth byte that no drawing reads (so a
// pixel read as a number is 0x??RRGGBB). Each row is reached through its own
// scan-line pointer; rows are contiguous inside, consecutive rows need not be.
// Sizes are given height first, as for the two-dimensional arrays.
//
// Nothing here needs a display or the window thread, except the text
// operations, which need the application's font database (a QGuiApplication,
// offscreen is enough).

#include <cstdint>
#include <vector>

// Our headers before Qt's: Qt defines "slots" as a macro.
#include "foundation/Coord.h"
#include "foundation/Mstring.h"
#include "rules/Wgtypes.h"

#include <QFont>
#include <QImage>
#include <QString>

class QByteArray;

namespace bmp {

// 0x00RRGGBB: in memory blue, green, red, 0.
using Color = uint32_t;

constexpr Color RGB(unsigned red, unsigned green, unsigned blue, unsigned fourth = 0)
{
    return (blue & 255u) | (green & 255u) << 8 | (red & 255u) << 16 | (fourth & 255u) << 24;
}
constexpr unsigned RedOf(Color c) { return (c >> 16) & 255u; }
constexpr unsigned GreenOf(Color c) { return (c >> 8) & 255u; }
constexpr unsigned BlueOf(Color c) { return c & 255u; }

constexpr Color White = RGB(255, 255, 255);
constexpr Color Black = RGB(0, 0, 0);

using Rect = mn::rect<int>;
using Point = mn::point<int>;

inline int Width(const Rect& r) { return r.right - r.left; }
inline int Height(const Rect& r) { return r.bottom - r.top; }
// An axis whose end lies before its start gets start = old end + 1 and
// end = old start + 1.
Rect Normalize(const Rect& r);
// Largest starts, smallest ends (may come out empty or inverted).
Rect Intersect(const Rect& a, const Rect& b);
inline bool Contains(const Rect& r, const Point& p)
{
    return r.left <= p.x && p.x < r.right && r.top <= p.y && p.y < r.bottom;
}
inline bool IsEmpty(const Rect& r) { return Width(r) < 1 || Height(r) < 1; }

class Bitmap {
public:
    // Largest side and pixel count accepted; a larger request, or one the
    // memory cannot hold, throws rather than leaving a null picture behind.
    static constexpr int MaxSide = 32767;
    static constexpr long long MaxPixels = 1LL << 26;
    // Largest picture a file may hold (64 MB of pixels): far beyond any tiles
    // image, and a damaged header cannot make the reader allocate more.
    static constexpr long long MaxLoadPixels = 1LL << 24;

    explicit Bitmap(int height = 0, int width = 0);
    Bitmap(const Bitmap& o);
    Bitmap(Bitmap&& o) noexcept = default;
    Bitmap& operator=(const Bitmap& o);
    Bitmap& operator=(Bitmap&& o) noexcept = default;

    // Changes the size only when it differs; the pixels are then undefined.
    // Negative sides count as 0.
    void SetSize(int height, int width);
    int Height() const { return m_image.height(); }
    int Width() const { return m_image.width(); }
    Rect GetRect() const { return Rect(0, 0, Width(), Height()); }

    // Unchecked: 0 <= y < Height(), 0 <= x < Width().
    uint32_t* ScanLine(int y) { return reinterpret_cast<uint32_t*>(m_image.scanLine(y)); }
    const uint32_t* ScanLine(int y) const { return reinterpret_cast<const uint32_t*>(m_image.constScanLine(y)); }
    uint32_t& Pixel(int x, int y) { return ScanLine(y)[x]; }
    uint32_t Pixel(int x, int y) const { return ScanLine(y)[x]; }

    // A BMP file (any of its pixel formats) becomes 32 bits per pixel.
    // Throws mn::mexception "Cannot load bitmap from file: <path>: <reason>"
    // and keeps the earlier picture. The reason is Qt's (Polish once its
    // translation is installed) or the program's own, in Polish: a file
    // that ends before its picture does (a cut tiles.bmp) is refused with
    // "plik jest ucięty", one too large with "obraz jest za duży"; pixels a
    // sound file leaves out on purpose come out as colour 0.
    void LoadFromFile(const mn::mstring& path);
    // The same from bytes in memory; the message names no file.
    void LoadFromData(const unsigned char* data, size_t size);
    // Writes a BMP file; throws "Cannot save bitmap to file: <path>".
    void SaveToFile(const mn::mstring& path) const;

    void Clear(Color c);
    void SetPenColor(Color c) { m_pen = c; }
    void SetBrushColor(Color c) { m_brush = c; }
    void SetPenWidth(int w) { m_penWidth = w; }
    Color PenColor() const { return m_pen; }
    Color BrushColor() const { return m_brush; }
    int PenWidth() const { return m_penWidth; }
    void SetFont(const QFont& f) { m_font = f; }
    const QFont& Font() const { return m_font; }

    // Pen and brush take the colour; a closed line through the rectangle's
    // four corners (right and bottom included) with the current pen width.
    void Frame(const Rect& r, Color c);
    // Outlined with the pen, filled with the brush; nothing for no points.
    void Polygon(const std::vector<Point>& points);
    // Text in the pen colour over a brush-coloured box, top left at (x, y).
    void TextOut(int x, int y, const QString& text);
    int TextWidth(const QString& text) const;
    int TextHeight(const QString& text) const;

    // The other bitmap with its top left corner at p, cut to this one (p may
    // lie outside).
    void Draw(const Bitmap& other, Point p);
    // Copies the pixels of r (normalised, cut to the source) so that r's top
    // left lands on p, cut to this bitmap. False, copying nothing, when p is
    // outside this bitmap or the cut rectangle is empty.
    bool Blit(const Bitmap& source, const Rect& r, Point p);

    // The picture itself, for showing it without a copy.
    const QImage& Image() const { return m_image; }

private:
    void Load(const QByteArray& bytes, const mn::mstring& name);

    QImage m_image;
    Color m_pen = Black;
    Color m_brush = White;
    int m_penWidth = 1;
    QFont m_font;
};

// Nearest-pixel scaling of an sw x sh block to w x h: the column and row maps
// are made once per size and serve every block of that size.
class IndexMaps {
public:
    // Throws mn::badargs_ex when a side is below 1.
    void Make(int sw, int sh, int w, int h);
    // dst becomes w x h, pixel (x, y) the block's pixel (cols[x], rows[y]).
    // The block r of src must have the maps' source size and lie inside src,
    // else mn::badargs_ex.
    void Scale(const Bitmap& src, const Rect& r, Bitmap& dst) const;

private:
    int m_sw = 0, m_sh = 0;
    std::vector<int> m_cols, m_rows;
};

// Bilinear scaling in 10-bit fixed point (1024 = one source pixel): the
// source positions of each column and row and the four weights of each
// destination pixel are made once per size.
class SmoothMaps {
public:
    void Make(int sw, int sh, int w, int h);
    // As IndexMaps::Scale; the fourth byte of every pixel becomes 0.
    void Scale(const Bitmap& src, const Rect& r, Bitmap& dst) const;

private:
    // Per destination column (row): the source column (row), the one after
    // it cut to the block, and the fraction 0..1023.
    struct Axis {
        int at;
        int next;
        int frac;
    };
    static std::vector<Axis> MakeAxis(int source, int dest);

    int m_sw = 0, m_sh = 0;
    std::vector<Axis> m_cols, m_rows;
    // Four weights per destination pixel, row-major: w00, w10, w01, w11;
    // each set adds up to 1 << 20.
    std::vector<uint32_t> m_weights;
};

} // namespace bmp
