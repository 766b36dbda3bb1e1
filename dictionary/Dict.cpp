#include "dictionary/Dict.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "dictionary/BinaryIo.h"
#include "dictionary/HugePages.h"
#include "foundation/Mexception.h"
#include "foundation/Mfile.h"
#include "foundation/Random.h"

namespace sc {

bool GetIndexQualWordHandler::Handle(int index, const char* word)
{
    if (index >= limit)
        return false;
    if (qualifier == nullptr || qualifier->Accept(word)) {
        ++accepted;
        if (--skip < 0) {
            result = word;
            found = true;
            return false;
        }
    }
    return index + 1 < limit;
}

Dictionary::Dictionary() : root_(nullptr), bound_(nullptr), wordCount_(0), nodeCount_(0) {}

void Dictionary::Clear()
{
    table_.clear();
    rowLetters_.clear();
    rowDivisor_ = 0;
    rowShift_ = 0;
    root_ = nullptr;
    wordCount_ = 0;
    nodeCount_ = 0;
}

void Dictionary::Swap(Dictionary& other) noexcept
{
    std::swap(lang_, other.lang_);
    table_.swap(other.table_);
    std::swap(root_, other.root_);
    std::swap(bound_, other.bound_);
    std::swap(wordCount_, other.wordCount_);
    std::swap(nodeCount_, other.nodeCount_);
    rowLetters_.swap(other.rowLetters_);
    std::swap(rowDivisor_, other.rowDivisor_);
    std::swap(rowShift_, other.rowShift_);
}

void Dictionary::Load(const mn::mstring& path)
{
    bin::ReadReportingDamage(path, [this](mn::rfile& f) { Read(f); });
}

void Dictionary::Read(mn::rfile& f)
{
    Clear();
    bin::ReadMagic(f, Magic, FormerMagic);
    lang_.Read(f);
    if (bound_ != nullptr && *bound_ != lang_)
        throw mn::mexception("Letter sets dont match");
    const uint32_t words = bin::ReadCheckedU32(f);
    if (words == 0)
        return;
    try {
        ReadTree(f);
    } catch (...) {
        Clear();
        throw;
    }
    wordCount_ = words;
}

void Dictionary::SetLanguage(const Language* lang)
{
    bound_ = lang;
    if (root_ != nullptr && lang != nullptr && *lang != lang_) {
        Clear();
        throw mn::mexception("Letter sets dont match");
    }
}

namespace {

// The file form of a slot: child row number x 2 + end flag.
inline uint32_t ChildNumber(uint32_t fileSlot) { return fileSlot >> 1; }

// Bits beyond the last slot in the last bitmap word must be clear.
bool HasStrayBits(const unsigned char* bitmap, uint32_t words, uint64_t slots)
{
    const unsigned used = static_cast<unsigned>(slots - 32ull * (words - 1));
    if (used == 32)
        return false;
    const uint32_t last = bin::DecodeU32(bitmap + 4ull * (words - 1));
    return (last & (0xFFFFFFFFu >> used)) != 0;
}

// Fills `out` with one slot per bitmap bit: the next packed value for a 1 bit,
// 0 for a 0 bit. Reads stop at the spare zero value after the packed slots;
// the result is false when the bitmap marks more slots than are packed.
bool ExpandSlots(const unsigned char* bitmap, const unsigned char* packed, uint64_t packedSlots, uint64_t slots,
                 NodeSeg* out)
{
    uint64_t next = 0;
    for (uint64_t k = 0; k < slots; k += 32) {
        const uint32_t bits = bin::DecodeU32(bitmap + k / 8);
        const unsigned count = static_cast<unsigned>(std::min<uint64_t>(32, slots - k));
        if (bits == 0) {
            std::memset(out + k, 0, count * sizeof(NodeSeg));
            continue;
        }
        for (unsigned i = 0; i < count; ++i) {
            const uint32_t bit = (bits >> (31 - i)) & 1u;
            out[k + i] = bin::DecodeU32(packed + 4 * std::min(next, packedSlots)) & (0u - bit);
            next += bit;
        }
    }
    return next <= packedSlots;
}

bool TakeResult(const GetIndexQualWordHandler& handler, mn::mstring& out)
{
    out = handler.result;
    return true;
}

} // namespace

// Node count N, bitmap (count B and B words), packed slots (byte length P and P
// bytes). Every size is checked against the file before anything is allocated.
void Dictionary::ReadTree(mn::rfile& f)
{
    const uint64_t letters = lang_.Size();
    const uint32_t nodes = bin::ReadCheckedU32(f);
    const uint64_t slots = nodes * letters;
    if (nodes == 0 || letters == 0 || slots >= (1ull << 30))
        throw mn::corruptfile_ex();

    const uint32_t bitmapWords = bin::ReadCheckedU32(f);
    if (bitmapWords != (slots + 31) / 32)
        throw mn::corruptfile_ex();
    bin::RequireBytes(f, 4ull * bitmapWords + 4);
    mn::mbuffer bitmap(4 * bitmapWords);
    f.Read(bitmap.data(), bitmap.size());
    if (HasStrayBits(bitmap.data(), bitmapWords, slots))
        throw mn::corruptfile_ex();

    const uint32_t packedBytes = mn::ReadU32(f);
    const uint64_t packedSlots = packedBytes / 4;
    if (packedBytes % 4 != 0 || packedSlots < nodes)
        throw mn::corruptfile_ex();
    bin::RequireBytes(f, packedBytes);
    mn::mbuffer packed(packedBytes + 4);
    f.Read(packed.data(), packedBytes);
    std::memset(packed.data() + packedBytes, 0, 4);
    for (uint64_t i = 0; i < packedSlots; ++i)
        if (ChildNumber(bin::DecodeU32(packed.data() + 4 * i)) >= nodes)
            throw mn::corruptfile_ex();

    table_.Resize(static_cast<unsigned>(slots * sizeof(NodeSeg)));
    AdviseHugePages(table_.data(), table_.size());
    if (!ExpandSlots(bitmap.data(), packed.data(), packedSlots, slots, reinterpret_cast<NodeSeg*>(table_.data())))
        throw mn::corruptfile_ex();
    nodeCount_ = nodes;
    CheckDepth();
    RelocateChildren();
    root_ = reinterpret_cast<const NodeSeg*>(table_.data());
    MakeRowLetters();
}

void Dictionary::MakeRowLetters()
{
    const uint32_t letters = lang_.Size();
    if (letters == 0 || letters >= 64)
        return;
    rowLetters_.assign(nodeCount_, 0);
    for (uint32_t row = 0; row < nodeCount_; ++row) {
        const NodeSeg* slots = root_ + uint64_t(row) * letters;
        uint64_t set = 0;
        for (uint32_t i = 0; i < letters; ++i)
            set |= uint64_t(slots[i] != 0) << (i + 1);
        rowLetters_[row] = set;
    }
    // The reciprocal, rounded up, is below 2^32; an offset below 2^30 times it
    // stays below 2^63 and overshoots the exact quotient by less than 2^30 /
    // 2^shift, under one half: the quotient of a row's offset is its number.
    rowShift_ = 31 + unsigned(std::bit_width(letters));
    rowDivisor_ = ((uint64_t(1) << rowShift_) + letters - 1) / letters;
}

// Rejects a tree whose rows, followed from the root, form a cycle or spell a
// word longer than MaxDepth letters; enumerations use stacks of that depth.
// Runs on the file form of the slots (child row numbers).
void Dictionary::CheckDepth() const
{
    if (!CheckDepthInNodeOrder())
        CheckDepthByWalk();
}

// The builder interns every row after its children, so in its files each row
// but the root refers only to rows numbered below it. Then one pass in node
// order gives every row's height (its longest word); false when the file is
// ordered otherwise.
bool Dictionary::CheckDepthInNodeOrder() const
{
    const unsigned letters = lang_.Size();
    const NodeSeg* table = reinterpret_cast<const NodeSeg*>(table_.data());
    mn::mbuffer height(nodeCount_);
    unsigned char* heights = height.data();
    for (uint32_t r = 1; r <= nodeCount_; ++r) {
        const uint32_t row = r == nodeCount_ ? 0 : r; // the root last
        const NodeSeg* slots = table + uint64_t(row) * letters;
        unsigned h = 0;
        for (unsigned i = 0; i < letters; ++i) {
            const uint32_t child = ChildNumber(slots[i]);
            if (child == 0) {
                h = std::max(h, slots[i] != 0 ? 1u : 0u);
                continue;
            }
            if (row != 0 && child >= row)
                return false;
            h = std::max(h, heights[child] + 1u);
        }
        if (h > MaxDepth)
            throw mn::corruptfile_ex();
        heights[row] = static_cast<unsigned char>(h);
    }
    return true;
}

// Depth-first from the root with a stack of MaxDepth rows.
void Dictionary::CheckDepthByWalk() const
{
    struct Frame {
        uint32_t row;
        uint32_t next;   // next letter index to look at
        uint32_t height; // longest word below this row found so far
    };
    enum : unsigned char { Unseen, Open, Done };
    const unsigned letters = lang_.Size();
    const NodeSeg* table = reinterpret_cast<const NodeSeg*>(table_.data());
    mn::mbuffer state(nodeCount_);
    mn::mbuffer height(nodeCount_);
    std::memset(state.data(), Unseen, nodeCount_);

    Frame stack[MaxDepth];
    int top = 0;
    stack[0] = {0, 0, 0};
    state.data()[0] = Open;
    while (top >= 0) {
        Frame& frame = stack[top];
        if (frame.next == letters) {
            state.data()[frame.row] = Done;
            height.data()[frame.row] = static_cast<unsigned char>(frame.height);
            const uint32_t h = frame.height;
            if (--top >= 0)
                stack[top].height = std::max(stack[top].height, h + 1);
            continue;
        }
        const NodeSeg slot = table[uint64_t(frame.row) * letters + frame.next++];
        if (slot == 0)
            continue;
        frame.height = std::max<uint32_t>(frame.height, 1);
        const uint32_t child = ChildNumber(slot);
        if (child == 0)
            continue;
        if (state.data()[child] == Done) {
            frame.height = std::max<uint32_t>(frame.height, height.data()[child] + 1u);
            if (frame.height > MaxDepth)
                throw mn::corruptfile_ex();
            continue;
        }
        if (state.data()[child] == Open || top + 1 >= static_cast<int>(MaxDepth))
            throw mn::corruptfile_ex();
        state.data()[child] = Open;
        stack[++top] = {child, 0, 0};
    }
    if (height.data()[0] > MaxDepth)
        throw mn::corruptfile_ex();
}

// File form (child row number x 2 + end flag) to the in-memory form (distance in
// slots from the row x 2 + end flag).
void Dictionary::RelocateChildren()
{
    const uint32_t letters = lang_.Size();
    NodeSeg* table = reinterpret_cast<NodeSeg*>(table_.data());
    for (uint32_t row = 0; row < nodeCount_; ++row) {
        NodeSeg* slots = table + uint64_t(row) * letters;
        for (uint32_t i = 0; i < letters; ++i) {
            const uint32_t child = ChildNumber(slots[i]);
            if (child == 0)
                continue;
            const int32_t distance = (static_cast<int32_t>(child) - static_cast<int32_t>(row)) * static_cast<int32_t>(letters);
            slots[i] = (static_cast<uint32_t>(distance) << 1) | (slots[i] & 1u);
        }
    }
}

bool Dictionary::Contains(const char* codes) const
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(codes);
    if (root_ == nullptr || *p == 0)
        return false;
    const unsigned letters = lang_.Size();
    const NodeSeg* row = root_;
    for (;;) {
        const unsigned code = *p++;
        if (code - 1u >= letters)
            return false;
        const NodeSeg slot = row[code - 1];
        if (*p == 0)
            return (slot & 1u) != 0;
        row = ChildRow(row, slot);
        if (row == nullptr)
            return false;
    }
}

bool Dictionary::ContainsText(const char* text) const
{
    const Language& lang = bound_ != nullptr ? *bound_ : lang_;
    char codes[MaxDepth + 1];
    unsigned n = 0;
    for (; text[n] != 0; ++n) {
        if (n == MaxDepth)
            return false;
        codes[n] = static_cast<char>(lang.CharToCode(static_cast<unsigned char>(text[n])));
    }
    codes[n] = 0;
    return Contains(codes);
}

// Depth-first walk in alphabet order over fixed stacks: the row and the letter
// index tried at each level, and the word spelled by those letters.
int Dictionary::Enumerate(WordHandler& handler, const char* start) const
{
    if (root_ == nullptr)
        return 0;
    const int letters = static_cast<int>(lang_.Size());
    const NodeSeg* rows[MaxDepth];
    int letter[MaxDepth];
    char word[MaxDepth + 1];
    int level = 0;
    rows[0] = root_;
    letter[0] = -1;

    if (start != nullptr) {
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(start); *p != 0; ++p) {
            // A code past the alphabet sorts after every letter of this level.
            letter[level] = std::min<int>(*p, letters) - 1;
            word[level] = static_cast<char>(letter[level] + 1);
            if (*p > letters)
                break;
            const NodeSeg* child = ChildRow(rows[level], rows[level][letter[level]]);
            if (child == nullptr || level + 1 >= static_cast<int>(MaxDepth))
                break;
            rows[++level] = child;
            letter[level] = -1;
        }
    }

    int count = 0;
    for (;;) {
        if (++letter[level] == letters) {
            if (level == 0)
                break;
            --level;
            continue;
        }
        word[level] = static_cast<char>(letter[level] + 1);
        const NodeSeg slot = rows[level][letter[level]];
        if ((slot & 1u) != 0) {
            word[level + 1] = 0;
            if (!handler.Handle(count++, word))
                break;
        }
        const NodeSeg* child = ChildRow(rows[level], slot);
        if (child != nullptr && level + 1 < static_cast<int>(MaxDepth)) {
            rows[++level] = child;
            letter[level] = -1;
        }
    }
    return count;
}

bool Dictionary::GetRandomWord(WordQualifier* qualifier, mn::mstring& out) const
{
    thread_local mn::randgen generator(true);
    return GetRandomWord(qualifier, out, generator);
}

// The (skip + 1)-th accepted word after a random 5-letter position, wrapping to
// the start once; when fewer words than that are accepted the count wraps again
// over the accepted ones, so the answer is false only when none is accepted.
bool Dictionary::GetRandomWord(WordQualifier* qualifier, mn::mstring& out, mn::randgen& gen) const
{
    const unsigned letters = lang_.Size();
    if (root_ == nullptr || wordCount_ == 0 || letters == 0)
        return false;
    char start[6];
    for (int i = 0; i < 5; ++i)
        start[i] = static_cast<char>(gen.Random(letters) + 1);
    start[5] = 0;
    const int words = static_cast<int>(std::min<uint32_t>(wordCount_, 0x7FFFFFFF));

    GetIndexQualWordHandler afterStart(words, static_cast<int>(gen.Random(100)), qualifier);
    const int visited = Enumerate(afterStart, start);
    if (afterStart.found)
        return TakeResult(afterStart, out);

    GetIndexQualWordHandler fromTop(words - visited, static_cast<int>(gen.Random(100)), qualifier);
    Enumerate(fromTop);
    if (fromTop.found)
        return TakeResult(fromTop, out);

    const int accepted = afterStart.accepted + fromTop.accepted;
    if (accepted == 0)
        return false;
    GetIndexQualWordHandler again(words, static_cast<int>(gen.Random(100)) % accepted, qualifier);
    Enumerate(again);
    return again.found && TakeResult(again, out);
}

} // namespace sc
