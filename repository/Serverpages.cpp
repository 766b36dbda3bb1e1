/*
 * Downloads the game server's pages and reads numbers, list rows and game records out of their
 * text. Every download goes through Download with the shared ServerLimits. A list page flows from
 * FetchHeadersPage to ParseHeadersPage, which cuts the table into rows; ParseHeaderRow then takes
 * each row's time through ParseGameTime, its record id through ExtractPid and its scores through
 * ScanInts. All numbers are read by ReadInt, which rejects values that do not fit in an int, so
 * page text cannot cause an overflow.
 */
#include "repository/Serverpages.h"

#include <cctype>
#include <climits>
#include <cstdint>
#include <ctime>

#include "foundation/Downloader.h"
#include "foundation/Mexception.h"
#include "foundation/Misc.h"
#include "foundation/Mtime.h"
#include "repository/Serverurls.h"
#include "rules/Gparser.h"

namespace gm {

mn::NetLimits ServerLimits;

const char ListTableMarker[] = "<table width=\"100%\" cellspacing=\"2\" cellpadding=\"2\" border=\"0\" class=\"ktb\">";

namespace {

// The six characters that isspace accepts in the C locale, without depending on the current
// locale.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// One "%d" at p: white space, an optional sign, digits. False when there
// are no digits or the number does not fit.
bool ReadInt(const char*& p, int& value)
{
    // Work is done on a copy of the position; the caller's p moves only when a number was read.
    const char* q = p;
    while (IsSpace(*q))
        ++q;
    const bool negative = *q == '-';
    if (*q == '-' || *q == '+')
        ++q;
    if (!IsDigit(*q))
        return false;
    // A negative number may reach INT_MAX + 1, so -2147483648 fits; checking after each digit
    // keeps v far below the int64 limit.
    const int64_t limit = negative ? int64_t(INT_MAX) + 1 : INT_MAX;
    int64_t v = 0;
    for (; IsDigit(*q); ++q) {
        v = v * 10 + (*q - '0');
        if (v > limit)
            return false;
    }
    value = static_cast<int>(negative ? -v : v);
    p = q;
    return true;
}

mn::mstring Download(const mn::mstring& url)
{
    mn::mstring text;
    mn::HttpGet(url, text, ServerLimits);
    return text;
}

// The fields of a time cell, each in its range (the year in the years a
// game can be played in), so that nothing computed from them can overflow.
bool TimeFieldsInRange(const int* v)
{
    // Seconds may reach 60; the year limits keep the values given to MakeTime small.
    static const int low[6] = {1970, 1, 1, 0, 0, 0};
    static const int high[6] = {2200, 12, 31, 23, 59, 60};
    for (int i = 0; i < 6; ++i)
        if (v[i] < low[i] || v[i] > high[i])
            return false;
    return true;
}

}  // namespace

mn::mstring Excerpt(const mn::mstring& text, uint32_t maxLength)
{
    const bool cut = text.length() > maxLength;
    mn::mstring out = cut ? text.substr(0, maxLength) : text;
    // Bytes below 0x20 become spaces; with "..." appended, the result can be up to maxLength + 3
    // characters long.
    for (uint32_t i = 0; i < out.length(); ++i)
        if (static_cast<unsigned char>(out[i]) < 0x20)
            out[i] = ' ';
    if (cut)
        out += "...";
    return out;
}

int ScanInts(const char* text, const char* fmt, int* values, int count)
{
    int read = 0;
    const char* p = text;
    for (const char* f = fmt; *f; ++f) {
        // A '%' not followed by 'd' is matched as a literal character.
        if (f[0] == '%' && f[1] == 'd') {
            // Once count numbers have been read, a further "%d" ends the scan.
            if (read == count || !ReadInt(p, values[read]))
                return read;
            ++read;
            ++f;
        } else if (IsSpace(*f)) {
            // A space in fmt matches zero or more white-space characters of the text.
            while (IsSpace(*p))
                ++p;
        } else {
            if (*p != *f)
                return read;
            ++p;
        }
    }
    return read;
}

int ParseGamesCount(const mn::mstring& page)
{
    mn::mstring number;
    if (mn::find_between(page, "liczba partii: <b>", "</b>", number) == mn::mstring::npos)
        return 0;
    int count = 0;
    const char* p = number.c_str();
    // ReadInt skips leading white space and stops at the first non-digit, so "12 " gives 12.
    if (!ReadInt(p, count) || count < 0)
        return 0;
    return count;
}

int GetServerGamesCount(const mn::mstring& login)
{
    return ParseGamesCount(Download(MakeStatUrl(gServerURLs, login)));
}

int ParseGameTime(const mn::mstring& text, int& length)
{
    int v[7];
    std::tm t{};
    // "2024-01-05 10:00:00 (3)" gives 7 numbers; when fewer are read, v is never used because utc
    // stays -1 and the throw below follows.
    const bool ok = ScanInts(text.c_str(), "%d-%d-%d %d:%d:%d (%d)", v, 7) == 7 && TimeFieldsInRange(v);
    int64_t utc = -1;
    if (ok) {
        t.tm_year = v[0] - 1900;
        t.tm_mon = v[1] - 1;
        t.tm_mday = v[2];
        t.tm_hour = v[3];
        t.tm_min = v[4];
        t.tm_sec = v[5];
        // With tm_isdst set to -1, MakeTime decides on daylight saving time by itself; -1 from it
        // is taken as failure.
        t.tm_isdst = -1;
        const int64_t local = MakeTime(t);
        if (local != -1)
            utc = LocalToUtc(local);
    }
    // Header times are held in 32 bits.
    if (utc < 0 || utc > INT32_MAX)
        throw mn::mexception("Invalid time description: " + Excerpt(text));
    // length is set only after the check, so on a throw it keeps its old value.
    length = v[6];
    return static_cast<int>(utc);
}

int ExtractPid(const mn::mstring& marker, const mn::mstring& text)
{
    const uint32_t at = text.find(marker);
    if (at == mn::mstring::npos)
        throw mn::mexception("Marker not found: " + marker);
    const char* p = text.c_str() + at + marker.length();
    int pid = 0;
    // The IsDigit test rejects a sign or a space that ReadInt would accept right after the marker;
    // pid 0 is rejected as well.
    if (!IsDigit(*p) || !ReadInt(p, pid) || pid < 1)
        throw mn::mexception("Pid not found in: " + Excerpt(text));
    return pid;
}

bool ParseHeaderRow(const mn::mstring& row, StrHeader& out)
{
    StrHeader h;
    int length = 0;
    // The time is parsed before the logins are checked, so a row with a bad time throws even if it
    // would have been skipped.
    h.time = ParseGameTime(mn::between(row, "<td nowrap=\"nowrap\">", "</td>"), length);
    h.length = length;

    mn::mvector<mn::mstring> logins;
    if (mn::between_all(row, "uid=", "\"", logins, true) != 2)
        return false;
    h.login1 = logins[0];
    h.login2 = logins[1];

    h.pid = ExtractPid(gServerURLs.PidMarker, row);

    mn::mstring scores;
    int s[2];
    // Scores are optional: without the small tag or without the "%d:%d" form both remain 0.
    if (mn::find_between(row, "<small>", "</small>", scores) != mn::mstring::npos &&
        ScanInts(scores.c_str(), "%d:%d", s, 2) == 2) {
        h.score1 = s[0];
        h.score2 = s[1];
    }

    h.player1 = h.player2 = -1;
    h.savOffset = h.anaOffset = -1;
    h.userIndex = 0;
    h.version = 2;
    h.result = -1;

    mn::mstring bold;
    // Only the first bold text of the row decides the result; any other text leaves -1.
    const uint32_t at = mn::find_between(row, "<b>", "</b>", bold);
    if (at != mn::mstring::npos) {
        if (bold == "zw.") {
            h.result = 3;
        } else if (bold == "re.") {
            h.result = 2;
        } else if (bold == "po.") {
            // "(uc.)" is looked for at a fixed distance, 10 characters past at + the bold text's
            // length, and only when all five characters lie inside the row.
            const uint64_t mark = uint64_t(at) + bold.length() + 4 + 6;
            const bool walkover = mark + 5 <= row.length() && row.substr(static_cast<uint32_t>(mark), 5) == "(uc.)";
            h.result = walkover ? 0 : 1;
        }
    }
    // out is assigned only when true is returned.
    out = h;
    return true;
}

int ParseHeadersPage(const mn::mstring& page, mn::mvector<StrHeader>& headers, int* gameRows)
{
    headers.clear();
    if (gameRows)
        *gameRows = 0;
    mn::mstring table;
    if (mn::find_between(page, ListTableMarker, "</table>", table) == mn::mstring::npos)
        return 0;
    mn::mvector<mn::mstring> rows;
    // One row or none means only the head row, so there are no games to read.
    if (mn::between_all(table, "<tr", "</tr>", rows, true) <= 1)
        return 0;
    if (gameRows)
        *gameRows = static_cast<int>(rows.size() - 1);
    mn::mvector<StrHeader> kept;
    kept.reserve(rows.size() - 1);
    StrHeader h;
    // Starting at 1 skips the head row; h is reused, but ParseHeaderRow overwrites it whole each
    // time it succeeds.
    for (uint32_t i = 1; i < rows.size(); ++i)
        if (ParseHeaderRow(rows[i], h))
            kept.push_back(h);
    // headers was cleared at the start, so when a row throws, the caller gets no headers at all.
    headers.swap(kept);
    return static_cast<int>(headers.size());
}

int FetchHeadersPage(const mn::mstring& login, int page, mn::mvector<StrHeader>& headers, int* gameRows)
{
    const mn::mstring url = MakeStatPageUrl(gServerURLs, login, page);
    const mn::mstring text = Download(url);
    // Only parse errors get the page address appended; a failed download above passes through
    // unchanged.
    try {
        return ParseHeadersPage(text, headers, gameRows);
    } catch (const mn::mexception& e) {
        throw mn::mexception(e.msg() + " (" + url + ")");
    }
}

mn::mstring DownloadRecordText(int pid)
{
    return Download(MakeRecordUrl(pid));
}

void ParseRecord(const mn::mstring& text, gp::Game& out)
{
    gp::GParser parser(nullptr);
    parser.ParseText(text, out);
}

bool RecordExists(int pid)
{
    return !DownloadRecordText(pid).empty();
}

bool DownloadRecord(int pid, gp::Game& out)
{
    const mn::mstring text = DownloadRecordText(pid);
    // An empty text means no record; out is not touched.
    if (text.empty())
        return false;
    ParseRecord(text, out);
    return true;
}

}  // namespace gm
