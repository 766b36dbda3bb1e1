/*
 * Builds the game server's addresses from the three patterns held in the global gServerURLs. A
 * record address is the text pattern with _PID_ replaced by the id; the statistics addresses take
 * the host of the text pattern and the two-character gid found in it. Logins are percent-encoded
 * before they go into a query.
 */
#include "repository/Serverurls.h"

#include "foundation/Conv.h"
#include "foundation/Misc.h"

const char DefaultServerHost[] = "gameserver.example";

ServerURLs gServerURLs;

mn::mstring ServerURLs::DefaultPidMarker()
{
    return "/prze.phtml/";
}

mn::mstring ServerURLs::DefaultTxtPattern()
{
    return mn::mstring("http://") + DefaultServerHost + "/prze.phtml/_PID_.txt?gid=bb";
}

mn::mstring ServerURLs::DefaultPagePattern()
{
    return mn::mstring("http://") + DefaultServerHost + "/prze.phtml/_PID_?gid=bb&app=1";
}

ServerURLs::ServerURLs() : ServerURLs(DefaultPidMarker(), DefaultTxtPattern(), DefaultPagePattern()) {}

ServerURLs::ServerURLs(const mn::mstring& pidMarker, const mn::mstring& txtPattern, const mn::mstring& pagePattern)
    : PidMarker(pidMarker), TxtPattern(txtPattern), PagePattern(pagePattern), gid("bb")
{
    // The gid is the two characters after "gid=": p + 4 is where they start, and p + 6 must not
    // pass the end; otherwise "bb" stays.
    const uint32_t p = TxtPattern.find("gid=");
    if (p != mn::mstring::npos && uint64_t(p) + 6 <= TxtPattern.length())
        gid = TxtPattern.substr(p + 4, 2);
}

mn::mstring ServerURLs::ServerRoot() const
{
    uint32_t start = 0;
    const uint32_t scheme = TxtPattern.find("://");
    if (scheme != mn::mstring::npos)
        start = scheme + 3;
    uint32_t end = start;
    while (end < TxtPattern.length() && TxtPattern[end] != '/' && TxtPattern[end] != '?')
        ++end;
    if (end == start)
        return mn::mstring("http://") + DefaultServerHost;
    return "http://" + TxtPattern.substr(start, end - start);
}

namespace gm {

mn::mstring ReplaceAll(const mn::mstring& what, const mn::mstring& with, const mn::mstring& text)
{
    mn::mstring out;
    mn::replace_all(text, what, with, out);
    return out;
}

mn::mstring MakeRecordUrl(const ServerURLs& urls, int pid)
{
    mn::mstring number;
    return ReplaceAll("_PID_", mn::ToString(number, pid), urls.TxtPattern);
}

mn::mstring MakeRecordUrl(int pid)
{
    return MakeRecordUrl(gServerURLs, pid);
}

mn::mstring EncodeLogin(const mn::mstring& login)
{
    static const char hex[] = "0123456789ABCDEF";
    mn::mstring out;
    out.reserve(login.length());
    // Letters, digits and "-_.~" are kept; each other byte becomes %XX in upper-case hex, so a
    // space becomes %20.
    for (unsigned char c : login) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

mn::mstring MakeStatUrl(const ServerURLs& urls, const mn::mstring& login)
{
    return urls.ServerRoot() + "/stat.phtml?gid=" + urls.gid + "&uid=" + EncodeLogin(login);
}

mn::mstring MakeStatPageUrl(const ServerURLs& urls, const mn::mstring& login, int page)
{
    mn::mstring number;
    return MakeStatUrl(urls, login) + "&sk=2&page=" + mn::ToString(number, page);
}

}  // namespace gm
