#pragma once
// The word games behind the training and anagram windows, without any
// window: the training options, the draw probability of a set of letters,
// the training game (drawing racks, the hidden words, checking words,
// points, hints, revealing) and the word information texts (hooks and
// meanings). The windows show what these hold; tests drive them directly.
//
// Texts are code page 1250; words are letter codes of the rules' alphabet,
// bit 7 marking a letter laid with a blank and 128 the bare blank.

#include <cstdint>
#include <set>
#include <vector>

#include "dictionary/Dict.h"
#include "foundation/Mstring.h"
#include "foundation/Random.h"

namespace sc {
class Language;
class MeanDict;
}  // namespace sc
namespace wg {
class Rules;
}

struct TrainingOptions {
    int MinLength = 7;    // shortest rack word
    int MaxLength = 8;    // longest rack word; also the word row's squares and the rack's slots
    int MinLengthG = 3;   // shortest word that counts in the game
    int TileSize = 50;    // pixels
    int HintCount = 10;   // hints per game
    int BlankCount = -1;  // -1 at random by the tile set, 0 none, 1..3 that many
    double ProbValue = 0; // threshold in percent; 0 or less: none
};

// Accepts words whose length lies between min and max, both included.
class LengthWordQualifier : public sc::WordQualifier {
public:
    LengthWordQualifier(int min, int max) : min_(min), max_(max) {}
    bool Accept(const char* word) override;

private:
    int min_;
    int max_;
};

// The chance, in percent, that a draw of as many tiles as `codes` holds from
// the rules' full tile set gives exactly these letters (a code with bit 7 is
// a blank). Computed as a product of ratios in long double, so no length
// overflows; 0 when the tile set cannot make the letters (a letter with too
// few tiles or none, more letters than tiles). The empty text gives 100.
long double DrawProbability(const wg::Rules& rules, const mn::mstring& codes);

// Hooks and meanings of a word (letter codes without marks):
//   "<front hooks> -- <word> -- <back hooks>\r\n" then the meaning lines.
mn::mstring WordInfo(const sc::Language& lang, const sc::Dictionary& dict, const sc::MeanDict* meanings,
                     const mn::mstring& word);
// One line "<word> - <headword> - <meaning>\r\n" per description of the
// word (text in small letters), or "<word> - not found\r\n".
mn::mstring MeaningLines(const sc::MeanDict& meanings, const mn::mstring& text);
// True when the meanings dictionary is loaded and holds words.
bool HasMeanings(const sc::MeanDict* meanings);

class TrainingGame {
public:
    enum Light { NoLight, Green, Yellow, Red };
    enum HintResult { HintNothing, HintGiven, HintNoneLeft };

    static constexpr int MaxTries = 1000;
    static const char NoNewWords[];
    static const char ThresholdHint[];
    static const char NoValidWord[];

    TrainingGame();

    // The dictionary and the rules (with the alphabet) the game uses; not owned.
    void SetObjects(const sc::Dictionary* dict, const wg::Rules* rules);
    bool HasObjects() const { return dict_ != nullptr && rules_ != nullptr; }
    // The game's generator (seeded from the clock); tests set its seed.
    mn::randgen& Generator() { return gen_; }

    // The options as a game takes them: the lengths brought into the ranges
    // the options window allows.
    static TrainingOptions Bounded(const TrainingOptions& options);

    // A new game with these options (Bounded) and its first set: points 0,
    // hints refilled, set number 1. On a failure (thrown) the game stays as
    // it was, its options, set and words whole.
    void Start(const TrainingOptions& options);
    const TrainingOptions& Options() const { return options_; }

    // A set is on and no word of its full length has been found: moving on
    // asks whether the player gives up.
    bool NeedsGiveUpQuestion() const;
    void GiveUp();
    bool GaveUp() const { return gaveUp_; }

    // Moves to the next set: the set number goes up, then a rack is drawn
    // and its words found. On a failure (thrown) everything but the set
    // number stays as it was. After giving up it starts a new game with the
    // same options, as Start does (a failure keeps the game given up).
    void NextSet();
    // The rack drawing alone, into `rack` (sorted codes); remembers the rack.
    void DrawRack(mn::mstring& rack);

    // Judges a word laid by the player (codes, bit 7 on letters laid with a
    // blank).
    Light CheckWord(const mn::mstring& word);
    HintResult Hint();
    // The light of the word a hint uncovered whole (Green), else NoLight.
    Light HintLight() const { return hintLight_; }
    // After giving up or once a word of the rack's length is found: shows
    // every word. False when nothing happened.
    bool RevealAll();
    // Tile values, a letter laid with a blank counting the blank's; the
    // all-tiles bonus from the rules' rack size on.
    int Points(const mn::mstring& word) const;

    const mn::mstring& Rack() const { return rack_; }
    int RackLength() const { return static_cast<int>(rack_.length()); }
    const mn::mstring& LastWord() const { return lastWord_; }
    int HintsLeft() const { return hintsLeft_; }
    int Score() const { return points_; }
    int Level() const { return level_; }
    // The words of one length; a length the set has no words of (none
    // before the first set) gives empty lists, so that a view may ask for
    // any length at any time.
    const std::set<mn::mstring>& Found(int length) const { return AtLength(found_, length); }
    const std::set<mn::mstring>& Remaining(int length) const { return AtLength(remaining_, length); }
    // How many words of a length the player has found, laid or uncovered
    // whole by hints; words shown by revealing are not the player's.
    int FoundByPlayer(int length) const { return AtLength(foundByPlayer_, length); }
    // The words of a length in their row order, and the text of each row's
    // cell ("-" per hidden letter, uncovered capitals, or the found word).
    const std::vector<mn::mstring>& Order(int length) const { return AtLength(order_, length); }
    const std::vector<mn::mstring>& Cells(int length) const { return AtLength(cells_, length); }
    // The cell of the word found or uncovered last (length, index); -1 none.
    int LastLength() const { return lastLength_; }
    int LastIndex() const { return lastIndex_; }
    // How many racks this game object has used (they are never drawn again).
    size_t UsedRacks() const { return used_.size(); }

private:
    struct SetWords {
        std::vector<std::set<mn::mstring> > remaining;
        std::vector<std::vector<mn::mstring> > order;
    };
    template <class T>
    static const T& AtLength(const std::vector<T>& lists, int length)
    {
        static const T none{};
        return length >= 0 && size_t(length) < lists.size() ? lists[size_t(length)] : none;
    }
    void DrawRack(const TrainingOptions& options, mn::mstring& rack);
    void AddBlanks(int blankCount, mn::mstring& rack);
    SetWords FindWords(const mn::mstring& rack);
    // Shows a drawn set: its words all hidden, nothing found.
    void TakeSet(const mn::mstring& rack, SetWords set);
    mn::mstring Text(const mn::mstring& codes, bool capitals) const;
    void Uncover(int length, size_t index, size_t position);

    const sc::Dictionary* dict_ = nullptr;
    const wg::Rules* rules_ = nullptr;
    mn::randgen gen_;
    TrainingOptions options_;
    mn::mstring rack_;
    std::vector<std::set<mn::mstring> > found_;
    std::vector<std::set<mn::mstring> > remaining_;
    std::vector<int> foundByPlayer_;
    std::vector<std::vector<mn::mstring> > order_;
    std::vector<std::vector<mn::mstring> > cells_;
    std::set<mn::mstring> used_;
    mn::mstring lastWord_;
    int hintsLeft_ = 0;
    int points_ = 0;
    int level_ = 0;
    bool gaveUp_ = false;
    int lastLength_ = -1;
    int lastIndex_ = -1;
    Light hintLight_ = NoLight;
};
