/*
 * Installs a Torvik station at address 1, either polled by the bus or, with a zero period,
 * acknowledging writes. It then adds the access command, whose handler counts reads and writes in
 * a State shared with the object.
 */
#include "simtorvik.h"

SimTorvik::SimTorvik(SimBus &bus, int pollPeriodMs, int listenWindowMs)
    : m_bus(bus), m_state(std::make_shared<State>())
{
    if (pollPeriodMs > 0)
        bus.setPolling(Address, pollPeriodMs, listenWindowMs);
    else
        bus.setStationHandler(Address, SimBus::acknowledgeWrites());
    std::shared_ptr<State> state = m_state;
    bus.setHandler(Address, CommandAccess, [state](const SimFrame &request) {
        if (request.isRead()) {
            ++state->accessReads;
            // A read before any write answers a single 0 byte.
            return SimAnswer::withData(QByteArray(1, char(state->accessValue < 0 ? 0 : state->accessValue)));
        }
        if (request.payload.size() < 4)
            return SimAnswer::silent();
        ++state->accessWrites;
        state->accessValue = static_cast<quint8>(request.payload.at(3));
        return SimAnswer::ack();
    });
}

SimTorvik::State SimTorvik::state() const
{
    return m_bus.withLock([this] { return *m_state; });
}
