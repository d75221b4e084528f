// The QEL relay test window: what it reads and sends for a module, that
// only a mouse click on a relay sends anything, its failure boxes, and that
// every way out releases the link gate.

#include "bustestkit.h"
#include "serialsimfixture.h"
#include "simtorvikprogram.h"

#include "torvik/transfer/forms/frmtestrelaishelvan.h"

#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <memory>

namespace {

// A 26-byte module answer: name, presence, one more byte, eight relays.
QByteArray moduleAnswer(const QString &relays)
{
    // Exercises FrmTestRelaisHelvan against a FakeSender that answers from a queue and records
    // each frame, a HookedSender that runs code inside a chosen send, and a simulated bus, then
    // checks the frames sent, the relay states shown, the boxes raised and the gate calls.
    // moduleAnswer builds a 26-byte module reply: the padded 16-byte name, a presence byte of 1
    // and one more byte, then 0x01 for each '1' relay and 0x00 otherwise. shownStates reads relay
    // r from option r (inactive) and option r + 8 (active) and gives "inconsistent" when both or
    // neither are checked. userClick goes through a real mouse press and release, which is the
    // only input that makes the form send a switch frame.
    QByteArray answer = QByteArray("Module QEL      ", 16) + QByteArray("\x01\x00", 2);
    for (const QChar c : relays)
        answer += c == QLatin1Char('1') ? char(0x01) : char(0x00);
    return answer;
}

QString shownStates(const FrmTestRelaisHelvan &form)
{
    QString states;
    for (int r = 0; r < 8; ++r) {
        const bool off = form.OptActivite[r]->isChecked();
        const bool on = form.OptActivite[r + 8]->isChecked();
        if (off == on)
            return QStringLiteral("inconsistent");
        states += on ? QLatin1Char('1') : QLatin1Char('0');
    }
    return states;
}

void userClick(QRadioButton *option)
{
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(5, option->height() / 2));
}

} // namespace

class TestQelRelayTest : public BusTestCase
{
    Q_OBJECT

private slots:
    // Opening the form reads module 0 in one frame and shows its relays. The line's vertical
    // position is set to the middle of that module's button.
    void openingReadsTheFirstModule()
    {
        FakeSender sender;
        sender.answers = QQueue<QByteArray>{{moduleAnswer("10000001")}};
        GateRecorder gate;
        FrmTestRelaisHelvan form(sender, gate.gate());
        QCOMPARE(int(sender.sent.size()), 1);
        QCOMPARE(sender.sent.first().payload, QByteArray::fromHex("2D0100"));
        QCOMPARE(form.IndexQelEnCours(), 0);
        QCOMPARE(shownStates(form), QStringLiteral("10000001"));
        QCOMPARE(form.windowTitle(), QStringLiteral("Test des relais de Helvan"));
        const QPushButton *first = form.CmdQelTestRelais.first();
        QCOMPARE(form.line3Y(), first->y() + first->height() / 2);
    }

    void moduleButtonsReadTheirModule()
    {
        FakeSender sender;
        sender.answers = QQueue<QByteArray>{{moduleAnswer("00000000"), moduleAnswer("01100000"),
                                             moduleAnswer("11111111")}};
        GateRecorder gate;
        FrmTestRelaisHelvan form(sender, gate.gate());
        // A module button reads that module and moves the line to its button.
        form.CmdQelTestRelais[5]->click();
        QCOMPARE(sender.lastPayload(), QByteArray::fromHex("2D0105"));
        QCOMPARE(shownStates(form), QStringLiteral("01100000"));
        form.CmdQelTestRelais[5]->click(); // the selected module is read again
        QCOMPARE(sender.lastPayload(), QByteArray::fromHex("2D0105"));
        QCOMPARE(shownStates(form), QStringLiteral("11111111"));
        const QPushButton *sixth = form.CmdQelTestRelais[5];
        QCOMPARE(form.line3Y(), sixth->y() + sixth->height() / 2);
    }

    void aClickSendsAllEightRelays()
    {
        FakeSender sender;
        sender.answers = QQueue<QByteArray>{{moduleAnswer("10000001")}};
        GateRecorder gate;
        FrmTestRelaisHelvan form(sender, gate.gate());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Option 2 + 8 is the active option of relay 3; one click sends one frame with all eight
        // relays and shows relay 3 switched on.
        userClick(form.OptActivite[2 + 8]); // "Actif" of relay 3
        QCOMPARE(int(sender.sent.size()), 2);
        QCOMPARE(sender.lastPayload(), QByteArray::fromHex("2E000001FF00FF00000000FF"));
        QCOMPARE(shownStates(form), QStringLiteral("10100001"));
        QVERIFY(m_prompter->messages.isEmpty());
    }

    // Space checks the option but sends nothing: only the opening read was sent.
    void keyboardChangesOnlyTheDisplay()
    {
        FakeSender sender;
        sender.answers = QQueue<QByteArray>{{moduleAnswer("00000000")}};
        GateRecorder gate;
        FrmTestRelaisHelvan form(sender, gate.gate());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.OptActivite[4 + 8]->setFocus();
        QTest::keyClick(form.OptActivite[4 + 8], Qt::Key_Space);
        QVERIFY(form.OptActivite[4 + 8]->isChecked());
        QCOMPARE(int(sender.sent.size()), 1);
    }

    // Each answer is too short to hold the presence byte and eight relays: 23 bytes leaves five
    // relay bytes. The form shows every relay inactive and an untitled box.
    void failedReadShowsEveryRelayInactive_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("silent") << QByteArray("NOK");
        QTest::newRow("no presence byte") << QByteArray("Module QEL", 10);
        QTest::newRow("five relays only") << moduleAnswer("11111111").left(23);
    }
    void failedReadShowsEveryRelayInactive()
    {
        QFETCH(QByteArray, answer);
        FakeSender sender;
        sender.answers = QQueue<QByteArray>{{moduleAnswer("11111111"), answer}};
        GateRecorder gate;
        FrmTestRelaisHelvan form(sender, gate.gate());
        QCOMPARE(shownStates(form), QStringLiteral("11111111"));
        form.CmdQelTestRelais[1]->click();
        QCOMPARE(shownStates(form), QStringLiteral("00000000"));
        QCOMPARE(m_prompter->messageTexts(), QStringList{"Impossible de lire l'état des relais de ce module QEL."});
        QVERIFY(m_prompter->messages.first().title.isEmpty());
    }

    // When the switch frame gets "NOK", the clicked state stays shown and an "Attention" box
    // reports the failure.
    void failedSwitchKeepsTheClickedState()
    {
        FakeSender sender;
        sender.answers = QQueue<QByteArray>{{moduleAnswer("00000000"), "NOK"}};
        GateRecorder gate;
        FrmTestRelaisHelvan form(sender, gate.gate());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        userClick(form.OptActivite[0 + 8]);
        QCOMPARE(int(sender.sent.size()), 2);
        QCOMPARE(shownStates(form), QStringLiteral("10000000"));
        QCOMPARE(m_prompter->messageTexts(), QStringList{"La communication a échoué."});
        QCOMPARE(m_prompter->messages.first().title, QStringLiteral("Attention"));
    }

    // Both the close button and a plain close must call the gate exactly once, with 0.
    void everyWayOutReleasesTheGate_data()
    {
        QTest::addColumn<bool>("closeButton");
        QTest::newRow("close button") << true;
        QTest::newRow("close box") << false;
    }
    void everyWayOutReleasesTheGate()
    {
        QFETCH(bool, closeButton);
        FakeSender sender;
        GateRecorder gate;
        // The QPointer turns null once WA_DeleteOnClose deletes the form, which QTRY_VERIFY waits
        // for.
        QPointer<FrmTestRelaisHelvan> form = new FrmTestRelaisHelvan(sender, gate.gate());
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
        if (closeButton)
            form->CmdFermer->click();
        else
            form->close();
        QTRY_VERIFY(form.isNull());
        QCOMPARE(gate.calls, QList<qint16>{0});
    }

    // The hook runs inside the second send, the read started by module button 3. There close is
    // refused, returning false, and a click on module 8 sends nothing, so two frames go out. The
    // form closes itself once the read ends and calls the gate once, with 0.
    void closeDuringAReadWaitsForItsEnd()
    {
        HookedSender sender;
        sender.answers = QQueue<QByteArray>{{moduleAnswer("00000000"), moduleAnswer("00000011")}};
        GateRecorder gate;
        QPointer<FrmTestRelaisHelvan> form = new FrmTestRelaisHelvan(sender, gate.gate());
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
        bool closedAtOnce = true;
        sender.hookAt = 2;
        sender.hook = [&] {
            closedAtOnce = form->close();
            form->CmdQelTestRelais[7]->click(); // a second click while waiting does nothing
        };
        form->CmdQelTestRelais[3]->click();
        QVERIFY(!closedAtOnce);
        QCOMPARE(int(sender.sent.size()), 2);
        QTRY_VERIFY(form.isNull());
        QCOMPARE(gate.calls, QList<qint16>{0});
    }

    // Against the simulated bus, module 2 starts with relay 4 on, and a click on relay 8's active
    // option writes all eight relays to that module.
    void switchesTheSimulatedModule()
    {
        SerialSimFixture sim;
        QVERIFY(sim.started);
        SimTorvikProgram program(sim.bus);
        program.change([](SimTorvikProgram::Memory &m) { m.qelModules[2] = moduleAnswer("00010000"); });
        QVERIFY(sim.load());
        sim.useDecidedWaits();
        GateRecorder gate;
        FrmTestRelaisHelvan form(TransportSender::instance(), gate.gate());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.CmdQelTestRelais[2]->click();
        QCOMPARE(shownStates(form), QStringLiteral("00010000"));
        userClick(form.OptActivite[7 + 8]);
        QCOMPARE(program.memory().qelRelayWrites.value(2), QByteArray::fromHex("01000000FF000000FF"));
        // Reading module 0 and then module 2 again shows the simulated module kept the write, with
        // relays 4 and 8 on.
        form.CmdQelTestRelais[0]->click();
        form.CmdQelTestRelais[2]->click();
        QCOMPARE(shownStates(form), QStringLiteral("00010001"));
        QVERIFY(m_prompter->messages.isEmpty());
    }
};

QTEST_MAIN(TestQelRelayTest)
#include "tst_qelrelaytest.moc"
