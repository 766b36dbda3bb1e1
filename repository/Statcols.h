#pragma once
// The statistics columns: one object per statistic, turning a game report
// into the text of its cell and the integer its rows sort by.
//
// Texts are code page 1250. A cell text is a std::string so that the short
// numbers of a table of 100,000 rows need no allocation each.
//
// Two columns show a ratio as a decimal fraction. The window layer decides how
// such a number is written (its decimal separator follows the user's locale):
// SetFloatToText installs its conversion; the default writes the shortest
// form with a point.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "repository/Gamereport.h"

namespace gm {

using FloatToText = std::string (*)(double value);
// Installs the conversion the two ratio columns use; null restores the
// default. Call it before the columns are read (the window thread sets it once
// at start-up).
void SetFloatToText(FloatToText convert);
std::string FloatText(double value);

}  // namespace gm

class StatCol {
public:
    StatCol(const char* title, bool additive) : title_(title), additive_(additive) {}
    virtual ~StatCol() = default;
    StatCol(const StatCol&) = delete;
    StatCol& operator=(const StatCol&) = delete;

    // The cell text; by default the decimal text of GetValue.
    virtual std::string GetText(const gm::Report& r) const;
    // The value the rows sort by.
    virtual int32_t GetValue(const gm::Report& r) const = 0;

    const char* GetTitle() const { return title_; }
    // Whether the column's values can be added over games.
    bool IsAdditive() const { return additive_; }

private:
    const char* title_;
    bool additive_;
};

// A plain i32 field of the report.
class RepFieldStatCol : public StatCol {
public:
    RepFieldStatCol(const char* title, bool additive, int32_t gm::Report::*field)
        : StatCol(title, additive), field_(field) {}
    int32_t GetValue(const gm::Report& r) const override { return r.*field_; }

private:
    int32_t gm::Report::*field_;
};

class IntFuncStatCol : public StatCol {
public:
    using Func = int32_t (*)(const gm::Report&);
    IntFuncStatCol(const char* title, bool additive, Func f) : StatCol(title, additive), f_(f) {}
    int32_t GetValue(const gm::Report& r) const override { return f_(r); }

private:
    Func f_;
};

// How the game ended, by its text.
class GameTypeStatCol : public StatCol {
public:
    using StatCol::StatCol;
    std::string GetText(const gm::Report& r) const override;
    int32_t GetValue(const gm::Report& r) const override;
};

// The user's moves of one kind.
class MvTypeStatCol : public StatCol {
public:
    MvTypeStatCol(const char* title, bool additive, int kind) : StatCol(title, additive), kind_(kind) {}
    int32_t GetValue(const gm::Report& r) const override { return r.moveCounts[kind_]; }

private:
    int kind_;
};

// An i32 field of the report's additive part.
class CntFieldStatCol : public RepFieldStatCol {
public:
    using RepFieldStatCol::RepFieldStatCol;
};

// A pair of the additive part: what the user did against what was possible.
class CntRatioStatCol : public StatCol {
public:
    CntRatioStatCol(const char* title, bool additive, gm::CountPair gm::Report::*pair)
        : StatCol(title, additive), pair_(pair) {}

protected:
    const gm::CountPair& Pair(const gm::Report& r) const { return r.*pair_; }

private:
    gm::CountPair gm::Report::*pair_;
};

// The pair's first value.
class CntRatioRStatCol : public CntRatioStatCol {
public:
    using CntRatioStatCol::CntRatioStatCol;
    int32_t GetValue(const gm::Report& r) const override { return Pair(r).first; }
};

// The pair's second value.
class CntRatioBStatCol : public CntRatioStatCol {
public:
    using CntRatioStatCol::CntRatioStatCol;
    int32_t GetValue(const gm::Report& r) const override { return Pair(r).second; }
};

// The first value as a percentage of the second.
class CntRatioPStatCol : public CntRatioStatCol {
public:
    using CntRatioStatCol::CntRatioStatCol;
    int32_t GetValue(const gm::Report& r) const override;
};

// The user's moves and the best moves worth at least the limit of score
// class k (1 to 3), shown as "moves/best" and sorted by their percentage.
class CntMvIntStatCol : public StatCol {
public:
    CntMvIntStatCol(const char* title, bool additive, int scoreClass)
        : StatCol(title, additive), class_(scoreClass) {}
    std::string GetText(const gm::Report& r) const override;
    int32_t GetValue(const gm::Report& r) const override;

private:
    gm::CountPair Cumulative(const gm::Report& r) const;
    int class_;
};

// A text made from the report; sorts as 0.
class StrFuncStatCol : public StatCol {
public:
    using Func = std::string (*)(const gm::Report&);
    StrFuncStatCol(const char* title, bool additive, Func f) : StatCol(title, additive), f_(f) {}
    std::string GetText(const gm::Report& r) const override { return f_(r); }
    int32_t GetValue(const gm::Report&) const override { return 0; }

private:
    Func f_;
};

// The value of one of the game's records.
class RepRecStatCol : public StatCol {
public:
    RepRecStatCol(const char* title, bool additive, gm::MaxEntry gm::Report::*record)
        : StatCol(title, additive), record_(record) {}
    int32_t GetValue(const gm::Report& r) const override { return (r.*record_).value; }

private:
    gm::MaxEntry gm::Report::*record_;
};

namespace gm {

constexpr int StatColCount = 42;
// The 42 columns in their fixed order: a column's index is its place in the
// settings that say which columns are shown and how wide.
std::vector<std::unique_ptr<StatCol>> CreateStatCols();

}  // namespace gm
