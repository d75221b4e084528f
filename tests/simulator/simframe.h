#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <optional>

// The bus frame as a device on the bus sees it, written independently of
// the program's own frame code so that each checks the other:
// "#", destination, source, N = payload + 1, payload, XOR of the payload.
struct SimFrame
{
    quint8 destination = 0;
    quint8 source = 0;
    QByteArray payload;

    QByteArray encode() const;
    quint8 check() const;
    quint8 command() const { return payload.isEmpty() ? 0 : static_cast<quint8>(payload.at(0)); }
    bool isRead() const { return payload.size() >= 2 && payload.at(1) == 1; }
    quint8 index() const { return payload.size() >= 3 ? static_cast<quint8>(payload.at(2)) : 0; }

    bool operator==(const SimFrame &other) const = default;

    // Takes the first whole frame off the front of a byte stream. Junk
    // before a "#" is dropped; a frame with a bad check byte is dropped and
    // reported through *badFrames. Returns nullopt while the next frame is
    // incomplete (its bytes stay in the buffer).
    static std::optional<SimFrame> takeFront(QByteArray &buffer, int *badFrames = nullptr);
};
