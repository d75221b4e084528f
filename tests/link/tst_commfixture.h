#pragma once

// What the tests of the communication windows share: a scratch program
// folder with the shipped files, French texts, dialogs answered by script,
// USB adapters described by hand, and a simulated bus behind a
// pseudo-terminal that serial port 5 opens. Every other port number points
// at a device that does not exist.

#include "link/gestionusb.h"
#include "link/ipcarrier.h"
#include "scriptedprompter.h"
#include "serialsimfixture.h"
#include "common/settings.h"
#include "simbus.h"
#include "simdecidedwaitserial.h"
#include "simpty.h"
#include "testenvironment.h"
#include "link/receiveparser.h"
#include "link/torvikfcomrs485.h"
#include "common/translation.h"
#include "link/frmudp.h"
#include "common/variables.h"

#include <QFile>
#include <QSettings>
#include <QtTest>
#include <memory>

using Ports = QList<SerialPortDeviceTree::Port>;
Q_DECLARE_METATYPE(Ports)

// A port of an FTDI adapter (vendor 0403) that the program numbers n.
inline SerialPortDeviceTree::Port ftdiPort(int n, quint16 vendor = 0x0403)
{
    const QString name = QStringLiteral("COM%1").arg(n);
    return {name, name, true, vendor, QStringLiteral("FTDI"), QStringLiteral("FT%1").arg(n)};
}

// The text of a message number as the program shows it.
inline QString messageText(int number)
{
    return TexteTraduction(number);
}

// What the adapter discovery said at a window's load: nothing, the "no
// single adapter" warning, or the two texts around a port above 16 (OK
// button only, no icon). Both without a title of their own. Answers what
// differs, "" when all is as expected.
enum class AdapterNotice { None, NoSingleAdapter, AboveSixteen };
inline QString adapterNoticeMismatch(const ScriptedPrompter &prompter, AdapterNotice notice, int noneNumber,
                                     int aboveFirst, int aboveSecond)
{
    if (notice == AdapterNotice::None)
        return prompter.messages.isEmpty() ? QString() : QStringLiteral("unexpected: ") + prompter.messageTexts().join('|');
    if (prompter.messages.size() != 1)
        return QStringLiteral("messages: ") + prompter.messageTexts().join('|');
    const Prompter::Message &m = prompter.messages.first();
    const bool above = notice == AdapterNotice::AboveSixteen;
    const QString text =
        above ? messageText(aboveFirst) + QStringLiteral(" (20). ") + messageText(aboveSecond) : messageText(noneNumber);
    if (m.text != text)
        return QStringLiteral("text: ") + m.text;
    if (m.icon != (above ? Prompter::Icon::None : Prompter::Icon::Warning))
        return QStringLiteral("icon");
    if (!m.title.isEmpty() || m.buttons != Prompter::Buttons(Prompter::Ok))
        return QStringLiteral("title or buttons");
    return {};
}

class CommFixture
{
public:
    static constexpr int SimulatedPort = 5;
    // How long a simulated Torvik on this bus listens after a poll: long
    // enough for a stalled test to still send in its window (the transport
    // waits for the next poll as long as the bus polls).
    static constexpr int TorvikListenMs = 1000;

    CommFixture()
        : env(TestEnvironment::Shipped::Copy)
        , pty(bus)
    {
        Variables::Langue = 1;
        Variables::TypeCom = LinkKind::Usb;
        // Short serial waits, still far above an answer of the simulated
        // bus: a window that meets a silent device reacts within a second.
        SerialSimFixture::useShortWaits();
        setEnvironment(QStringLiteral("Torvik"));
        TorvikCOMRS485::reset();
        ErreurIP = false;
        started = pty.start(&error);
        for (int n = 1; n <= 16; ++n) {
            const QString device = n == SimulatedPort ? pty.devicePath() : env.path(QStringLiteral("absent-tty%1").arg(n));
            Settings::write(Settings::Sebrin, QStringLiteral("Communication"), QStringLiteral("PortDevice%1").arg(n),
                            device);
        }
        Settings::write(Settings::Sebrin, QStringLiteral("Communication"), QStringLiteral("Port"), QStringLiteral("3"));
        setAdapters({});
        hostLoaded = ConfigCom();
        // The transport waits for answers as the simulated bus decided
        // about each frame, as long as the program keeps this port's host.
        if (hostLoaded)
            Link::registerCarrier(LinkKind::Usb, &decidedWaits);
    }

    ~CommFixture()
    {
        FrmUDP::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TorvikFComRS485::unload();
        if (Link::carrierFor(LinkKind::Usb) == &decidedWaits)
            Link::registerCarrier(LinkKind::Usb, nullptr);
        setDeviceTreeForTests(nullptr);
        pty.stop();
        Variables::CheminFichierClient.clear();
        FrmUDP::setTiming({});
        IpCarrier::setTiming({});
        SerialCarrier::setTiming({});
        ErreurIP = false;
        TorvikCOMRS485::reset();
    }

    void setEnvironment(const QString &mode)
    {
        Variables::GlobalMode = ControllerKinds::fromSettingsText(mode);
        Variables::TypeCentrale = mode == QLatin1String("Torvik") ? 1 : 0;
    }

    // The adapters the system reports, numbered as their names say.
    void setAdapters(const Ports &ports)
    {
        tree = std::make_unique<SerialPortDeviceTree>(ports, [](const SerialPortDeviceTree::Port &p) {
            return p.portName.mid(3).toInt();
        });
        setDeviceTreeForTests(tree.get());
    }

    // A customer file made from the template, as a new file is.
    QString openCustomerFile()
    {
        const QString file = env.path(QStringLiteral("Client.mmi"));
        QFile::remove(file);
        if (!QFile::copy(env.path(QStringLiteral("Reference.min")), file))
            return {};
        QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        Variables::CheminFichierClient = file;
        return file;
    }

    // The store keeps what is written; a test that needs a missing port
    // removes it from the store's file itself.
    void forgetStoredPort()
    {
        QSettings store(Settings::storeFolder() + QStringLiteral("/Sebrin.ini"), QSettings::IniFormat);
        store.remove(QStringLiteral("Communication/Port"));
        store.sync();
    }

    SerialCarrier &comm() { return TorvikFComRS485::instance()->MSComm1(); }

    // For a bus outside this process: the program's own carrier and waits.
    void useProgramCarrier()
    {
        SerialCarrier::setTiming({});
        if (hostLoaded)
            Link::registerCarrier(LinkKind::Usb, &comm());
    }

    QString setting(const QString &key) const
    {
        return Settings::read(Settings::Sebrin, QStringLiteral("Communication"), key, QStringLiteral("<none>"));
    }

    TestEnvironment env;
    ScriptedPrompter prompter;
    SimBus bus;
    SimPty pty;
    SimDecidedWaitSerial decidedWaits{serialHostPort, bus};
    std::unique_ptr<SerialPortDeviceTree> tree;
    QString error;
    bool started = false;
    bool hostLoaded = false;
};
