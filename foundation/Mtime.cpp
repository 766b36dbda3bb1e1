#include "foundation/Mtime.h"

#include "foundation/Mexception.h"
#include "foundation/Misc.h"
#include "foundation/Mstring.h"

#include <cstdio>

namespace {

constexpr std::int64_t SecondsPerDay = 86400;
constexpr std::int64_t SecondsPerHour = 3600;

bool FieldsInRange(const std::tm& t)
{
    return t.tm_year >= 70 && t.tm_year <= 205 && t.tm_mon >= 0 && t.tm_mon <= 11 &&
           t.tm_mday >= 1 && t.tm_mday <= 31 && t.tm_hour >= 0 && t.tm_hour <= 23 &&
           t.tm_min >= 0 && t.tm_min <= 59 && t.tm_sec >= 0 && t.tm_sec <= 60;
}

// Beyond about a billion years the calendar fields would overflow an int.
constexpr std::int64_t MaxMagnitude = std::int64_t{1} << 55;

// Division and remainder rounding down, for times before 1970 (b > 0).
std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

std::int64_t FloorMod(std::int64_t a, std::int64_t b) { return a - FloorDiv(a, b) * b; }

// The UTC calendar record of t (any sign), by the civil-from-days method on
// 400-year eras that start on 1 March.
std::tm BreakDown(std::int64_t t)
{
    if (t > MaxMagnitude)
        t = MaxMagnitude;
    if (t < -MaxMagnitude)
        t = -MaxMagnitude;
    std::int64_t days = FloorDiv(t, SecondsPerDay);
    std::int64_t secs = FloorMod(t, SecondsPerDay);

    std::int64_t z = days + 719468;  // days since 0000-03-01
    std::int64_t era = FloorDiv(z, 146097);
    std::int64_t doe = z - era * 146097;                                  // 0..146096
    std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;  // 0..399
    std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);            // from 1 March
    std::int64_t mp = (5 * doy + 2) / 153;                                 // 0 = March
    std::int64_t mday = doy - (153 * mp + 2) / 5 + 1;
    std::int64_t mon = mp < 10 ? mp + 2 : mp - 10;
    std::int64_t year = yoe + era * 400 + (mon < 2 ? 1 : 0);

    std::tm r{};
    r.tm_sec = static_cast<int>(secs % 60);
    r.tm_min = static_cast<int>(secs / 60 % 60);
    r.tm_hour = static_cast<int>(secs / 3600);
    r.tm_mday = static_cast<int>(mday);
    r.tm_mon = static_cast<int>(mon);
    r.tm_year = static_cast<int>(year - 1900);
    r.tm_wday = static_cast<int>(FloorMod(days + 4, 7));  // 1970-01-01 was a Thursday
    static const int daysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    r.tm_yday = daysBeforeMonth[mon] + static_cast<int>(mday) - 1 +
                (mon >= 2 && IsLeapYear(static_cast<int>(year)) ? 1 : 0);
    return r;
}

// The most recent Sunday on or before the record's day is the month's last
// one when it falls on the 25th or later (every month checked has 31 days).
// Worked out in 64 bits: a record made by a caller may hold any int.
bool OnOrAfterLastSunday(const std::tm& t) { return std::int64_t{t.tm_mday} - t.tm_wday >= 25; }

void RequireGameTime(std::int64_t t)
{
    if (t < EarliestTime || t > LatestTime)
        throw mn::outofrange_ex(mn::format("Time out of range: %lld", static_cast<long long>(t)));
}

}  // namespace

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

std::int64_t MakeTime(std::tm& t)
{
    if (!FieldsInRange(t))
        return -1;
    std::int64_t y = t.tm_year - 70;
    int m = t.tm_mon;
    // Leap days from 1972 on: 2000 counts, 2100 does not.
    std::int64_t daysBeforeYear = 365 * y + (y + 1) / 4 - (y + 69) / 100 + (y + 369) / 400;
    int dayOfYear = 31 * m - (m - (m >= 7 ? 1 : 0)) / 2 + t.tm_mday - 1;
    if (m >= 2)
        dayOfYear -= IsLeapYear(t.tm_year + 1900) ? 1 : 2;
    t.tm_yday = dayOfYear;
    std::int64_t days = daysBeforeYear + dayOfYear;
    t.tm_wday = static_cast<int>((days + 4) % 7);
    return ((days * 24 + t.tm_hour) * 60 + t.tm_min) * 60 + t.tm_sec;
}

bool IsSummerTime(const std::tm& t, int switchHour)
{
    switch (t.tm_mon) {
    case 2:  // March: summer from the switch on the last Sunday
        if (!OnOrAfterLastSunday(t))
            return false;
        return t.tm_wday != 0 || t.tm_hour >= switchHour;
    case 9:  // October: summer until the switch on the last Sunday
        if (!OnOrAfterLastSunday(t))
            return true;
        return t.tm_wday == 0 && t.tm_hour < switchHour;
    default:
        return t.tm_mon > 2 && t.tm_mon < 9;
    }
}

std::int64_t UtcToLocal(std::int64_t t)
{
    RequireGameTime(t);
    std::int64_t local = t + SecondsPerHour;
    if (IsSummerTime(BreakDown(t), 1))
        local += SecondsPerHour;
    return local;
}

std::int64_t LocalToUtc(std::int64_t t)
{
    RequireGameTime(t);
    std::int64_t utc = t - SecondsPerHour;
    if (IsSummerTime(BreakDown(t), 3))
        utc -= SecondsPerHour;
    return utc;
}

mn::mstring FormatTime(std::int64_t t)
{
    std::tm r = BreakDown(t);
    char text[64];
    int n = std::snprintf(text, sizeof text, "%lld-%02d-%02d %02d:%02d:%02d",
                          static_cast<long long>(r.tm_year) + 1900, r.tm_mon + 1, r.tm_mday,
                          r.tm_hour, r.tm_min, r.tm_sec);
    return mn::mstring(text, static_cast<unsigned>(n));
}
