#pragma once

// The simulated Helvan bus reached without a carrier: each payload is
// framed by the simulator's own frame code, handed to the bus, and the
// answer's payload (or "NOK" when the bus keeps quiet) comes back at once.
// Window and fault tests run on it without waiting for time-outs; the
// end-to-end tests use the real serial carrier instead.

#include "link/framesender.h"
#include "simbus.h"

#include <QList>
#include <functional>

class SimSender : public FrameSender
{
public:
    explicit SimSender(SimBus &bus)
        : m_bus(bus)
    {
    }

    struct Sent
    {
        quint8 destination;
        QByteArray payload;
        int answerLength;
        int tries;
    };
    QList<Sent> sent;
    // Runs inside each send, as an event would during a wait on the IP
    // carrier (a click, a close).
    std::function<void()> duringSend;

    QByteArray send(quint8 destination, quint8 source, const QByteArray &payload, int answerLength,
                    int tries) override
    {
        sent.append({destination, payload, answerLength, tries});
        if (duringSend)
            duringSend();
        const SimFrame request{destination, source, payload};
        QByteArray wire = request.encode();
        std::optional<SimFrame> decoded = SimFrame::takeFront(wire);
        if (!decoded)
            return QByteArrayLiteral("NOK");
        for (int attempt = 0; attempt < qMax(1, tries); ++attempt) {
            const SimOutgoing out = m_bus.answer(*decoded);
            QByteArray bytes;
            for (const SimOutgoing::Piece &piece : out.pieces)
                bytes.append(piece.bytes);
            if (std::optional<SimFrame> reply = SimFrame::takeFront(bytes))
                return reply->payload;
        }
        return QByteArrayLiteral("NOK");
    }

    // Payloads sent to one address, in order.
    QList<QByteArray> payloadsTo(int address) const
    {
        QList<QByteArray> p;
        for (const Sent &s : sent)
            if (s.destination == address)
                p.append(s.payload);
        return p;
    }

private:
    SimBus &m_bus;
};
