// The connected Helvan window opened on the USB link without an adapter:
// it waits for one to be plugged in (a fake device list), takes its port
// over the real serial carrier (a pseudo-terminal stands in for the
// adapter), and never lets a port that will not open, a second adapter or
// a running exchange disturb the wait.

#include "helvan/forms/frmhelvanconnecte.h"
#include "helvan/modulestrouves.h"
#include "link/exchangescope.h"
#include "link/gestionusb.h"
#include "link/serialcarrier.h"
#include "link/torvikfcomrs485.h"
#include "scriptedprompter.h"
#include "serialsimfixture.h"
#include "simhelvan.h"
#include "testenvironment.h"
#include "common/settings.h"
#include "common/translation.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// The USB adapters plugged in, as port numbers; each look at the list is
// counted.
class FakeAdapters : public DeviceTree
{
public:
    QList<int> ports;
    int looks = 0;

    QList<InfoPeripherique> ListePeripheriquesPresents() override
    {
        ++looks;
        m_tree = std::make_unique<SerialPortDeviceTree>(current());
        return m_tree->ListePeripheriquesPresents();
    }
    QList<InfoPeripherique> ListeEnfants(quint32 devInst, bool recursive) override
    {
        return m_tree ? m_tree->ListeEnfants(devInst, recursive) : QList<InfoPeripherique>{};
    }

private:
    SerialPortDeviceTree current() const
    {
        QList<SerialPortDeviceTree::Port> list;
        for (int n : ports) {
            const QString name = QStringLiteral("ttyUSB%1").arg(n);
            list.append({QStringLiteral("/dev/") + name, name, true, 0x0403, QStringLiteral("FTDI"),
                         QStringLiteral("A%1").arg(n)});
        }
        return SerialPortDeviceTree(list, [](const SerialPortDeviceTree::Port &p) {
            return p.portName.mid(6).toInt();
        });
    }

    std::unique_ptr<SerialPortDeviceTree> m_tree;
};

// A prompter that runs a step while its message is shown, as the events
// of a message box's own loop would.
class PrompterWithStep : public ScriptedPrompter
{
public:
    std::function<void()> duringMessage;
    Prompter::Button message(const Message &m) override
    {
        if (auto step = std::exchange(duringMessage, nullptr))
            step();
        return ScriptedPrompter::message(m);
    }
};

} // namespace

class TestHelvanUsbWatch : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<PrompterWithStep> m_prompter;
    std::unique_ptr<SerialSimFixture> m_sim;
    FakeAdapters m_adapters;

    QString portSetting() const
    {
        return Settings::read(Settings::Sebrin, QStringLiteral("Communication"), QStringLiteral("Port"));
    }
    static bool waiting(FrmHelvanConnecte *w)
    {
        return w->LblDeconnexionUSB->isVisibleTo(w) && w->LblExplicationUSB->isVisibleTo(w)
               && w->ImgAttention->isVisibleTo(w) && !w->LblUSBOK->isVisibleTo(w) && !w->ImgOk->isVisibleTo(w)
               && !w->CmdInterrogeBus->isEnabled() && w->TmrTestUSB->isActive()
               && !ConnectedHelvan::AdaptateurUSBTrouve;
    }
    // The window loaded with no adapter plugged in.
    FrmHelvanConnecte *openWindow()
    {
        FrmHelvanConnecte *w = FrmHelvanConnecte::openWindow(nullptr);
        m_prompter->messages.clear();
        return w;
    }

private slots:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        Variables::Langue = 1;
        m_prompter = std::make_unique<PrompterWithStep>();
        m_sim = std::make_unique<SerialSimFixture>(0);
        QVERIFY(m_sim->started);
        QVERIFY(m_sim->load());
        // Port 7 is the adapter that opens; port 5 one that will not.
        SerialSimFixture::pointPortAt(7, m_sim->pty.devicePath());
        SerialSimFixture::pointPortAt(5, m_env->path(QStringLiteral("no-such-device")));
        m_adapters.ports.clear();
        m_adapters.looks = 0;
        setDeviceTreeForTests(&m_adapters);
        HelvanBus::reset();
        ConnectedHelvan::AdaptateurUSBTrouve = false;
        ConnectedHelvan::TestPresenceOk = false;
    }
    void cleanup()
    {
        if (FrmHelvanConnecte *w = FrmHelvanConnecte::instance()) {
            QPointer<FrmHelvanConnecte> p(w);
            w->close();
            QTRY_VERIFY(!p);
        }
        setDeviceTreeForTests(nullptr);
        m_sim.reset();
        m_prompter.reset();
        m_env.reset();
    }

    void adapterPluggedInWhileWaiting()
    {
        FrmHelvanConnecte *w = FrmHelvanConnecte::openWindow(nullptr);
        QCOMPARE(m_prompter->messages.size(), 1);
        QCOMPARE(m_prompter->messages.first().text, TexteTraduction(1178));
        QVERIFY(waiting(w));
        QCOMPARE(w->TmrTestUSB->interval(), 2000);
        for (QPushButton *b : w->CmdMenu)
            QVERIFY(!b->isEnabled());
        m_prompter->messages.clear();

        // Nothing plugged in, then two adapters: the wait goes on.
        w->TmrTestUSB_Timer();
        m_adapters.ports = {7, 5};
        w->TmrTestUSB_Timer();
        QCOMPARE(m_adapters.looks, 3);
        QVERIFY(waiting(w));
        QCOMPARE(portSetting(), QStringLiteral("3"));
        QVERIFY(m_prompter->messages.isEmpty());

        // One adapter whose port will not open: reported once, and a tick
        // while the report is shown does nothing; the link keeps its port.
        m_adapters.ports = {5};
        int looksDuringReport = -1;
        m_prompter->duringMessage = [&] {
            w->TmrTestUSB_Timer();
            looksDuringReport = m_adapters.looks;
        };
        w->TmrTestUSB_Timer();
        QCOMPARE(m_prompter->messages.size(), 1);
        QVERIFY(m_prompter->messages.first().text.contains(QLatin1String("TmrTestUSB_Timer")));
        QCOMPARE(looksDuringReport, 4);
        w->TmrTestUSB_Timer();
        QCOMPARE(m_adapters.looks, 5);
        QCOMPARE(m_prompter->messages.size(), 1);
        QVERIFY(waiting(w));
        QCOMPARE(portSetting(), QStringLiteral("3"));
        QCOMPARE(Variables::PortCom, qint16(3));

        // The adapter on port 7: taken, opened, and the link shown back.
        m_adapters.ports = {7};
        w->TmrTestUSB_Timer();
        QCOMPARE(Variables::PortCom, qint16(7));
        QCOMPARE(portSetting(), QStringLiteral("7"));
        QVERIFY(ConnectedHelvan::AdaptateurUSBTrouve);
        SerialCarrier &port = TorvikFComRS485::instance()->MSComm1();
        QVERIFY(port.isOpen());
        QCOMPARE(port.portNumber(), 7);
        QVERIFY(!w->LblDeconnexionUSB->isVisibleTo(w));
        QVERIFY(!w->LblExplicationUSB->isVisibleTo(w));
        QVERIFY(!w->ImgAttention->isVisibleTo(w));
        QVERIFY(w->LblUSBOK->isVisibleTo(w));
        QVERIFY(w->ImgOk->isVisibleTo(w));
        QVERIFY(w->CmdInterrogeBus->isEnabled());
        for (QPushButton *b : w->CmdMenu)
            QVERIFY(!b->isEnabled());
        QVERIFY(m_prompter->messages.size() == 1);

        // The next tick ends the watch.
        w->TmrTestUSB_Timer();
        QVERIFY(!w->TmrTestUSB->isActive());
        QVERIFY(!w->LblUSBOK->isVisibleTo(w));
        QVERIFY(!w->ImgOk->isVisibleTo(w));
        QCOMPARE(m_adapters.looks, 6);
    }

    // A tick while an exchange waits on the bus leaves the port alone; the
    // next one takes the adapter.
    void noTickDuringAnExchange()
    {
        FrmHelvanConnecte *w = openWindow();
        m_adapters.ports = {7};
        const int before = m_adapters.looks;
        {
            const ExchangeScope exchange;
            w->TmrTestUSB_Timer();
            QCOMPARE(m_adapters.looks, before);
            QVERIFY(waiting(w));
            QCOMPARE(TorvikFComRS485::instance()->MSComm1().portNumber(), 3);
        }
        w->TmrTestUSB_Timer();
        QVERIFY(ConnectedHelvan::AdaptateurUSBTrouve);
        QCOMPARE(TorvikFComRS485::instance()->MSComm1().portNumber(), 7);
    }

    // With the adapter there when the window opens the watch never runs,
    // and an adapter pulled out later is not watched.
    void adapterThereAtLoad()
    {
        SimHelvan helvan(m_sim->bus);
        for (int n = 1; n <= 16; ++n) {
            helvan.addZef(n);
            helvan.addQel(n);
        }
        m_adapters.ports = {7};
        FrmHelvanConnecte *w = FrmHelvanConnecte::openWindow(nullptr);
        QVERIFY(ConnectedHelvan::AdaptateurUSBTrouve);
        QCOMPARE(portSetting(), QStringLiteral("7"));
        QVERIFY(w->CmdInterrogeBus->isEnabled());
        QVERIFY(!w->LblDeconnexionUSB->isVisibleTo(w));
        QVERIFY(!w->TmrTestUSB->isActive());
        QCOMPARE(w->LstModuleIn->count(), 16);
        m_adapters.ports.clear();
        QCoreApplication::processEvents();
        QVERIFY(!w->TmrTestUSB->isActive());
        QVERIFY(!w->LblDeconnexionUSB->isVisibleTo(w));
        QCOMPARE(m_adapters.looks, 1);
        QPointer<FrmHelvanConnecte> p(w);
        w->close();
        QTRY_VERIFY(!p);
    }

    // The real timer drives the watch: wait for its ticks.
    void theTimerTakesTheAdapter()
    {
        FrmHelvanConnecte *w = openWindow();
        m_adapters.ports = {7};
        QSignalSpy ticks(w->TmrTestUSB, &QTimer::timeout);
        QVERIFY(ticks.wait(5000));
        QVERIFY(ConnectedHelvan::AdaptateurUSBTrouve);
        QVERIFY(w->LblUSBOK->isVisibleTo(w));
        QVERIFY(m_prompter->messages.isEmpty());
    }
};

QTEST_MAIN(TestHelvanUsbWatch)
#include "tst_helvanusbwatch.moc"
