#include "dictionary/Dictmaker.h"

#include <cstring>
#include <string>

#include "dictionary/BinaryIo.h"
#include "dictionary/Dict.h"
#include "dictionary/HugePages.h"
#include "foundation/Conv.h"
#include "foundation/Mexception.h"
#include "foundation/Mfile.h"
#include "foundation/Mtime.h"

namespace {

// 1 to DictMaker::MaxWordLength codes, each a letter 1..letters.
bool IsLetterString(const unsigned char* codes, unsigned letters)
{
    unsigned length = 0;
    for (; codes[length] != 0; ++length)
        if (codes[length] - 1u >= letters || length == DictMaker::MaxWordLength)
            return false;
    return length != 0;
}

} // namespace

// ---------------------------------------------------------------- FullWordTree

FullWordTree::FullWordTree(unsigned letters) : letters_(letters), pool_(letters * sizeof(uint32_t)) {}

uint32_t* FullWordTree::NewRow()
{
    uint32_t* row = static_cast<uint32_t*>(pool_.AllocZeroed());
    rows_.push_back(row);
    return row;
}

void FullWordTree::Add(const char* codes)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(codes);
    if (!IsLetterString(p, letters_))
        return;
    uint32_t* row = rows_.size() != 0 ? rows_[0] : NewRow();
    for (; p[1] != 0; ++p) {
        uint32_t& slot = row[*p - 1];
        if ((slot >> 1) == 0) {
            const uint32_t index = rows_.size();
            NewRow();
            slot |= index << 1;
        }
        row = rows_[slot >> 1];
    }
    row[*p - 1] |= 1u;
}

// --------------------------------------------------------------------- NodeMap

NodeMap::NodeMap(unsigned letters) : letters_(letters), pool_(letters * sizeof(uint32_t)), wordCount_(0) {}

void NodeMap::Reset()
{
    pool_.Clear();
    nodes_.clear();
    nodes_.reserve(100000);
    nodes_.push_back(static_cast<uint32_t*>(pool_.AllocZeroed()));
    buckets_.resize(BucketCount);
    buckets_.fill(IndexNode{0, 0});
    overflow_.clear();
    overflow_.reserve(50000);
    overflow_.push_back(IndexNode{0, 0});
    wordCount_ = 0;
}

namespace {

// A row's hash is the exclusive-or of one term per non-zero slot, so changing
// one slot changes the hash by two terms.
inline uint32_t HashTerm(uint32_t slot, unsigned index)
{
    if (slot == 0)
        return 0;
    const uint32_t v = slot + index;
    const unsigned r = index % 32;
    return r == 0 ? v : (v << r) | (v >> (32 - r));
}

} // namespace

uint32_t NodeMap::Hash(const uint32_t* row) const
{
    uint32_t hash = 0;
    for (unsigned i = 0; i < letters_; ++i)
        hash ^= HashTerm(row[i], i);
    return hash;
}

int NodeMap::Intern(const uint32_t* row)
{
    return Intern(row, Hash(row));
}

int NodeMap::Intern(const uint32_t* row, uint32_t hash)
{
    const size_t bytes = letters_ * sizeof(uint32_t);
    const uint32_t bucket = hash % BucketCount;
    int last = -1; // -1: the bucket itself, else an overflow index
    if (buckets_[bucket].node > 0) {
        const IndexNode* entry = &buckets_[bucket];
        for (;;) {
            if (std::memcmp(nodes_[entry->node], row, bytes) == 0)
                return entry->node;
            if (entry->next == 0)
                break;
            last = entry->next;
            entry = &overflow_[entry->next];
        }
    }
    uint32_t* copy = static_cast<uint32_t*>(pool_.Alloc());
    std::memcpy(copy, row, bytes);
    const int number = static_cast<int>(nodes_.size());
    nodes_.push_back(copy);
    if (buckets_[bucket].node == 0) {
        buckets_[bucket].node = number;
        return number;
    }
    overflow_.push_back(IndexNode{number, 0});
    const int added = static_cast<int>(overflow_.size()) - 1;
    (last < 0 ? buckets_[bucket] : overflow_[last]).next = added;
    return number;
}

// The rows of the current word's path below the root, with their hashes kept
// up to date slot by slot: row d is the node reached after d letters. Sorted
// input makes a row final once a later word leaves its path, so only this path
// is ever unminimized.
class NodeMap::PathRows {
public:
    explicit PathRows(unsigned letters)
        : letters_(letters), slots_(letters * (DictMaker::MaxWordLength + 1)), hashes_(DictMaker::MaxWordLength + 1)
    {
    }

    uint32_t* Row(unsigned depth) { return slots_.begin() + depth * letters_; }
    uint32_t Hash(unsigned depth) const { return hashes_[depth]; }
    void Clear(unsigned depth)
    {
        std::memset(Row(depth), 0, letters_ * sizeof(uint32_t));
        hashes_[depth] = 0;
    }
    void Set(unsigned depth, unsigned index, uint32_t bits)
    {
        uint32_t& slot = Row(depth)[index];
        hashes_[depth] ^= HashTerm(slot, index) ^ HashTerm(slot | bits, index);
        slot |= bits;
    }

private:
    unsigned letters_;
    mn::array<uint32_t> slots_;
    mn::array<uint32_t> hashes_;
};

// Interns the rows of the previous word's path deeper than `keep`, deepest first,
// and links each into its parent slot (the root for depth 1).
void NodeMap::FinishPath(PathRows& path, const unsigned char* word, unsigned length, unsigned keep)
{
    for (unsigned depth = length - 1; depth > keep && depth >= 1; --depth) {
        const uint32_t child = static_cast<uint32_t>(Intern(path.Row(depth), path.Hash(depth))) << 1;
        if (depth == 1)
            nodes_[0][word[0] - 1] |= child;
        else
            path.Set(depth - 1, word[depth - 1] - 1, child);
    }
}

// Builds the same graph, with the same node numbers, as building each first
// letter's full tree and minimizing it depth-first in letter order: with sorted
// words the rows are interned in exactly that order.
void NodeMap::Build(const mn::array<const char*>& words)
{
    Reset();
    PathRows path(letters_);
    uint32_t* root = nodes_[0];
    const unsigned char* previous = reinterpret_cast<const unsigned char*>("");
    unsigned previousLength = 0;
    for (unsigned i = 0; i < words.size(); ++i) {
        const unsigned char* word = reinterpret_cast<const unsigned char*>(words[i]);
        if (!IsLetterString(word, letters_))
            continue;
        const unsigned length = static_cast<unsigned>(std::strlen(words[i]));
        unsigned common = 0;
        while (common < length && common < previousLength && word[common] == previous[common])
            ++common;
        const unsigned kept = previousLength == 0 ? 0 : std::min(common, previousLength - 1);
        if (previousLength != 0)
            FinishPath(path, previous, previousLength, kept);
        for (unsigned depth = kept + 1; depth < length; ++depth)
            path.Clear(depth);
        if (length == 1)
            root[word[0] - 1] |= 1u;
        else
            path.Set(length - 1, word[length - 1] - 1, 1u);
        previous = word;
        previousLength = length;
    }
    if (previousLength != 0)
        FinishPath(path, previous, previousLength, 0);
    wordCount_ = words.size();
}

// Interns every row of the tree bottom-up, children in letter order; the root
// row is converted in place and stays node 0.
void NodeMap::Minimize(const FullWordTree& tree)
{
    Reset();
    const uint32_t* treeRoot = tree.Root();
    if (treeRoot == nullptr)
        return;
    const size_t bytes = letters_ * sizeof(uint32_t);
    PathRows rows(letters_);
    int letter[DictMaker::MaxWordLength + 1];
    uint32_t* root = nodes_[0];
    std::memcpy(root, treeRoot, bytes);
    auto row = [&](int level) { return level == 0 ? root : rows.Row(level); };
    auto countEnds = [&](const uint32_t* r) {
        for (unsigned i = 0; i < letters_; ++i)
            wordCount_ += r[i] & 1u;
    };
    countEnds(root);
    int level = 0;
    letter[0] = -1;
    for (;;) {
        uint32_t* current = row(level);
        int next = letter[level] + 1;
        while (next < static_cast<int>(letters_) && (current[next] >> 1) == 0)
            ++next;
        letter[level] = next;
        if (next < static_cast<int>(letters_) && level < static_cast<int>(DictMaker::MaxWordLength)) {
            std::memcpy(rows.Row(level + 1), tree.Row(current[next] >> 1), bytes);
            ++level;
            letter[level] = -1;
            countEnds(rows.Row(level));
            continue;
        }
        if (level == 0)
            break;
        const int number = Intern(current);
        --level;
        uint32_t& slot = row(level)[letter[level]];
        slot = (static_cast<uint32_t>(number) << 1) | (slot & 1u);
    }
}

void NodeMap::Save(mn::wfile& f) const
{
    mn::WriteU32(f, wordCount_);
    if (wordCount_ == 0)
        return;
    const uint32_t nodes = nodes_.size();
    const uint64_t slots = uint64_t(nodes) * letters_;
    const uint32_t bitmapWords = static_cast<uint32_t>((slots + 31) / 32);
    uint64_t filled = 0;
    for (uint32_t n = 0; n < nodes; ++n)
        for (unsigned i = 0; i < letters_; ++i)
            filled += nodes_[n][i] != 0;

    mn::mbuffer bitmap(4 * bitmapWords);
    mn::mbuffer packed(static_cast<unsigned>(4 * filled));
    std::memset(bitmap.data(), 0, bitmap.size());
    unsigned char* out = packed.data();
    uint64_t k = 0;
    for (uint32_t n = 0; n < nodes; ++n) {
        for (unsigned i = 0; i < letters_; ++i, ++k) {
            const uint32_t slot = nodes_[n][i];
            if (slot == 0)
                continue;
            bitmap.data()[4 * (k / 32) + 3 - (k % 32) / 8] |= static_cast<unsigned char>(0x80u >> (k % 8));
            sc::bin::EncodeU32(out, slot);
            out += 4;
        }
    }
    mn::WriteU32(f, nodes);
    mn::WriteU32(f, bitmapWords);
    f.Write(bitmap.data(), bitmap.size());
    mn::WriteU32(f, packed.size());
    f.Write(packed.data(), packed.size());
}

// -------------------------------------------------------------------- DictMaker

namespace {

const char TitleMain[] = "Tworzenie podst. s\xB3ownika";
const char TitleReading[] = "Czytanie listy s\xB3\xF3w";
const char TitleTree[] = "Budowanie drzewa";
const char TitleSaving[] = "Zapisywanie pliku";
const char TitleDone[] = "Zako\xF1" "czono";

// What each character of a word list is: a separator, a character outside the
// alphabet, or the letter code 1..L it stands for. (A code with bit 7 set is
// never a letter of a word, whatever map a stored alphabet holds.)
class CharClasses {
public:
    static constexpr unsigned char Separator = 0xFF;
    static constexpr unsigned char Foreign = 0;

    explicit CharClasses(const sc::Language& lang)
    {
        for (unsigned c = 0; c < 256; ++c) {
            const unsigned char code = lang.CharToCode(static_cast<unsigned char>(c));
            class_[c] = lang.IsValidCode(code) && !sc::IsBlank(code) ? code : Foreign;
        }
        for (unsigned char c : {' ', '\t', '\r', '\n', '\0'})
            class_[c] = Separator;
    }
    unsigned char operator[](unsigned char c) const { return class_[c]; }

private:
    unsigned char class_[256];
};

// Converts the tokens to codes and stores the kept ones from the start of the
// buffer, each as a length byte and its codes. A token's codes are gathered
// before any is stored, and a kept token moves at most one byte forward, onto
// the separator that ended it and has been read already, so the output never
// overwrites text not yet read. The buffer holds one byte past `size` for a
// last token without a separator. Returns the bytes stored.
uint32_t ConvertToOffsets(const sc::Language& lang, unsigned char* text, uint32_t size, uint32_t& count)
{
    const CharClasses classes(lang);
    unsigned char codes[DictMaker::MaxWordLength + 1];
    uint32_t in = 0;
    uint32_t out = 0;
    count = 0;
    for (;;) {
        while (in < size && classes[text[in]] == CharClasses::Separator)
            ++in;
        if (in == size)
            return out;
        uint32_t length = 0;
        bool valid = true;
        for (; in < size; ++in) {
            const unsigned char code = classes[text[in]];
            if (code == CharClasses::Separator)
                break;
            valid = valid && code != CharClasses::Foreign;
            if (length <= DictMaker::MaxWordLength)
                codes[length] = code;
            ++length;
        }
        if (in < size)
            ++in; // the separator that ended the token
        if (!valid || length > DictMaker::MaxWordLength)
            continue;
        text[out] = static_cast<unsigned char>(length);
        for (uint32_t i = 0; i < length; ++i)
            text[out + 1 + i] = codes[i];
        out += length + 1;
        ++count;
    }
}

// Each length byte becomes the 0 that ends the word before it; one more 0 ends
// the last word.
void CreateWordArray(unsigned char* text, uint32_t stored, uint32_t count, mn::array<const char*>& words)
{
    words.resize(count);
    sc::AdviseHugePages(words.begin(), count * sizeof(const char*));
    uint32_t p = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const unsigned length = text[p];
        text[p] = 0;
        words[i] = reinterpret_cast<const char*>(text + p + 1);
        p += length + 1;
    }
    text[stored] = 0;
}

void AssertWordOrdering(const mn::array<const char*>& words)
{
    for (uint32_t i = 1; i < words.size(); ++i) {
        if (std::strcmp(words[i - 1], words[i]) >= 0) {
            mn::mstring index;
            mn::ToString(index, static_cast<int>(i));
            throw mn::mexception("Order violated at index " + index);
        }
    }
}

} // namespace

void DictMaker::Log(const char* line) const
{
    if (logger_ != nullptr)
        logger_->Line(line);
}

void DictMaker::Report(mn::ProgressCallback progress, const char* title, unsigned char phase, uint32_t value)
{
    if (progress == nullptr)
        return;
    mn::ProgressInfo info;
    info.title = title;
    info.phase = phase;
    info.value = value;
    progress(&info);
}

void DictMaker::LoadWordList(const sc::Language& lang, const mn::mstring& path, mn::mbuffer& text,
                             mn::array<const char*>& words)
{
    Log("LoadWordList");
    mn::Stopwatch watch;
    auto step = [&](const char* name) {
        if (logger_ != nullptr) {
            const std::string line = std::string(name) + ": " + std::to_string(watch.Elapsed()) + " ms";
            logger_->Line(line.c_str());
        }
        watch.Start();
    };

    mn::rfile f;
    f.Open(path.c_str());
    const int64_t fileSize = f.Size();
    if (fileSize > int64_t(UINT32_MAX - 2))
        throw mn::mexception("Word list too large");
    const uint32_t size = static_cast<uint32_t>(fileSize);
    // Two spare bytes: the move of a last token without a separator and the 0 after the last word.
    text.Resize(size + 2);
    sc::AdviseHugePages(text.data(), text.size());
    f.Read(text.data(), size);
    f.Close();
    text.data()[size] = 0;
    text.data()[size + 1] = 0;
    step("LoadFile");

    uint32_t count = 0;
    const uint32_t stored = ConvertToOffsets(lang, text.data(), size, count);
    step("ConvertToOffsets");
    CreateWordArray(text.data(), stored, count, words);
    step("CreateWordArray");
    AssertWordOrdering(words);
    step("AssertWordOrdering");
}

void DictMaker::WriteMainImage(mn::wfile& f, const sc::Language& lang, const NodeMap& map)
{
    mn::WriteU32(f, sc::Dictionary::Magic);
    lang.Write(f);
    map.Save(f);
}

void DictMaker::BuildMainDictionary(const sc::Language& lang, const mn::mstring& wordListPath,
                                    const mn::mstring& outPath, mn::ProgressCallback progress)
{
    Report(progress, TitleMain, mn::progStart, 3);
    Report(progress, TitleReading, mn::progStep, 0);
    NodeMap map(lang.Size());
    {
        mn::mbuffer text;
        mn::array<const char*> words;
        LoadWordList(lang, wordListPath, text, words);
        Report(progress, TitleTree, mn::progStep, 1);
        map.Build(words);
    }
    Report(progress, TitleSaving, mn::progStep, 2);
    // The file class writes beside the target and renames only on Close, so a
    // failed build keeps the old dictionary.
    mn::wfile f;
    f.Create(outPath.c_str());
    WriteMainImage(f, lang, map);
    f.Close();
    Report(progress, TitleDone, mn::progEnd, 3);
}
