/*
 * Builds the statistics columns and the texts some of them show. CreateStatCols makes one heap
 * object per statistic, owned by the returned vector. Each object reads a report through a field
 * pointer, a function pointer, a move kind or a score class. GetValue gives the integer that rows
 * sort by, and GetText gives the cell. Two average columns write decimals through the function
 * pointer floatToText; SetFloatToText replaces it and FloatText calls it.
 */
#include "repository/Statcols.h"

#include <charconv>

#include "rules/Gtypes.h"

namespace gm {

namespace {

std::string ShortestText(double value)
{
    char buf[32];
    // to_chars without a format writes the shortest text that reads back as the same double, with
    // a point in any locale: 42.5 gives "42.5". 32 bytes hold any double in that form.
    const char* end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    return std::string(buf, size_t(end - buf));
}

// This is shared state that SetFloatToText changes. Every call of FloatText goes through it.
FloatToText floatToText = ShortestText;

// A ratio kept in hundredths as a decimal fraction, 4250 as 42.5.
std::string HundredthsText(int64_t hundredths)
{
    // The value goes through FloatText, so the conversion the window layer installs also decides
    // the separator here.
    return FloatText(double(hundredths) / 100);
}

int32_t Seat(const Report& r)
{
    // playerIndex is widened to 64 bits before 1 is added, so the sum cannot overflow before
    // Clamp32. Index 0 shows as 1.
    return Clamp32(int64_t(r.playerIndex) + 1);
}

std::string AverageBlankMove(const Report& r)
{
    // ScaledRatio's result is read as hundredths of blank points per blank move.
    return HundredthsText(ScaledRatio(r.blankPoints, r.blankMoves));
}

std::string AverageExchange(const Report& r)
{
    // The divisor is the count of exchange moves, taken from the same table that the move-kind
    // columns read.
    return HundredthsText(ScaledRatio(r.exchangedTiles, r.moveCounts[gp::Move::Exchange]));
}

// Column titles of the move kinds, by kind; kinds 0 and 7 have no column.
const char* const MoveKindTitles[] = {
    "B\xB3\xEA" "dne", "Zaakceptowane", "Straty (C)", "Straty (W)", "Straty (T)", "Pasy", "Wymiany",
    "Zako\xF1" "czenie",
};

// "Ruchy 30+" and the like, made from the score-class limits once: a column
// holds only a pointer to its title.
const char* ClassTitle(int scoreClass)
{
    // The titles are built on the first call and never change, so the c_str pointers stay valid
    // for as long as the columns live. Class c takes the limit at c - 1: class 1 is titled with
    // ScoreClassLimits[0].
    static const std::string titles[ScoreClassCount - 1] = {
        "Ruchy " + std::to_string(ScoreClassLimits[0]) + "+",
        "Ruchy " + std::to_string(ScoreClassLimits[1]) + "+",
        "Ruchy " + std::to_string(ScoreClassLimits[2]) + "+",
    };
    return titles[scoreClass - 1].c_str();
}

}  // namespace

void SetFloatToText(FloatToText convert)
{
    // A null convert puts ShortestText back, so floatToText is never null.
    floatToText = convert ? convert : ShortestText;
}

std::string FloatText(double value)
{
    return floatToText(value);
}

std::vector<std::unique_ptr<StatCol>> CreateStatCols()
{
    std::vector<std::unique_ptr<StatCol>> cols;
    // A column's index in this vector is its place in the settings, so inserting, removing or
    // reordering an add call shifts every later column's settings.
    cols.reserve(StatColCount);
    // emplace_back wraps each raw pointer in a unique_ptr, so the vector owns every column.
    auto add = [&cols](StatCol* col) { cols.emplace_back(col); };
    add(new RepFieldStatCol("Id gry", false, &Report::pid));
    add(new IntFuncStatCol("Miejsce", false, Seat));
    add(new GameTypeStatCol("Typ gry", false));
    for (int kind = gp::Move::Word; kind <= gp::Move::Exchange; ++kind)
        add(new MvTypeStatCol(MoveKindTitles[kind], true, kind));
    add(new CntFieldStatCol("Kity", true, &Report::invalidWordMoves));
    add(new CntRatioRStatCol("U\xB3o\xBF" "one si\xF3" "demki", true, &Report::fullRack));
    add(new CntRatioBStatCol("Mo\xBFliwe si\xF3" "demki", true, &Report::fullRack));
    add(new CntRatioPStatCol("% si\xF3" "demek", false, &Report::fullRack));
    for (int c = 1; c < ScoreClassCount; ++c)
        add(new CntMvIntStatCol(ClassTitle(c), true, c));
    add(new CntRatioRStatCol("U\xBFyte p\xB3ytki", true, &Report::tiles));
    add(new CntRatioBStatCol("Zobaczone p\xB3ytki", true, &Report::tiles));
    add(new CntRatioRStatCol("U\xBFyte blanki", true, &Report::blanks));
    add(new CntRatioBStatCol("Zobaczone blanki", true, &Report::blanks));
    add(new CntFieldStatCol("Ruchy z blankiem", true, &Report::blankMoves));
    add(new CntFieldStatCol("Punkty z blankiem", true, &Report::blankPoints));
    add(new StrFuncStatCol("\x8Cr. wynik z blankiem", false, AverageBlankMove));
    add(new CntFieldStatCol("Ruchy z pe\xB3nego stojaka", true, &Report::fullRackMoves));
    add(new CntFieldStatCol("U\xB3o\xBF" "one s\xB3owa", true, &Report::words));
    add(new CntFieldStatCol("Wym. p\xB3ytki", true, &Report::exchangedTiles));
    add(new StrFuncStatCol("\x8Crednia wymiana", false, AverageExchange));
    add(new CntFieldStatCol("Wy\xB3owione si\xF3" "demki", true, &Report::fishedBingos));
    add(new CntRatioRStatCol("Wynik", true, &Report::score));
    add(new CntRatioBStatCol("Belgijka", true, &Report::score));
    add(new CntRatioPStatCol("% belgijki", false, &Report::score));
    add(new CntRatioRStatCol("Wynik (pe\xB3ny)", true, &Report::scoreFullRack));
    add(new CntRatioBStatCol("Belgijka (pe\xB3ny)", true, &Report::scoreFullRack));
    add(new CntRatioPStatCol("% belgijka (pe\xB3ny)", false, &Report::scoreFullRack));
    add(new CntRatioRStatCol("Wynik (ko\xF1" "c.)", true, &Report::scoreEndgame));
    add(new CntRatioBStatCol("Belgijka (ko\xF1" "c.)", true, &Report::scoreEndgame));
    add(new CntRatioPStatCol("% belgijka (ko\xF1" "c.)", false, &Report::scoreEndgame));
    add(new CntFieldStatCol("Wynik gracza", true, &Report::finalScore));
    add(new CntFieldStatCol("Wynik przeciwnika", true, &Report::opponentScore));
    add(new RepRecStatCol("Najdro\xBFszy ruch", false, &Report::bestMove));
    add(new RepRecStatCol("Najd\xB3u\xBFsze s\xB3owo", false, &Report::longestWord));
    add(new RepRecStatCol("Najwi\xEA" "cej s\xB3\xF3w", false, &Report::mostWords));
    return cols;
}

}  // namespace gm

std::string StatCol::GetText(const gm::Report& r) const
{
    char buf[16];
    // 16 bytes fit any int32_t, because "-2147483648" is 11 characters.
    const char* end = std::to_chars(buf, buf + sizeof buf, GetValue(r)).ptr;
    return std::string(buf, size_t(end - buf));
}

std::string GameTypeStatCol::GetText(const gm::Report& r) const
{
    return gm::EndKindText(GetValue(r));
}

int32_t GameTypeStatCol::GetValue(const gm::Report& r) const
{
    // Reading endKind as a signed byte makes a stored 255 sort as -1.
    return static_cast<signed char>(r.endKind);
}

int32_t CntRatioPStatCol::GetValue(const gm::Report& r) const
{
    return gm::Clamp32(gm::PairPercent(Pair(r).first, Pair(r).second));
}

gm::CountPair CntMvIntStatCol::Cumulative(const gm::Report& r) const
{
    int64_t first = 0, second = 0;
    // Summing from class_ to the last class counts every move at or above class_'s limit, not just
    // that one class. Sums are kept in 64 bits before being clamped.
    for (int c = class_; c < gm::ScoreClassCount; ++c) {
        first += r.scoreClasses[c].first;
        second += r.scoreClasses[c].second;
    }
    return {gm::Clamp32(first), gm::Clamp32(second)};
}

std::string CntMvIntStatCol::GetText(const gm::Report& r) const
{
    const gm::CountPair p = Cumulative(r);
    char buf[32];
    // The first number is limited to 12 bytes, which is enough for any int32_t and leaves room for
    // the slash and the second number. For example, 5 and 8 give "5/8".
    char* end = std::to_chars(buf, buf + 12, p.first).ptr;
    *end++ = '/';
    end = std::to_chars(end, buf + sizeof buf, p.second).ptr;
    return std::string(buf, size_t(end - buf));
}

int32_t CntMvIntStatCol::GetValue(const gm::Report& r) const
{
    const gm::CountPair p = Cumulative(r);
    // The percentage is taken from the same cumulative pair that GetText shows.
    return gm::Clamp32(gm::PairPercent(p.first, p.second));
}
