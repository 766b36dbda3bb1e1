#pragma once
// Times are seconds since 1 January 1970 UTC, held in 64 bits. The game
// server shows Polish time (UTC+1, UTC+2 in summer), so the program converts
// with its own rules and never asks the machine for its time zone.

#include <chrono>
#include <cstdint>
#include <ctime>

namespace mn {
class mstring;
}

// The broken-down record is the C run time's std::tm: tm_year counts from
// 1900, tm_mon is 0..11, tm_mday 1..31.

bool IsLeapYear(int year);

// Reads the record as UTC and returns seconds since 1970; also fills the
// record's day of week and day of year. Valid for 1970 to 2105: a record
// outside those years, or with a field outside its range (month 0..11,
// day 1..31, hour 0..23, minute 0..59, second 0..60), gives -1 and is left
// unchanged.
std::int64_t MakeTime(std::tm& t);

// European summer time: from the last Sunday of March to the last Sunday of
// October, switching at `switchHour` of the record's own clock (1 for UTC
// records, 3 for Polish wall-clock records). Needs tm_mon, tm_mday, tm_wday
// and tm_hour.
bool IsSummerTime(const std::tm& t, int switchHour);

// UTC -> Polish wall-clock time held as seconds, and back. In the repeated
// October hour the Polish time is read as the earlier (summer) one. Times
// come from server pages, so a value outside the years a game can be played
// in (1970 to 2105, the range of MakeTime) is refused with
// mn::outofrange_ex "Time out of range: " + the value.
constexpr std::int64_t EarliestTime = 0;           // 1970-01-01 00:00:00
constexpr std::int64_t LatestTime = 4291747199;    // 2105-12-31 23:59:59
std::int64_t UtcToLocal(std::int64_t t);
std::int64_t LocalToUtc(std::int64_t t);

// "YYYY-MM-DD hh:mm:ss" of t read as UTC; pass a Polish time to show it.
mn::mstring FormatTime(std::int64_t t);

namespace mn {

// Milliseconds between now and the last start, on a steady clock so that a
// change of the system time cannot distort a measurement.
class Stopwatch {
public:
    Stopwatch() { Start(); }
    void Start() { start_ = std::chrono::steady_clock::now(); }
    std::int64_t Elapsed() const
    {
        auto spent = std::chrono::steady_clock::now() - start_;
        return std::chrono::duration_cast<std::chrono::milliseconds>(spent).count();
    }

private:
    std::chrono::steady_clock::time_point start_;
};

}  // namespace mn
