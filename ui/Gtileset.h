#pragma once
// GTileSet: every picture the board is drawn with, cut from one tiles image.
//
// The tiles image is five equal rows of pictures. Picture height = image
// height / 5, columns N = image width / picture height (at most 200), picture
// width = image width / N; pixels past the last full picture are unused.
//   row 0  column c: the tile of letter code c + 1
//   row 1  the same, marked (the marking is drawn over it on loading)
//   row 2  a blank played as letter code c + 1
//   row 3  the same, marked
//   row 4  column 0 the bare blank, 1 the start square, 2 the empty rack
//          slot, 3 unused, 4 + k the square of the bonus numbered k
// Bonus numbers are the places of the distinct bonuses of the rules' board
// in bonus order (so one image belongs to one kind of board).
//
// Image index of row r, column c: r * 200 + c + 1; 0 means no picture.
//
// Marking parameters "a,b,m,r,k1,c1,k2,c2,k3,c3": the pixels (x, y) of a
// picture with (a x + b y) % m == r get blue = blue * k1 + c1, green =
// green * k2 + c2, red = red * k3 + c3, each cut to 0..255.

#include <array>
#include <map>

#include "foundation/Array.h"
#include "foundation/Coord.h"
#include "foundation/Mstring.h"
#include "rules/Rules.h"
#include "rules/Wgtypes.h"
#include "ui/Bitmap.h"

class GTileSet {
public:
    static constexpr int Rows = 5;
    static constexpr int MaxColumns = 200;
    // Smallest and largest side of a picture, in the image and after a resize.
    static constexpr int MinSide = 5;
    static constexpr int MaxSide = 1024;
    // The marking text a tile set starts with: every fourth diagonal white.
    static constexpr char DefaultMarkParams[] = "1,1,4,0,0,255,0,255,0,255";

    GTileSet();

    // Loads the image and cuts it; on any failure the tile set stays as it
    // was. Throws the bitmap's load error or "Bitmap has invalid size".
    void Load(const mn::mstring& path);
    // Cuts an image already loaded, with the same checks.
    void SetImage(const bmp::Bitmap& image);

    void BuildBonusMap(const wg::Rules& rules);
    // Marks rows 1 and 3 with the text when it differs from the stored one.
    void SetMarkParams(const mn::mstring& text);
    const mn::mstring& MarkParams() const { return m_markParams; }
    void SetSmooth(bool smooth) { m_smooth = smooth; }
    bool Smooth() const { return m_smooth; }
    // Scales every picture to width x height (each cut to MinSide..MaxSide).
    void Resize(int width, int height);

    mn::point<int> TileSize() const { return m_tileSize; }
    mn::point<int> SourceTileSize() const { return m_sourceTileSize; }
    // Columns of the picture grid.
    int LetterCount() const { return int(m_tiles.cols()); }
    bool IsLoaded() const { return !m_tiles.empty(); }

    // Throws mn::mexception "Invalid tile index given" outside the grid.
    const bmp::Bitmap& GetTile(int index) const;

    static int MakeTileIndex(int row, int col) { return row * 200 + col + 1; }
    static int LetterTileIndex(int code, bool marked) { return MakeTileIndex(marked ? 1 : 0, code - 1); }
    static int TileIndex(int code, bool marked) { return MakeTileIndex(marked ? 3 : 2, code - 1); }
    static int BlankTileIndex() { return MakeTileIndex(4, 0); }
    static int StartImage() { return MakeTileIndex(4, 1); }
    static int EmptySlotImage() { return MakeTileIndex(4, 2); }
    // Throws mn::mexception "Unknown bonus" for a bonus not on the board.
    int GetBonusImage(const wg::Bonus& bonus) const;
    // The letter code an index shows: rows 0 and 1 the letter, rows 2 and 3
    // the letter with the blank mark, the bare blank 128, anything else 0.
    static int TileLetter(int index);

private:
    // The parsed marking text with one table per colour byte.
    struct Marking {
        long long a = 0, b = 0, m = 1, r = 0;
        std::array<std::array<unsigned char, 256>, 3> tables;  // blue, green, red
    };
    static Marking ParseMarking(const mn::mstring& text);
    static void Mark(bmp::Bitmap& picture, const Marking& marking);
    void MarkRows();
    bmp::Rect SourceRect(int row, int col) const;

    std::map<wg::Bonus, int> m_bonusMap;
    bmp::Bitmap m_source;
    mn::array2<bmp::Bitmap> m_tiles;
    mn::point<int> m_sourceTileSize;
    mn::point<int> m_tileSize;
    mn::mstring m_markParams;
    Marking m_marking;
    bool m_smooth = false;
};
