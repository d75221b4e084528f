/*
 * Runs each action's fields through one ordered list of rules and reports the first that fails.
 * Each public check builds a list of Rule entries pointing into the record and hands it to
 * firstFailing, together with its action's message. An address rule passes only at exactly
 * AddressDigits characters. A text rule passes on any non-empty text, which is trimmed first only
 * for the DDNS check.
 */
#include "ostrel/ipsettingschecks.h"

#include "ostrel/ostrelmessages.h"

namespace IpSettingsChecks {

namespace {
constexpr int AddressDigits = 12;

struct Rule
{
    Field field;
    bool address;
    // Points into the record passed to the check; the list lives only for that call.
    const QString *value;
};

std::optional<Failure> firstFailing(std::initializer_list<Rule> rules, int message, bool trimTexts)
{
    for (const Rule &rule : rules) {
        if (rule.address) {
            // Example: an 11-digit local address fails here as Failure{LocalIP, 1522, false}, so
            // the message shows before its box takes the focus.
            if (!addressComplete(*rule.value))
                return Failure{rule.field, message, false};
            continue;
        }
        const QString text = trimTexts ? rule.value->trimmed() : *rule.value;
        if (text.isEmpty())
            return Failure{rule.field, message, true};
    }
    return std::nullopt;
}
} // namespace

bool addressComplete(const QString &digits)
{
    return digits.size() == AddressDigits;
}

std::optional<Failure> programming(const IPConfigRecord &f)
{
    return firstFailing({{Field::LocalIP, true, &f.IP_LocalAddress},
                         {Field::LocalMask, true, &f.IP_LocalMask},
                         {Field::LocalGateway, true, &f.IP_LocalGateway},
                         {Field::DnsServer, true, &f.DDNS_IPAdressDNSServer},
                         {Field::Port1, false, &f.ip_port},
                         {Field::UserName, false, &f.IP_UserName},
                         {Field::Password, false, &f.IP_Password}},
                        OstrelMessage::ParametresIncomplets, false);
}

std::optional<Failure> saving(const IPConfigRecord &f)
{
    // The contact address is checked as a text here, so any non-empty value passes, not only
    // twelve digits.
    return firstFailing({{Field::ContactAddress, false, &f.IP_Address},
                         {Field::Port1, false, &f.ip_port},
                         {Field::UserName, false, &f.IP_UserName},
                         {Field::Password, false, &f.IP_Password}},
                        OstrelMessage::LiaisonIncomplete, false);
}

std::optional<Failure> ddns(const IPConfigRecord &f)
{
    return firstFailing({{Field::DnsServer, true, &f.DDNS_IPAdressDNSServer},
                         {Field::DdnsSiteName, false, &f.DDNS_SiteName},
                         {Field::DdnsUser, false, &f.DDNS_User},
                         {Field::DdnsPassword, false, &f.DDNS_Pwd}},
                        OstrelMessage::ParametresIncomplets, true);
}

} // namespace IpSettingsChecks
