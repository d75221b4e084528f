/*
 * Hosts the serial carrier in a single object. load() creates it and runs its load steps, and only
 * after they succeed records it and registers its carrier for the USB link kind; a failed load
 * deletes it and registers nothing. The carrier's receive event reaches MSComm1_OnComm, which
 * hands received data to the frame parser unless the IP link is selected or a send is waiting.
 * ConfigCom drives load() at start-up: after each refused load it asks for a new port and stores
 * it. reopenSerialPort reopens the loaded carrier on PortCom.
 */
#include "link/torvikfcomrs485.h"
#include "link/linkmessages.h"

#include "link/carrier.h"
#include "link/portnames.h"
#include "link/envoitrame.h"
#include "link/receiveparser.h"
#include "link/storedport.h"
#include "link/busaddress.h"

#include "common/apperror.h"
#include "common/errortrap.h"
#include "common/numbers.h"
#include "common/prompter.h"
#include "common/translation.h"
#include "common/variables.h"

namespace {

TorvikFComRS485 *s_instance = nullptr;

// Error 8002, the number SerialCarrier also gives for a port outside 1..16, raised for every port
// this file rejects.
AppError portRefuse()
{
    return AppError(8002, QStringLiteral("Invalid port number"), QStringLiteral("MSComm"));
}

} // namespace

TorvikFComRS485::TorvikFComRS485()
{
    setObjectName(QStringLiteral("TorvikFComRS485"));
    connect(&m_comm, &SerialCarrier::commEvent, this, &TorvikFComRS485::MSComm1_OnComm);
}

TorvikFComRS485::~TorvikFComRS485()
{
    // Unregisters only when the registered USB carrier is still this host's own.
    if (Link::carrierFor(LinkKind::Usb) == &m_comm)
        Link::registerCarrier(LinkKind::Usb, nullptr);
}

TorvikFComRS485 *TorvikFComRS485::instance()
{
    return s_instance;
}

TorvikFComRS485 &TorvikFComRS485::load()
{
    // A loaded host is returned as it is; its load steps do not run again.
    if (s_instance)
        return *s_instance;
    auto *host = new TorvikFComRS485;
    try {
        host->loadSteps();
    } catch (...) {
        delete host;
        throw;
    }
    s_instance = host;
    Link::registerCarrier(LinkKind::Usb, &host->m_comm);
    return *host;
}

void TorvikFComRS485::unload()
{
    delete s_instance;
    s_instance = nullptr;
}

void TorvikFComRS485::loadSteps()
{
    // With no default, a missing entry reads as empty text and raises the type-mismatch error,
    // which load() passes on.
    Variables::PortCom = Link::readStoredPort();
    m_comm.setPortNumber(Variables::PortCom);
    // A port that cannot be opened stays closed: the first send says so.
    m_comm.open();
    // The PC's source address and the acknowledgement flag start again from 0 and false at every
    // load.
    AdressePC = 0;
    TorvikCOMRS485::AcquitRecu = false;
}

void TorvikFComRS485::MSComm1_OnComm(int event)
{
    if (Variables::TypeCom == LinkKind::Ip)
        return;
    // A waiting send reads its own answer, so the event leaves the buffer alone.
    if (TorvikCOMRS485::EnvoiEnCours)
        return;
    static bool running = false; // the parser's own reads must not nest a second run
    if (running)
        return;
    running = true;
    ErrorTrap::guard({ErrorTrap::Style::Plain, QStringLiteral("TorvikFComRS485"), QStringLiteral("MSComm1_OnComm")},
                     [&] {
                         // Received data goes to the parser and an overflow discards the waiting
                         // input; any other kind does nothing.
                         if (event == SerialCarrier::EvReceive)
                             AnalyseTrameRecue();
                         else if (event == SerialCarrier::EvOverflow)
                             m_comm.clearInput();
                     });
    running = false;
}

bool TorvikFComRS485::Command5_Click(const QString &text1)
{
    // The size is given because the literal holds NUL bytes: the payload is 0x0D followed by three
    // zero bytes.
    const QByteArray logOff("\x0D\x00\x00\x00", 4);
    const quint8 destination = Numbers::toByte(QString::number(Numbers::val(text1)));
    // With no answer bytes and the PC's address 0 as source, an acknowledgement is awaited, over
    // five tries.
    return EnvoiTrameRS485(destination, AdressePC, logOff, 0, 5) != QByteArrayLiteral("NOK");
}

bool ConfigCom()
{
    // Here a missing entry reads as 15; a text that is no number is reported by the trap.
    const bool read = ErrorTrap::guard({ErrorTrap::Style::Plain, QStringLiteral("Routines1"), QStringLiteral("ConfigCom")},
                                       [] { Variables::PortCom = Link::readStoredPort(QStringLiteral("15")); });
    if (!read)
        return true; // reported; start-up goes on without the serial link

    // Each refused load asks for a port, stores it and loads again, until a load succeeds or the
    // user gives no port.
    for (;;) {
        try {
            TorvikFComRS485::load();
            return true;
        } catch (const AppError &) {
            const std::optional<QString> answer =
                Prompter::instance().input(TexteTraduction(LinkMessage::StoredPortInvalid), QString(), QStringLiteral("1"));
            if (!answer || answer->isEmpty())
                return false;
            // A refused answer is an error of the caller's, not a new question.
            Variables::PortCom = Numbers::toInt16(*answer);
            if (!Link::portNumberAccepted(Variables::PortCom))
                throw portRefuse();
            // The load steps read the port from the store, not from PortCom, so only a stored
            // answer reaches the next try.
            Link::writeStoredPort(Variables::PortCom);
        }
    }
}

bool reopenSerialPort()
{
    TorvikFComRS485 *host = TorvikFComRS485::instance();
    if (!host)
        throw portRefuse();
    SerialCarrier &comm = host->MSComm1();
    // Closed first because the carrier refuses a new number while its port is open.
    comm.close();
    comm.setPortNumber(Variables::PortCom);
    // A port that will not open raises the same 8002 as a missing host.
    if (!comm.open())
        throw portRefuse();
    return true;
}
