#pragma once
// The exchange evaluator: for every leave of a full rack (the tiles a move or
// an exchange keeps), how likely the rack refilled from the unseen tiles holds
// a word of full rack length.
//
// A draw of k tiles is judged by one lookup in the sets dictionary: the
// leave's letters and the drawn letters, sorted, blanks left out (a blank
// plays whatever letter the word needs). Draws are counted exactly while
// their number is small, as multisets weighted by the ways to draw them, and
// sampled at random otherwise.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "dictionary/Setdict.h"
#include "foundation/Array.h"
#include "foundation/Comb.h"
#include "foundation/Random.h"
#include "rules/Wgtypes.h"

namespace wg {

// A borrowed run of letter codes in TileStr order, for lookups that should
// not build a key.
struct TileView {
    const unsigned char* data;
    uint32_t size;
};

// A leave: letter codes sorted ascending as unsigned bytes, so a blank (128)
// comes after every letter. Ordered bytewise over the common length, then the
// shorter first.
class TileStr {
public:
    TileStr() = default;
    TileStr(const unsigned char* codes, uint32_t n);

    uint32_t size() const { return codes_.size(); }
    const unsigned char* data() const { return codes_.data(); }
    unsigned char operator[](uint32_t i) const { return codes_[i]; }
    TileView View() const { return TileView{codes_.data(), codes_.size()}; }

    friend bool operator<(const TileStr& a, const TileStr& b) { return Less(a.View(), b.View()); }
    friend bool operator==(const TileStr& a, const TileStr& b) { return !(a < b) && !(b < a); }

    static bool Less(TileView a, TileView b);

private:
    mn::array<unsigned char> codes_;
};

// Lets an ExchMap be searched with a TileView as well as with a TileStr.
struct TileStrLess {
    using is_transparent = void;
    bool operator()(const TileStr& a, const TileStr& b) const { return TileStr::Less(a.View(), b.View()); }
    bool operator()(const TileStr& a, TileView b) const { return TileStr::Less(a.View(), b); }
    bool operator()(TileView a, const TileStr& b) const { return TileStr::Less(a, b.View()); }
};

// The figures of one leave. 64-bit: the number of draws of a big pool does
// not fit 32 bits, and a caller may ask for many samples.
//   total - the possible draws (exact) or the samples taken
//   hits  - the draws, weighted by the ways they can be drawn, after which
//           the rack holds a word
//   words - the draws weighted by the lookup result (0 or 1): equal to hits
struct ExchResult {
    uint64_t total = 0;
    uint64_t hits = 0;
    uint64_t words = 0;
};

using ExchMap = std::map<TileStr, ExchResult, TileStrLess>;

class Exchanger {
public:
    // Sample counts outside this range are brought into it: a negative
    // setting must not turn into billions of samples.
    static constexpr int MinSamples = 1;
    static constexpr int MaxSamples = 1000000;
    // Exact counting while the draws number at most this many times the samples.
    static constexpr uint64_t ExactFactor = 20;

    explicit Exchanger(const sc::SetDictionary& sets);
    ~Exchanger();
    Exchanger(const Exchanger&) = delete;
    Exchanger& operator=(const Exchanger&) = delete;

    // One map entry per leave of the full rack, k = 0..n tiles given up.
    // Throws "Exchanging from not completely filled rack is not allowed" for a
    // rack with an empty slot and "Wrong setdict or rack size" when the set
    // length is not the rack size; the map is then left as it was.
    void Evaluate(const mn::random_bag& pool, const Rack& rack, int samples, ExchMap& map);

    // Keeping `leave` (sorted, blanks as 128) and drawing k tiles.
    ExchResult EvaluateLeave(const mn::random_bag& pool, const TileStr& leave, unsigned k, int samples);
    ExchResult EvaluateNoDraw(const TileStr& leave);
    // Both throw "Wrong setdict or rack size" unless the set length is the
    // leave's length + k; a pool of fewer than k tiles gives all zeros.
    ExchResult EvaluateExact(const mn::random_bag& pool, const TileStr& leave, unsigned k);
    ExchResult EvaluateSampled(const mn::random_bag& pool, const TileStr& leave, unsigned k, int samples);

    // 1 when the NUL-terminated sorted letters (no blanks) can be completed to
    // a word of the set length, else 0. No letters at all (a rack of blanks)
    // can be completed whenever the dictionary holds any word.
    int CountWords(const unsigned char* letters) const;

    static int ClampSamples(int samples);
    // C(n, k), or `limit` + 1 once it exceeds `limit` (no overflow for any n).
    static uint64_t ChooseUpTo(uint64_t n, unsigned k, uint64_t limit);

    // The generator of the sampled draws; seeded from the clock at construction.
    mn::randgen& Generator() { return gen_; }

private:
    void CheckLength(const TileStr& leave, unsigned k) const;
    // The leave's letters without blanks into letters_; returns their count.
    uint32_t LoadLetters(const TileStr& leave);
    const mn::newton_table& Binomials(uint32_t maxCount, unsigned k);
    void CountMultisets(uint32_t index, unsigned left, uint64_t weight, ExchResult& r);
    int CountMerged(uint32_t drawn);

    const sc::SetDictionary* sets_;
    mn::randgen gen_;

    // Scratch of one evaluation, sized once for the largest rack.
    const mn::random_bag* pool_ = nullptr;
    std::vector<unsigned char> letters_;  // the leave's letters, no blanks
    uint32_t letterCount_ = 0;
    std::vector<unsigned char> drawn_;    // letters of the current draw, ascending
    std::vector<unsigned char> merged_;   // both merged, NUL-terminated
    std::vector<uint32_t> draw_;          // pool indexes of a sampled draw
    mn::array<uint32_t> suffixTiles_;  // tiles of index i and above in the pool
    std::unique_ptr<mn::newton_table> binomials_;
    uint32_t binomialRows_ = 0;
    unsigned binomialCols_ = 0;
};

}  // namespace wg
