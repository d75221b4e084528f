// The transfer dialog's sequence against a scripted controller: the order
// of both modes, the state query, the preliminaries and every exit.

#include "transferfixture.h"

#include "common/uihooks.h"
#include "common/variables.h"
#include "link/carrier.h"
#include "link/lienprg_rs485.h"
#include "scriptedprompter.h"
#include "testenvironment.h"
#include "torvik/transfer/transfersequence.h"

#include <QtTest>
#include <memory>

using namespace TransferFixture;

namespace {

// This builds a list of the same command repeated, used to write the long runs of expected
// commands.
QList<quint8> repeated(quint8 command, int times)
{
    return QList<quint8>(times, command);
}

} // namespace

// ScriptedController answers in place of the link. The gate lambda records every access value and
// answers m_gateAnswer, and m_clock replaces the link clock for the test's duration.
class TestTransferSequence : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<ScriptedPrompter> m_prompter;
    PauseClock m_clock;
    QString m_db;
    ScriptedController m_controller;
    RecordingProgress m_progress;
    QList<qint16> m_gateCalls;
    bool m_gateAnswer = true;
    int m_jumperWindows = 0;

    TransferSequence::Outcome run(TransferSequence::Mode mode)
    {
        TransferSequence sequence(m_db, m_controller, m_progress);
        sequence.setEventPump({});
        // Each gate call is appended, so {1, 0} means taken and then released, while {1} means the
        // gate was left taken.
        sequence.setGate([this](qint16 acces) {
            m_gateCalls << acces;
            return m_gateAnswer;
        });
        sequence.setJumperWindow([this] { ++m_jumperWindows; });
        return sequence.run(mode);
    }

    // Each message is reduced to its title and the text before the first '\n', so multi-line texts
    // are compared on their first line only.
    QStringList messages() const
    {
        QStringList list;
        for (const auto &m : m_prompter->messages)
            list << m.title + QStringLiteral(" | ") + m.text.section(QLatin1Char('\n'), 0, 0);
        return list;
    }

private slots:
    // Every test starts from a full customer installation with a fresh scripted controller, an
    // open gate answer and empty recorders.
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_prompter = std::make_unique<ScriptedPrompter>();
        Link::setClock(&m_clock);
        startTorvikSession();
        m_db = createCustomerFile(*m_env);
        fillFullInstallation(m_db);
        m_controller = ScriptedController();
        m_progress = RecordingProgress();
        m_gateCalls.clear();
        m_gateAnswer = true;
        m_jumperWindows = 0;
    }
    void cleanup()
    {
        // The link clock is unhooked so it does not point at this test's clock once the test ends.
        Link::setClock(nullptr);
        m_prompter.reset();
        m_env.reset();
    }

    void fullModeInItsOrder()
    {
        QCOMPARE(run(TransferSequence::Mode::All), TransferSequence::Outcome::Done);
        // Four preliminaries come first, then 254 steps, 8 groups, 16, 9 and 40 records, the
        // identity block again, the state query and its neighbours, 11 link blocks and the four
        // closing commands.
        QList<quint8> expected = {0x3C, 0x3E, 0x2C, 0x10};
        expected += repeated(0x03, 254) + repeated(0x09, 8) + repeated(0x13, 16) + repeated(0x0B, 9) + repeated(0x07, 40);
        expected += QList<quint8>{0x10, 0x3A, 0x41} + repeated(0x2F, 11) + QList<quint8>{0x38, 0x37, 0x04, 0x36};
        QCOMPARE(m_controller.commands(1), expected);
        // The 7 relay masks go to destination 5.
        QCOMPARE(m_controller.commands(5), repeated(0x01, 7));
        // The masks go between the groups and the outputs.
        const int firstMask = int(std::find_if(m_controller.sent.cbegin(), m_controller.sent.cend(),
                                               [](const auto &s) { return s.destination == 5; })
                                  - m_controller.sent.cbegin());
        // The frame before the first mask is the last group, and the frame 7 sends later is the
        // first 0x13, so exactly the 7 masks sit between them.
        QCOMPARE(m_controller.sent.at(firstMask - 1).command(), quint8(0x09));
        QCOMPARE(m_controller.sent.at(firstMask + 7).command(), quint8(0x13));
        QCOMPARE(m_gateCalls, (QList<qint16>{1, 0}));
        QVERIFY(m_prompter->messages.isEmpty()); // a transfer that ends well says nothing
        QVERIFY(!m_progress.shown);
        QCOMPARE(UiHooks::statusPanel(2), QStringLiteral("N° de série: TVK-TEST-0000000000000001"));
        QCOMPARE(UiHooks::statusPanel(3), QStringLiteral("Version: 3.20"));
        QCOMPARE(m_controller.withCommand(1, 0x3E).at(0).payload, QByteArray::fromHex("3E000001"));
    }

    // With nothing marked, only the preliminaries, the 11 link blocks and the closing commands are
    // sent; destination 5 gets no mask.
    void changedOnlyWithNothingMarked()
    {
        clearAllFlags(m_db);
        QCOMPARE(run(TransferSequence::Mode::ChangedOnly), TransferSequence::Outcome::Done);
        QList<quint8> expected = {0x3C, 0x3E, 0x2C, 0x10};
        expected += repeated(0x2F, 11) + QList<quint8>{0x38, 0x37, 0x04, 0x36};
        QCOMPARE(m_controller.commands(1), expected);
        QVERIFY(m_controller.commands(5).isEmpty());
        QCOMPARE(m_gateCalls, (QList<qint16>{1, 0}));
        QCOMPARE(m_progress.steps.size(), 4 + 11);
    }

    // Only state 254 brings command 59; 0 and 255 go straight from the state query to the links.
    void stateRefusingGetsCommand59_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("cmd59");
        QTest::newRow("254") << 254 << true;
        QTest::newRow("0") << 0 << false;
        QTest::newRow("255") << 255 << false;
    }
    void stateRefusingGetsCommand59()
    {
        QFETCH(int, state);
        QFETCH(bool, cmd59);
        m_controller.state = quint8(state);
        QCOMPARE(run(TransferSequence::Mode::All), TransferSequence::Outcome::Done);
        const QList<quint8> c = m_controller.commands(1);
        // The state query must follow 0x3A and be followed either by command 59 or by the first
        // link block.
        const int query = int(c.indexOf(0x41));
        QCOMPARE(c.at(query - 1), quint8(0x3A));
        QCOMPARE(c.at(query + 1), cmd59 ? quint8(0x3B) : quint8(0x2F));
        if (cmd59)
            QCOMPARE(m_controller.withCommand(1, 0x3B).at(0).payload, QByteArray::fromHex("3B000000"));
    }

    // ChangedOnly skips both the state query and command 59, even when the controller's state is
    // 254.
    void changedOnlyNeverAsksTheState()
    {
        m_controller.state = 254;
        QCOMPARE(run(TransferSequence::Mode::ChangedOnly), TransferSequence::Outcome::Done);
        QVERIFY(!m_controller.commands(1).contains(0x41));
        QVERIFY(!m_controller.commands(1).contains(0x3B));
    }

    // When another controller kind is selected, the sequence stops before the gate, so nothing is
    // sent, the gate is never called and no message appears.
    void anotherControllerKindSendsNothing()
    {
        Variables::GlobalMode = ControllerKind::Helvan;
        QCOMPARE(run(TransferSequence::Mode::All), TransferSequence::Outcome::NotTorvik);
        QVERIFY(m_controller.sent.isEmpty());
        QVERIFY(m_gateCalls.isEmpty());
        QVERIFY(m_prompter->messages.isEmpty());
    }

    // A refused gate ends the transfer before any frame, with only the sequence's failure message.
    void gateNotTaken()
    {
        m_gateAnswer = false;
        QCOMPARE(run(TransferSequence::Mode::All), TransferSequence::Outcome::Failed);
        QVERIFY(m_controller.sent.isEmpty());
        QCOMPARE(messages(), QStringList{"Sebrin | La centrale ne répond pas."});
    }

    // The rows list which jumper answers stop the transfer and which let it go on.
    void jumper_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("forbids");
        for (int b : {2, 3, 6, 0xFF})
            QTest::addRow("%d", b) << b << true;
        for (int b : {0, 1, 4, 5})
            QTest::addRow("%d", b) << b << false;
    }
    void jumper()
    {
        QFETCH(int, answer);
        QFETCH(bool, forbids);
        m_controller.jumper = quint8(answer);
        const auto outcome = run(TransferSequence::Mode::All);
        if (forbids) {
            QCOMPARE(outcome, TransferSequence::Outcome::Failed);
            QCOMPARE(m_jumperWindows, 1);
            QCOMPARE(m_controller.commands(1), QList<quint8>{0x3C}); // nothing programmed
            QCOMPARE(m_gateCalls, QList<qint16>{1});                 // the gate stays taken
            QCOMPARE(messages(), QStringList{"Sebrin | La centrale ne répond pas."});
        } else {
            QCOMPARE(outcome, TransferSequence::Outcome::Done);
            QCOMPARE(m_jumperWindows, 0);
        }
    }

    // Only a failure at the identity block, which comes after the serial number read, leaves
    // NumSerieCentrale filled.
    void preliminaryFailures_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("serialKept");
        QTest::newRow("jumper state") << 0x3C << 1 << false;
        QTest::newRow("command 62") << 0x3E << 1 << false;
        QTest::newRow("serial number") << 0x2C << 1 << false;
        QTest::newRow("identity block") << 0x10 << 1 << true;
    }
    void preliminaryFailures()
    {
        QFETCH(int, command);
        QFETCH(int, n);
        QFETCH(bool, serialKept);
        m_controller.failAt(1, quint8(command), n);
        QCOMPARE(run(TransferSequence::Mode::All), TransferSequence::Outcome::Failed);
        QCOMPARE(messages(), (QStringList{"Attention | La communication a échoué.", "Sebrin | La centrale ne répond pas."}));
        QCOMPARE(m_gateCalls, QList<qint16>{1});
        QVERIFY(!m_controller.commands(1).contains(0x03));
        // When the serial number was kept, the second run sends no 0x2C and panel 3 stays empty,
        // so the version is read only together with the serial number.
        QCOMPARE(Programmation::NumSerieCentrale.isEmpty(), !serialKept);

        // The next transfer of the run reads neither serial number nor
        // version once the serial number is known.
        m_controller = ScriptedController();
        m_prompter->messages.clear();
        // Panel 3 is cleared so that its staying empty proves the version was not read again.
        UiHooks::setStatusPanel(3, QString());
        QCOMPARE(run(TransferSequence::Mode::ChangedOnly), TransferSequence::Outcome::Done);
        QCOMPARE(m_controller.commands(1).contains(0x2C), !serialKept);
        if (serialKept)
            QCOMPARE(UiHooks::statusPanel(3), QString());
    }

    // Once known, the serial number is not read again in the same run, even from a controller that
    // would answer a different one; panel 2 keeps the first serial number.
    void secondTransferReadsNoSerialNumber()
    {
        QCOMPARE(run(TransferSequence::Mode::ChangedOnly), TransferSequence::Outcome::Done);
        m_controller = ScriptedController();
        m_controller.serialNumber = "ANOTHER-CONTROLLER-000000";
        QCOMPARE(run(TransferSequence::Mode::ChangedOnly), TransferSequence::Outcome::Done);
        QVERIFY(!m_controller.commands(1).contains(0x2C));
        QCOMPARE(UiHooks::statusPanel(2), QStringLiteral("N° de série: TVK-TEST-0000000000000001"));
    }

    // A failure at the third user gives two messages, keeps the gate taken and sends nothing after
    // that user.
    void failingStepShowsTwoMessagesAndKeepsTheGate()
    {
        m_controller.failAt(1, 0x0B, 3);
        QCOMPARE(run(TransferSequence::Mode::All), TransferSequence::Outcome::Failed);
        QCOMPARE(messages(), (QStringList{"Attention | La centrale ne répond pas.", "Sebrin | La centrale ne répond pas."}));
        QCOMPARE(m_gateCalls, QList<qint16>{1});
        QCOMPARE(m_controller.commands(1).last(), quint8(0x0B)); // nothing after the failed user
        QVERIFY(!m_progress.shown);
    }

    void closingCommandsFailWithTheDialogsMessageOnly_data()
    {
        QTest::addColumn<int>("command");
        QTest::newRow("state query") << 0x41;
        QTest::newRow("clock") << 0x04;
        QTest::newRow("command 54") << 0x36;
    }
    // A failure in a closing command gives only the sequence's own message, with no "Attention"
    // message before it.
    void closingCommandsFailWithTheDialogsMessageOnly()
    {
        QFETCH(int, command);
        m_controller.failAt(1, quint8(command), 1);
        QCOMPARE(run(TransferSequence::Mode::All), TransferSequence::Outcome::Failed);
        QCOMPARE(messages(), QStringList{"Sebrin | La centrale ne répond pas."});
        QCOMPARE(m_gateCalls, QList<qint16>{1});
    }

    // Steps 1 to 29 are sent, and the failure at step 30 stops everything after it: no groups and
    // no command 54. Step 30 and the steps after it stay flagged.
    void trappedErrorInAStepEndsTheTransfer()
    {
        // A program step that cannot be converted: reported, and the rest of
        // the installation is not sent as if all was well.
        exec(m_db, "UPDATE [Boucles] SET [Eject] = 99999 WHERE [Boucle] = 30");
        QCOMPARE(run(TransferSequence::Mode::All), TransferSequence::Outcome::Failed);
        QCOMPARE(m_prompter->messages.size(), 2);
        QVERIFY(m_prompter->messages.at(0).text.contains("Routine Name : (Ecrire_PasDeProgramme)"));
        QCOMPARE(m_prompter->messages.at(1).text, QStringLiteral("La centrale ne répond pas."));
        QCOMPARE(m_prompter->messages.at(1).title, QStringLiteral("Sebrin"));
        QCOMPARE(m_controller.withCommand(1, 0x03).size(), 29);
        QVERIFY(!m_controller.commands(1).contains(0x09));
        QVERIFY(!m_controller.commands(1).contains(0x36));
        QCOMPARE(m_gateCalls, QList<qint16>{1});
        QCOMPARE(flagged(m_db, "Boucles", "Boucle").first(), 30);
    }

    // An error outside a trap ends with outcome Error and a single report naming the dialog's
    // routine. The gate stays taken, the progress window that was shown is hidden, and the mask
    // flags stay exactly as listed.
    void errorOutsideATrapIsTheDialogsReport()
    {
        exec(m_db, "UPDATE [GroupeConfig] SET [SortieActivee] = 'abc' WHERE [N°] = 2");
        m_progress.show();
        QCOMPARE(run(TransferSequence::Mode::All), TransferSequence::Outcome::Error);
        QCOMPARE(m_prompter->messages.size(), 1);
        const QString report = m_prompter->messages.first().text;
        QVERIFY(report.contains("Module Name : FrmTransfertPC_Systeme"));
        QVERIFY(report.contains("Routine Name : CmdOk_Click"));
        QCOMPARE(m_gateCalls, QList<qint16>{1});
        QVERIFY(!m_progress.shown); // no window without a close box is left on top
        QCOMPARE(flagged(m_db, "GroupeConfig", "N°"), (QList<int>{2, 3, 4, 8, 9, 10}));
    }
};

QTEST_GUILESS_MAIN(TestTransferSequence)
#include "tst_transfersequence.moc"
