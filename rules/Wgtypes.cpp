/*
 * Sizes and clears the per-game board and rack from the loaded rules, keeps rack slots where 0
 * marks an empty slot, and converts bonuses, tiles and coordinates to and from the space-separated
 * number text of the rules file. Status::Init must run once rules are loaded, since the board and
 * rack sizes come from them; it then calls Clear. Number reading clamps values too large for an
 * int instead of failing, and bonus and tile fields are then cut to one byte.
 */
#include "rules/Wgtypes.h"

#include <climits>
#include <cstdlib>

#include "foundation/Mexception.h"
#include "foundation/Misc.h"
#include "rules/Rules.h"

namespace wg {

void Status::Init(const Rules& rules)
{
    board.resize(static_cast<unsigned>(rules.Height), static_cast<unsigned>(rules.Width));
    rack.resize(static_cast<unsigned>(rules.RackSize));
    Clear();
}

void Status::Clear()
{
    board.fill(0);
    rack.fill(0);
}

mn::mstring Status::RackLetters() const
{
    mn::mstring letters;
    // Empty slots, code 0, are skipped, so the text is shorter than the rack when slots are free.
    for (unsigned i = 0; i < rack.size(); ++i)
        if (rack[i] != 0)
            letters += static_cast<char>(rack[i]);
    return letters;
}

unsigned Rack::GetTileCount() const
{
    unsigned count = 0;
    for (unsigned i = 0; i < slots_.size(); ++i)
        if (slots_[i] != 0)
            ++count;
    return count;
}

void Rack::SetSize(unsigned n)
{
    // Returning early at the same size keeps the rack's contents untouched.
    if (n == slots_.size())
        return;
    // New slots start empty. For example, slots {5, 0, 7} resized to 2 become {5, 0}, and resized
    // to 4 become {5, 0, 7, 0}.
    mn::array<unsigned char> resized(n, 0);
    for (unsigned i = 0; i < n && i < slots_.size(); ++i)
        resized[i] = slots_[i];
    slots_ = resized;
}

}  // namespace wg

namespace mn {

namespace {

// Reads count decimal numbers separated by white space from the start of
// text, as "%d %d ..." scanning does, but with numbers too large for an int
// clamped instead of undefined. False when fewer than count numbers are
// there.
bool ReadNumbers(const mstring& text, int* out, int count)
{
    const char* p = text.c_str();
    for (int i = 0; i < count; ++i) {
        char* end = nullptr;
        // strtol skips leading white space itself, and text after the last needed number is
        // ignored, so "2 3 x" read for two numbers gives 2 and 3.
        long v = std::strtol(p, &end, 10);
        if (end == p)
            return false;
        // Needed where long is wider than int, e.g. "99999999999" becomes INT_MAX.
        if (v > INT_MAX)
            v = INT_MAX;
        if (v < INT_MIN)
            v = INT_MIN;
        out[i] = static_cast<int>(v);
        p = end;
    }
    return true;
}

// Keeps the value modulo 256: 300 becomes 44 and -1 becomes 255.
unsigned char CutToByte(int v) { return static_cast<unsigned char>(v); }

}  // namespace

wg::Bonus Conv<wg::Bonus>::FromString(const mstring& text)
{
    int n[2];
    if (!ReadNumbers(text, n, 2))
        throw converterror(mstring("Invalid bonus string: ") + text);
    return wg::Bonus(CutToByte(n[0]), CutToByte(n[1]));
}

mstring Conv<wg::Bonus>::ToString(const wg::Bonus& bonus)
{
    // Writes the numbers in the order FromString reads them, so the text reads back to the same
    // bonus.
    return format("%d %d", bonus.kind, bonus.value);
}

wg::Tile Conv<wg::Tile>::FromString(const mstring& text)
{
    int n[3];
    if (!ReadNumbers(text, n, 3))
        throw converterror(mstring("Invalid tile string: ") + text);
    return wg::Tile(CutToByte(n[0]), CutToByte(n[1]), CutToByte(n[2]));
}

mstring Conv<wg::Tile>::ToString(const wg::Tile& tile)
{
    return format("%d %d %d", tile.letter, tile.value, tile.count);
}

coord<int> Conv<coord<int> >::FromString(const mstring& text)
{
    int n[2];
    if (!ReadNumbers(text, n, 2))
        throw converterror(mstring("Invalid coord string: ") + text);
    // Coordinates keep the full int; the rules reader checks their range against the board and the
    // step limits.
    return coord<int>(n[0], n[1]);
}

mstring Conv<coord<int> >::ToString(const coord<int>& c)
{
    return format("%d %d", c.row, c.col);
}

}  // namespace mn
