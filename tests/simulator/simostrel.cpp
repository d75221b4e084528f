/*
 * Plays the Ostrel interface at address 6. One handler decodes each request by its command
 * character and reads or writes a State held through a shared pointer. The handler holds its own
 * copy of that pointer, so the State lives as long as either the handler or this object. state()
 * copies the State under the bus lock, and change() edits it there.
 */
#include "simostrel.h"

namespace {

QByteArray dataOf(const SimFrame &f)
{
    // Bytes 0 to 2 are the command, the read flag and the index that isRead() and index() read, so
    // data starts at byte 3.
    return f.payload.mid(3);
}

// Writes from the PC's source 0 wait for an acknowledgement; the module's
// other writes come from source 1 and get none.
SimAnswer written(const SimFrame &f)
{
    return f.source == 0 ? SimAnswer::ack() : SimAnswer::silent();
}

} // namespace

SimOstrel::SimOstrel(SimBus &bus)
    : m_bus(bus)
    , m_state(std::make_shared<State>())
{
    auto s = m_state;
    bus.setStationHandler(Address, [s](const SimFrame &f) {
        const char command = f.payload.isEmpty() ? 0 : f.payload.at(0);
        const QByteArray data = dataOf(f);
        // This is checked before the command, so any listed command, reads included, goes
        // unanswered.
        if (s->silentCommands.contains(command))
            return SimAnswer::silent();
        switch (command) {
        case '1':
            // The network block is written only whole: exactly 66 data bytes.
            if (data.size() != 66)
                return SimAnswer::silent();
            s->network = data;
            ++s->writes;
            return written(f);
        case '2':
            // Counted apart from writes.
            ++s->endOfProgramming;
            return written(f);
        case '3':
            return SimAnswer::withData(s->network);
        case '4':
            if (f.isRead())
                return SimAnswer::withData(s->remote);
            // An empty write resets the remote address to the 100 spaces State starts with. Any
            // other data is stored at whatever length it has.
            s->remote = data.isEmpty() ? QByteArray(100, ' ') : data;
            ++s->writes;
            return written(f);
        case '6':
            return SimAnswer::withData(s->mac);
        case '\x10':
            return SimAnswer::withData(s->identification);
        case 'F':
            if (f.isRead())
                return SimAnswer::withData(QByteArray(1, char(s->ddnsActive)));
            if (data.size() != 1)
                return SimAnswer::silent();
            s->ddnsActive = quint8(data.at(0));
            ++s->writes;
            return written(f);
        case 'G':
            if (f.isRead())
                return SimAnswer::withData(s->dnsServer);
            if (data.size() != 4)
                return SimAnswer::silent();
            s->dnsServer = data;
            ++s->writes;
            return written(f);
        case 'H':
            if (f.isRead())
                return SimAnswer::withData(s->ddnsAccount);
            s->ddnsAccount = data.isEmpty() ? QByteArray(50, '\0') : data;
            ++s->writes;
            return written(f);
        case 'I':
            if (f.isRead())
                return SimAnswer::withData(s->ddnsSite);
            s->ddnsSite = data.isEmpty() ? QByteArray(50, '\0') : data;
            ++s->writes;
            return written(f);
        case 'J':
            // Index 1 reads the second state; every other index reads the first.
            return SimAnswer::withData(f.index() == 1 ? s->dnsState2 : s->dnsState);
        case 'K':
            return SimAnswer::withData(QByteArray(1, char(s->ddnsState)));
        default:
            return SimAnswer::silent();
        }
    });
}

SimOstrel::State SimOstrel::state() const
{
    return m_bus.withLock([this] { return *m_state; });
}
