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
    out[1] = out[2] = out[3] = 0;
    FieldWriter w(out + 4);
    w(pid);
    w(playerId);
    w(playerIndex);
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

namespace gm {

int ScoreClass(int points)
{
    for (int i = 0; i < ScoreClassCount - 1; ++i)
        if (ScoreClassLimits[i] > points)
            return i;
    return ScoreClassCount - 1;
}

int64_t PairPercent(int64_t a, int64_t b)
{
    return b < 1 ? 0 : (100 * a + b / 2) / b;
}

int64_t ScaledRatio(int64_t a, int64_t b)
{
    return b == 0 ? 0 : (100 * a + b / 2) / b;
}

int32_t Clamp32(int64_t v)
{
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v);
}

void Summary::Clear()
{
    games = wins = losses = 0;
    for (int64_t& s : sums)
        s = 0;
    for (MaxEntry& e : records)
        e = MaxEntry();
    records[RecWinLow].value = NoWinYet;
}

void Summary::Add(const Report& r)
{
    ++games;
    const int64_t d = int64_t(r.finalScore) - r.opponentScore;
    if (d > 0)
        ++wins;
    else if (d < 0)
        ++losses;
    records[RecBestMove].Update(r.pid, r.bestMove.value);
    records[RecLongestWord].Update(r.pid, r.longestWord.value);
    records[RecMostWords].Update(r.pid, r.mostWords.value);
    if (d > 0) {
        records[RecWinHigh].Update(r.pid, r.finalScore);
        records[RecWinLow].Update(r.pid, Clamp32(-int64_t(r.finalScore)));
        records[RecWinMargin].Update(r.pid, Clamp32(d));
    } else if (d < 0) {
        records[RecLossHigh].Update(r.pid, r.finalScore);
        records[RecLossMargin].Update(r.pid, Clamp32(-d));
    } else {
        records[RecDrawHigh].Update(r.pid, r.finalScore);
    }
    records[RecScoreSum].Update(r.pid, Clamp32(int64_t(r.finalScore) + r.opponentScore));
    int64_t* sum = sums;
    ForEachAdditive(r, [&sum](int32_t v) { *sum++ += v; });
}

void SummarizeReports(const std::vector<Report>& reports, Summary& out)
{
    out.Clear();
    for (const Report& r : reports)
        out.Add(r);
}

}  // namespace gm
