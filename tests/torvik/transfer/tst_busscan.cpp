// The bus scan window: the lines it lists for what the Torvik reports,
// where a failure stops it, and that the link gate is never left taken
// once the window is gone.

#include "bustestkit.h"
#include "serialsimfixture.h"
#include "simtorvikprogram.h"

#include "common/translation.h"
#include "torvik/transfer/busscan.h"
#include "torvik/transfer/forms/frmdevices.h"

#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>
#include <memory>

namespace {

// Reads the rows of LstDevices top to bottom, so a comparison checks both which modules were
// listed and their order.
QStringList lines(const FrmDevices &form)
{
    QStringList result;
    for (int i = 0; i < form.LstDevices->count(); ++i)
        result << form.LstDevices->item(i)->text();
    return result;
}

// Builds an expected list line: the text padded with spaces to a 35-character column, then the
// number. For example, "QEL" and 3 give "QEL", 32 spaces and "3". The tests only call it with
// texts shorter than the column.
QString pad(const QString &text, int number)
{
    return text + QString(35 - text.size(), QLatin1Char(' ')) + QString::number(number);
}

// Answers of a whole scan: the first step, the 41 addresses (empty unless
// given), the second step and the eight QEL modules (absent unless given).
QList<QByteArray> scanAnswers(const QMap<int, QByteArray> &types, const QMap<int, bool> &qelPresent = {})
{
    // Scripted answers in send order. Send 1 is the first step, sends 2 to 42 are addresses 0 to
    // 40, send 43 is the second step, and sends 44 to 51 are QEL indexes 0 to 7. An address is
    // absent from types gets two zero bytes, which the list leaves out.
    QList<QByteArray> answers{"OK"};
    for (int address = 0; address <= 40; ++address)
        answers << types.value(address, QByteArray(2, '\0'));
    answers << "OK";
    for (int index = 0; index < 8; ++index) {
        // A QEL module's state is 26 bytes. Byte 16 marks the module present. Every other byte
        // stays zero.
        QByteArray module(26, '\0');
        module[16] = qelPresent.value(index) ? 1 : 0;
        answers << module;
    }
    return answers;
}

} // namespace

class TestBusScan : public BusTestCase
{
    Q_OBJECT

private slots:
    // The rows cover text shorter than the column, text that exactly fills it, and text longer
    // than it. In the last two rows the number follows the text with no space.
    void lineFormat_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one digit") << "QEL" << 3 << QString("QEL" + QString(32, ' ') + "3");
        QTest::newRow("number above 9") << "Clavier" << 127 << QString("Clavier" + QString(28, ' ') + "127");
        QTest::newRow("text fills the column") << QString(35, 'x') << 5 << QString(QString(35, 'x') + "5");
        QTest::newRow("text longer than the column") << QString(40, 'y') << 8 << QString(QString(40, 'y') + "8");
    }
    void lineFormat()
    {
        QFETCH(QString, text);
        QFETCH(int, number);
        QFETCH(QString, expected);
        QCOMPARE(BusScan::line(text, number), expected);
    }

    // The first byte of a type answer selects a message. Types 2 and 4 both give the keypad text
    // (97), 3 gives QEL (99) and 6 gives ZEF (98). Every other value here gives 0, and those
    // modules are not listed.
    void typeTexts_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("message");
        QTest::newRow("empty") << 0 << 0;
        QTest::newRow("1 not listed") << 1 << 0;
        QTest::newRow("2 keypad") << 2 << 97;
        QTest::newRow("3 QEL") << 3 << 99;
        QTest::newRow("4 keypad") << 4 << 97;
        QTest::newRow("5 not listed") << 5 << 0;
        QTest::newRow("6 ZEF") << 6 << 98;
        QTest::newRow("7 not listed") << 7 << 0;
        QTest::newRow("255 not listed") << 255 << 0;
    }
    void typeTexts()
    {
        QFETCH(int, type);
        QFETCH(int, message);
        QCOMPARE(BusScan::typeMessage(type), message);
    }

    void scanListsTheModulesOfTheSimulatedBus()
    {
        SerialSimFixture sim;
        QVERIFY(sim.started);
        SimTorvikProgram program(sim.bus);
        program.change([](SimTorvikProgram::Memory &m) {
            // The first byte is the type and the second is the number shown. 0201 is type 2 with
            // number 1, so the line reads "Clavier" padded, then 1.
            m.moduleTypes[1] = QByteArray::fromHex("0201");  // keypad 1
            m.moduleTypes[4] = QByteArray::fromHex("0603");  // ZEF 3
            m.moduleTypes[9] = QByteArray::fromHex("0509");  // a type the list leaves out
            m.moduleTypes[17] = QByteArray::fromHex("030C"); // QEL 12
            m.moduleTypes[40] = QByteArray::fromHex("0402"); // keypad 2
            QByteArray qel(26, '\0');
            qel[16] = 1;
            // QEL modules are listed by index plus one, so indexes 0 and 5 show as QEL 1 and QEL
            // 6.
            m.qelModules[0] = qel;
            m.qelModules[5] = qel;
        });
        QVERIFY(sim.load());
        sim.useDecidedWaits();

        FrmDevices form;
        form.CmdActualiser_Click();

        // The first phase lists lines in address order (1, 4, 17, 40). The QEL lines follow in
        // index order. Address 9 is missing because type 5 maps to message 0.
        const QStringList expected{pad("Clavier", 1), pad("Module ZEF", 3), pad("QEL", 12), pad("Clavier", 2),
                                   pad("QEL", 1), pad("QEL", 6)};
        QCOMPARE(lines(form), expected);
        QCOMPARE(form.AnalyseBar->value(), 100);
        QVERIFY(form.CmdActualiser->isEnabled());
        QVERIFY(m_prompter->messages.isEmpty());
        const SimTorvikProgram::Memory memory = program.memory();
        // Both scan steps reached the program, in order.
        QCOMPARE(memory.scanSteps, (QList<int>{0, 1}));
        // Taken for the scan and released after it.
        QCOMPARE(sim.torvik->state().accessValue, 0);
    }

    // The send numbering follows scanAnswers. Address a is send a + 2, so address 17 is send 19,
    // and QEL index i is send 44 + i, so index 5 is send 49. A failure at the first step is shown
    // under a different title from the later failures.
    void failureStopsTheScanWhereItIs_data()
    {
        QTest::addColumn<int>("failingSend"); // 1-based
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("expectedLines");
        QTest::addColumn<int>("bar");
        const QStringList firstPhase{pad("Clavier", 1), pad("Module ZEF", 2)};
        QTest::newRow("first scan step") << 1 << "Retour en mode d'utilisation" << QStringList() << 0;
        QTest::newRow("address 17") << 1 + 17 + 1 << "Attention" << firstPhase << 40;
        // Address 30 answered before the second step failed, so its keypad line is listed. The bar
        // is back to 0 when the second step fails.
        QTest::newRow("second scan step") << 1 + 41 + 1 << "Attention" << (firstPhase + QStringList{pad("Clavier", 3)})
                                          << 0;
        // QEL modules 0 and 1 answered present but are not listed: QEL lines appear only once all
        // eight indexes were read.
        QTest::newRow("QEL module index 5") << 1 + 41 + 1 + 6 << "Attention"
                                            << (firstPhase + QStringList{pad("Clavier", 3)}) << 50;
    }
    void failureStopsTheScanWhereItIs()
    {
        QFETCH(int, failingSend);
        QFETCH(QString, title);
        QFETCH(QStringList, expectedLines);
        QFETCH(int, bar);

        FakeSender sender;
        QList<QByteArray> answers = scanAnswers({{2, QByteArray::fromHex("0201")},
                                                 {5, QByteArray::fromHex("0602")},
                                                 {30, QByteArray::fromHex("0203")}},
                                                {{0, true}, {1, true}});
        // The answer at the failing send becomes "NOK". Cutting the queue just after it makes a
        // send past the failure find no answer, and sent.size() confirms the scan sent nothing
        // more.
        answers[failingSend - 1] = "NOK";
        sender.answers = QQueue<QByteArray>{answers.mid(0, failingSend)};
        GateRecorder gate;
        auto form = std::make_unique<FrmDevices>(sender, gate.gate());
        form->CmdActualiser_Click();

        QCOMPARE(lines(*form), expectedLines);
        QCOMPARE(form->AnalyseBar->value(), bar);
        QCOMPARE(int(sender.sent.size()), failingSend);
        QCOMPARE(m_prompter->messages.size(), 1);
        QCOMPARE(m_prompter->messages.first().text, QStringLiteral("La centrale ne répond pas."));
        QCOMPARE(m_prompter->messages.first().title, title);
        QVERIFY(form->CmdActualiser->isEnabled());
        // The failed scan keeps the gate until the window goes.
        QCOMPARE(gate.calls, (QList<qint16>{1}));
        // Destroying the window makes the second gate call, 0, after the 1 the scan made.
        form.reset();
        QCOMPARE(gate.calls, (QList<qint16>{1, 0}));
    }

    // A type answer needs two bytes and a QEL state needs byte 16. Send 4 is address 2 and send 45
    // is QEL index 1. Either short answer fails the scan like a "NOK" would, with the same
    // message.
    void shortAnswerIsThatModulesFailure_data()
    {
        QTest::addColumn<int>("send");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("type with one byte") << 1 + 3 << QByteArray(1, '\x02');
        QTest::newRow("type with no byte") << 1 + 3 << QByteArray();
        QTest::newRow("QEL state without presence byte") << 1 + 41 + 1 + 2 << QByteArray(16, 'A');
    }
    void shortAnswerIsThatModulesFailure()
    {
        QFETCH(int, send);
        QFETCH(QByteArray, answer);
        FakeSender sender;
        QList<QByteArray> answers = scanAnswers({});
        answers[send - 1] = answer;
        sender.answers = QQueue<QByteArray>{answers};
        GateRecorder gate;
        FrmDevices form(sender, gate.gate());
        form.CmdActualiser_Click();
        QCOMPARE(int(sender.sent.size()), send);
        QCOMPARE(m_prompter->messageTexts(), QStringList{"La centrale ne répond pas."});
        QVERIFY(lines(form).isEmpty());
    }

    // No QEL module is present, so only the first-phase line is listed. The scan still completes:
    // the bar reaches 100 and the gate is taken and released once.
    void noQelModulePresentListsOnlyTheFirstPhase()
    {
        FakeSender sender;
        sender.answers = QQueue<QByteArray>{scanAnswers({{12, QByteArray::fromHex("0607")}})};
        GateRecorder gate;
        FrmDevices form(sender, gate.gate());
        form.CmdActualiser_Click();
        QCOMPARE(lines(form), QStringList{pad("Module ZEF", 7)});
        QCOMPARE(gate.calls, (QList<qint16>{1, 0}));
        QCOMPARE(form.AnalyseBar->value(), 100);
    }

    // The second click clears the first scan's two lines before scanning again. Each scan takes
    // the gate and releases it.
    void secondScanStartsAfresh()
    {
        FakeSender sender;
        sender.answers = QQueue<QByteArray>{scanAnswers({{1, QByteArray::fromHex("0201")}}, {{2, true}})};
        GateRecorder gate;
        FrmDevices form(sender, gate.gate());
        form.CmdActualiser_Click();
        QCOMPARE(lines(form).size(), 2);
        sender.answers = QQueue<QByteArray>{scanAnswers({})};
        form.CmdActualiser_Click();
        QVERIFY(lines(form).isEmpty());
        QCOMPARE(gate.calls, (QList<qint16>{1, 0, 1, 0}));
    }

    // The hook closes the window while the scan is still sending. The close is refused, the scan
    // still makes all 51 sends, and the window is deleted (WA_DeleteOnClose) only after the scan
    // ends, releasing the gate once.
    void closeDuringTheScanWaitsForItsEnd()
    {
        HookedSender sender;
        sender.answers = QQueue<QByteArray>{scanAnswers({{1, QByteArray::fromHex("0201")}}, {{0, true}})};
        GateRecorder gate;
        QPointer<FrmDevices> form = new FrmDevices(sender, gate.gate());
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
        bool closedAtOnce = true;
        sender.hookAt = 10;
        sender.hook = [&] { closedAtOnce = form->close(); };
        form->CmdActualiser_Click();
        QVERIFY(!closedAtOnce);
        QCOMPARE(int(sender.sent.size()), 1 + 41 + 1 + 8);
        QTRY_VERIFY(form.isNull());
        QCOMPARE(gate.calls, (QList<qint16>{1, 0}));
    }

    // After a failed scan the gate stays taken. The Close button then releases it exactly once as
    // the window is deleted.
    void closingAfterAFailedScanReleasesTheGateOnce()
    {
        FakeSender sender;
        sender.answers = QQueue<QByteArray>{{QByteArray("NOK")}};
        GateRecorder gate;
        QPointer<FrmDevices> form = new FrmDevices(sender, gate.gate());
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
        form->CmdActualiser_Click();
        form->CmdFermer->click();
        QTRY_VERIFY(form.isNull());
        QCOMPARE(gate.calls, (QList<qint16>{1, 0}));
    }
};

QTEST_MAIN(TestBusScan)
#include "tst_busscan.moc"
