// Setting the serial link up: the stored port, the question for another
// one, the numbered ports and the device each one opens.

#include "link/envoitrame.h"
#include "link/portnames.h"
#include "serialsimfixture.h"

#include "common/apperror.h"
#include "scriptedprompter.h"
#include "testenvironment.h"
#include "common/translation.h"

#include <QFile>
#include <QtTest>

// Registered so that a list of devices can serve as a data column in
// devicesNumberedInNaturalOrder.
Q_DECLARE_METATYPE(QList<Link::SerialDevice>)

namespace {

// The Communication/Port value that ConfigCom reads and, after a valid answer, rewrites.
QString storedPort()
{
    return Settings::read(Settings::Sebrin, QStringLiteral("Communication"), QStringLiteral("Port"));
}

void storePort(const QString &value)
{
    Settings::write(Settings::Sebrin, QStringLiteral("Communication"), QStringLiteral("Port"), value);
}

} // namespace

// Each test gets a fresh environment and a fresh simulated bus behind a pseudo-terminal. It then
// drives ConfigCom, the serial carrier or the device-numbering helpers directly.
class TestConfigCom : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_sim = std::make_unique<SerialSimFixture>();
        QVERIFY(m_sim->started);
    }
    void cleanup()
    {
        m_sim.reset();
        m_env.reset();
    }

    // No port is stored by this test, yet PortCom becomes 3 and the host's carrier opens the
    // pseudo-terminal without asking any question.
    void storedPortIsOpened()
    {
        ScriptedPrompter prompter;
        QVERIFY(ConfigCom());
        QVERIFY(TorvikFComRS485::instance());
        QCOMPARE(Variables::PortCom, qint16(3));
        QVERIFY(m_sim->comm().isOpen());
        // The carrier names only the last part of the pty's path, hence endsWith.
        QVERIFY(m_sim->pty.devicePath().endsWith(m_sim->comm().port().portName()));
        // The opened line runs at 19200 baud, no parity, 8 data bits, 1 stop bit.
        QCOMPARE(m_sim->comm().port().baudRate(), 19200);
        QCOMPARE(m_sim->comm().port().parity(), QSerialPort::NoParity);
        QCOMPARE(m_sim->comm().port().dataBits(), QSerialPort::Data8);
        QCOMPARE(m_sim->comm().port().stopBits(), QSerialPort::OneStop);
        QVERIFY(prompter.inputPrompts.isEmpty());
    }

    // A port that exists as a number but has no device is no set-up error:
    // it stays closed and the first send says so.
    void portWithoutDeviceStaysClosed()
    {
        ScriptedPrompter prompter;
        // Port 7 points at a path that does not exist, yet ConfigCom still succeeds and creates
        // the host.
        SerialSimFixture::pointPortAt(7, QStringLiteral("/nonexistent/ttyQ7"));
        storePort(QStringLiteral("7"));
        QVERIFY(ConfigCom());
        QVERIFY(TorvikFComRS485::instance());
        QVERIFY(!m_sim->comm().isOpen());
        QVERIFY(prompter.inputPrompts.isEmpty());
        Variables::GlobalMode = ControllerKind::Helvan;
        Variables::TypeCentrale = 0;
        // Sending on the closed port throws AppError, and the user sees exactly one message about
        // the closed port.
        QVERIFY_THROWS_EXCEPTION(AppError, EnvoiTrameRS485(1, 0, "x", 0, 1));
        QCOMPARE(prompter.messageTexts(), QStringList{QStringLiteral("Communication Port is closed")});
    }

    // A port whose device is not there (nothing plugged in, or the by-id
    // link of an adapter that was pulled out) stays closed and sends
    // nothing; once the adapter is there, the same port opens and bytes
    // nobody asked for come as receive events.
    void missingDeviceOpensOnceItIsThere_data()
    {
        QTest::addColumn<bool>("danglingLink");
        QTest::newRow("no such file") << false;
        QTest::newRow("link to a device that is gone") << true;
    }
    void missingDeviceOpensOnceItIsThere()
    {
        QFETCH(bool, danglingLink);
        QTemporaryDir folder;
        const QString device = folder.filePath(QStringLiteral("usb-adapter"));
        // In the dangling-link row the device is a symlink to a missing file; in the other row the
        // path does not exist at all.
        if (danglingLink)
            QVERIFY(QFile::link(folder.filePath(QStringLiteral("gone")), device));
        SerialSimFixture::pointPortAt(7, device);
        // Polling stops so that, apart from earlier polls, only the raw bytes the test sends reach
        // the carrier.
        m_sim->bus.stopPolling();
        // A carrier of its own, not the one ConfigCom creates, bound straight to port 7.
        SerialCarrier carrier;
        carrier.setPortNumber(7);
        QSignalSpy events(&carrier, &SerialCarrier::commEvent);

        // While the device is absent, opening fails, writing fails and nothing is received.
        QVERIFY(!carrier.open());
        QVERIFY(!carrier.isOpen());
        QVERIFY(!carrier.port().isOpen());
        QVERIFY(!carrier.write(QByteArrayLiteral("x")));
        QVERIFY(carrier.takeReceived().isEmpty());

        QFile::remove(device);
        // The same path now leads to the pty, so the same carrier opens without its port number
        // changing.
        QVERIFY(QFile::link(m_sim->pty.devicePath(), device));
        QVERIFY(carrier.open());
        QVERIFY(carrier.isOpen());
        const QByteArray unasked = QByteArrayLiteral("\x03\x18\x00");
        m_sim->bus.sendRaw(unasked);
        QVERIFY(events.wait(5000));
        // The first argument of the first signal must be the receive event.
        QCOMPARE(events.first().first().toInt(), int(SerialCarrier::EvReceive));
        // Polls sent before polling stopped may wait in the line before them.
        QByteArray received;
        // Received bytes are collected until they end with the unasked bytes, waiting up to 20
        // seconds.
        QTRY_VERIFY_WITH_TIMEOUT((received += carrier.takeReceived()).endsWith(unasked), 20000);
    }

    void refusedPortAsksForAnother_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QList<std::optional<QString>>>("answers");
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<QString>("storedAfter");

        using Answers = QList<std::optional<QString>>;
        // A refused port (40) is followed by one question: the answer "3" lets set-up go on and is
        // stored, while a cancelled (nullopt) or empty answer stops it and leaves the stored value
        // as it was.
        QTest::newRow("refused, answer 3") << QStringLiteral("40") << Answers{QStringLiteral("3")} << true << QStringLiteral("3");
        QTest::newRow("cancelled") << QStringLiteral("0") << Answers{std::nullopt} << false << QStringLiteral("0");
        QTest::newRow("empty answer") << QStringLiteral("17") << Answers{QString()} << false << QStringLiteral("17");
    }
    void refusedPortAsksForAnother()
    {
        QFETCH(QString, stored);
        QFETCH(QList<std::optional<QString>>, answers);
        QFETCH(bool, goesOn);
        QFETCH(QString, storedAfter);

        ScriptedPrompter prompter;
        for (const auto &a : answers)
            prompter.answerInput(a);
        storePort(stored);
        QCOMPARE(ConfigCom(), goesOn);
        // Every row asks exactly one question, the one with text 743.
        QCOMPARE(prompter.inputPrompts, QStringList{TexteTraduction(743)});
        QCOMPARE(storedPort(), storedAfter);
        // The host exists only when set-up went on.
        QCOMPARE(TorvikFComRS485::instance() != nullptr, goesOn);
        if (goesOn)
            QVERIFY(m_sim->comm().isOpen());
    }

    // A stored text that is not a number at all is reported, and the set-up
    // ends without the serial host and without a question.
    void storedTextThatIsNoNumberIsReported()
    {
        ScriptedPrompter prompter;
        storePort(QStringLiteral("COM3"));
        // Set-up still returns true, but without a host or a question; the single message names
        // ConfigCom.
        QVERIFY(ConfigCom());
        QVERIFY(!TorvikFComRS485::instance());
        QVERIFY(prompter.inputPrompts.isEmpty());
        QCOMPARE(prompter.messages.size(), 1);
        QVERIFY(prompter.messages.first().text.contains(QStringLiteral("ConfigCom")));
    }

    void answerThatIsNoPortIsTheCallersError_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("error");
        // "trois" must raise error 13 and "99" must raise error 8002, both thrown out of
        // ConfigCom.
        QTest::newRow("not a number") << QStringLiteral("trois") << 13;
        QTest::newRow("refused by the port") << QStringLiteral("99") << 8002;
    }
    void answerThatIsNoPortIsTheCallersError()
    {
        QFETCH(QString, answer);
        QFETCH(int, error);
        ScriptedPrompter prompter;
        prompter.answerInput(answer);
        storePort(QStringLiteral("40"));
        try {
            ConfigCom();
            QFAIL("the answer must raise an error to the caller");
        } catch (const AppError &e) {
            QCOMPARE(e.number(), error);
        }
        QCOMPARE(prompter.inputPrompts.size(), 1);
        // Neither failing answer is stored; the value stays "40".
        QCOMPARE(storedPort(), QStringLiteral("40"));
    }

    // Once loaded, a call only takes the stored number again.
    void secondCallOnlyRefreshesThePortNumber()
    {
        // The second call keeps the same host and updates PortCom to 9, while the open carrier
        // stays on port 3.
        QVERIFY(ConfigCom());
        TorvikFComRS485 *host = TorvikFComRS485::instance();
        storePort(QStringLiteral("9"));
        QVERIFY(ConfigCom());
        QCOMPARE(TorvikFComRS485::instance(), host);
        QCOMPARE(Variables::PortCom, qint16(9));
        QCOMPARE(m_sim->comm().portNumber(), 3);
        QVERIFY(m_sim->comm().isOpen());
    }

    void portNumbers_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("accepted");
        // Only 1 to 16 are accepted: 0 and 17 make setPortNumber throw.
        QTest::newRow("0") << 0 << false;
        QTest::newRow("1") << 1 << true;
        QTest::newRow("16") << 16 << true;
        QTest::newRow("17") << 17 << false;
    }
    void portNumbers()
    {
        QFETCH(int, number);
        QFETCH(bool, accepted);
        SerialCarrier carrier;
        if (accepted) {
            carrier.setPortNumber(number);
            QCOMPARE(carrier.portNumber(), number);
        } else {
            QVERIFY_THROWS_EXCEPTION(AppError, carrier.setPortNumber(number));
        }
    }

    void deviceOfAPortNumber()
    {
        // An override set for a port number is returned exactly as given.
        SerialSimFixture::pointPortAt(12, QStringLiteral("/dev/ttyQUARNEL"));
        QCOMPARE(Link::portDeviceName(12), QStringLiteral("/dev/ttyQUARNEL"));
#ifdef Q_OS_WIN
        QCOMPARE(Link::portDeviceName(5), QStringLiteral("COM5"));
#else
        // Without an override and without that many USB serial devices,
        // the n-th adapter's usual name.
        QCOMPARE(Link::portDeviceName(16), QStringLiteral("/dev/ttyUSB15"));
#endif
    }

    // Adapters are numbered by their stable (by-id) name, then by device
    // name, both in natural order: plugging order and two-digit device
    // numbers do not change which adapter a number means.
    void devicesNumberedInNaturalOrder_data()
    {
        QTest::addColumn<QList<Link::SerialDevice>>("devices");
        QTest::addColumn<QStringList>("numbered");
        // A by-id name template; %1 is filled in with an adapter's serial number.
        const QString id = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_%1-if00-port0");
        QTest::newRow("ttyUSB2 before ttyUSB10")
            << QList<Link::SerialDevice>{{"/dev/ttyUSB10", ""}, {"/dev/ttyUSB2", ""}, {"/dev/ttyUSB1", ""}}
            << QStringList{"/dev/ttyUSB1", "/dev/ttyUSB2", "/dev/ttyUSB10"};
        QTest::newRow("stable name, not plugging order")
            << QList<Link::SerialDevice>{{"/dev/ttyUSB0", id.arg("B2")}, {"/dev/ttyUSB1", id.arg("A1")}}
            << QStringList{id.arg("A1"), id.arg("B2")};
        // Serial numbers are compared as numbers, so A9 comes before A10.
        QTest::newRow("serial numbers as numbers")
            << QList<Link::SerialDevice>{{"/dev/ttyUSB0", id.arg("A10")}, {"/dev/ttyUSB1", id.arg("A9")}}
            << QStringList{id.arg("A9"), id.arg("A10")};
        QTest::newRow("devices without a stable name last")
            << QList<Link::SerialDevice>{{"/dev/ttyACM0", ""}, {"/dev/ttyUSB3", id.arg("C3")}}
            << QStringList{id.arg("C3"), "/dev/ttyACM0"};
    }
    void devicesNumberedInNaturalOrder()
    {
        QFETCH(QList<Link::SerialDevice>, devices);
        QFETCH(QStringList, numbered);
        QCOMPARE(Link::numberedDevices(devices), numbered);
    }

    // A device reached through a link (a by-id name, or an override that
    // is one) has the number of the port whose name leads to it.
    void numberOfADeviceFollowsLinks()
    {
        // An empty regular file stands in for the device, and a by-id-style link to it is what
        // port 9 points at.
        const QString device = m_env->path(QStringLiteral("ttyUSB7"));
        QFile file(device);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const QString link = m_env->path(QStringLiteral("usb-FTDI_FT232R_USB_UART_A7-if00-port0"));
        QVERIFY(QFile::link(device, link));
        SerialSimFixture::pointPortAt(9, link);
        QCOMPARE(Link::portNumberOfDevice(device), 9);
        // A device that no port leads to gets 0.
        QCOMPARE(Link::portNumberOfDevice(m_env->path(QStringLiteral("ttyUSB8"))), 0);
    }

    void portNumberCannotChangeWhileOpen()
    {
        QVERIFY(ConfigCom());
        QVERIFY(m_sim->comm().isOpen());
        try {
            // Changing the number of an open port must throw error 8005.
            m_sim->comm().setPortNumber(4);
            QFAIL("the port number changed on an open port");
        } catch (const AppError &e) {
            QCOMPARE(e.number(), 8005);
        }
    }

    void lineSettings_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<bool>("valid");
        QTest::newRow("19200,N,8,1") << QStringLiteral("19200,N,8,1") << true;
        QTest::newRow("9600,E,7,2") << QStringLiteral("9600,E,7,2") << true;
        QTest::newRow("missing stop bits") << QStringLiteral("19200,N,8") << false;
        QTest::newRow("bad parity") << QStringLiteral("19200,X,8,1") << false;
        QTest::newRow("bad data bits") << QStringLiteral("19200,N,9,1") << false;
    }
    void lineSettings()
    {
        QFETCH(QString, settings);
        QFETCH(bool, valid);
        SerialCarrier carrier;
        if (valid) {
            carrier.setSettings(settings);
            QCOMPARE(carrier.settings(), settings);
        } else {
            QVERIFY_THROWS_EXCEPTION(AppError, carrier.setSettings(settings));
            // A rejected setting leaves the carrier at 19200,N,8,1.
            QCOMPARE(carrier.settings(), QStringLiteral("19200,N,8,1"));
        }
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<SerialSimFixture> m_sim;
};

QTEST_MAIN(TestConfigCom)
#include "tst_configcom.moc"
