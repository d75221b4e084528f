/*
 * Runs the IP link as one hidden object. Loading installs the IP carrier and starts the first
 * connect attempt, and a repeating tick then drives reconnects, keep-alives and silence checks.
 * Each attempt rereads IPConfig when asked, switches scrambling on or off, opens a UDP socket
 * toward the configured interface and sends CONNECT. Datagrams from that peer are cut to at most
 * one scrambled text length, unscrambled when needed, and either answered as login words or passed
 * on as bus data. Receive errors unload the link; reconnect errors are logged and shown in the
 * communication window's message.
 */
#include "link/frmudp.h"
#include "link/linkmessages.h"
#include "common/singleinstance.h"
#include "common/unloadedforms.h"
#include "common/waitpointer.h"
#include "link/fieldencoding.h"

#include "common/apperror.h"
#include "link/carrier.h"
#include "common/conversions.h"
#include "common/database.h"
#include "common/errorlog.h"
#include "common/errortrap.h"
#include "link/etatliaison.h"
#include "link/ipcarrier.h"
#include "common/numbers.h"
#include "common/prompter.h"
#include "link/securiteip.h"
#include "common/translation.h"
#include "common/variables.h"

#include <QCoreApplication>
#include <QHostInfo>
#include <QNetworkDatagram>
#include <QSqlQuery>
#include <QSqlRecord>

#include <limits>

namespace {

// Timing shared by every load of the link: setTiming replaces it, and each restart of the tick
// reads it.
FrmUDP::Timing &timingStore()
{
    static FrmUDP::Timing timing;
    return timing;
}

// Holds the loaded link that instance answers and load fills.
SingleInstance<FrmUDP> &loaded()
{
    static SingleInstance<FrmUDP> instance;
    return instance;
}

// Error numbers of the socket layer, as installers know them from reports.
constexpr qint32 HostNotFound = 11001;
constexpr qint32 InvalidPropertyValue = 380;
constexpr qint32 WrongState = 40006;

const QByteArray UserWord = QByteArrayLiteral("USER?");
const QByteArray PasswordWord = QByteArrayLiteral("PWD?");
const QByteArray ConnectedWord = QByteArrayLiteral("CONNECTED");
const QByteArray AliveWord = QByteArrayLiteral("ALIVE");
const QByteArray BusyWord = QByteArrayLiteral("BUSY");

bool helvan()
{
    return Variables::GlobalMode == ControllerKind::Helvan;
}

// "USER:" or "PWD:" and the value, padded with spaces and cut to 25 characters.
QByteArray loginAnswer(const char *prefix, const QString &value)
{
    return FieldEncoding::text(QString::fromLatin1(prefix) + value, 25, FieldEncoding::Space);
}

// The trap report of the link, logged only: its two traps show the error
// their own way.
void logReport(const QString &module, const QString &routine, qint32 number, const QString &description,
               const QString &source)
{
    // The report is kept in MessageErreur and written to the error log after the program version;
    // nothing is shown to the user here.
    Variables::MessageErreur = ErrorTrap::buildReport({ErrorTrap::Style::Sebrin, module, routine}, number,
                                                      description, source);
    EcrireErrorLog(QStringLiteral("Version: ") + QLatin1String(ErrorTrap::ProgramVersion)
                   + QStringLiteral("\r\n\r\n") + Variables::MessageErreur);
    WaitPointer::restoreNormal();
}

// A counter that must keep running for hours: it restarts instead of
// overflowing.
void increment(qint16 &counter, qint16 restart)
{
    // Example: at 32767 the timer counter goes back to 0 and the silence counter to 1, so the
    // silence counter never wraps to 0, the value that means it is stopped.
    counter = counter == std::numeric_limits<qint16>::max() ? restart : qint16(counter + 1);
}

QString columnText(const QSqlRecord &record, const QString &column)
{
    // The value is read before the column is checked. A missing column raises 3265 and a NULL
    // raises the invalid-use-of-Null error, so callers only ever get text from a present, non-null
    // column.
    const QVariant value = record.value(column);
    if (record.indexOf(column) < 0)
        throw AppError(3265, QStringLiteral("Item cannot be found in the collection corresponding to the requested "
                                            "name or ordinal."));
    if (value.isNull())
        throw AppError(ErrorNumber::InvalidUseOfNull, QStringLiteral("Invalid use of Null"));
    return value.toString();
}

// The one row of IPConfig with its rowid; AppError when the table is empty.
QSqlRecord readIPConfigRow(DbConnection &db, qint64 *rowid = nullptr)
{
    // The rowid comes first under its own alias, so column 0 holds it and an UPDATE can target
    // this same row.
    QSqlQuery query = db.exec(QStringLiteral("SELECT rowid AS [quarnel_rowid], * FROM [IPConfig] LIMIT 1"));
    if (!query.next())
        throw AppError(3021, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                                            "Requested operation requires a current record."));
    if (rowid)
        *rowid = query.value(0).toLongLong();
    return query.record();
}

} // namespace

// ---------------------------------------------------------------------------

void FrmUDP::setTiming(const Timing &timing)
{
    // A running timer restarts at once with the new tick length; a stopped one uses the new length
    // when a load or a tick next starts it.
    timingStore() = timing;
    if (FrmUDP *f = instance(); f && f->m_timer.isActive())
        f->m_timer.start(timing.tickMs);
}

FrmUDP::Timing FrmUDP::timing()
{
    return timingStore();
}

FrmUDP *FrmUDP::instance()
{
    return loaded().current();
}

FrmUDP *FrmUDP::load()
{
    return loaded().load([] { return new FrmUDP; }, [](FrmUDP *f) { f->formLoad(); });
}

void FrmUDP::unload()
{
    if (FrmUDP *f = instance())
        f->formUnload();
}

FrmUDP::FrmUDP()
{
    setObjectName(QStringLiteral("FrmUDP"));
    Conversions::markAsForm(this);
    // Repeating, although each tick stops it and starts it again itself.
    m_timer.setSingleShot(false);
    connect(&m_timer, &QTimer::timeout, this, &FrmUDP::Timer1_Timer);
    // readyRead goes to the filter that drops datagrams from other senders; errorOccurred goes to
    // socketError, which ignores errors raised during a send.
    connect(&m_socket, &QUdpSocket::readyRead, this, &FrmUDP::datagramsPending);
    connect(&m_socket, &QUdpSocket::errorOccurred, this, &FrmUDP::socketError);
}

FrmUDP::~FrmUDP()
{
    // The socket goes after this body: nothing it says reaches the link.
    QObject::disconnect(&m_socket, nullptr, this, nullptr);
}

void FrmUDP::formLoad()
{
    IpCarrier::install();
    Variables::TypeCom = LinkKind::Ip;
    // Mode 1 with scrambling off, so the first reconnect turns scrambling on and the mode to 0:
    // the cycle starts scrambled in mode 0.
    m_modeSecurite = 1;
    SecuriteIP::SecuriteIPActive = false;
    SecuriteIP::InitTablesSecuriteIP();
    // Makes the first attempt read IPConfig.
    MiseAJourParametre = true;
    m_status = Connecting;
    ReconnectUDP();
    // The attempt runs pending events, and one of them may have unloaded the link; in that case no
    // timer is started.
    if (!m_unloaded)
        m_timer.start(timingStore().tickMs);
}

void FrmUDP::formUnload()
{
    // A second unload, such as one from a handler during the first, does nothing.
    if (m_unloaded)
        return;
    if (m_status == Connected) {
        // The interface ends the session by itself when this is lost.
        ErrorTrap::guard({ErrorTrap::Style::Sebrin, QStringLiteral("FrmUDP"), QStringLiteral("Form_Unload")},
                         [&] { sendOwn(QByteArrayLiteral("DISCONNECT")); });
    }
    m_unloaded = true;
    // Gone at once for whoever asks whether the form is loaded, even though
    // the object itself goes only when the handler that unloaded it returns.
    UnloadedForms::markUnloaded(this);
    // The link kind and display go back to USB, and listeners are told before the object is
    // scheduled for deletion.
    m_timer.stop();
    closeSocket();
    Variables::TypeCom = LinkKind::Usb;
    AfficheEtatLiaison(LinkKind::Usb);
    emit UdpLinkNotices::instance().linkUnloaded();
    deleteLater();
}

quint16 FrmUDP::localPort() const
{
    return m_socket.localPort();
}

QString FrmUDP::remoteAddress() const
{
    return m_remote.isNull() ? QString() : m_remote.toString();
}

quint16 FrmUDP::remotePort() const
{
    return m_remotePort;
}

FrmUDP::OpenResult FrmUDP::openSocket(const QString &host, quint16 port)
{
    // The old remote is cleared first, so a failed open leaves socketOpen false.
    m_remote.clear();
    m_remotePort = 0;
    QHostAddress address(host.trimmed());
    if (address.isNull()) {
        // QHostInfo::fromName blocks until the lookup ends.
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
    // Port 0 lets the system pick the local port. The wildcard address follows the remote's family
    // so that replies from it can arrive.
    const QHostAddress any(address.protocol() == QAbstractSocket::IPv6Protocol ? QHostAddress::AnyIPv6
                                                                               : QHostAddress::AnyIPv4);
    if (!m_socket.bind(any, 0))
        return OpenResult::BindFailed;
    // The remote is set only after the bind succeeds.
    m_remote = address;
    m_remotePort = port;
    return OpenResult::Opened;
}

void FrmUDP::closeSocket()
{
    m_socket.close();
    m_remote.clear();
    m_remotePort = 0;
}

// ---------------------------------------------------------------------------
// Attempts

void FrmUDP::ReconnectUDP()
{
    // Any error of an attempt ends here. It is logged and shown in the window's message, and the
    // link stays loaded.
    try {
        reconnect();
    } catch (const AppError &e) {
        reportReconnectError(e);
    } catch (const std::exception &e) {
        // Other exceptions become an invalid procedure call that carries their text.
        reportReconnectError(AppError(ErrorNumber::InvalidProcedureCall, QString::fromLocal8Bit(e.what())));
    }
}

void FrmUDP::reportReconnectError(const AppError &e)
{
    logReport(QStringLiteral("FrmUDP"), QStringLiteral("ReconnectUDP"), e.number(), e.description(), e.source());
    // Shows the number and the description; the next attempt clears the message when it starts.
    UdpLinkNotices::instance().setLblMsgIP(QString::number(e.number()) + QStringLiteral(" - ") + e.description(),
                                           true);
}

void FrmUDP::reconnect()
{
    // Pending events run first; if one of them unloaded the link, the attempt stops.
    QCoreApplication::processEvents();
    if (m_unloaded)
        return;
    UdpLinkNotices::instance().setLblMsgIP(QString(), false);

    if (socketOpen()) {
        // Status goes back to Connecting first, so the DISCONNECT's scrambling mode follows
        // m_modeSecurite instead of the connected rule.
        setStatus(Connecting);
        sendOwn(QByteArrayLiteral("DISCONNECT")); // with the settings of the attempt that ends
    }
    if (socketOpen())
        closeSocket();

    if (MiseAJourParametre) {
        MiseAJourParametre = false;
        readIPConfig();
    }

    // Scrambled mode 0, plain, scrambled mode 1, plain, and again.
    SecuriteIP::SecuriteIPActive = !SecuriteIP::SecuriteIPActive;
    // Trace from load (mode 1, off): attempt 1 on with mode 0, attempt 2 plain, attempt 3 on with
    // mode 1, attempt 4 plain, attempt 5 on with mode 0. Sends made in between can move
    // m_modeSecurite to 1, which shifts this cycle.
    if (SecuriteIP::SecuriteIPActive)
        m_modeSecurite = qint16((m_modeSecurite + 1) & 1);

    setRemote();
    AfficheEtatLiaison(LinkKind::Ip, IpLinkState::NotConnected);
    sendOwn(QByteArrayLiteral("CONNECT"));
    // Restarts the tick count that paces retries and keep-alives. An attempt that throws before
    // this line leaves the count running.
    m_compteurTimer = 0;
}

void FrmUDP::readIPConfig()
{
    // Opens the customer file named in CheminFichierClient.
    DbConnection db(Variables::CheminFichierClient);
    qint64 rowid = 0;
    QSqlRecord row = readIPConfigRow(db, &rowid);
    m_lblIP = columnText(row, QStringLiteral("IP_Address"));

    // Both offset columns must exist whatever the controller. A NULL one is written back as 0,
    // both in the file and in the record read.
    for (const QString &column : {QStringLiteral("IP_PortOffset_Helvan"), QStringLiteral("Ip_PortOffset")}) {
        if (row.indexOf(column) < 0)
            columnText(row, column); // raises the missing-column error
        if (row.value(column).isNull()) {
            db.exec(QStringLiteral("UPDATE [IPConfig] SET %1 = 0 WHERE rowid = ?").arg(Database::quoteName(column)),
                    {rowid});
            row.setValue(column, 0);
        }
    }

    // The Helvan controller mode reads its own offset column.
    const QString offsetColumn = helvan() ? QStringLiteral("IP_PortOffset_Helvan") : QStringLiteral("Ip_PortOffset");
    const QVariant offset = row.value(offsetColumn);
    const QString port = columnText(row, QStringLiteral("ip_port"));
    // Offset 0 uses ip_port as stored, and 1 uses the port plus one (5000 gives 5001). Any other
    // offset keeps the port of the previous read.
    if (offset.toLongLong() == 0)
        m_lblPort = port;
    else if (offset.toLongLong() == 1)
        m_lblPort = QString::number(qint64(Numbers::toInt32(port)) + 1);

    m_lblUser = columnText(row, QStringLiteral("IP_UserName"));
    m_lblPWD = columnText(row, QStringLiteral("IP_Password"));
}

void FrmUDP::setRemote()
{
    // An empty port becomes -1 so that it fails the range check, as 70000 does.
    const qint32 port = m_lblPort.isEmpty() ? -1 : Numbers::toInt32(m_lblPort);
    if (port < 0 || port > 65535)
        throw AppError(InvalidPropertyValue, QStringLiteral("Invalid property value"));

    // A host name is resolved here; an address is taken as it is.
    switch (openSocket(m_lblIP, quint16(port))) {
    case OpenResult::HostNotFound:
        throw AppError(HostNotFound, QStringLiteral("Host not found: ") + m_lblIP);
    case OpenResult::BindFailed:
        throw AppError(WrongState, m_socket.errorString());
    case OpenResult::Opened:
        break;
    }
}

// ---------------------------------------------------------------------------
// Sending

void FrmUDP::Send(QByteArray &datagram)
{
    // When load answers no link, the send raises the wrong-state error and nothing is sent.
    FrmUDP *f = load();
    if (!f)
        throw AppError(WrongState, QStringLiteral("Wrong protocol or connection state for the requested transaction "
                                                  "or request"));
    f->sendDatagram(datagram);
}

void FrmUDP::sendOwn(const QByteArray &text)
{
    QByteArray datagram = text;
    sendDatagram(datagram);
}

void FrmUDP::sendDatagram(QByteArray &datagram)
{
    if (SecuriteIP::SecuriteIPActive) {
        // Mode 1 once connected or while m_modeSecurite is 1, otherwise 0. The mode used is
        // stored, so once connected m_modeSecurite stays 1 until a reconnect changes it.
        const quint8 mode = (m_status == Connected || m_modeSecurite != 0) ? 1 : 0;
        // An overlong text raises overflow before anything changes, so the caller's bytes are left
        // as they were.
        if (datagram.size() > SecuriteIP::MaxTextLength)
            throw AppError::overflow();
        qint16 count = qint16(datagram.size());
        // The caller's buffer now holds the scrambled bytes.
        datagram = SecuriteIP::ChiffreTrameIP(datagram, count, mode);
        m_modeSecurite = mode;
    }
    if (!socketOpen())
        throw AppError(WrongState, QStringLiteral("Wrong protocol or connection state for the requested transaction "
                                                  "or request"));
    // m_sending keeps socketError from showing an error that this send already reports by
    // throwing.
    m_sending = true;
    // A send counts only when the whole datagram is written.
    const bool sent = m_socket.writeDatagram(datagram, m_remote, m_remotePort) == datagram.size();
    m_sending = false;
    if (!sent)
        throw AppError(WrongState, m_socket.errorString());
}

// ---------------------------------------------------------------------------
// Receiving

void FrmUDP::datagramsPending()
{
    // Only the interface we talk to may speak: a datagram from any other
    // address or port is dropped unread (an IPv4 address and its
    // IPv6-mapped form count as one).
    while (!m_unloaded && m_socket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket.receiveDatagram();
        if (m_remote.isNull() || datagram.senderPort() != int(m_remotePort)
            || !datagram.senderAddress().isEqual(m_remote, QHostAddress::TolerantConversion))
            continue;
        dataArrival(datagram.data());
    }
}

void FrmUDP::dataArrival(const QByteArray &data)
{
    try {
        // Bytes gather in m_tamponUDP. At most MaxTextLength bytes are handled per datagram, and
        // the rest waits for the next arrival.
        m_tamponUDP += data;
        const QByteArray text = m_tamponUDP.left(SecuriteIP::MaxTextLength);
        m_tamponUDP.remove(0, text.size());
        // Example: with 20 silent ticks of 500 ms, a connected link that gets no datagram
        // reconnects on the 20th tick after the last one, about 10 s later.
        m_compteurSilence = 1;
        handleText(text);
    } catch (const AppError &e) {
        reportReceiveError(e.number(), e.description());
        return;
    } catch (const std::exception &e) {
        reportReceiveError(ErrorNumber::InvalidProcedureCall, QString::fromLocal8Bit(e.what()));
        return;
    }
    emit datagramHandled();
}

void FrmUDP::handleText(QByteArray text)
{
    // Scrambling in force at this moment decides both the unscrambling and which form of CONNECTED
    // is accepted.
    const bool scrambled = SecuriteIP::SecuriteIPActive;
    if (scrambled) {
        // Same mode rule as for sending, so both sides agree during login and after.
        const quint8 mode = (m_status == Connected || m_modeSecurite != 0) ? 1 : 0;
        qint16 count = qint16(text.size());
        text = SecuriteIP::DechiffreTrameIP(text, count, mode);
    }

    if (text == UserWord) {
        sendOwn(loginAnswer("USER:", m_lblUser));
        setStatus(User);
    } else if (text == PasswordWord) {
        sendOwn(loginAnswer("PWD:", m_lblPWD));
        setStatus(Password);
    } else if (scrambled && text.startsWith(ConnectedWord)) {
        if (SecuriteIP::ChargeTableSession(text.mid(ConnectedWord.size(), SecuriteIP::SessionLength),
                                           SecuriteIP::SessionLength)) {
            setStatus(Connected);
            if (helvan())
                sendOwn(QByteArrayLiteral("HELVANALIVE"));
        }
    } else if (!scrambled && text == ConnectedWord) {
        setStatus(Connected);
        if (helvan())
            sendOwn(QByteArrayLiteral("ALIVEHELVAN"));
    } else if (text == AliveWord) {
        setStatus(Connected);
        // An ALIVE from the interface restarts the count, so our own keep-alive waits another full
        // period.
        m_compteurTimer = 0;
    } else if (text == BusyWord) {
        // The interface is in use elsewhere: the user is warned, the timer stops and the link
        // unloads.
        Prompter::show(TexteTraduction(LinkMessage::OstrelAlreadyInUse), QStringLiteral("Vorlis"), Prompter::Ok, Prompter::Icon::Warning);
        m_timer.stop();
        formUnload();
    } else {
        // Anything else is bus data, handed to the link's receive path.
        Link::deliverReceived(text);
    }
}

void FrmUDP::reportReceiveError(qint32 number, const QString &description)
{
    // Logged under the DataArrival routine, shown with the link-failure text; the link then
    // unloads.
    logReport(QStringLiteral("FrmUDP"), QStringLiteral("Socket_DataArrival"), number, description,
              QStringLiteral("Quarnel"));
    ErreurIP = true;
    Prompter::show(description + QStringLiteral("\r\n\r\n") + TexteTraduction(LinkMessage::IpLinkFailed), QStringLiteral("Sebrin"),
                   Prompter::Ok, Prompter::Icon::Information);
    formUnload();
}

void FrmUDP::socketError()
{
    if (m_sending || m_unloaded)
        return; // a failed send raises its own error to the sender
    // What the interface cannot reach (a closed port answering with ICMP) is
    // shown, and the link goes on: the tick reconnects when it must.
    Prompter::show(QStringLiteral("error") + QString::number(int(m_socket.error())) + QLatin1Char(' ')
                       + m_socket.errorString(),
                   QString());
}

void FrmUDP::setStatus(const QString &status)
{
    m_status = status;
}

// ---------------------------------------------------------------------------
// Tick

void FrmUDP::Timer1_Timer()
{
    // The timer stays stopped for the whole tick, since reconnects and prompts can run events. It
    // restarts at the end only if the link is still loaded.
    m_timer.stop();
    const Timing &t = timingStore();

    if (m_status == Connected)
        AfficheEtatLiaison(LinkKind::Ip, IpLinkState::Connected);

    // Example: after an attempt made outside a tick the count is 0, so the third tick reconnects.
    // An attempt made inside a tick leaves 1 after the increment, so the next one comes two ticks
    // later. An attempt that throws before resetting the count retries at 12, 22 and so on.
    if ((m_status == Connecting || m_status == User || m_status == Password) && m_compteurTimer % 10 == 2) {
        AfficheEtatLiaison(LinkKind::Ip, IpLinkState::NotConnected);
        ReconnectUDP();
    }
    // Checked again because the attempt above may have unloaded the link.
    if (!m_unloaded && m_status == Connected) {
        // The silence count is reset before reconnecting, and stays 0 until a datagram starts it
        // again.
        if (m_compteurSilence % (t.silenceTicks + 1) == t.silenceTicks) {
            m_compteurSilence = 0;
            ReconnectUDP();
        }
        // Example: with 60 keep-alive ticks, ALIVE goes out when the count reaches 60, about every
        // 30 s; a failed send is trapped and the count still resets.
        if (!m_unloaded && m_compteurTimer % (t.aliveTicks + 1) == t.aliveTicks) {
            ErrorTrap::guard({ErrorTrap::Style::Sebrin, QStringLiteral("FrmUDP"), QStringLiteral("Timer1_Timer")},
                             [&] { sendOwn(AliveWord); });
            m_compteurTimer = 0;
        }
    }
    if (m_unloaded)
        return;
    increment(m_compteurTimer, 0);
    // A silence count of 0 is stopped: only a datagram starts it again.
    if (m_compteurSilence != 0)
        increment(m_compteurSilence, 1);
    m_timer.start(t.tickMs);
}

// ---------------------------------------------------------------------------

bool TestParametreIP()
{
    bool complete = false;
    // A missing row or column, or a NULL, is trapped, reported, and answers false; an empty text
    // makes the row incomplete.
    ErrorTrap::guard({ErrorTrap::Style::Sebrin, QStringLiteral("Routines"), QStringLiteral("TestParametreIP")}, [&] {
        DbConnection db(Variables::CheminFichierClient);
        const QSqlRecord row = readIPConfigRow(db);
        bool allThere = true;
        for (const char *column : {"IP_Address", "ip_port", "IP_UserName", "IP_Password"}) {
            if (columnText(row, QLatin1String(column)).isEmpty())
                allThere = false;
        }
        complete = allThere;
    });
    return complete;
}

UdpLinkNotices &UdpLinkNotices::instance()
{
    static UdpLinkNotices notices;
    return notices;
}

void UdpLinkNotices::setLblMsgIP(const QString &text, bool visible)
{
    // Kept so the window can read the message when it loads, besides the signal.
    m_text = text;
    m_visible = visible;
    emit lblMsgIPChanged(text, visible);
}
