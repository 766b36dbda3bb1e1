#include "foundation/Downloader.h"

#include "foundation/Mexception.h"

#include <cctype>
#include <climits>
#include <cstring>
#include <optional>

namespace mn {

namespace {

// "Komunikacja z serwerem nie powiodła się" in code page 1250.
const char* const CommFailedText = "Komunikacja z serwerem nie powiod\xB3" "a si\xEA";
// "niepełna odpowiedź serwera"
const char* const ShortBodyText = "niepe\xB3na odpowied\x9F serwera";

struct UrlParts {
    mstring host;  // as written, with ":port" when given: the Host header's text
    mstring hostName;
    unsigned short port = 80;
    mstring path;  // from the first "/" after the host, query included
};

[[noreturn]] void ThrowCommFailed(const mstring& reason)
{
    throw mexception(mstring(CommFailedText) + ": " + reason);
}

// A byte that would let the address change the request: the line breaks
// that end a request line or header, the space that separates its words,
// and the other control characters.
bool UnsafeInRequest(const mstring& text)
{
    for (uint32_t i = 0; i < text.length(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c <= ' ' || c == 0x7F)
            return true;
    }
    return false;
}

// Digits only, 1..65535; 0 otherwise.
unsigned short ParsePort(const char* text)
{
    if (!*text)
        return 0;
    unsigned value = 0;
    for (; *text; ++text) {
        if (*text < '0' || *text > '9')
            return 0;
        value = value * 10 + static_cast<unsigned>(*text - '0');
        if (value > 65535)
            return 0;
    }
    return static_cast<unsigned short>(value);
}

UrlParts SplitUrl(const mstring& url)
{
    uint32_t scheme = url.find("://");
    uint32_t hostStart = scheme == uint32_t(-1) ? 0 : scheme + 3;
    uint32_t slash = url.find('/', hostStart);
    if (slash == uint32_t(-1) || slash + 1 == url.length())
        throw mexception("file name not found in url: " + url);
    UrlParts parts;
    parts.host = url.substr(hostStart, slash - hostStart);
    parts.path = url.substr(slash);
    if (UnsafeInRequest(parts.host) || UnsafeInRequest(parts.path))
        throw mexception("invalid character in url: " + url);
    parts.hostName = parts.host;
    uint32_t colon = parts.host.find(':');
    if (colon != uint32_t(-1)) {
        parts.hostName = parts.host.substr(0, colon);
        parts.port = ParsePort(parts.host.c_str() + colon + 1);
        if (parts.port == 0)
            throw mexception("invalid port in url: " + url);
    }
    return parts;
}

// The value of a "Content-Length:" header line, or -1 for another header
// or a value that is not a plain number.
long long ContentLength(const mstring& line)
{
    static const char name[] = "content-length:";
    const uint32_t nameLength = sizeof name - 1;
    if (line.length() < nameLength || strncasecmp(line.c_str(), name, nameLength) != 0)
        return -1;
    const char* p = line.c_str() + nameLength;
    while (*p == ' ' || *p == '\t')
        ++p;
    if (*p < '0' || *p > '9')
        return -1;
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        if (value > UINT32_MAX)
            return -1;
    }
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
        ++p;
    return *p ? -1 : value;
}

// Connects and sends the request; every failure here is reported as a
// failed communication with the server.
void SendRequest(std::optional<SocketClient>& socket, const UrlParts& url, const NetLimits& limits)
{
    try {
        socket.emplace(url.hostName, url.port, limits);
        socket->Send("GET " + url.path + " HTTP/1.0\n");
        socket->Send("Host: " + url.host + "\n");
        socket->Send("\n");
    } catch (const stopped_ex&) {
        throw;  // the caller's own stop, no failure of the server
    } catch (const mexception& e) {
        ThrowCommFailed(e.msg());
    } catch (...) {
        throw mexception(CommFailedText);
    }
}

// Status line, headers up to the blank CR LF line, then the body up to the
// close of the connection.
void ReadResponse(Socket& socket, mstring& out)
{
    mstring line;
    socket.ReadLine(line);
    if (HttpStatusCode(line) != 200)
        throw mexception("responce code not OK");
    long long expected = -1;
    for (;;) {
        socket.ReadLine(line);
        if (line.empty())
            throw mexception("cannot find contents in server response");
        if (line == "\r\n")
            break;
        long long length = ContentLength(line);
        if (length >= 0)
            expected = length;
    }
    socket.ReadAll(out);
    // A connection closed before the announced end is a cut-off body.
    if (expected >= 0 && out.length() < expected)
        ThrowCommFailed(ShortBodyText);
}

}  // namespace

// The second word read the way "%*s %d" scans it, but a number outside the
// int range is no status (scanf would wrap it, e.g. 4294967496 to 200).
int HttpStatusCode(const mstring& statusLine)
{
    const char* p = statusLine.c_str();
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    if (!*p)
        return -1;
    while (*p && !std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    if (*p < '0' || *p > '9')
        return -1;
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        if (value > INT_MAX)
            return -1;
    }
    return static_cast<int>(negative ? -value : value);
}

void HttpGet(const mstring& url, mstring& out, const NetLimits& limits)
{
    out.clear();
    // The address's own faults name it in their text.
    UrlParts parts = SplitUrl(url);
    try {
        std::optional<SocketClient> socket;
        SendRequest(socket, parts, limits);
        try {
            ReadResponse(*socket, out);
        } catch (const mexception& e) {
            // A silent or flooding server is a failed communication.
            if (socket->HitLimit())
                ThrowCommFailed(e.msg());
            throw;
        }
    } catch (const stopped_ex&) {
        out.clear();
        throw;  // the caller's own stop, no failure of the page
    } catch (const mexception& e) {
        out.clear();
        // The user is told which page failed.
        throw mexception(e.msg() + " (" + url + ")");
    }
}

}  // namespace mn
