// The move generator on any rules that the rules reader accepts, any board
// and any rack: it accepts the position, and every move it lists is listed
// once, is scored as the validator scores the same move, forms only words of
// the dictionary and, where the rules ask for it, connects to the board.
//
// Input: a rules file, a NUL byte, then one byte per board square (row by
// row; below 0xC0 an empty square, else letter 1 + (b & 0x1F) % L, played by
// a blank when b & 0x20) and one per rack slot (0 empty, 0xFF a blank, else
// letter 1 + (b - 1) % L; at most two blanks). The dictionary holds short
// words over the first letters of the rules' alphabet.
#include "FuzzSupport.h"

#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "dictionary/Dict.h"
#include "engine/Wgengine.h"
#include "foundation/Mexception.h"
#include "foundation/Pools.h"
#include "rules/Gvalid.h"
#include "tests/rules/RandomGame.h"

namespace {

// Boards beyond this many squares only slow the fuzzer down.
constexpr int MaxSquares = 4096;

// Words of two to four letters over the alphabet's first four letters: every
// pair, and the longer ones a fixed rule picks.
std::vector<std::string> WordCodes(unsigned letters)
{
    const unsigned n = std::min(letters, 4u);
    std::vector<std::string> words;
    for (unsigned a = 1; a <= n; ++a)
        for (unsigned b = 1; b <= n; ++b) {
            words.push_back({char(a), char(b)});
            for (unsigned c = 1; c <= n; ++c) {
                if ((a * 7 + b * 3 + c) % 3 == 0)
                    words.push_back({char(a), char(b), char(c)});
                for (unsigned d = 1; d <= n; ++d)
                    if ((a * 11 + b * 5 + c * 3 + d) % 7 == 0)
                        words.push_back({char(a), char(b), char(c), char(d)});
            }
        }
    return words;
}

// One dictionary per alphabet, made by the program's builder.
const sc::Dictionary& DictionaryFor(const sc::Language& lang)
{
    static std::map<std::string, std::unique_ptr<sc::Dictionary>> made;
    std::string key(lang.Name().c_str());
    for (unsigned code = 1; code <= lang.Size(); ++code)
        key += char(lang.ToChar(static_cast<unsigned char>(code)));
    auto found = made.find(key);
    if (found != made.end())
        return *found->second;
    if (made.size() > 200)
        made.clear();
    std::vector<std::string> words;
    for (const std::string& codes : WordCodes(lang.Size())) {
        std::string text;
        for (char c : codes)
            text += char(lang.ToChar(static_cast<unsigned char>(c)));
        words.push_back(text);
    }
    const std::string path = (lxfuzz::ScratchDir() / "engine.dic").string();
    auto dict = std::make_unique<sc::Dictionary>();
    try {
        lxfuzz::BuildMainDict(lang, words, path);
        dict->Load(path.c_str());
    } catch (const mn::mexception&) {
        dict->Clear();  // letters the word list cannot hold: no words
    }
    return *made.emplace(key, std::move(dict)).first->second;
}

std::string Letters(const wg::EMove& m) { return std::string(reinterpret_cast<const char*>(m.Letters()), m.count); }

void CheckMove(const sc::Dictionary& dict, const wg::Rules& rules, const wg::Status& pos, const wg::EMove& m)
{
    gp::Move move;
    try {
        GValidator::FromEngineMove(pos, m, move);
    } catch (const mn::mexception& e) {
        lxfuzz::Fail("a move the rack cannot make: %s", e.msg().c_str());
    }
    const bool connected = GValidator::Score(rules, pos.board, move);
    if (move.points != m.Score())
        lxfuzz::Fail("move at %d %d step %d %d scores %d, the validator %d", m.row, m.col, m.drow, m.dcol, m.Score(),
                     move.points);
    if (rules.WordConnection && !connected)
        lxfuzz::Fail("a move that does not connect");
    GValidator::Board after = pos.board;
    GValidator::PlaceLetters(after, GValidator::PlacedLetters(move, false), move.GetStart(),
                             mn::coord<int>(move.direction.row, move.direction.col));
    GValidator::CrossWords(rules, after, move);
    for (const mn::mstring& word : move.words)
        if (!dict.Contains(word.c_str()))
            lxfuzz::Fail("a move forms a word the dictionary does not hold");
}

void Seeds(lxfuzz::SeedSink& sink)
{
    lxfuzz::SeedSink rulesDir(lxfuzz::ScratchDir() / "rules-seeds");
    lxfuzz::RulesSeeds(rulesDir);
    for (const auto& entry : std::filesystem::directory_iterator(lxfuzz::ScratchDir() / "rules-seeds")) {
        wg::Rules rules;
        rules.LoadFile(entry.path().c_str(), nullptr);
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A board from a random game of these rules, and a rack of the first letters.
        lxtest::RandomGame maker(rules, 5);
        maker.Make(6);
        const GValidator::Board& board = maker.Board();
        std::string bytes = text + '\0';
        for (unsigned r = 0; r < board.rows(); ++r)
            for (unsigned c = 0; c < board.cols(); ++c) {
                const unsigned char code = board[r][c];
                bytes += code == 0 ? '\0' : char(0xC0 | ((code & 0x7F) - 1) % 32 | (code & 0x80 ? 0x20 : 0));
            }
        for (int i = 0; i < rules.RackSize; ++i)
            bytes += char(i == 2 ? 0xFF : 1 + i % 4);
        sink.Add(entry.path().filename().string() + ".pos", bytes);
    }
}

}  // namespace

LEXORAN_FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    lxfuzz::Bytes in(data, size);
    const std::string text = in.Until(0);
    const std::string path = lxfuzz::InputFile(text.data(), text.size(), "rules.txt");
    wg::Rules rules;
    try {
        rules.LoadFile(path.c_str(), nullptr);
    } catch (const mn::mexception&) {
        return 0;
    }
    if (rules.Height * rules.Width > MaxSquares)
        return 0;
    const unsigned letters = rules.Language.Size();
    const sc::Dictionary& dict = DictionaryFor(rules.Language);

    wg::Status pos;
    pos.Init(rules);
    for (int r = 0; r < rules.Height; ++r)
        for (int c = 0; c < rules.Width; ++c) {
            const uint8_t b = in.Byte();
            if (b >= 0xC0 && letters > 0)
                pos.board[r][c] = static_cast<unsigned char>((1 + (b & 0x1F) % letters) | (b & 0x20 ? 0x80 : 0));
        }
    int blanks = 0;
    for (int i = 0; i < rules.RackSize; ++i) {
        const uint8_t b = in.Byte();
        if (b == 0xFF && blanks < 2) {
            pos.rack[i] = 0x80;
            ++blanks;
        } else if (b != 0 && b != 0xFF && letters > 0) {
            pos.rack[i] = static_cast<unsigned char>(1 + (b - 1) % letters);
        }
    }

    wg::MoveLst moves;
    mn::mrepv store;
    try {
        wg::Engine::FindMoves(dict, rules, pos, moves, store, 0);
    } catch (const mn::mexception& e) {
        lxfuzz::Fail("the engine refused a position of accepted rules: %s", e.msg().c_str());
    }
    std::set<std::tuple<int, int, int, int, std::string>> seen;
    for (const wg::EMove* m : moves) {
        if (!seen.emplace(m->row, m->col, m->drow, m->dcol, Letters(*m)).second)
            lxfuzz::Fail("a move listed twice");
        CheckMove(dict, rules, pos, *m);
    }
    return 0;
}
