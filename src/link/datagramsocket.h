#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The UDP socket of the IP link, talking to one remote host and port.
//
// The program sees only this interface: the socket itself lives in the module
// quarnel_udp (udpmodule.h loads it on the first IP use), so that Qt Network
// and the libraries it pulls in are not loaded at every start. The interface
// is plain virtual functions and Qt Core types, defined in this header alone:
// the module needs no symbol of the program, and the program none of Qt
// Network.
class DatagramSocket
{
public:
    // What the socket tells its owner, from the event loop.
    class Listener
    {
    public:
        // Datagrams are waiting: read them with nextDatagram().
        virtual void datagramsPending() = 0;
        // The socket reported an error (errorCode(), errorText()); a failed
        // send() reports it too, before send() returns.
        virtual void socketError() = 0;

    protected:
        ~Listener() = default;
    };

    enum class OpenResult {
        Opened,
        HostNotFound, // neither an address nor a name that resolves
        BindFailed,   // no local port (errorText() says why)
    };

    virtual ~DatagramSocket() = default;

    // Takes host as an address, or looks it up as a name (its first IPv4
    // address, or else its first address), and binds a port chosen by the
    // system on every local address of that family. The remote is then where
    // datagrams go and the only sender whose datagrams are taken.
    virtual OpenResult open(const QString &host, quint16 port) = 0;
    // True between a successful open() and close().
    virtual bool isOpen() const = 0;
    virtual void close() = 0;

    // Sends one datagram to the remote; false when it did not go out whole.
    virtual bool send(const QByteArray &datagram) = 0;
    // The next waiting datagram from the remote, address and port alike (an
    // IPv4 address and its IPv6-mapped form count as one); datagrams of any
    // other sender are read and dropped on the way. False when none waits.
    virtual bool nextDatagram(QByteArray &data) = 0;

    // The local port, 0 when not open.
    virtual quint16 localPort() const = 0;
    // The remote address as text, empty when not open, and its port, 0 then.
    virtual QString remoteAddress() const = 0;
    virtual quint16 remotePort() const = 0;

    // The socket layer's number and text of the last error.
    virtual int errorCode() const = 0;
    virtual QString errorText() const = 0;
};
