/*
 * Checks how TrouvePortAdaptateurUSB turns a device tree into a list of adapter COM numbers joined
 * with semicolons, or "0" when it finds none. The data-driven test uses a hand-built
 * FakeDeviceTree: its top-level devices carry a manufacturer and capability bits, and their
 * children carry port names. It also counts the prompts shown through ScriptedPrompter. The last
 * test builds a SerialPortDeviceTree from a list of system ports instead, with a lambda that gives
 * each port its COM number.
 */
#include "link/gestionusb.h"
#include "scriptedprompter.h"
#include "testenvironment.h"
#include "common/variables.h"

#include <QtTest>

// A device tree written by hand: devices with their children.
class FakeDeviceTree : public DeviceTree
{
public:
    // One top-level device; its index in devices decides the instance number the fake reports for
    // it.
    struct Device
    {
        QString mfg;
        // The rows accept the values 4 and 6 and reject 0.
        quint32 capabilities;
        QStringList childNames; // friendly names of the port children
    };
    QList<Device> devices;

    QList<InfoPeripherique> ListePeripheriquesPresents() override
    {
        QList<InfoPeripherique> list;
        for (int i = 0; i < devices.size(); ++i) {
            InfoPeripherique d;
            // Index i is reported as instance 100 + i, so ListeEnfants can subtract 100 to find
            // the device again; the first device is instance 100.
            d.DevInst = quint32(100 + i);
            d.Mfg = devices.at(i).mfg;
            d.Capabilities = devices.at(i).capabilities;
            list.append(d);
        }
        return list;
    }
    // Every port child gets the id devInst * 10 + 1, so the ports of one device share an id and
    // only their names set them apart; the bool argument is ignored.
    QList<InfoPeripherique> ListeEnfants(quint32 devInst, bool) override
    {
        QList<InfoPeripherique> list;
        // One intermediate node without a name, then the ports: the search
        // must look at every descendant.
        list.append(InfoPeripherique{devInst * 10, 0, QString(), QStringLiteral("USB Composite Device")});
        // Precondition: devInst must come from ListePeripheriquesPresents, or the index falls
        // outside devices.
        for (const QString &name : devices.at(int(devInst) - 100).childNames)
            list.append(InfoPeripherique{devInst * 10 + 1, 0, QString(), name});
        return list;
    }
};

// Needed so that QList<Device> can serve as a QTest data column.
Q_DECLARE_METATYPE(QList<FakeDeviceTree::Device>)

class TestGestionUsb : public QObject
{
    Q_OBJECT

private slots:
    void adapters_data()
    {
        using D = FakeDeviceTree::Device;
        QTest::addColumn<QList<D>>("devices");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("reported");
        const QStringList com5 = {"USB Serial Port (COM5)"};
        // "reported" is true only when a matching port child has no "(COMn)" part, which must
        // raise exactly one message.
        QTest::newRow("none") << QList<D>{} << "0" << false;
        // A device from another manufacturer is skipped, even though its child names a COM port.
        QTest::newRow("a mouse") << QList<D>{{"Logitech", 4, {"USB Serial Port (COM3)"}}} << "0" << false;
        QTest::newRow("one at COM5") << QList<D>{{"FTDI", 4, com5}} << "5" << false;
        QTest::newRow("one at COM12") << QList<D>{{"FTDI", 4, {"USB Serial Port (COM12)"}}} << "12" << false;
        QTest::newRow("two") << QList<D>{{"FTDI", 4, com5}, {"FTDI", 4, {"USB Serial Port (COM7)"}}} << "5;7" << false;
        QTest::newRow("three") << QList<D>{{"FTDI", 4, com5}, {"FTDI", 4, {"USB Serial Port (COM7)"}},
                                           {"FTDI", 6, {"USB Serial Port (COM9)"}}}
                               << "5;7;9" << false;
        QTest::newRow("dual-port chip") << QList<D>{{"FTDI", 4, {"USB Serial Port (COM3)", "USB Serial Port (COM4)"}}}
                                        << "3;4" << false;
        // These rows show that the manufacturer and the "USB Serial Port" prefix are matched with
        // case, while "COM" is matched without it.
        QTest::newRow("manufacturer in lower case") << QList<D>{{"ftdi", 4, com5}} << "0" << false;
        QTest::newRow("not removable") << QList<D>{{"FTDI", 0, com5}} << "0" << false;
        QTest::newRow("com in lower case") << QList<D>{{"FTDI", 4, {"USB Serial Port (com3)"}}} << "3" << false;
        QTest::newRow("prefix in lower case") << QList<D>{{"FTDI", 4, {"usb serial port (COM3)"}}} << "0" << false;
        QTest::newRow("no COM in the name") << QList<D>{{"FTDI", 4, {"USB Serial Port"}}} << "0" << true;
    }
    void adapters()
    {
        QFETCH(QList<FakeDeviceTree::Device>, devices);
        QFETCH(QString, expected);
        QFETCH(bool, reported);
        TestEnvironment env(TestEnvironment::Shipped::None);
        ScriptedPrompter prompter;
        FakeDeviceTree tree;
        tree.devices = devices;
        QCOMPARE(TrouvePortAdaptateurUSB(tree), expected);
        // One prompt for each reported error, none otherwise.
        QCOMPARE(prompter.messages.size(), reported ? 1 : 0);
        if (reported) {
            QVERIFY(Variables::MessageErreur.contains(
                "Project Name : (Sebrin)\r\nModule Name : (GestionUSB)\r\nRoutine Name : (TrouvePortAdaptateurUSB)"));
        }
    }

    void systemPortsBecomeDevices()
    {
        using P = SerialPortDeviceTree::Port;
        const QList<P> ports = {
            {"/dev/ttyUSB0", "ttyUSB0", true, 0x0403, "FTDI", "A1"},
            {"/dev/ttyUSB1", "ttyUSB1", true, 0x10C4, "Silicon Labs", "B"}, // not an FTDI chip
            {"/dev/ttyUSB2", "ttyUSB2", true, 0x0403, "FTDI", "C"},
            {"/dev/ttyUSB3", "ttyUSB3", true, 0x0403, "FTDI", "C"},        // second port of the same chip
            {"/dev/ttyS0", "ttyS0", false, 0, "", ""},
        };
        // The lambda takes the last digit of the port name plus one, so ttyUSB0, ttyUSB2 and
        // ttyUSB3 become COM1, COM3 and COM4.
        SerialPortDeviceTree tree(ports, [](const P &p) { return p.portName.right(1).toInt() + 1; });
        QCOMPARE(TrouvePortAdaptateurUSB(tree), QStringLiteral("1;3;4"));
        // The two ports with serial C fold into one device, and neither the B port nor ttyS0
        // yields one, so two devices remain.
        QCOMPARE(tree.ListePeripheriquesPresents().size(), 2);
    }
};

QTEST_MAIN(TestGestionUsb)
#include "tst_gestionusb.moc"
