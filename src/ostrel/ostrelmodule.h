#pragma once

#include "link/framesender.h"
#include "link/lienprg_ostrel.h"
#include "ostrel/dnsserverstates.h"

#include <QString>
#include <optional>

// The actions of the IP interface settings window on the Ostrel module wired
// to the PC through the USB-RS485 adapter (bus address 6). Each action runs
// inside a ModuleActionFrame (link kind "USB", link gate held) and answers
// what it read and the number of the message that tells the user how it
// ended: failure is 0 when it went through, refused is true when the gate
// was refused (the gate asked the user itself; no message follows).
class OstrelModule
{
public:
    // The pauses the module needs between two writes. Tests shorten them.
    struct Timing
    {
        int pauseMs = 1000;
        int longPauseMs = 3000;
    };
    static void setTiming(const Timing &timing);
    static Timing timing();

    static constexpr int MinimumVersion = 23;
    enum class Version { Ok, TooOld, NoAnswer };

    struct Status
    {
        bool refused = false;
        int failure = 0;
        bool done() const { return !refused && failure == 0; }
    };

    explicit OstrelModule(FrameSender &sender = TransportSender::instance());

    // Reads the identification block; its characters 9 to 11 are the
    // module's version. To be called inside an action. AppError when the
    // version is not a number.
    Version TestVersionInterfaceIP(int minimum = MinimumVersion);

    // Programming the network settings. Addresses are the boxes' displayed
    // texts ("192-168-001-010"), the port the text of its box.
    struct Network
    {
        QString ip, mask, gateway, dnsServer;
        QString user, password, port, remote;
    };
    Status programNetwork(const Network &settings);

    // Reading them back; addresses come as twelve digits. What a failed
    // step did not reach stays unset.
    struct NetworkReading : Status
    {
        std::optional<Network> block; // ip, mask, gateway, user, password, port
        std::optional<QString> remote;
        std::optional<QString> dnsServer;
    };
    NetworkReading readNetwork();

    struct TextReading : Status
    {
        QString text;
    };
    TextReading readVersion(); // the four characters of the version field
    TextReading readMac();     // "00-0A-A0-0B-0C-FF"

    struct Ddns
    {
        QString user, password, site;
        bool active = false;
    };
    Status programDdns(const Ddns &settings);
    struct DdnsReading : Status
    {
        std::optional<bool> active;
        std::optional<QString> user, password;
        std::optional<QString> site;
    };
    DdnsReading readDdns();

    // Reads both servers' states into states (entries already read keep
    // their new values when the second read fails).
    Status testDnsServers(DnsServerStates &states);
    // The dynamic-DNS account's state: code 1 works; a failed read gives -1.
    struct DdnsState : Status
    {
        int code = -1;
        // 0 for code 1 (nothing to explain), else the text to show.
        int explanation() const;
    };
    DdnsState testDdns();

    // Six bytes as "00-0A-A0-0B-0C-FF".
    static QString macText(const QByteArray &bytes);

private:
    // Runs body inside a ModuleActionFrame: nothing when the gate is
    // refused, and with versionFirst nothing either when the module fails
    // the version check (its message is the result's failure).
    template<typename Result, typename Body>
    Result inFrame(bool versionFirst, Body &&body);
    bool sendEndOfProgramming();
    void pause(int ms);
    // The version check of the actions that need version 23 up front:
    // 0 when it passes, else the message.
    int versionFailure();

    FrameSender &m_sender;
    LienPrgOstrel m_link;
};
