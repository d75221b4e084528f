#pragma once

#include "link/carrier.h"

#include <array>

// The transport's view of the UDP link: each frame goes out as one datagram
// through FrmUDP, answers come back through its datagram handler, and while
// the transport waits, pending events run so that they can arrive. Every
// call is sent up to 4 times, with data waits of 2, 5, 10 and 15 seconds.
class IpCarrier : public Link::Carrier
{
public:
    // The waits, which tests shorten. dataMs[n - 1] is the wait of a try
    // made with n tries left.
    struct Timing
    {
        int acknowledgementMs = 1000;
        std::array<int, 4> dataMs{15000, 10000, 5000, 2000};
    };
    static void setTiming(const Timing &timing);
    static Timing timing();

    // Registers the carrier under "IP" (the link's load does it too).
    static void install();
    static IpCarrier &instance();

    LinkKind kind() const override { return LinkKind::Ip; }
    // Open while the UDP link is loaded; open() loads it, close() unloads it.
    bool isOpen() const override;
    bool open() override;
    void close() override;
    // Hands a copy to FrmUDP::Send, which may scramble its argument in
    // place: each try sends the plain frame again.
    bool write(const QByteArray &frame) override;
    QByteArray takeReceived() override;
    bool waitForReceived(int msecs) override;
    bool waitRunsEvents() const override { return true; }
    void clearInput() override {}
    int acknowledgementWaitMs() const override;
    int dataWaitMs(int triesLeft) const override;
    int forcedTries() const override { return 4; }
    bool torvikPollsBeforeSend() const override { return false; }
    bool warnsWhenClosed() const override { return false; }
    bool tracesRetries() const override { return true; }
};
