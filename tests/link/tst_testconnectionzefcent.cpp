// The ZEF input-module search of the Helvan link test, against a scripted
// sender: which addresses it asks, when it stops, its waiting window and
// how an error ends it.

#include "common/forms/widgetui.h"
#include "common/apperror.h"
#include "fakesender.h"
#include "common/forms/frmmessage.h"
#include "scriptedprompter.h"
#include "link/testconnectionzefcent.h"
#include "testenvironment.h"
#include "common/translation.h"
#include "common/variables.h"

#include "common/conversions.h"

#include <QGuiApplication>
#include <QLabel>
#include <QtTest>

namespace {

// Answers "NOK" everywhere except at one address, and notes what the
// waiting window showed at each send.
class ZefBus : public FrameSender
{
public:
    int answeringAddress = 0; // 0: nobody answers
    bool failAtThird = false;
    QList<FakeSender::Sent> sent;
    QList<int> barAtSend;
    QStringList messageAtSend;

    QByteArray send(quint8 destination, quint8 source, const QByteArray &payload, int answerLength, int tries) override
    {
        sent.append({destination, source, payload, answerLength, tries});
        barAtSend.append(FrmMessage::value());
        messageAtSend.append(FrmMessage::form() ? FrmMessage::form()->LblMessage1->text() : QString());
        if (failAtThird && sent.size() == 3)
            throw AppError(8020, QStringLiteral("Error reading comm device"), QStringLiteral("MSComm"));
        if (destination == answeringAddress)
            return QByteArray("9\x01\x02\x03\x04\x05\x06", 7);
        return QByteArrayLiteral("NOK");
    }
};

// Notes whether the waiting window was still there when a box came up.
class WatchingPrompter : public ScriptedPrompter
{
public:
    QList<bool> waitingWindowUp;
    Prompter::Button message(const Message &m) override
    {
        waitingWindowUp.append(Conversions::TestFormChargee(QStringLiteral("FrmMessage")));
        return ScriptedPrompter::message(m);
    }
};

} // namespace

class TestConnectionZefCentTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        WidgetUi::install(); // the wait pointer is the screen's
        m_env = std::make_unique<TestEnvironment>();
        Variables::Langue = 1;
        Variables::GlobalMode = ControllerKind::Helvan;
    }
    void cleanup() { m_env.reset(); }

    void searchStopsAtFirstAnswer_data()
    {
        QTest::addColumn<int>("answering");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("asked");
        QTest::newRow("nobody") << 0 << ZefCent::NotPresent << 16;
        QTest::newRow("module 1") << 20 << ZefCent::Present << 1;
        QTest::newRow("module 5") << 24 << ZefCent::Present << 5;
        QTest::newRow("module 16") << 35 << ZefCent::Present << 16;
        QTest::newRow("a QEL module only") << 60 << ZefCent::NotPresent << 16;
    }
    void searchStopsAtFirstAnswer()
    {
        QFETCH(int, answering);
        QFETCH(QString, expected);
        QFETCH(int, asked);
        ScriptedPrompter prompter;
        ZefBus bus;
        bus.answeringAddress = answering;

        QCOMPARE(TestConnectionZefCent(bus), expected);

        QCOMPARE(bus.sent.size(), asked);
        for (int i = 0; i < bus.sent.size(); ++i) {
            const FakeSender::Sent &s = bus.sent.at(i);
            QCOMPARE(int(s.destination), 20 + i);
            QCOMPARE(int(s.source), 0);
            QCOMPARE(s.payload, QByteArrayLiteral("9"));
            QCOMPARE(s.answerLength, 7);
            QCOMPARE(s.tries, 1);
        }
        QVERIFY(prompter.messages.isEmpty());
        // Its window is gone and the pointer is back to normal.
        QVERIFY(!Conversions::TestFormChargee(QStringLiteral("FrmMessage")));
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void waitingWindowShowsSearchAndProgress()
    {
        ScriptedPrompter prompter;
        ZefBus bus;
        TestConnectionZefCent(bus);
        QCOMPARE(bus.messageAtSend.first(), TexteTraduction(251));
        QVERIFY(!TexteTraduction(251).isEmpty());
        // One step of 12 per silent address; past 88 the bar starts again.
        const QList<int> expected = {0, 12, 24, 36, 48, 60, 72, 84, 96, 12, 24, 36, 48, 60, 72, 84};
        QCOMPARE(bus.barAtSend, expected);
    }

    void errorEndsSearchAsNotPresent()
    {
        WatchingPrompter prompter;
        ZefBus bus;
        bus.answeringAddress = 30; // never reached
        bus.failAtThird = true;

        QCOMPARE(TestConnectionZefCent(bus), ZefCent::NotPresent);

        QCOMPARE(bus.sent.size(), 3);
        QCOMPARE(prompter.messages.size(), 1);
        const QString report = prompter.messages.first().text;
        QVERIFY2(report.contains(QStringLiteral("Routine Name : (TestConnectionZefCent)")), qPrintable(report));
        QVERIFY(report.contains(QStringLiteral("Module Name : (Routines)")));
        QVERIFY(report.contains(QStringLiteral("Error (8020)")));
        QCOMPARE(prompter.messages.first().icon, Prompter::Icon::Warning);
        // The waiting window went before the report came up.
        QCOMPARE(prompter.waitingWindowUp, QList<bool>{false});
        QVERIFY(!QGuiApplication::overrideCursor());
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
};

QTEST_MAIN(TestConnectionZefCentTest)
#include "tst_testconnectionzefcent.moc"
