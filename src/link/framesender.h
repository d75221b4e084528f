#pragma once

#include <QByteArray>
#include <QtGlobal>

// What the command builders need of the transport: send one payload to a
// bus address and return "NOK", "OK" or the answer's bytes. The program's
// transport implements it; tests record payloads with a fake.
class FrameSender
{
public:
    virtual ~FrameSender() = default;
    virtual QByteArray send(quint8 destination, quint8 source, const QByteArray &payload, int answerLength,
                            int tries) = 0;

    static bool isNok(const QByteArray &result) { return result == QByteArrayLiteral("NOK"); }
};

// The program's transport as a FrameSender: every frame goes through
// EnvoiTrameRS485 over the carrier that the link kind selects.
class TransportSender : public FrameSender
{
public:
    QByteArray send(quint8 destination, quint8 source, const QByteArray &payload, int answerLength,
                    int tries) override;
    static TransportSender &instance();
};
