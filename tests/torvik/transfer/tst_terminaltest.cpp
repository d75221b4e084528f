// The board terminal test window: the texts it shows for the terminals'
// state codes, its requests carried out tick by tick, its failure box, and
// that every way out releases the link gate.

#include "bustestkit.h"
#include "serialsimfixture.h"
#include "simtorvikprogram.h"

#include "common/apperror.h"
#include "torvik/transfer/forms/frmetatzonesurpcb.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {

// A 56-byte state answer: the state code of terminal n in byte 4n-3, the
// three other bytes of each group not zero, so that a reader taking the
// wrong byte shows the wrong text.
QByteArray statesAnswer(const QList<int> &codes)
{
    // Each of the 14 groups is 4 bytes, so the answer is always 56 bytes: codes.value(n, 0) pads a
    // short list with code 0 and ignores entries past the 14th. For example, statesAnswer({4, 4})
    // starts 04 01 02 03 04 01 02 03 00 01 02 03.
    QByteArray answer;
    for (int n = 0; n < 14; ++n)
        answer += char(codes.value(n, 0)) + QByteArray("\x01\x02\x03", 3);
    return answer;
}

// The texts come back in box order, so index 0 is terminal 1 and index 6 is terminal 7.
QStringList shown(const FrmEtatZoneSurPCB &form)
{
    QStringList texts;
    for (const QLineEdit *box : form.TxtEtat)
        texts << box->text();
    return texts;
}

// These are the exact payload bytes the tests expect the window to send: a state read, and the
// command sent in place of a poll after a refresh click.
const QByteArray ReadStates = QByteArray::fromHex("300100");
const QByteArray Cmd54 = QByteArray::fromHex("360000");

// This keeps only the payload of each recorded send, in send order, so a test can compare the
// whole exchange with one list.
QList<QByteArray> payloads(const FakeSender &sender)
{
    QList<QByteArray> list;
    for (const auto &sent : sender.sent)
        list << sent.payload;
    return list;
}

// The window with its timer stopped: the test runs the ticks itself.
std::unique_ptr<FrmEtatZoneSurPCB> openStill(FrameSender &sender, GateRecorder &gate)
{
    // The timer is stopped so that only the test's explicit TimerActualise_Timer calls run a tick,
    // which keeps the counts of sends and answers exact.
    auto form = std::make_unique<FrmEtatZoneSurPCB>(sender, gate.gate());
    form->TimerActualise->stop();
    return form;
}

} // namespace

// Each slot builds its own FakeSender and GateRecorder, so sends and gate calls never carry over
// between tests; m_prompter comes from BusTestCase and records the message boxes.
class TestTerminalTest : public BusTestCase
{
    Q_OBJECT

private slots:
    // Building the window sets its title and labels but sends nothing; the first exchange waits
    // for a tick.
    void loadNamesTheTerminals()
    {
        FakeSender sender;
        GateRecorder gate;
        auto form = openStill(sender, gate);
        QCOMPARE(form->windowTitle(), QStringLiteral("Test des bornes de Torvik"));
        QCOMPARE(form->LblEntree.first()->text(), QStringLiteral("Borne 1"));
        QCOMPARE(form->LblEntree.last()->text(), QStringLiteral("Borne 14"));
        QVERIFY(sender.sent.isEmpty());
    }

    // Only codes 1 to 4 have a text; 0 and any code outside that range, such as 5 or 255, leave
    // the box empty.
    void stateCodesShowTheirTexts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "";
        QTest::newRow("1") << 1 << "10K";
        QTest::newRow("2") << 2 << "5K";
        QTest::newRow("3") << 3 << "Coupure";
        QTest::newRow("4") << 4 << "Court-circuit";
        QTest::newRow("5") << 5 << "";
        QTest::newRow("255") << 255 << "";
    }
    void stateCodesShowTheirTexts()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        FakeSender sender;
        // All 14 terminals answer code 1 and only terminal 7 (index 6) varies, so terminal 1 still
        // showing "10K" proves the varied code did not spill into another box.
        QList<int> codes(14, 1);
        codes[6] = code;
        sender.answers = QQueue<QByteArray>{{statesAnswer(codes)}};
        GateRecorder gate;
        auto form = openStill(sender, gate);
        // One tick sends exactly one state read, and afterwards the timer is active again although
        // openStill stopped it, so a successful tick re-arms the timer.
        form->TimerActualise_Timer();
        QCOMPARE(payloads(sender), QList<QByteArray>{ReadStates});
        QCOMPARE(shown(*form).at(6), text);
        QCOMPARE(shown(*form).at(0), QStringLiteral("10K"));
        QVERIFY(form->TimerActualise->isActive());
    }

    // A refresh click disables the button. The next tick sends the refresh command instead of a
    // state read and leaves the boxes untouched. The button comes back only after the following
    // tick's normal poll.
    void refreshSendsCommand54InsteadOfAPoll()
    {
        FakeSender sender;
        // Answers are taken in tick order: "OK" answers the refresh command, and statesAnswer({2,
        // 2}) answers the poll that follows, so terminal 1 then shows "5K".
        sender.answers = QQueue<QByteArray>{{"OK", statesAnswer({2, 2})}};
        GateRecorder gate;
        auto form = openStill(sender, gate);
        form->CmdRafraichiEtatEntree->click();
        QVERIFY(!form->CmdRafraichiEtatEntree->isEnabled());
        form->TimerActualise_Timer();
        QCOMPARE(payloads(sender), QList<QByteArray>{Cmd54});
        QVERIFY(!form->CmdRafraichiEtatEntree->isEnabled());
        QCOMPARE(shown(*form).at(0), QString());
        form->TimerActualise_Timer();
        QVERIFY(form->CmdRafraichiEtatEntree->isEnabled());
        QCOMPARE(payloads(sender), (QList<QByteArray>{Cmd54, ReadStates}));
        QCOMPARE(shown(*form).at(0), QStringLiteral("5K"));
    }

    // Clicking close does not touch the gate. The next tick releases it with access value 0
    // instead of polling. Deleting the window afterwards does not call the gate again, so the
    // release happens exactly once.
    void closeIsCarriedOutByTheNextTick()
    {
        FakeSender sender;
        GateRecorder gate;
        // A QPointer is used so the test can see the window delete itself; release() hands
        // ownership to WA_DeleteOnClose.
        QPointer<FrmEtatZoneSurPCB> form = openStill(sender, gate).release();
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->CmdFermer->click();
        QVERIFY(gate.calls.isEmpty());
        form->TimerActualise_Timer();
        QVERIFY(sender.sent.isEmpty());
        QCOMPARE(gate.calls, QList<qint16>{0});
        // QTRY_VERIFY is needed because the delete-on-close deletion only happens once the event
        // loop runs.
        QTRY_VERIFY(form.isNull());
        QCOMPARE(gate.calls, QList<qint16>{0});
    }

    // When both buttons are clicked before one tick, the refresh is carried out first and the
    // close waits for the tick after it, so the gate is still untouched after the refresh tick.
    void refreshAndCloseBeforeTheSameTick()
    {
        FakeSender sender;
        GateRecorder gate;
        QPointer<FrmEtatZoneSurPCB> form = openStill(sender, gate).release();
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->CmdRafraichiEtatEntree->click();
        form->CmdFermer->click();
        form->TimerActualise_Timer();
        QCOMPARE(payloads(sender), QList<QByteArray>{Cmd54});
        QVERIFY(gate.calls.isEmpty());
        form->TimerActualise_Timer();
        QCOMPARE(gate.calls, QList<qint16>{0});
        QTRY_VERIFY(form.isNull());
    }

    // Both a "NOK" answer and a cut-down 30-byte state answer count as a failed poll. Answering
    // Yes keeps the test going, and answering No closes the window.
    void failedPollAsksWhetherToGoOn_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("closes");
        QTest::newRow("silent, yes") << QByteArray("NOK") << int(Prompter::Yes) << false;
        QTest::newRow("silent, no") << QByteArray("NOK") << int(Prompter::No) << true;
        QTest::newRow("short answer, yes") << statesAnswer({4, 4}).left(30) << int(Prompter::Yes) << false;
    }
    void failedPollAsksWhetherToGoOn()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, button);
        QFETCH(bool, closes);
        FakeSender sender;
        // The first tick gets a good poll, which fills terminals 1 to 3; the second tick gets the
        // failing answer from the row.
        sender.answers = QQueue<QByteArray>{{statesAnswer({1, 2, 3}), answer}};
        GateRecorder gate;
        QPointer<FrmEtatZoneSurPCB> form = openStill(sender, gate).release();
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->TimerActualise_Timer();
        // The button is queued before the second tick so that the box that tick opens finds its
        // answer.
        m_prompter->answerMessage(Prompter::Button(button));
        form->TimerActualise_Timer();
        QCOMPARE(m_prompter->messages.size(), 1);
        QCOMPARE(m_prompter->messages.first().text,
                 QStringLiteral("La communication a échoué.\r\nVoulez-vous continuer le test ?"));
        QCOMPARE(m_prompter->messages.first().title, QStringLiteral("Attention"));
        // The boxes keep the last good poll.
        QCOMPARE(shown(*form).mid(0, 3), (QStringList{"10K", "5K", "Coupure"}));
        // On the third tick, a No answer closes the window: the gate is released and nothing more
        // is sent, so there are 2 sends. A Yes answer polls again, so there are 3 sends.
        form->TimerActualise_Timer();
        if (closes) {
            QCOMPARE(gate.calls, QList<qint16>{0});
            QCOMPARE(int(sender.sent.size()), 2);
            QTRY_VERIFY(form.isNull());
        } else {
            QVERIFY(gate.calls.isEmpty());
            QCOMPARE(int(sender.sent.size()), 3);
            // With Yes the window stays open and nobody else deletes it, so the test does.
            delete form;
        }
    }

    void closeWorksAfterAnErrorStoppedTheTicks()
    {
        // The port went away: the transport raises an error inside the tick.
        struct Throwing : FrameSender
        {
            // Every send raises, so the first exchange of any tick fails with an AppError.
            QByteArray send(quint8, quint8, const QByteArray &, int, int) override
            {
                throw AppError(8018, QStringLiteral("Operation valid only when the port is open"),
                               QStringLiteral("MSComm"));
            }
        };
        Throwing throwing;
        GateRecorder gate;
        QPointer<FrmEtatZoneSurPCB> form = openStill(throwing, gate).release();
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->CmdRafraichiEtatEntree->click();
        form->TimerActualise_Timer(); // command 54 raises inside the tick
        QCOMPARE(m_prompter->messages.size(), 1);
        // The error leaves the timer stopped, so the close below cannot be carried out by a later
        // tick; it must release the gate by itself.
        QVERIFY(!form->TimerActualise->isActive());
        form->CmdFermer->click();
        QTRY_VERIFY(form.isNull());
        QCOMPARE(gate.calls, QList<qint16>{0});
    }

    // Closing through close() on a shown window with no poll running is accepted at once; the gate
    // is released once and no tick is needed.
    void closeBoxReleasesTheGate()
    {
        FakeSender sender;
        GateRecorder gate;
        QPointer<FrmEtatZoneSurPCB> form = openStill(sender, gate).release();
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
        QVERIFY(form->close());
        QTRY_VERIFY(form.isNull());
        QCOMPARE(gate.calls, QList<qint16>{0});
    }

    void noExchangeWhileAnotherRuns()
    {
        FakeSender sender;
        GateRecorder gate;
        auto form = openStill(sender, gate);
        // EnvoiEnCours is a shared static flag. It is cleared again straight after the tick so
        // that later tests do not start with an exchange marked as running.
        TorvikCOMRS485::EnvoiEnCours = true;
        form->TimerActualise_Timer();
        TorvikCOMRS485::EnvoiEnCours = false;
        QVERIFY(sender.sent.isEmpty());
        // A tick skipped because another exchange runs still keeps the timer going, so polling
        // resumes once the flag clears.
        QVERIFY(form->TimerActualise->isActive());
    }

    void closeDuringAPollWaitsForItsEnd()
    {
        HookedSender sender;
        sender.answers = QQueue<QByteArray>{{statesAnswer({1})}};
        GateRecorder gate;
        QPointer<FrmEtatZoneSurPCB> form = openStill(sender, gate).release();
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
        // This starts as true so that the check below only passes if the hook actually ran and
        // close() was refused.
        bool closedAtOnce = true;
        sender.hookAt = 1;
        // The hook runs inside the first send, while the poll is on the wire; the window must
        // refuse the close and finish the poll first.
        sender.hook = [&] { closedAtOnce = form->close(); };
        form->TimerActualise_Timer();
        QVERIFY(!closedAtOnce);
        QCOMPARE(shown(*form).at(0), QStringLiteral("10K"));
        // The refused close is carried out by the next tick, which releases the gate exactly once.
        form->TimerActualise_Timer();
        QTRY_VERIFY(form.isNull());
        QCOMPARE(gate.calls, QList<qint16>{0});
    }

    // This runs against the simulated controller over the real transport instead of a fake sender,
    // with the window's own timer running; QTRY_COMPARE waits for the polls to reach the boxes.
    void followsTheSimulatedTerminals()
    {
        SerialSimFixture sim;
        QVERIFY(sim.started);
        SimTorvikProgram program(sim.bus);
        // Terminals 1 to 4 get codes 1 to 4 and terminal 5 gets code 0, which is why the fifth
        // expected text is empty.
        program.change([](SimTorvikProgram::Memory &m) { m.terminals = statesAnswer({1, 2, 3, 4}); });
        QVERIFY(sim.load());
        sim.useDecidedWaits();
        GateRecorder gate;
        FrmEtatZoneSurPCB form(TransportSender::instance(), gate.gate());
        form.setTimings(0, 20);
        QTRY_COMPARE(shown(form).mid(0, 5), (QStringList{"10K", "5K", "Coupure", "Court-circuit", ""}));
        // After the controller memory changes, the boxes must follow on later polls without any
        // message box.
        program.change([](SimTorvikProgram::Memory &m) { m.terminals = statesAnswer({0, 0, 0, 0, 1}); });
        QTRY_COMPARE(shown(form).mid(0, 5), (QStringList{"", "", "", "", "10K"}));
        QVERIFY(m_prompter->messages.isEmpty());
    }
};

QTEST_MAIN(TestTerminalTest)
#include "tst_terminaltest.moc"
