#pragma once

#include "ostrel/ipconfigrecord.h"

#include <optional>

// The checks that guard the window's actions. Each looks at the fields its
// action needs, in a fixed order, and names the first one that is missing
// or incomplete: an address needs its twelve digits, a text box at least
// one character. Only lengths are checked.
namespace IpSettingsChecks {

enum class Field {
    LocalIP,
    LocalMask,
    LocalGateway,
    DnsServer,
    ContactAddress,
    Port1,
    UserName,
    Password,
    DdnsSiteName,
    DdnsUser,
    DdnsPassword,
};

struct Failure
{
    Field field;
    int message;
    // Text boxes take the focus before the message is shown, address boxes
    // after it.
    bool focusFirst;
};

// Programming the module's network settings: the four addresses, the port,
// the login name and password (message 1522).
std::optional<Failure> programming(const IPConfigRecord &fields);
// Saving: what the IP link needs to log in (message 1674).
std::optional<Failure> saving(const IPConfigRecord &fields);
// Programming the dynamic-DNS account: the DNS server, then the site, user
// and password, spaces at both ends not counting (message 1522).
std::optional<Failure> ddns(const IPConfigRecord &fields);

bool addressComplete(const QString &digits);

} // namespace IpSettingsChecks
