#pragma once

#include "simbus.h"

#include <QString>
#include <atomic>
#include <thread>

// The simulated bus behind a pseudo-terminal: the program opens the slave
// side as its serial port; this end reads the PC's frames, hands them to the
// device model and writes the answers and polls, paced at the baud rate
// (10 bits a byte) as on a real wire. It runs on its own thread, so tests
// drive the real QSerialPort against it from the test thread.
class SimPty
{
public:
    explicit SimPty(SimBus &bus);
    ~SimPty();

    void setBaudRate(int baud); // 0: no pacing
    int baudRate() const { return m_baud; }
    // Time one byte takes on the wire, in milliseconds.
    double byteTimeMs() const;

    bool start(QString *error = nullptr);
    void stop();
    bool isRunning() const { return m_thread.joinable(); }
    // The slave device the program opens, e.g. "/dev/pts/7".
    QString devicePath() const { return m_slavePath; }

    // The adapter is pulled out: the master side closes, reads on the
    // program's side fail from now on (once this returns; asked by a
    // handler of the bus, once the handler has returned).
    void hangUp();

    // Milliseconds since start, on the clock the records use.
    double nowMs() const;

private:
    void run();
    void wake();

    SimBus &m_bus;
    int m_baud = 19200;
    int m_master = -1;
    int m_slaveKeeper = -1; // keeps the line discipline alive between the program's opens
    int m_wake[2] = {-1, -1};
    QString m_slavePath;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_hangUp{false};
    std::atomic<bool> m_lineDown{false};
    qint64 m_startNs = 0;
};
