#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUdpSocket>

class AppError;

// The IP carrier's session with an Ostrel interface: one UDP socket, the
// login ("USER?" / "PWD?" / "CONNECTED"), the keep-alive, the reconnects and
// the scrambling of every datagram. It is a hidden "form": loaded, never
// shown; while it is loaded the link kind is "IP". Bus data that arrives is
// handed to the shared receive buffer and parser.
//
// Only datagrams from the configured interface (its address and port) are
// taken; anything else is dropped, so no other host can fake a session word
// or a bus answer.
class FrmUDP : public QObject
{
    Q_OBJECT

public:
    // The tick and the counts it works with. Tests shorten them; the program
    // keeps the defaults (a 500 ms tick, a reconnect after 20 silent ticks,
    // a keep-alive every 60 ticks).
    struct Timing
    {
        int tickMs = 500;
        int silenceTicks = 20;
        int aliveTicks = 60;
    };
    static void setTiming(const Timing &timing);
    static Timing timing();

    // Link status words.
    static inline const QString Connecting = QStringLiteral("CONNECTING");
    static inline const QString User = QStringLiteral("USER");
    static inline const QString Password = QStringLiteral("PASSWORD");
    static inline const QString Connected = QStringLiteral("CONNECTED");

    // Loads the link when it is not loaded (its load starts the first
    // attempt) and answers the instance.
    static FrmUDP *load();
    // The loaded link, or nullptr.
    static FrmUDP *instance();
    // Stops the link; nothing happens when it is not loaded.
    static void unload();

    // Sends one datagram, loading the link first when needed. On a scrambled
    // attempt the caller's text is replaced by the scrambled one. A text of
    // 256 bytes or more cannot be scrambled: AppError overflow, nothing sent.
    static void Send(QByteArray &datagram);

    // True: the IPConfig row is read again at the next reconnect.
    bool MiseAJourParametre = false;

    // Ends the attempt under way and starts the next one (the "Reconnect UDP"
    // button does this too).
    void ReconnectUDP();
    // One tick of the link's timer; the timer calls it, tests may too.
    void Timer1_Timer();

    const QString &status() const { return m_status; }
    const QString &lblIP() const { return m_lblIP; }
    const QString &lblPort() const { return m_lblPort; }
    const QString &lblUser() const { return m_lblUser; }
    qint16 compteurTimer() const { return m_compteurTimer; }
    qint16 compteurSilence() const { return m_compteurSilence; }
    qint16 modeSecurite() const { return m_modeSecurite; }
    bool timerActive() const { return m_timer.isActive(); }
    // Where the socket listens (tests address the PC side through it).
    quint16 localPort() const;
    // The peer that datagrams are sent to and accepted from: its address as
    // text (empty when the socket is not open) and its port.
    QString remoteAddress() const;
    quint16 remotePort() const;

signals:
    // A datagram from the interface has been handled.
    void datagramHandled();

private:
    FrmUDP();
    ~FrmUDP() override;

    void formLoad();
    void formUnload();
    void reconnect();
    void readIPConfig();
    void setRemote();
    // Takes host as an address, or looks it up as a name (its first IPv4
    // address, or else its first address), and binds a port chosen by the
    // system on every local address of that family. The remote is then where
    // datagrams go and the only sender whose datagrams are taken.
    enum class OpenResult { Opened, HostNotFound, BindFailed };
    OpenResult openSocket(const QString &host, quint16 port);
    void closeSocket();
    void datagramsPending();
    void socketError();
    void dataArrival(const QByteArray &data);
    void handleText(QByteArray text);
    void sendOwn(const QByteArray &text);
    void sendDatagram(QByteArray &datagram);
    void setStatus(const QString &status);
    void reportReceiveError(qint32 number, const QString &description);
    void reportReconnectError(const AppError &error);

    bool socketOpen() const { return !m_remote.isNull() && m_socket.state() != QAbstractSocket::UnconnectedState; }

    QUdpSocket m_socket;
    QHostAddress m_remote; // null while the socket is not open
    quint16 m_remotePort = 0;
    QTimer m_timer;
    QString m_status;
    QString m_lblIP;
    QString m_lblPort;
    QString m_lblUser;
    QString m_lblPWD; // never logged, traced or shown
    qint16 m_compteurTimer = 0;
    qint16 m_compteurSilence = 0;
    qint16 m_modeSecurite = 0;
    QByteArray m_tamponUDP;
    bool m_unloaded = false;
    bool m_sending = false;
};

// True after a receive error of the link; the customer-file open clears it.
// While it is set, the communication window's IP option does not start the link.
inline bool ErreurIP = false;

// Whether the open customer file's IPConfig row holds what the login needs:
// an address, a port, a user and a password (none empty). Errors are reported
// and answer false.
bool TestParametreIP();

// What the link shows in the communication window: the text of the last
// reconnect error and whether it is visible, and the moment the link goes
// away. The window reads the message when it loads and follows the signals
// while it is open.
class UdpLinkNotices : public QObject
{
    Q_OBJECT

public:
    static UdpLinkNotices &instance();

    const QString &lblMsgIP() const { return m_text; }
    bool lblMsgIPVisible() const { return m_visible; }
    void setLblMsgIP(const QString &text, bool visible);

signals:
    void lblMsgIPChanged(const QString &text, bool visible);
    // The link has been unloaded: the window ticks its USB option, and the
    // IP interface settings window closes.
    void linkUnloaded();

private:
    QString m_text;
    bool m_visible = false;
};
