/*
 * Builds and parses bus frames. encode() writes "#", destination, source, N, the payload and the
 * XOR check byte. takeFront() finds, checks and removes the first whole frame in a receive buffer,
 * so a reader appends incoming bytes and calls it until it returns nullopt.
 */
#include "simframe.h"

quint8 SimFrame::check() const
{
    quint8 x = 0;
    for (char c : payload)
        x = static_cast<quint8>(x ^ static_cast<quint8>(c));
    return x;
}

QByteArray SimFrame::encode() const
{
    QByteArray out;
    out.append('#');
    out.append(static_cast<char>(destination));
    out.append(static_cast<char>(source));
    // N also counts the check byte, so a 2-byte payload is sent with N = 3, and a payload can be
    // at most 254 bytes long.
    out.append(static_cast<char>(payload.size() + 1));
    out.append(payload);
    out.append(static_cast<char>(check()));
    return out;
}

std::optional<SimFrame> SimFrame::takeFront(QByteArray &buffer, int *badFrames)
{
    for (;;) {
        const qsizetype start = buffer.indexOf('#');
        if (start < 0) {
            buffer.clear();
            return std::nullopt;
        }
        buffer.remove(0, start);
        if (buffer.size() < 4)
            return std::nullopt;
        const int n = static_cast<quint8>(buffer.at(3));
        // N = 0 is never a frame, because the check byte alone makes N at least 1, so this "#" is
        // dropped and the search starts again.
        if (n == 0) {
            buffer.remove(0, 1);
            continue;
        }
        // A frame is n + 4 bytes long: "#", destination, source, N, n - 1 payload bytes, then the
        // check at n + 3. For example, N = 3 needs 7 bytes.
        if (buffer.size() < n + 4)
            return std::nullopt;
        SimFrame frame;
        frame.destination = static_cast<quint8>(buffer.at(1));
        frame.source = static_cast<quint8>(buffer.at(2));
        frame.payload = buffer.mid(4, n - 1);
        const quint8 check = static_cast<quint8>(buffer.at(n + 3));
        if (check != frame.check()) {
            // Resynchronise one byte further: the length may be the damage.
            buffer.remove(0, 1);
            if (badFrames)
                ++*badFrames;
            continue;
        }
        buffer.remove(0, n + 4);
        return frame;
    }
}
