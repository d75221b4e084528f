#pragma once

#include "link/framesender.h"

#include <QList>
#include <QQueue>

// Bytes written as "03 00 FF" in tests.
inline QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Records every payload the builders hand to the transport and answers
// from a script ("OK" for a write, a payload for a read, "NOK" for silence).
class FakeSender : public FrameSender
{
public:
    struct Sent
    {
        quint8 destination;
        quint8 source;
        QByteArray payload;
        int answerLength;
        int tries;
    };
    QList<Sent> sent;
    QQueue<QByteArray> answers; // empty queue: "OK"

    QByteArray send(quint8 destination, quint8 source, const QByteArray &payload, int answerLength, int tries) override
    {
        sent.append({destination, source, payload, answerLength, tries});
        return answers.isEmpty() ? QByteArrayLiteral("OK") : answers.dequeue();
    }
    QByteArray lastPayload() const { return sent.isEmpty() ? QByteArray() : sent.last().payload; }
};
