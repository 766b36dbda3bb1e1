#pragma once
// The game server's addresses: record texts, record pages and the
// statistics pages of a login.
//
// The server is named once, by the record text address (TxtPattern, which
// the settings file can set): the statistics pages go to the same host and
// port, so one setting points every request at one server. The built-in
// host is a placeholder of the reserved .example domain; the user sets the
// real record address in the settings file.

#include "foundation/Mstring.h"

// The host of the built-in addresses.
extern const char DefaultServerHost[];

class ServerURLs {
public:
    mn::mstring PidMarker;    // the path piece right before the id in a record page address
    mn::mstring TxtPattern;   // record text address; "_PID_" stands for the record id
    mn::mstring PagePattern;  // record page address, same placeholder
    mn::mstring gid;          // the two-character game code of the statistics pages

    // The built-in addresses.
    ServerURLs();
    // gid is the two characters after the first "gid=" of txtPattern when
    // both are there, else "bb".
    ServerURLs(const mn::mstring& pidMarker, const mn::mstring& txtPattern, const mn::mstring& pagePattern);

    static mn::mstring DefaultPidMarker();
    static mn::mstring DefaultTxtPattern();
    static mn::mstring DefaultPagePattern();

    // "http://" + host[:port] of TxtPattern (the built-in host when the
    // pattern names none).
    mn::mstring ServerRoot() const;
};

// The program's addresses: built-in at start, replaced when the settings
// are read.
extern ServerURLs gServerURLs;

namespace gm {

// text with every occurrence of what replaced by with, left to right, never
// searching a replacement again; an empty what changes nothing.
mn::mstring ReplaceAll(const mn::mstring& what, const mn::mstring& with, const mn::mstring& text);

// TxtPattern with every "_PID_" replaced by the decimal pid.
mn::mstring MakeRecordUrl(const ServerURLs& urls, int pid);
mn::mstring MakeRecordUrl(int pid);

// A login as it goes into an address: letters, digits and "-_.~" as they
// are, every other byte as %XX.
mn::mstring EncodeLogin(const mn::mstring& login);

// root + "/stat.phtml?gid=" + gid + "&uid=" + login.
mn::mstring MakeStatUrl(const ServerURLs& urls, const mn::mstring& login);
// The same + "&sk=2&page=" + page (pages count from 1).
mn::mstring MakeStatPageUrl(const ServerURLs& urls, const mn::mstring& login, int page);

}  // namespace gm
