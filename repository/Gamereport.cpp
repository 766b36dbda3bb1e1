/*
 * Converts a Report to and from its fixed 184-byte record: Encode and Decode walk the fields in
 * file order with a cursor that stores or loads one i32 and moves four bytes, and Write and Read
 * wrap them around a file with a stack buffer.
 */
#include "repository/Gamereport.h"

namespace gm {

const char* EndKindText(int kind)
{
    static const char* const texts[EndKindCount] = {"Ok", "Pas", "Uc.", "Czas", "Poj.", "Ndpl."};
    return kind >= 0 && kind < EndKindCount ? texts[kind] : "";
}

namespace {

// Writes the i32 fields one after another into a record buffer.
class FieldWriter {
public:
    explicit FieldWriter(unsigned char* p) : p_(p) {}
    void operator()(int32_t v)
    {
        mn::plain_form<int32_t>::Put(p_, v);
        p_ += 4;
    }
    void operator()(const MaxEntry& e)
    {
        (*this)(e.key);
        (*this)(e.value);
    }

private:
    unsigned char* p_;
};

class FieldReader {
public:
    explicit FieldReader(const unsigned char* p) : p_(p) {}
    void operator()(int32_t& v)
    {
        v = mn::plain_form<int32_t>::Get(p_);
        p_ += 4;
    }
    void operator()(MaxEntry& e)
    {
        (*this)(e.key);
        (*this)(e.value);
    }

private:
    const unsigned char* p_;
};

}  // namespace

void Report::Encode(unsigned char out[FileSize]) const
{
    out[0] = endKind;
    // Padding is zeroed so that every byte written is defined; Decode never reads it.
    out[1] = out[2] = out[3] = 0;
    FieldWriter w(out + 4);
    w(pid);
    w(playerId);
    w(playerIndex);
    // The 36 additive fields fill offsets 16 to 160 (16 + 36 × 4), in the same ForEachAdditive
    // order that Decode reads them.
    ForEachAdditive(*this, w);
    w(bestMove);
    w(longestWord);
    w(mostWords);
}

void Report::Decode(const unsigned char in[FileSize])
{
    endKind = in[0];
    FieldReader r(in + 4);
    r(pid);
    r(playerId);
    r(playerIndex);
    ForEachAdditive(*this, r);
    r(bestMove);
    r(longestWord);
    r(mostWords);
}

void Report::Write(mn::wfile& f) const
{
    unsigned char bytes[FileSize];
    Encode(bytes);
    f.Write(bytes, FileSize);
}

void Report::Read(mn::rfile& f)
{
    unsigned char bytes[FileSize];
    f.CheckLeft(FileSize);
    f.Read(bytes, FileSize);
    Decode(bytes);
}

}  // namespace gm
