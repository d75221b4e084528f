// The IP link's socket over Qt Network, in a module the program loads on the
// first IP use (see udpmodule.h), so that Qt Network is not loaded at every
// start. It exports one C function, found by name, that makes a socket.

#include "link/datagramsocket.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkDatagram>
#include <QUdpSocket>

namespace {

class UdpDatagramSocket final : public DatagramSocket
{
public:
    explicit UdpDatagramSocket(Listener *listener)
    {
        QObject::connect(&m_socket, &QUdpSocket::readyRead, [listener] { listener->datagramsPending(); });
        QObject::connect(&m_socket, &QUdpSocket::errorOccurred, [listener] { listener->socketError(); });
    }

    ~UdpDatagramSocket() override
    {
        // The owner is going away: nothing more reaches it.
        QObject::disconnect(&m_socket, nullptr, nullptr, nullptr);
    }

    OpenResult open(const QString &host, quint16 port) override
    {
        m_remote.clear();
        m_remotePort = 0;
        // A host name is resolved here; an address is taken as it is.
        QHostAddress address(host.trimmed());
        if (address.isNull()) {
            const QList<QHostAddress> found = QHostInfo::fromName(host.trimmed()).addresses();
            for (const QHostAddress &candidate : found) {
                if (candidate.protocol() == QAbstractSocket::IPv4Protocol) {
                    address = candidate;
                    break;
                }
            }
            if (address.isNull() && !found.isEmpty())
                address = found.first();
            if (address.isNull())
                return OpenResult::HostNotFound;
        }
        const QHostAddress any(address.protocol() == QAbstractSocket::IPv6Protocol ? QHostAddress::AnyIPv6
                                                                                   : QHostAddress::AnyIPv4);
        if (!m_socket.bind(any, 0))
            return OpenResult::BindFailed;
        m_remote = address;
        m_remotePort = port;
        return OpenResult::Opened;
    }

    bool isOpen() const override
    {
        return !m_remote.isNull() && m_socket.state() != QAbstractSocket::UnconnectedState;
    }

    void close() override
    {
        m_socket.close();
        m_remote.clear();
        m_remotePort = 0;
    }

    bool send(const QByteArray &datagram) override
    {
        return m_socket.writeDatagram(datagram, m_remote, m_remotePort) == datagram.size();
    }

    bool nextDatagram(QByteArray &data) override
    {
        while (m_socket.hasPendingDatagrams()) {
            const QNetworkDatagram datagram = m_socket.receiveDatagram();
            // Only the remote may speak: a datagram from any other address or
            // port is dropped unread.
            if (m_remote.isNull() || datagram.senderPort() != int(m_remotePort)
                || !datagram.senderAddress().isEqual(m_remote, QHostAddress::TolerantConversion))
                continue;
            data = datagram.data();
            return true;
        }
        return false;
    }

    quint16 localPort() const override { return m_socket.localPort(); }
    QString remoteAddress() const override { return m_remote.isNull() ? QString() : m_remote.toString(); }
    quint16 remotePort() const override { return m_remotePort; }
    int errorCode() const override { return int(m_socket.error()); }
    QString errorText() const override { return m_socket.errorString(); }

private:
    QUdpSocket m_socket;
    QHostAddress m_remote;
    quint16 m_remotePort = 0;
};

} // namespace

extern "C" Q_DECL_EXPORT DatagramSocket *quarnelCreateDatagramSocket(DatagramSocket::Listener *listener)
{
    return new UdpDatagramSocket(listener);
}
