#pragma once
// Reading the game server's pages: a login's game count, the rows of its
// game list pages, and the record texts of single games.
//
// Everything goes through one plain HTTP GET per page with the bounds of
// gm::ServerLimits; a failed download throws the downloader's exception,
// which passes through unchanged. The parsers take the page text, so that
// they can be checked without a server.
//
// Numbers on the pages (counts, scores, times, lengths, record ids) are read
// with range checks: a number that does not fit counts as a bad value.

#include "foundation/Mstring.h"
#include "foundation/Mvector.h"
#include "foundation/Socket.h"
#include "repository/Gamestypes.h"
#include "rules/Gtypes.h"

namespace gm {

// Time-outs and size cap of every download from the game server.
extern mn::NetLimits ServerLimits;

// The exact marker that opens a game list table.
extern const char ListTableMarker[];

// The number after "liczba partii: <b>" up to "</b>"; 0 when a marker is
// missing or the text is not a number that fits (a negative count is 0).
int ParseGamesCount(const mn::mstring& page);
// Downloads the login's statistics page and reads its game count.
int GetServerGamesCount(const mn::mstring& login);

// The headers of a list page's table rows, in page order (the head row and
// the rows not naming exactly two players left out); the count. A page
// without the table gives 0. gameRows (when given) receives the number of
// rows after the head row, read or not: more rows than headers means games
// that the page lists but that could not be read.
int ParseHeadersPage(const mn::mstring& page, mn::mvector<StrHeader>& headers, int* gameRows = nullptr);
// Downloads page `page` (from 1) of the login's list and parses it; a row
// that cannot be read throws its reason followed by the page address.
int FetchHeadersPage(const mn::mstring& login, int page, mn::mvector<StrHeader>& headers,
                     int* gameRows = nullptr);

// One table row; false when it does not name exactly two players. A row
// without the time cell, with a bad time or without a record id throws.
bool ParseHeaderRow(const mn::mstring& row, StrHeader& out);

// "YYYY-MM-DD hh:mm:ss (n)" in Polish time: the UTC seconds, n into length.
// Anything else, a field out of its range included, throws "Invalid time
// description: " + the text (an excerpt of a long one).
int ParseGameTime(const mn::mstring& text, int& length);

// The positive number right after marker in text; "Marker not found: " or
// "Pid not found in: " + the text (an excerpt of a long one).
int ExtractPid(const mn::mstring& marker, const mn::mstring& text);

// The record text of pid, as the server sends it.
mn::mstring DownloadRecordText(int pid);
// The record text read into out (moves in character form); a text that
// cannot be read throws its reason and leaves out as it was.
void ParseRecord(const mn::mstring& text, gp::Game& out);

// The record text of pid downloads non-empty.
bool RecordExists(int pid);
// Downloads and parses the record text of pid into out; false, out
// untouched, when the text is empty.
bool DownloadRecord(int pid, gp::Game& out);

// A page's text fit for a message: at most maxLength characters of it, then
// "..." when it was longer; control characters (line breaks) become spaces.
mn::mstring Excerpt(const mn::mstring& text, uint32_t maxLength = 100);

// Reads "%d" items and literal characters of fmt from text as the C scanner
// would (a space in fmt skips any white space), but a number that does not
// fit in an int stops the scan. The count of numbers read.
int ScanInts(const char* text, const char* fmt, int* values, int count);

}  // namespace gm
