/*
 * Decides which game headers a filter lets through: AcceptsAll spots a filter with no criterion,
 * and ExtFilter resolves the logins to id sets once, at construction, so that Matches compares
 * only integers for each header.
 */
#include "repository/Gamefilter.h"

namespace gm {

bool Filter::AcceptsAll() const
{
    return playerLogins.size() == 0 && opponentLogins.size() == 0 && value < 0 && pidRange.Empty() &&
           timeRange.Empty() && thirdRange.Empty();
}

ExtFilter::ExtFilter(const Filter& filter, const StringMap& strings) : filter_(filter)
{
    for (const mn::mstring& login : filter.playerLogins)
        players_.Add(strings.Find(login));
    for (const mn::mstring& login : filter.opponentLogins)
        opponents_.Add(strings.Find(login));
}

bool ExtFilter::Matches(const Header& h) const
{
    // Empty login sets and empty ranges pass every header.
    return players_.Contains(h.player1) && opponents_.Contains(h.player2) &&
           (filter_.pidRange.Empty() || filter_.pidRange.Contains(h.pid)) &&
           (filter_.timeRange.Empty() || filter_.timeRange.Contains(h.time)) &&
           (filter_.value == -1 || filter_.value == h.extra);
}

}  // namespace gm
