#pragma once
// Filters over the headers of a group: logins of the user and of the
// opponent, a pid range, a time range. gm::Filter holds the logins as text,
// as the filter window builds it; gm::ExtFilter is the same filter resolved
// against the directory's login strings into sets of ids.

#include <set>

#include "foundation/Array.h"
#include "foundation/Mstring.h"
#include "repository/Gamefiles.h"
#include "repository/Gamestypes.h"

namespace gm {

class Filter {
public:
    mn::array<mn::mstring> playerLogins;    // empty: any user
    mn::array<mn::mstring> opponentLogins;  // empty: any opponent
    IntPair pidRange;                       // inclusive; (0, 0) imposes nothing
    IntPair timeRange;                      // inclusive, seconds since 1970 UTC
    IntPair thirdRange;                     // kept and compared by AcceptsAll only
    int32_t value = -1;                     // the header's extra; -1 any

    // No criterion at all: both lists empty, every range empty, value < 0.
    bool AcceptsAll() const;
};

// A set of login ids; the empty set accepts every id.
class LoginSet {
public:
    void Add(int id) { ids_.insert(id); }
    bool Contains(int id) const { return ids_.empty() || ids_.count(id) != 0; }
    bool Empty() const { return ids_.empty(); }

private:
    std::set<int> ids_;
};

class ExtFilter {
public:
    // Each login is looked up exactly as written; a login the strings do not
    // hold enters as -1, which no header carries.
    ExtFilter(const Filter& filter, const StringMap& strings);

    // User, opponent, pid range, time range, value, in this order.
    bool Matches(const Header& header) const;

    const Filter& GetFilter() const { return filter_; }

private:
    Filter filter_;
    LoginSet players_;
    LoginSet opponents_;
};

}  // namespace gm
