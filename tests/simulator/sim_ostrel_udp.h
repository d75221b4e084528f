#pragma once

#include "link/securiteip.h"
#include "simbus.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTimer>

class QUdpSocket;

// A simulated Ostrel IP interface on 127.0.0.1 (ephemeral port): it speaks
// the session words ("CONNECT", "USER?", "PWD?", "CONNECTED", "ALIVE",
// "BUSY", "DISCONNECT"), plain or scrambled in either mode with the same
// tables as the program, hands out a fresh session table at each scrambled
// login, and relays bus data to the devices of a SimBus.
//
// It lives on the thread that creates it and works through that thread's
// event loop, so a test drives the program's link and the interface from
// one thread: the link's waits run events, which serve the interface.
class SimOstrelUdp : public QObject
{
    Q_OBJECT

public:
    explicit SimOstrelUdp(SimBus &bus, QObject *parent = nullptr);
    ~SimOstrelUdp() override;

    // Listens on port (0: a port the system chooses).
    bool start(QString *error = nullptr, quint16 port = 0);
    quint16 port() const;

    // --- What the interface accepts ---
    void setCredentials(const QString &user, const QString &password);
    void setAcceptsPlain(bool accepts) { m_acceptsPlain = accepts; }
    void setAcceptsScrambled(bool accepts) { m_acceptsScrambled = accepts; }
    bool acceptsScrambled() const { return m_acceptsScrambled; }
    // The key it shares with the program (the program's defaults unless set).
    void setTables(const SecuriteIP::Tables &tables);
    // The session table of the next scrambled login (random otherwise).
    void setNextSessionTable(const QByteArray &table) { m_nextSessionTable = table; }

    // --- Behaviour on demand ---
    void setBusy(bool busy) { m_busy = busy; }          // "BUSY" to every "CONNECT"
    void setSilent(bool silent) { m_silent = silent; }  // reads everything, answers nothing
    void setAnswersAlive(bool answers) { m_answersAlive = answers; }
    // "ALIVE" of its own every periodMs while a session is connected (0: never).
    void setAlivePeriodMs(int periodMs);
    // Sends a session word (or any text) to the PC in the session's scrambling.
    void sendToPc(const QByteArray &plain);

    // --- State and record ---
    bool isConnected() const { return m_session.connected; }
    bool sessionScrambled() const { return m_session.scrambled; }
    int sessionMode() const { return m_session.mode; }
    int sessionStartMode() const { return m_session.startMode; } // the mode of its "CONNECT"
    QByteArray lastSessionTable() const { return m_currentSession; }
    QHostAddress peerAddress() const { return m_session.peer; }
    quint16 peerPort() const { return m_session.peerPort; }
    int loginCount() const { return m_logins; }
    // Whether the PC is owed something: a datagram of its own not read
    // yet, or the answer of a device on the bus not sent yet.
    bool owesPc() const;
    // Every datagram taken from the PC, unscrambled as the interface read it.
    QList<QByteArray> received() const { return m_received; }
    int receivedCount(const QByteArray &plain) const { return int(m_received.count(plain)); }
    void clearReceived() { m_received.clear(); }

signals:
    void datagramReceived(const QByteArray &plain);
    // The answer of a device on the bus has gone to the PC.
    void busAnswerSent();

private:
    struct Session
    {
        QHostAddress peer;
        quint16 peerPort = 0;
        bool scrambled = false;
        int mode = 0;
        int startMode = 0;
        bool connected = false;
        bool userOk = false;
        QByteArray rx; // bus bytes not cut into frames yet
        bool active = false;
    };

    void readPending();
    void handle(const QByteArray &wire, const QHostAddress &from, quint16 fromPort);
    bool startSession(const QByteArray &wire, const QHostAddress &from, quint16 fromPort);
    void relay(const QByteArray &bytes);
    void sendPlainOrScrambled(const QByteArray &plain);
    QByteArray decode(const QByteArray &wire, bool scrambled, int mode, const QByteArray &sessionTable) const;
    QByteArray encode(const QByteArray &plain) const;
    void relaySpontaneous();

    SimBus &m_bus;
    QUdpSocket *m_socket = nullptr;
    QTimer m_spontaneous;
    QTimer m_alive;
    QElapsedTimer m_clock;
    SecuriteIP::Tables m_tables;
    QByteArray m_currentSession; // the session table the PC holds after the last login
    QByteArray m_nextSessionTable;
    QString m_user;
    QString m_password;
    bool m_acceptsPlain = true;
    bool m_acceptsScrambled = true;
    bool m_busy = false;
    bool m_silent = false;
    bool m_answersAlive = true;
    Session m_session;
    int m_logins = 0;
    int m_answersDue = 0; // device answers waiting for their delay
    QList<QByteArray> m_received;
};
