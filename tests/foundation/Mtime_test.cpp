#include "foundation/Mtime.h"

#include "foundation/Mexception.h"
#include "foundation/Mstring.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <random>
#include <string>
#include <thread>

namespace {

std::tm Record(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return t;
}

std::int64_t Utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    std::tm t = Record(year, month, day, hour, minute, second);
    return MakeTime(t);
}

int DaysInMonth(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

std::string Text(std::int64_t t) { return FormatTime(t).c_str(); }

TEST(MtimeTest, LeapYears)
{
    struct Case {
        int year;
        bool leap;
    } cases[] = {{1970, false}, {1972, true}, {1900, false}, {2000, true},
                 {2004, true},  {2100, false}, {2104, true}, {2400, true}};
    for (const Case& c : cases)
        EXPECT_EQ(IsLeapYear(c.year), c.leap) << c.year;
}

TEST(MtimeTest, MakeTimeFixedPoints)
{
    std::tm epoch = Record(1970, 1, 1);
    EXPECT_EQ(MakeTime(epoch), 0);
    EXPECT_EQ(epoch.tm_wday, 4);
    EXPECT_EQ(epoch.tm_yday, 0);

    std::tm leapDay = Record(2000, 2, 29);
    EXPECT_EQ(MakeTime(leapDay), 951782400);
    EXPECT_EQ(leapDay.tm_wday, 2);
    EXPECT_EQ(leapDay.tm_yday, 59);

    std::tm last = Record(2105, 12, 31, 23, 59, 59);
    EXPECT_EQ(MakeTime(last), 4291747199);
    EXPECT_EQ(last.tm_yday, 364);
}

// Every day from 1970 to 2105 at a seeded random time of day, against the
// C library's UTC conversion, including the day of week and of year it fills.
TEST(MtimeTest, MakeTimeMatchesTimegmEveryDay)
{
    std::mt19937 gen(1970);
    std::uniform_int_distribution<int> hour(0, 23), minute(0, 59), second(0, 59);
    for (int year = 1970; year <= 2105; ++year) {
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= DaysInMonth(year, month); ++day) {
                std::tm ours = Record(year, month, day, hour(gen), minute(gen), second(gen));
                std::tm theirs = ours;
                std::int64_t expected = timegm(&theirs);
                ASSERT_EQ(MakeTime(ours), expected) << year << "-" << month << "-" << day;
                ASSERT_EQ(ours.tm_wday, theirs.tm_wday) << year << "-" << month << "-" << day;
                ASSERT_EQ(ours.tm_yday, theirs.tm_yday) << year << "-" << month << "-" << day;
            }
        }
    }
}

TEST(MtimeTest, MakeTimeRefusesRecordsOutOfRange)
{
    std::tm cases[] = {Record(1969, 12, 31, 23, 59, 59), Record(2106, 1, 1), Record(2000, 0, 1),
                       Record(2000, 13, 1),             Record(2000, 1, 0), Record(2000, 1, 32),
                       Record(2000, 1, 1, 24),          Record(2000, 1, 1, 0, 60),
                       Record(2000, 1, 1, 0, 0, 61),    Record(2000, 1, 1, -1)};
    for (std::tm& t : cases) {
        std::tm before = t;
        EXPECT_EQ(MakeTime(t), -1) << t.tm_year << " " << t.tm_mon << " " << t.tm_mday;
        EXPECT_EQ(t.tm_wday, before.tm_wday);
    }
}

TEST(MtimeTest, FormatTime)
{
    EXPECT_EQ(Text(0), "1970-01-01 00:00:00");
    EXPECT_EQ(Text(951782400), "2000-02-29 00:00:00");
    EXPECT_EQ(Text(Utc(2009, 3, 29, 1, 2, 3)), "2009-03-29 01:02:03");
    EXPECT_EQ(Text(4291747199), "2105-12-31 23:59:59");
    EXPECT_EQ(Text(-1), "1969-12-31 23:59:59");
}

// FormatTime is the inverse of MakeTime: checked over the whole valid range
// against the C library's gmtime.
TEST(MtimeTest, FormatTimeMatchesGmtime)
{
    std::mt19937_64 gen(2105);
    std::uniform_int_distribution<std::int64_t> when(0, 4291747199);
    for (int i = 0; i < 20000; ++i) {
        std::time_t t = static_cast<std::time_t>(when(gen));
        std::tm g{};
        gmtime_r(&t, &g);
        char expected[64];
        std::snprintf(expected, sizeof expected, "%d-%02d-%02d %02d:%02d:%02d", g.tm_year + 1900,
                      g.tm_mon + 1, g.tm_mday, g.tm_hour, g.tm_min, g.tm_sec);
        ASSERT_EQ(Text(t), expected) << t;
    }
}

// Known Polish clock changes: the last Sundays of March (02:00 -> 03:00,
// at 01:00 UTC) and of October (03:00 -> 02:00, at 01:00 UTC).
struct Transition {
    int year, month, day;
};
const Transition transitions[] = {
    {2009, 3, 29}, {2009, 10, 25}, {2010, 3, 28}, {2010, 10, 31}, {2011, 3, 27},
    {2011, 10, 30}, {2016, 3, 27}, {2016, 10, 30}, {2021, 3, 28}, {2021, 10, 31},
    {2024, 3, 31}, {2024, 10, 27}, {2025, 3, 30}, {2025, 10, 26},
};

TEST(MtimeTest, UtcToLocalAtKnownTransitions)
{
    for (const Transition& tr : transitions) {
        std::int64_t justBefore = Utc(tr.year, tr.month, tr.day, 0, 59, 59);
        std::int64_t atSwitch = Utc(tr.year, tr.month, tr.day, 1, 0, 0);
        bool spring = tr.month == 3;
        char before[32], after[32];
        std::snprintf(before, sizeof before, "%d-%02d-%02d %s", tr.year, tr.month, tr.day,
                      spring ? "01:59:59" : "02:59:59");
        std::snprintf(after, sizeof after, "%d-%02d-%02d %s", tr.year, tr.month, tr.day,
                      spring ? "03:00:00" : "02:00:00");
        EXPECT_EQ(Text(UtcToLocal(justBefore)), before);
        EXPECT_EQ(Text(UtcToLocal(atSwitch)), after);
        // A day before the switch is on the old side, a day after on the new.
        EXPECT_EQ(UtcToLocal(atSwitch - 86400) - (atSwitch - 86400), spring ? 3600 : 7200);
        EXPECT_EQ(UtcToLocal(atSwitch + 86400) - (atSwitch + 86400), spring ? 7200 : 3600);
    }
}

TEST(MtimeTest, LocalToUtcAtKnownTransitions)
{
    for (const Transition& tr : transitions) {
        std::int64_t switchUtc = Utc(tr.year, tr.month, tr.day, 1, 0, 0);
        if (tr.month == 3) {
            // 01:59:59 winter time, then the clock jumps to 03:00 summer time.
            EXPECT_EQ(LocalToUtc(Utc(tr.year, 3, tr.day, 1, 59, 59)), switchUtc - 1);
            EXPECT_EQ(LocalToUtc(Utc(tr.year, 3, tr.day, 3, 0, 0)), switchUtc);
        } else {
            // 02:00..02:59 happens twice; it is read as the first (summer) pass.
            EXPECT_EQ(LocalToUtc(Utc(tr.year, 10, tr.day, 2, 30, 0)), switchUtc - 1800);
            EXPECT_EQ(LocalToUtc(Utc(tr.year, 10, tr.day, 3, 0, 0)), switchUtc + 3600);
            EXPECT_EQ(LocalToUtc(Utc(tr.year, 10, tr.day, 1, 59, 59)), switchUtc - 3600 - 1);
        }
    }
}

// Away from the repeated hour the two conversions undo each other; over a
// year every UTC hour maps to a distinct local hour, and exactly one local
// hour repeats.
TEST(MtimeTest, ConversionsRoundTripThroughAYear)
{
    std::int64_t start = Utc(2010, 1, 1);
    std::int64_t end = Utc(2011, 1, 1);
    int repeats = 0;
    std::int64_t previousLocal = -1;
    for (std::int64_t t = start; t < end; t += 900) {
        std::int64_t local = UtcToLocal(t);
        if (local <= previousLocal)
            ++repeats;
        previousLocal = local;
        std::int64_t back = LocalToUtc(local);
        if (back != t) {
            // Only the second pass through 02:xx on 31 October 2010.
            EXPECT_EQ(back, t - 3600) << Text(t);
            EXPECT_EQ(Text(local).substr(0, 13), "2010-10-31 02") << Text(t);
        }
    }
    EXPECT_EQ(repeats, 1);
}

TEST(MtimeTest, SummerTimeAroundLastSundays)
{
    // 2010: October 31 is a Sunday, so Sunday the 24th and 25..30 are summer.
    for (int day = 24; day <= 30; ++day) {
        std::tm t = Record(2010, 10, day, 12);
        MakeTime(t);
        EXPECT_TRUE(IsSummerTime(t, 1)) << day;
    }
    struct Case {
        std::tm t;
        int hour;
        bool summer;
    } cases[] = {
        {Record(2009, 3, 28, 23), 1, false}, {Record(2009, 3, 29, 0), 1, false},
        {Record(2009, 3, 29, 1), 1, true},   {Record(2009, 3, 29, 2), 3, false},
        {Record(2009, 3, 29, 3), 3, true},   {Record(2009, 3, 30, 0), 1, true},
        {Record(2009, 3, 22, 12), 1, false}, {Record(2009, 10, 25, 0), 1, true},
        {Record(2009, 10, 25, 1), 1, false}, {Record(2009, 10, 25, 2), 3, true},
        {Record(2009, 10, 25, 3), 3, false}, {Record(2009, 10, 26, 0), 1, false},
        {Record(2009, 10, 18, 12), 1, true}, {Record(2010, 10, 31, 0), 1, true},
        {Record(2010, 11, 1, 0), 1, false},  {Record(2009, 7, 1), 1, true},
        {Record(2009, 12, 1), 1, false},     {Record(2009, 2, 28), 1, false},
    };
    for (Case& c : cases) {
        MakeTime(c.t);
        EXPECT_EQ(IsSummerTime(c.t, c.hour), c.summer)
            << c.t.tm_mon + 1 << "-" << c.t.tm_mday << " " << c.t.tm_hour << "h/" << c.hour;
    }
}

// The test takes a record from any caller: fields at the ends of the int
// range give an answer, not an overflow.
TEST(MtimeTest, SummerTimeTakesAnyRecord)
{
    struct Case {
        int month;  // 0..11
        int day;
        int weekday;
        bool summer;
    } cases[] = {
        {2, INT_MIN, 6, false}, {9, INT_MIN, 6, true},  {2, INT_MAX, -1, true},
        {9, INT_MAX, -1, false}, {2, INT_MIN, INT_MAX, false}, {9, 31, INT_MIN, false},
    };
    for (const Case& c : cases) {
        std::tm t{};
        t.tm_mon = c.month;
        t.tm_mday = c.day;
        t.tm_wday = c.weekday;
        EXPECT_EQ(IsSummerTime(t, 1), c.summer) << c.month << " " << c.day << " " << c.weekday;
    }
}

TEST(MtimeTest, LocalToUtcSummerAndWinter)
{
    EXPECT_EQ(Text(LocalToUtc(Utc(2009, 7, 1, 12))), "2009-07-01 10:00:00");
    EXPECT_EQ(Text(LocalToUtc(Utc(2009, 12, 1, 12))), "2009-12-01 11:00:00");
}

// Times from outside may be anything: those no game can have are refused
// instead of overflowing the conversions; the ends of the range still convert.
TEST(MtimeTest, ConversionsRefuseTimesOutsideTheGameYears)
{
    const std::int64_t bad[] = {INT64_MIN, INT64_MIN + 1, -1, LatestTime + 1, INT64_MAX - 3600, INT64_MAX};
    for (std::int64_t t : bad) {
        EXPECT_THROW(UtcToLocal(t), mn::outofrange_ex) << t;
        EXPECT_THROW(LocalToUtc(t), mn::outofrange_ex) << t;
    }
    try {
        UtcToLocal(-5);
        FAIL();
    } catch (const mn::outofrange_ex& e) {
        EXPECT_STREQ(e.msg().c_str(), "Time out of range: -5");
    }
    EXPECT_EQ(LatestTime, Utc(2105, 12, 31, 23, 59, 59));
    EXPECT_EQ(Text(UtcToLocal(EarliestTime)), "1970-01-01 01:00:00");
    EXPECT_EQ(Text(UtcToLocal(LatestTime)), "2106-01-01 00:59:59");
    EXPECT_EQ(LocalToUtc(EarliestTime), -3600);
    EXPECT_EQ(Text(LocalToUtc(LatestTime)), "2105-12-31 22:59:59");
}

TEST(MtimeTest, StopwatchCountsMilliseconds)
{
    // Each reading is bracketed by the steady clock, so a loaded machine that
    // stalls the test only widens the brackets instead of failing it.
    using std::chrono::duration_cast;
    using std::chrono::milliseconds;
    using std::chrono::steady_clock;

    const auto t0 = steady_clock::now();
    mn::Stopwatch watch;
    std::this_thread::sleep_for(milliseconds(20));
    const std::int64_t first = watch.Elapsed();
    const auto t1 = steady_clock::now();
    EXPECT_GE(first, 20);
    EXPECT_LE(first, duration_cast<milliseconds>(t1 - t0).count());

    // Start again: the count restarts from the new start, not the first one.
    const auto t2 = steady_clock::now();
    watch.Start();
    std::this_thread::sleep_for(milliseconds(5));
    const std::int64_t second = watch.Elapsed();
    const auto t3 = steady_clock::now();
    EXPECT_GE(second, 5);
    EXPECT_LE(second, duration_cast<milliseconds>(t3 - t2).count());
}

}  // namespace
