// The connected Helvan window against the simulated bus reached without a
// carrier (link kind "IP", so that no adapter is searched): its load and
// verdicts, the learning and recording screens and their return to the
// use mode, the special-function screen, the last-press line, and its
// behaviour when it is closed or clicked during an exchange.

#include "helvan/forms/frmhelvanconnecte.h"
#include "helvan/modulestrouves.h"
#include "helvanfixture.h"
#include "helvanwindowbench.h"
#include "link/gestionusb.h"
#include "link/receiveparser.h"
#include "app/forms/mdiprincipale.h"
#include "scriptedprompter.h"
#include "simhelvan.h"
#include "simsender.h"
#include "testenvironment.h"
#include "common/settings.h"
#include "common/translation.h"

#include <QCheckBox>
#include <QLabel>
#include <QAction>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace HelvanFixture;

// Each slot gets a fresh bench from init and cleanup, so the presence flag, the link kind, the
// customer file and the prompter's messages never carry over from one test to the next.
class TestFrmHelvanConnecte : public QObject
{
    Q_OBJECT

    HelvanWindowBench m_bench;

    // Every window in these tests gets the bench's SimSender, so each frame is answered at once
    // and is logged in sender->sent.
    FrmHelvanConnecte *openWindow()
    {
        return m_bench.openWindow();
    }
    // Input modules 1, 2 and 4, output modules 1 and 3.
    void fillBus()
    {
        // Each module is seeded with its own number, so a later read can be compared with
        // filledModule(n) for the same n.
        for (int n : {1, 2, 4})
            m_bench.helvan->addZef(n, filledModule(n));
        for (int n : {1, 3})
            m_bench.helvan->addQel(n);
    }
    int count(int number) const { return m_bench.count(number); }
    // The guard turns null only once the window object is destroyed; QTRY_VERIFY keeps handling
    // events until then, so whatever the close sends is done before the test goes on.
    void closeWindow(FrmHelvanConnecte *w)
    {
        QPointer<FrmHelvanConnecte> p(w);
        w->close();
        QTRY_VERIFY(!p);
    }
    // The expected text is the hex of the four mode bytes that every input module must hold;
    // "00010000" is what the use mode leaves.
    void modes(const char *expected)
    {
        for (int n : {1, 2, 4})
            QCOMPARE(m_bench.helvan->zef(n).mode.toHex(), QByteArray(expected));
    }

private slots:
    void init() { m_bench.start(); }
    void cleanup() { m_bench.stop(); }

    // Inputs 1, 2 and 4 and outputs 1 and 3 are all numbered 8 or below, so the probe succeeds,
    // the menu is enabled and the above-8 label stays hidden.
    void loadWithGoodBus()
    {
        fillBus();
        FrmHelvanConnecte *w = openWindow();
        QVERIFY(w);
        QVERIFY(ConnectedHelvan::TestPresenceOk);
        for (QPushButton *b : w->CmdMenu)
            QVERIFY(b->isEnabled());
        QCOMPARE(w->LstModuleIn->count(), 3);
        // The third input entry carries module number 4 in its user data, which is what the
        // selection buttons later act on.
        QCOMPARE(w->LstModuleIn->item(2)->data(Qt::UserRole).toInt(), 4);
        QCOMPARE(w->LstModuleOut->count(), 2);
        // Index 7 is output 8: the caption is text 109 followed by the one-based number.
        QCOMPARE(w->OptAttribRelais[7]->text(), TexteTraduction(109) + QStringLiteral(" 8"));
        QCOMPARE(w->FraMenuStack->currentIndex(), 0);
        QVERIFY(!w->LblSup8->isVisibleTo(w));
        QVERIFY(m_bench.prompter->messages.isEmpty());
        DbConnection db(m_bench.file);
        // Only the three input modules are marked present in the second Helvan table.
        QCOMPARE(db.scalar(QStringLiteral("SELECT SUM([Present]) FROM [HelvanConfig2]")).toInt(), 3);
        QCOMPARE(db.scalar(QStringLiteral("SELECT [Present] FROM [HelvanConfig2] WHERE [ZefCent] = 4")).toInt(), 1);
        // The receive parser shows each press while the window is loaded.
        QStringList sounds;
        Link::setSoundPlayer([&](const QString &path) { sounds.append(path); });
        // "#", address 11, from module 2, "1", module 2, button 6 - 1, check.
        TorvikCOMRS485::appendReceived(QByteArray::fromHex("230B150431020536"));
        AnalyseTrameRecue();
        // The caption is text 266, the module number, text 267, then the button number, so the 5
        // on the wire is shown as 6.
        QCOMPARE(w->LblIdIn->text(), TexteTraduction(266) + QStringLiteral("2 ") + TexteTraduction(267)
                                         + QStringLiteral("6"));
        QCOMPARE(sounds.size(), 1);
        Link::setSoundPlayer({});
    }

    // Each row is a bus layout that fails the probe, with the text of the label (0: hidden) and of
    // the single message (0: none) it must produce.
    void loadVerdicts_data()
    {
        QTest::addColumn<QList<int>>("inputs");
        QTest::addColumn<QList<int>>("outputs");
        QTest::addColumn<int>("label");   // 0: hidden
        QTest::addColumn<int>("message"); // 0: none
        QTest::newRow("nothing") << QList<int>{} << QList<int>{} << 0 << 234;
        QTest::newRow("inputs only") << QList<int>{1} << QList<int>{} << 260 << 0;
        QTest::newRow("a module above 8") << QList<int>{9} << QList<int>{1} << 257 << 0;
    }
    // Modules here are added without content, and whatever the verdict, only the bus-query button
    // stays enabled so the user can probe again.
    void loadVerdicts()
    {
        QFETCH(QList<int>, inputs);
        QFETCH(QList<int>, outputs);
        QFETCH(int, label);
        QFETCH(int, message);
        for (int n : inputs)
            m_bench.helvan->addZef(n);
        for (int n : outputs)
            m_bench.helvan->addQel(n);
        FrmHelvanConnecte *w = openWindow();
        QVERIFY(!ConnectedHelvan::TestPresenceOk);
        for (QPushButton *b : w->CmdMenu)
            QVERIFY(!b->isEnabled());
        QVERIFY(w->CmdInterrogeBus->isEnabled());
        QCOMPARE(w->LblSup8->isVisibleTo(w), label != 0);
        if (label)
            QCOMPARE(w->LblSup8->text(), TexteTraduction(label));
        QCOMPARE(m_bench.prompter->messages.size(), message ? 1 : 0);
        if (message)
            QCOMPARE(m_bench.prompter->messages.first().text, TexteTraduction(message));
        DbConnection db(m_bench.file);
        // After a failed probe nothing in the first Helvan table is marked present.
        QCOMPARE(db.scalar(QStringLiteral("SELECT SUM([Present]) FROM [HelvanConfig1]")).toInt(), 0);
        // Closing after a verdict other than "OK" sends nothing.
        m_bench.sender->sent.clear();
        closeWindow(w);
        QVERIFY(m_bench.sender->sent.isEmpty());
    }

    void learningAndItsReturnToUseMode()
    {
        fillBus();
        FrmHelvanConnecte *w = openWindow();
        // Page 2 is the learning screen; opening it changes no module's mode.
        w->CmdMenu_Click(2);
        QCOMPARE(w->FraMenuStack->currentIndex(), 2);
        modes("00010000");
        QTest::mouseClick(w->OptAjoutRetrait[1], Qt::LeftButton);
        QVERIFY(w->OptAjoutRetrait[1]->isChecked());
        // With two output modules only two selection buttons exist, so index 2 stays hidden;
        // button 1 is the second output, module 03.
        QVERIFY(w->CmdSelectionModule[1]->isVisibleTo(w));
        QVERIFY(!w->CmdSelectionModule[2]->isVisibleTo(w));
        QCOMPARE(w->CmdSelectionModule[1]->text(), TexteTraduction(33) + QStringLiteral(" 03"));
        QTest::mouseClick(w->CmdSelectionModule[1], Qt::LeftButton);
        QTest::mouseClick(w->OptAttribRelais[7], Qt::LeftButton);
        // Only after a module and an output are both chosen do the modules switch to learning, and
        // the frame starts to blink.
        modes("01030700"); // learn, output 8 of QEL module 3
        QVERIFY(w->TmrClignotant->isActive());
        QVERIFY(w->LblRetourAttribRelais->text().endsWith(TexteTraduction(238)));
        // A button pressed now is learnt by the module.
        const QByteArray id = QByteArray::fromHex("0102030405060708");
        m_bench.helvan->press(2, id);
        // Output 8 of module 3 is stored as module 0x03 and relay 0x07 in the learnt slot.
        QVERIFY(isAssociated(m_bench.helvan->zef(2), id, 0x03, 0x07));
        // A keyboard choice of an output sends nothing.
        m_bench.sender->sent.clear();
        w->OptAttribRelais[2]->setFocus();
        QTest::keyClick(w->OptAttribRelais[2], Qt::Key_Space);
        QVERIFY(m_bench.sender->sent.isEmpty());

        // Leaving the screen: every module in use mode, the frame steady.
        w->CmdMenu_Click(0);
        modes("00010000");
        QVERIFY(!w->TmrClignotant->isActive());
        QVERIFY(!w->ShpAttribRelais->isHidden());
    }

    void recordingScreenLeftPutsEveryModuleBack()
    {
        fillBus();
        FrmHelvanConnecte *w = openWindow();
        // Page 4 is the recording screen; with three inputs only buttons 0 to 2 are shown.
        w->CmdMenu_Click(4);
        QVERIFY(w->CmdSelectionModuleIn[2]->isVisibleTo(w));
        QVERIFY(!w->CmdSelectionModuleIn[3]->isVisibleTo(w));
        QTest::mouseClick(w->CmdSelectionModuleIn[2], Qt::LeftButton);
        // Button 2 selects the third listed input, module 4.
        QCOMPARE(HelvanBus::ModuleInSelectionne, qint16(4));
        QTest::mouseClick(w->OptRecordCT1, Qt::LeftButton);
        QCOMPARE(m_bench.helvan->zef(4).mode.toHex(), QByteArray("00000001"));
        QCOMPARE(w->LblRetourModeHelvan->text(), TexteTraduction(241));
        QTest::mouseClick(w->OptRecordTM2, Qt::LeftButton);
        // Each recording choice sends its own mode, replacing the previous one.
        QCOMPARE(m_bench.helvan->zef(4).mode.toHex(), QByteArray("00010004"));
        // The module records the next press as the button of timer 2.
        m_bench.helvan->change(4, [](SimHelvan::ZefModule &m) { m.buttonSlots[9].id = QByteArray(8, '\x09'); });
        m_bench.helvan->press(4, QByteArray(8, '\x09'));
        QCOMPARE(int(m_bench.helvan->zef(4).indices.at(3)), 9);

        // Button 5 leaves the recording screen, and every module, not only the selected one,
        // returns to the use mode.
        w->CmdMenu_Click(5);
        modes("00010000");
        QVERIFY(!w->TmrClignotant->isActive());
    }

    void closingPutsEveryModuleBack()
    {
        fillBus();
        FrmHelvanConnecte *w = openWindow();
        w->CmdMenu_Click(2);
        QTest::mouseClick(w->OptAjoutRetrait[2], Qt::LeftButton);
        QTest::mouseClick(w->OptAttribRelais[0], Qt::LeftButton);
        // Option 2 and output 1 give a mode byte of 02 where option 1 gave 01.
        modes("02010000");
        closeWindow(w);
        modes("00010000");
        // Closing also unregisters the window as the link's Helvan screen.
        QVERIFY(!Link::helvanScreen());
    }

    void specialFunctionScreen()
    {
        fillBus();
        // Flags 0x05 have bits 0 and 2 set, which the screen shows as boxes 0 and 2 ticked and box
        // 1 clear.
        m_bench.helvan->change(1, [](SimHelvan::ZefModule &m) { m.flags = 0x05; m.timers = {0, 300, 65000}; });
        FrmHelvanConnecte *w = openWindow();
        // Page 3 opens on the first listed input, module 1, whose configuration is read and shown.
        w->CmdMenu_Click(3);
        QVERIFY(w->ChkFonctionSpeciale[0]->isChecked());
        QVERIFY(!w->ChkFonctionSpeciale[1]->isChecked());
        QVERIFY(w->ChkFonctionSpeciale[2]->isChecked());
        QCOMPARE(w->TxtTempsTM2->text(), QStringLiteral("300"));
        QCOMPARE(w->TxtTempsTM3->text(), QStringLiteral("65000"));
        QVERIFY(w->CmdEcrireFctSpecialeEtTimer->isEnabled());

        // Module 2 does not answer its configuration read: the write is off.
        m_bench.helvan->silenceOn(2, '9');
        QTest::mouseClick(w->CmdSelectionModuleInBis[1], Qt::LeftButton);
        QCOMPARE(count(232), 1);
        QVERIFY(!w->CmdEcrireFctSpecialeEtTimer->isEnabled());
        m_bench.sender->sent.clear();
        QTest::mouseClick(w->CmdEcrireFctSpecialeEtTimer, Qt::LeftButton);
        QVERIFY(m_bench.sender->sent.isEmpty());

        // Module 3 (entry 2) read well, then one write command unanswered.
        QTest::mouseClick(w->CmdSelectionModuleInBis[2], Qt::LeftButton);
        QVERIFY(w->CmdEcrireFctSpecialeEtTimer->isEnabled());
        w->ChkFonctionSpeciale[4]->setChecked(true);
        w->TxtTempsTM1->setText(QStringLiteral("12"));
        // Only the '6' command whose first argument byte is 2, the timer-3 write, goes unanswered;
        // the writes sent before it still take effect, which is why timer 1 already holds 12.
        m_bench.helvan->silenceOn(4, '6', 2);
        QTest::mouseClick(w->CmdEcrireFctSpecialeEtTimer, Qt::LeftButton);
        QCOMPARE(count(240), 0);
        QCOMPARE(count(232), 2);
        QCOMPARE(m_bench.helvan->zef(4).timers[0], quint16(12));
        m_bench.helvan->clearSilences();
        QTest::mouseClick(w->CmdEcrireFctSpecialeEtTimer, Qt::LeftButton);
        QCOMPARE(count(240), 1);
        // The write sends back the indices it read, so they come out unchanged.
        QCOMPARE(m_bench.helvan->zef(4).indices, filledModule(4).indices);

        // A duration that is not a whole number 0..65000 sends nothing.
        m_bench.sender->sent.clear();
        // 65001 is rejected before any frame is sent.
        w->TxtTempsTM3->setText(QStringLiteral("65001"));
        QTest::mouseClick(w->CmdEcrireFctSpecialeEtTimer, Qt::LeftButton);
        QVERIFY(m_bench.sender->sent.isEmpty());
    }

    void resetAsksFirst()
    {
        fillBus();
        FrmHelvanConnecte *w = openWindow();
        m_bench.sender->sent.clear();
        m_bench.prompter->answerMessage(Prompter::No);
        // On No nothing is sent at all; the question comes before any frame.
        w->CmdReset_Click();
        QVERIFY(m_bench.sender->sent.isEmpty());
        m_bench.prompter->answerMessage(Prompter::Yes);
        w->CmdReset_Click();
        // Each input module gets 66 frames (one 'B', 32 slot clears, 32 association clears and one
        // '8'), and there are three inputs.
        QCOMPARE(m_bench.sender->sent.size(), 3 * 66);
        QVERIFY(isErased(m_bench.helvan->zef(4)));
    }

    void transfersWalkTheListedModules()
    {
        fillBus();
        FrmHelvanConnecte *w = openWindow();
        w->CmdTransfertHelvanVersPC_Click();
        for (int n : {1, 2, 4})
            QCOMPARE(moduleFromFile(m_bench.file, n), filledModule(n));
        // Module 2 is replaced with an empty one, so the PC-to-Helvan transfer must restore it
        // from the file.
        m_bench.helvan->addZef(2);
        w->CmdTransfertPCVesrHelvan_Click();
        QCOMPARE(m_bench.helvan->zef(2), filledModule(2));
        QVERIFY(m_bench.prompter->messages.isEmpty());
    }

    // A close or a second click while the bus is busy (the IP carrier runs
    // events during its waits) neither interrupts the exchange nor starts
    // another; the close happens once the exchange is over.
    void closeAndClickDuringAnExchange()
    {
        fillBus();
        FrmHelvanConnecte *w = openWindow();
        QPointer<FrmHelvanConnecte> p(w);
        int sends = 0;
        bool busyDuringSend = false;
        m_bench.sender->duringSend = [&] {
            ++sends;
            if (sends == 3 && p) {
                busyDuringSend = p->exchangeRunning();
                p->close();
                p->CmdInterrogeBus_Click();
                p->CmdMenu_Click(2);
                p->CmdTransfertPCVesrHelvan_Click();
            }
        };
        w->CmdTransfertHelvanVersPC_Click();
        QVERIFY(busyDuringSend);
        // The read went to its end: 3 modules of 68 reads, then the use mode
        // to each module at the close, nothing else.
        QCOMPARE(sends, 3 * 68 + 3);
        for (int n : {1, 2, 4})
            QCOMPARE(moduleFromFile(m_bench.file, n), filledModule(n));
        m_bench.sender->duringSend = nullptr;
        QTRY_VERIFY(!p);
        QVERIFY(!Link::helvanScreen());
    }

    // The Helvan menu opens the window; with no adapter plugged in it waits
    // for one and sends nothing.
    void menuWithoutAdapter()
    {
        // The bench set the link kind to IP; USB makes the window look for an adapter, and the
        // device tree below lists none.
        Variables::TypeCom = LinkKind::Usb;
        SerialPortDeviceTree noAdapter({}, [](const SerialPortDeviceTree::Port &) { return 0; });
        setDeviceTreeForTests(&noAdapter);
        {
            // The main window lives in its own scope, so it is destroyed before the device tree is
            // unset.
            MDIPrincipale mainWindow;
            mainWindow.menu(QStringLiteral("MnuHelvanConnecte"))->trigger();
            FrmHelvanConnecte *w = FrmHelvanConnecte::instance();
            QVERIFY(w);
            QVERIFY(qobject_cast<QMdiSubWindow *>(w->parentWidget()));
            QCOMPARE(count(1178), 1);
            QVERIFY(w->LblDeconnexionUSB->isVisibleTo(w));
            QVERIFY(w->ImgAttention->isVisibleTo(w));
            QVERIFY(w->TmrTestUSB->isActive());
            QVERIFY(!w->CmdInterrogeBus->isEnabled());
            for (QPushButton *b : w->CmdMenu)
                QVERIFY(!b->isEnabled());
            // The caption is French because the bench sets the language to 1.
            QCOMPARE(w->OptAttribRelais[0]->text(), QStringLiteral("Sortie 1"));
            QCOMPARE(Settings::read(Settings::Sebrin, QStringLiteral("Communication"), QStringLiteral("Port")),
                     QStringLiteral("1"));
            // Chosen again: brought to the front without a second load.
            mainWindow.menu(QStringLiteral("MnuHelvanConnecte"))->trigger();
            QCOMPARE(FrmHelvanConnecte::instance(), w);
            QCOMPARE(count(1178), 1);
            closeWindow(w);
        }
        setDeviceTreeForTests(nullptr);
        // That window never used the bench's sender, so its log stays empty.
        QVERIFY(m_bench.sender->sent.isEmpty());
    }

    void menuOpensTheWindowOnce()
    {
        fillBus();
        FrmHelvanConnecte *w = openWindow();
        m_bench.sender->sent.clear();
        // A second open returns the same window and loads nothing again.
        QCOMPARE(openWindow(), w);
        QVERIFY(m_bench.sender->sent.isEmpty());
    }
};

QTEST_MAIN(TestFrmHelvanConnecte)
#include "tst_frmhelvanconnecte.moc"
