// The screens of the connected Helvan window against the simulated bus
// reached without a carrier: what each change of screen sends and shows,
// the blinking instruction frame, the recording of the special functions'
// buttons and the timer duration boxes.

#include "helvan/forms/durationbox.h"
#include "helvan/forms/frmhelvanconnecte.h"
#include "helvan/modulestrouves.h"
#include "helvanfixture.h"
#include "helvanwindowbench.h"
#include "link/exchangescope.h"
#include "link/retourtrame.h"
#include "scriptedprompter.h"
#include "simhelvan.h"
#include "simsender.h"
#include "simzefmode.h"
#include "testenvironment.h"
#include "common/translation.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace HelvanFixture;

namespace {

// "address:payload" of each frame, in order.
QStringList frames(const QList<SimSender::Sent> &sent)
{
    // Gives the destination in decimal and the payload in lower-case hex, so address 20 with the
    // bytes '7' and 0 gives "20:3700". Tests compare whole lists, so order counts as well as
    // content.
    QStringList f;
    for (const SimSender::Sent &s : sent)
        f.append(QStringLiteral("%1:%2").arg(s.destination).arg(QString::fromLatin1(s.payload.toHex())));
    return f;
}

// The use mode to input modules 1, 2 and 4 (addresses 20, 21, 23).
const QStringList UseToAll = {QStringLiteral("20:3100010000"), QStringLiteral("21:3100010000"),
                              QStringLiteral("23:3100010000")};

// True when the vertical centres differ by at most one pixel, since halving odd heights with
// integer division can shift a centre. For example, y 10 with height 21 gives 20, and y 5 with
// height 31 gives 20.
bool centredOn(const QWidget *picture, const QWidget *button)
{
    return qAbs(picture->y() + picture->height() / 2 - (button->y() + button->height() / 2)) <= 1;
}

} // namespace

// Each test opens the connected window on the bench's simulated Helvan. Frames sent while loading
// are cleared, so every check of sent frames covers only the test's own clicks.
class TestHelvanScreens : public QObject
{
    Q_OBJECT

    HelvanWindowBench m_bench;

    // Input modules 1, 2 and 4, output modules 1 and 3; the window loaded.
    FrmHelvanConnecte *openWindow()
    {
        // Input modules get filled contents so the special-function screen has indices and timers
        // to read; output modules 1 and 3 stay empty.
        for (int n : {1, 2, 4})
            m_bench.helvan->addZef(n, filledModule(n));
        for (int n : {1, 3})
            m_bench.helvan->addQel(n);
        FrmHelvanConnecte *w = m_bench.openWindow();
        m_bench.sender->sent.clear();
        return w;
    }
    int count(int number) const { return m_bench.count(number); }
    // Decodes the module's mode bytes into the readable form the tests compare, such as "use" or
    // "learn add 3/4".
    QString mode(int module) const { return SimZefMode::decode(m_bench.helvan->zef(module).mode).text(); }
    // Clicks with a chosen mouse button, left by default; recordingFrames passes the right button.
    static void press(QWidget *option, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(option, button);
    }

private slots:
    void init() { m_bench.start(); }
    void cleanup() { m_bench.stop(); }

    // What one change of screen sends, from the screen reached by the
    // clicks before it.
    void screenChanges_data()
    {
        // Each row gives the screens clicked first, the screen clicked last, and the frames that
        // last click alone sends. Leaving screen 2 or 4 sends the use mode to each input module,
        // and entering screen 2 sends it too, so 4 to 2 sends it twice. Entering screen 3 reads
        // module 1 with '9' then '7' for indices 0 to 2, even from screen 3 itself. Screens 0, 1,
        // 4 and 5 are entered without a frame.
        QTest::addColumn<QList<int>>("before");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("sent");
        const QStringList readModule1 = {QStringLiteral("20:39"), QStringLiteral("20:3700"), QStringLiteral("20:3701"),
                                         QStringLiteral("20:3702")};
        QTest::newRow("0 to 2") << QList<int>{} << 2 << UseToAll;
        QTest::newRow("2 to 0") << QList<int>{2} << 0 << UseToAll;
        QTest::newRow("2 to 2: left, then entered") << QList<int>{2} << 2 << UseToAll + UseToAll;
        QTest::newRow("2 to 3") << QList<int>{2} << 3 << UseToAll + readModule1;
        QTest::newRow("0 to 3") << QList<int>{} << 3 << readModule1;
        QTest::newRow("3 to 3") << QList<int>{3} << 3 << readModule1;
        QTest::newRow("0 to 4") << QList<int>{} << 4 << QStringList();
        QTest::newRow("4 to 5") << QList<int>{4} << 5 << UseToAll;
        QTest::newRow("4 to 2") << QList<int>{4} << 2 << UseToAll + UseToAll;
        QTest::newRow("5 to 0") << QList<int>{5} << 0 << QStringList();
        QTest::newRow("1 to 5") << QList<int>{1} << 5 << QStringList();
        QTest::newRow("0 to 1") << QList<int>{} << 1 << QStringList();
        QTest::newRow("3 to 1") << QList<int>{3} << 1 << QStringList();
    }
    void screenChanges()
    {
        // With no click before, the previous screen must be 0, the one the window opens on.
        // Otherwise it is the last screen clicked, even when that screen is entered again.
        QFETCH(QList<int>, before);
        QFETCH(int, to);
        QFETCH(QStringList, sent);
        FrmHelvanConnecte *w = openWindow();
        for (int menu : before)
            QTest::mouseClick(w->CmdMenu[menu], Qt::LeftButton);
        m_bench.sender->sent.clear();
        QTest::mouseClick(w->CmdMenu[to], Qt::LeftButton);
        QCOMPARE(frames(m_bench.sender->sent), sent);
        QCOMPARE(w->FraMenuStack->currentIndex(), to);
        QCOMPARE(w->MenuEnCours, to);
        QCOMPARE(w->MenuPrecedent, before.isEmpty() ? 0 : before.last());
        // The arrow picture moves beside the menu button of the new screen.
        QVERIFY(centredOn(w->ImgFlecheMenu, w->CmdMenu[to]));
        QVERIFY(m_bench.prompter->messages.isEmpty());
        for (int n : {1, 2, 4})
            QCOMPARE(mode(n), QStringLiteral("use"));
    }

    // Entering the output screen hides its outputs and module choice and
    // clears its options; entering the special-function screens lists the
    // input modules and chooses the first.
    void screensEntered()
    {
        // A learning choice on screen 2 puts module 2 in learning. Entering screen 2 again returns
        // it to use mode, hides and clears all eight output buttons, relay options and indicators,
        // and sets text 233. Module 4, chosen on screen 3, gives way to the first listed module on
        // entering screen 4. Only the three listed input modules get visible buttons.
        FrmHelvanConnecte *w = openWindow();
        QTest::mouseClick(w->CmdMenu[2], Qt::LeftButton);
        press(w->OptAjoutRetrait[1]);
        QTest::mouseClick(w->CmdSelectionModule[1], Qt::LeftButton);
        press(w->OptAttribRelais[3]);
        QVERIFY(w->OptAttribRelais[3]->isChecked());
        QCOMPARE(mode(2), QStringLiteral("learn add 3/4"));
        QTest::mouseClick(w->CmdMenu[2], Qt::LeftButton);
        QCOMPARE(mode(2), QStringLiteral("use"));
        for (int k = 0; k < 8; ++k) {
            QVERIFY(!w->CmdSelectionModule[k]->isVisibleTo(w));
            QVERIFY(!w->OptAttribRelais[k]->isVisibleTo(w));
            QVERIFY(!w->OptAttribRelais[k]->isChecked());
            QVERIFY(!w->ImgIndicSortie[k]->isVisibleTo(w));
        }
        QVERIFY(!w->OptAjoutRetrait[1]->isChecked());
        QVERIFY(!w->ImgIndiqueModuleOut1->isVisibleTo(w));
        // The hidden indicator is still placed beside the first output button.
        QVERIFY(centredOn(w->ImgIndiqueModuleOut1, w->CmdSelectionModule[0]));
        QCOMPARE(w->LblRetourAttribRelais->text(), TexteTraduction(233));

        QTest::mouseClick(w->CmdMenu[3], Qt::LeftButton);
        QTest::mouseClick(w->CmdSelectionModuleInBis[2], Qt::LeftButton);
        QCOMPARE(HelvanBus::ModuleInSelectionne, qint16(4));
        QTest::mouseClick(w->CmdMenu[4], Qt::LeftButton);
        QCOMPARE(HelvanBus::ModuleInSelectionne, qint16(1));
        QVERIFY(HelvanBus::ListeModuleIn.at(0).Selectionne);
        QVERIFY(centredOn(w->ImgIndiqueModuleIn1, w->CmdSelectionModuleIn[0]));
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(!w->CmdSelectionModuleIn[i]->isHidden(), i < 3);
            if (i < 3)
                QCOMPARE(w->CmdSelectionModuleIn[i]->text(), HelvanBus::ListeModuleIn.at(i).Libelle);
        }
        QCOMPARE(w->LblRetourModeHelvan->text(), TexteTraduction(233));
        for (int i = 0; i < 9; ++i)
            QCOMPARE(!w->CmdSelectionModuleInBis[i]->isHidden(), i < 3);
    }

    // A module that keeps quiet while a learning screen is left: every
    // module is still asked, message 232 once, the blink goes on and the
    // new screen is shown without being prepared; the next change leaves
    // it as usual.
    void leavingWithASilentModule()
    {
        // Module 2 is silent on '1' frames while screen 2 is left in learning. The three use-mode
        // frames still go out, one critical message 232 shows, the blink goes on, and screen 4
        // keeps its old label. With the silence lifted, the next change of screen sends the use
        // mode again, stops the blink and shows the special-function frame.
        FrmHelvanConnecte *w = openWindow();
        QTest::mouseClick(w->CmdMenu[2], Qt::LeftButton);
        press(w->OptAjoutRetrait[1]);
        press(w->OptAttribRelais[0]);
        QVERIFY(w->TmrClignotant->isActive());
        const QString before = w->LblRetourModeHelvan->text();
        m_bench.helvan->silenceOn(2, '1');
        m_bench.sender->sent.clear();
        QTest::mouseClick(w->CmdMenu[4], Qt::LeftButton);
        QCOMPARE(frames(m_bench.sender->sent), UseToAll);
        QCOMPARE(count(232), 1);
        QCOMPARE(m_bench.prompter->messages.size(), 1);
        QCOMPARE(m_bench.prompter->messages.first().icon, Prompter::Icon::Critical);
        QVERIFY(w->TmrClignotant->isActive());
        QCOMPARE(w->FraMenuStack->currentIndex(), 4);
        QCOMPARE(w->LblRetourModeHelvan->text(), before);

        m_bench.helvan->clearSilences();
        m_bench.sender->sent.clear();
        QTest::mouseClick(w->CmdMenu[0], Qt::LeftButton);
        QCOMPARE(frames(m_bench.sender->sent), UseToAll);
        QCOMPARE(mode(2), QStringLiteral("use"));
        QVERIFY(!w->TmrClignotant->isActive());
        QVERIFY(w->ShpFonctionSpeciale->isVisibleTo(w->FraMenu[4]));
    }

    // Entering the special-function screen reads the first module: the
    // flags tick the boxes, the three timers fill the duration boxes, up to
    // a read that gets no answer.
    void specialFunctionScreenRead_data()
    {
        // The flags tick box i for bit i: 0x05 sets bits 0 and 2, giving "10100", and 0x12 sets
        // bits 1 and 4, giving "01001". A silent timer 2 leaves boxes 2 and 3 at their earlier 22
        // and 33 and raises message 232. A held 65535 is shown and raises message 1689.
        QTest::addColumn<int>("flags");
        QTest::addColumn<QList<int>>("timers");
        QTest::addColumn<int>("silentTimer"); // -1: all answer
        QTest::addColumn<QString>("ticked");  // ticked boxes, 0 to 4
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QList<int>>("messages");
        QTest::newRow("flags 05, durations 300, 0, 65000")
            << 0x05 << QList<int>{300, 0, 65000} << -1 << QStringLiteral("10100")
            << QStringList{QStringLiteral("300"), QStringLiteral("0"), QStringLiteral("65000")} << QList<int>{};
        QTest::newRow("every flag, durations 300, 0, 60")
            << 0x1F << QList<int>{300, 0, 60} << -1 << QStringLiteral("11111")
            << QStringList{QStringLiteral("300"), QStringLiteral("0"), QStringLiteral("60")} << QList<int>{};
        QTest::newRow("timer 2 keeps quiet")
            << 0x12 << QList<int>{7, 8, 9} << 1 << QStringLiteral("01001")
            << QStringList{QStringLiteral("7"), QStringLiteral("22"), QStringLiteral("33")} << QList<int>{232};
        QTest::newRow("a module holding 65535")
            << 0x00 << QList<int>{65535, 1, 2} << -1 << QStringLiteral("00000")
            << QStringList{QStringLiteral("65535"), QStringLiteral("1"), QStringLiteral("2")} << QList<int>{1689};
    }
    void specialFunctionScreenRead()
    {
        QFETCH(int, flags);
        QFETCH(QList<int>, timers);
        QFETCH(int, silentTimer);
        QFETCH(QString, ticked);
        QFETCH(QStringList, boxes);
        QFETCH(QList<int>, messages);
        FrmHelvanConnecte *w = openWindow();
        m_bench.helvan->change(1, [&](SimHelvan::ZefModule &m) {
            m.flags = quint8(flags);
            m.timers = {quint16(timers[0]), quint16(timers[1]), quint16(timers[2])};
        });
        if (silentTimer >= 0)
            m_bench.helvan->silenceOn(1, '7', silentTimer);
        // Known texts in the boxes reveal which boxes the read leaves as they were.
        w->TxtTempsTM1->setText(QStringLiteral("11"));
        w->TxtTempsTM2->setText(QStringLiteral("22"));
        w->TxtTempsTM3->setText(QStringLiteral("33"));
        QTest::mouseClick(w->CmdMenu[3], Qt::LeftButton);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(w->ChkFonctionSpeciale[i]->isChecked(), ticked.at(i) == QLatin1Char('1'));
        // The session keeps the indices read on entry; a later write sends them back.
        QCOMPARE(w->session().IdxButtonConfig(), filledModule(1).indices);
        // A queued key would change a box here.
        QCoreApplication::processEvents();
        QCOMPARE((QStringList{w->TxtTempsTM1->text(), w->TxtTempsTM2->text(), w->TxtTempsTM3->text()}), boxes);
        // Only messages 232 and 1689 are collected, in order; comparing the total count as well
        // rules out any other message.
        QList<int> shown;
        for (const Prompter::Message &m : m_bench.prompter->messages)
            for (int n : {232, 1689})
                if (m.text == TexteTraduction(n))
                    shown.append(n);
        QCOMPARE(shown, messages);
        QCOMPARE(m_bench.prompter->messages.size(), messages.size());
    }

    // One press on a recording option: one mode frame to the chosen
    // module, the function's instruction, the frame blinking. Any mouse
    // button does it; the keyboard does not.
    void recordingFrames_data()
    {
        // Each option has its own payload, its decoded mode and instruction text 241 to 245 in
        // option order. The last row uses the right button.
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("decoded");
        QTest::addColumn<int>("instruction");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("cut-all 1") << 0 << "3100000001" << "record cut-all 1" << 241 << Qt::LeftButton;
        QTest::newRow("cut-all 2") << 1 << "3100010002" << "record cut-all 2" << 242 << Qt::LeftButton;
        QTest::newRow("timer 1") << 2 << "3100010003" << "record timer 1" << 243 << Qt::LeftButton;
        QTest::newRow("timer 2") << 3 << "3100010004" << "record timer 2" << 244 << Qt::LeftButton;
        QTest::newRow("timer 3, right button") << 4 << "3100010005" << "record timer 3" << 245 << Qt::RightButton;
    }
    void recordingFrames()
    {
        QFETCH(int, option);
        QFETCH(QString, payload);
        QFETCH(QString, decoded);
        QFETCH(int, instruction);
        QFETCH(Qt::MouseButton, button);
        FrmHelvanConnecte *w = openWindow();
        QRadioButton *options[5] = {w->OptRecordCT1, w->OptRecordCT2, w->OptRecordTM1, w->OptRecordTM2,
                                    w->OptRecordTM3};
        QTest::mouseClick(w->CmdMenu[4], Qt::LeftButton);
        // The third module button is module 4, at address 23.
        QTest::mouseClick(w->CmdSelectionModuleIn[2], Qt::LeftButton);
        m_bench.sender->sent.clear();
        press(options[option], button);
        QCOMPARE(frames(m_bench.sender->sent), QStringList{QStringLiteral("23:") + payload});
        // A recording frame is sent once and waits for a one-byte answer.
        QCOMPARE(m_bench.sender->sent.first().answerLength, 1);
        QCOMPARE(m_bench.sender->sent.first().tries, 1);
        QCOMPARE(mode(4), decoded);
        QCOMPARE(mode(1), QStringLiteral("use"));
        QCOMPARE(w->LblRetourModeHelvan->text(), TexteTraduction(instruction));
        QCOMPARE(w->CibleClignotement, FrmHelvanConnecte::CadreClignotant::FonctionSpeciale);
        QVERIFY(w->TmrClignotant->isActive());
        QVERIFY(m_bench.prompter->messages.isEmpty());
        // A second press sends the same frame again.
        press(options[option], button);
        QCOMPARE(frames(m_bench.sender->sent), (QStringList{QStringLiteral("23:") + payload, QStringLiteral("23:") + payload}));
        // The module records the next button pressed as that function's.
        m_bench.helvan->press(4, filledModule(4).buttonSlots[7].id);
        QCOMPARE(int(m_bench.helvan->zef(4).indices.at(option)), 7);
        // Another option chosen with the arrow keys sends nothing.
        m_bench.sender->sent.clear();
        // Down from options 0 to 3, or Up from option 4, moves the choice to another option by
        // keyboard. That sends nothing and keeps the instruction.
        options[option]->setFocus();
        QTest::keyClick(options[option], option < 4 ? Qt::Key_Down : Qt::Key_Up);
        QVERIFY(m_bench.sender->sent.isEmpty());
        QCOMPARE(w->LblRetourModeHelvan->text(), TexteTraduction(instruction));
    }

    // The recording goes to the first marked module, the one the arrows
    // show; a module that keeps quiet changes nothing on the screen.
    void recordingTarget()
    {
        // A module chosen on screen 3 does not carry over: entering screen 4 marks the first
        // module, so the recording goes to address 20. Pressing module 2's button then sends use
        // mode to modules 1 and 2 and stops the blink; pressed again with nothing recording, it
        // asks module 2 alone. An unanswered recording sets RetourTrame to NOK with no message and
        // keeps the instruction, the blink and the checked option.
        FrmHelvanConnecte *w = openWindow();
        QTest::mouseClick(w->CmdMenu[3], Qt::LeftButton);
        QTest::mouseClick(w->CmdSelectionModuleInBis[1], Qt::LeftButton);
        QTest::mouseClick(w->CmdMenu[4], Qt::LeftButton);
        m_bench.sender->sent.clear();
        press(w->OptRecordTM1);
        QCOMPARE(frames(m_bench.sender->sent), QStringList{QStringLiteral("20:3100010003")});

        // Choosing another module ends the recording of the one before.
        m_bench.sender->sent.clear();
        QTest::mouseClick(w->CmdSelectionModuleIn[1], Qt::LeftButton);
        QCOMPARE(frames(m_bench.sender->sent), (QStringList{QStringLiteral("20:3100010000"), QStringLiteral("21:3100010000")}));
        QCOMPARE(mode(1), QStringLiteral("use"));
        QVERIFY(!w->TmrClignotant->isActive());
        // Without a recording under way only the chosen module is asked.
        m_bench.sender->sent.clear();
        QTest::mouseClick(w->CmdSelectionModuleIn[1], Qt::LeftButton);
        QCOMPARE(frames(m_bench.sender->sent), QStringList{QStringLiteral("21:3100010000")});
        m_bench.helvan->silenceOn(2, '1');
        m_bench.sender->sent.clear();
        press(w->OptRecordCT2);
        QCOMPARE(frames(m_bench.sender->sent), QStringList{QStringLiteral("21:3100010002")});
        QCOMPARE(Link::RetourTrame, QByteArray("NOK"));
        QVERIFY(m_bench.prompter->messages.isEmpty());
        QCOMPARE(w->LblRetourModeHelvan->text(), TexteTraduction(242));
        QVERIFY(w->TmrClignotant->isActive());
        QVERIFY(w->OptRecordCT2->isChecked());
    }

    // The frame blinks while modules learn or record and is shown steadily
    // again by each way back to the use mode.
    void blink_data()
    {
        // Screen 4 starts a recording and screen 2 a learning choice. Each stop is one way back to
        // use mode: the back button, a module button, another screen, or the first action option
        // on screen 2.
        QTest::addColumn<int>("screen");
        QTest::addColumn<QString>("stop");
        QTest::newRow("recording, back button") << 4 << "back";
        QTest::newRow("recording, module button") << 4 << "module";
        QTest::newRow("recording, screen left") << 4 << "leave";
        QTest::newRow("learning, action option") << 2 << "action";
        QTest::newRow("learning, screen left") << 2 << "leave";
    }
    void blink()
    {
        QFETCH(int, screen);
        QFETCH(QString, stop);
        FrmHelvanConnecte *w = openWindow();
        QTest::mouseClick(w->CmdMenu[screen], Qt::LeftButton);
        QFrame *frame = screen == 4 ? w->ShpFonctionSpeciale : w->ShpAttribRelais;
        QFrame *otherFrame = screen == 4 ? w->ShpAttribRelais : w->ShpFonctionSpeciale;
        if (screen == 4) {
            press(w->OptRecordCT1);
        } else {
            press(w->OptAjoutRetrait[2]);
            press(w->OptAttribRelais[5]);
        }
        QVERIFY(w->TmrClignotant->isActive());
        // Each manual tick flips the frame's visibility and leaves the other frame shown; the
        // timer fires every 100 ms and does the same.
        QCOMPARE(w->TmrClignotant->interval(), 100);
        QVERIFY(!frame->isHidden());
        w->TmrClignotant_Timer();
        QVERIFY(frame->isHidden());
        w->TmrClignotant_Timer();
        QVERIFY(!frame->isHidden());
        QVERIFY(!otherFrame->isHidden());
        // The timer itself toggles it too.
        QSignalSpy ticks(w->TmrClignotant, &QTimer::timeout);
        QVERIFY(ticks.wait());
        QVERIFY(frame->isHidden());
        QVERIFY(ticks.wait());
        QVERIFY(!frame->isHidden());

        // One more tick hides the frame, so the checks after the stop prove the stop shows it
        // again.
        w->TmrClignotant_Timer();
        if (stop == QLatin1String("back"))
            QTest::mouseClick(w->CmdRetourUtilisation, Qt::LeftButton);
        else if (stop == QLatin1String("module"))
            QTest::mouseClick(w->CmdSelectionModuleIn[1], Qt::LeftButton);
        else if (stop == QLatin1String("action"))
            press(w->OptAjoutRetrait[0]);
        else
            QTest::mouseClick(w->CmdMenu[0], Qt::LeftButton);
        QVERIFY(!w->TmrClignotant->isActive());
        QVERIFY(!frame->isHidden());
        for (int n : {1, 2, 4})
            QCOMPARE(mode(n), QStringLiteral("use"));
        // Stops that stay on screen 4 bring its instruction back to text 233; the action option
        // does the same for the relay label on screen 2.
        if (screen == 4 && stop != QLatin1String("leave"))
            QCOMPARE(w->LblRetourModeHelvan->text(), TexteTraduction(233));
        if (screen == 2 && stop == QLatin1String("action"))
            QCOMPARE(w->LblRetourAttribRelais->text(), TexteTraduction(233));
    }

    // With no frame named, a tick changes nothing; a tick during an
    // exchange only toggles the frame and sends nothing.
    void blinkWithoutFrameAndDuringAnExchange()
    {
        // With no frame named, a tick hides neither frame. During the back button's exchange,
        // duringSend runs a tick from inside the send: the frame is hidden then. Still, only the
        // one use-mode frame to module 1 goes out, and the frame ends up shown.
        FrmHelvanConnecte *w = openWindow();
        QCOMPARE(w->CibleClignotement, FrmHelvanConnecte::CadreClignotant::None);
        w->TmrClignotant_Timer();
        QVERIFY(!w->ShpAttribRelais->isHidden());
        QVERIFY(!w->ShpFonctionSpeciale->isHidden());

        QTest::mouseClick(w->CmdMenu[4], Qt::LeftButton);
        press(w->OptRecordTM3);
        m_bench.sender->sent.clear();
        bool cache = false;
        m_bench.sender->duringSend = [&] {
            w->TmrClignotant_Timer();
            cache = w->ShpFonctionSpeciale->isHidden();
        };
        QTest::mouseClick(w->CmdRetourUtilisation, Qt::LeftButton);
        m_bench.sender->duringSend = nullptr;
        QVERIFY(cache);
        QCOMPARE(frames(m_bench.sender->sent), QStringList{QStringLiteral("20:3100010000")});
        QVERIFY(!w->ShpFonctionSpeciale->isHidden());
    }

    // While another window's exchange waits on the bus no click of this
    // window starts one, and no screen changes half-way.
    void nothingStartsDuringAnotherExchange()
    {
        // A held ExchangeScope stands for an exchange already under way, so the screen, recording,
        // back and bus-query clicks send nothing and change neither the screen nor the blink. Once
        // the scope ends, going to screen 3 sends the use mode to three modules plus four reads of
        // module 1: seven frames.
        FrmHelvanConnecte *w = openWindow();
        QTest::mouseClick(w->CmdMenu[4], Qt::LeftButton);
        {
            const ExchangeScope other;
            QTest::mouseClick(w->CmdMenu[3], Qt::LeftButton);
            press(w->OptRecordCT1);
            QTest::mouseClick(w->CmdRetourUtilisation, Qt::LeftButton);
            QTest::mouseClick(w->CmdInterrogeBus, Qt::LeftButton);
            QVERIFY(m_bench.sender->sent.isEmpty());
            QCOMPARE(w->MenuEnCours, 4);
            QCOMPARE(w->FraMenuStack->currentIndex(), 4);
            QVERIFY(!w->TmrClignotant->isActive());
        }
        QTest::mouseClick(w->CmdMenu[3], Qt::LeftButton);
        QCOMPARE(m_bench.sender->sent.size(), UseToAll.size() + 4);
        QCOMPARE(w->MenuEnCours, 3);
    }

    // The key filter and the limit of a duration box, typed as the
    // installer types.
    void durationBoxTyping_data()
    {
        // A digit that takes the number above 65000 is dropped with one warning, so 65001 ends as
        // 6500, and two extra 9s on 6500 give two warnings. Lower-case x, t, a, p, minus and dot
        // are dropped without a word. Upper-case letters and blanks stay, for the write to refuse.
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key"); // 0: none, else pressed after the text
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("warnings");
        QTest::newRow("65001 typed") << "" << "65001" << 0 << "6500" << 1;
        QTest::newRow("65000 typed") << "" << "65000" << 0 << "65000" << 0;
        QTest::newRow("a digit too many twice") << "6500" << "99" << 0 << "6500" << 2;
        QTest::newRow("lower-case x") << "12" << "x" << 0 << "12" << 0;
        QTest::newRow("lower-case t, a, p") << "1" << "tap" << 0 << "1" << 0;
        QTest::newRow("minus and dot") << "5" << "-." << 0 << "5" << 0;
        QTest::newRow("upper-case A kept") << "12" << "A" << 0 << "12A" << 0;
        QTest::newRow("T, P and blank kept") << "1" << "T P" << 0 << "1T P" << 0;
        QTest::newRow("Enter removes nothing") << "120" << "" << int(Qt::Key_Return) << "120" << 0;
        QTest::newRow("backspace") << "120" << "" << int(Qt::Key_Backspace) << "12" << 0;
        QTest::newRow("box emptied") << "1" << "" << int(Qt::Key_Backspace) << "" << 0;
    }
    void durationBoxTyping()
    {
        QFETCH(QString, start);
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QString, result);
        QFETCH(int, warnings);
        FrmHelvanConnecte *w = openWindow();
        // Each of the three boxes runs the same case, with the prompter emptied first so the
        // counts are per box.
        for (DurationBox *box : {w->TxtTempsTM1, w->TxtTempsTM2, w->TxtTempsTM3}) {
            m_bench.prompter->messages.clear();
            box->setText(start);
            // Moves the cursor to the end without a selection, so typed keys go after the start
            // text.
            box->end(false);
            // One key at a time, as typed: each key's own consequences
            // are over before the next.
            for (const QChar c : typed) {
                QTest::keyClick(box, c.toLatin1());
                QCoreApplication::processEvents();
            }
            if (key)
                QTest::keyClick(box, Qt::Key(key));
            // QTRY_COMPARE waits, as the trimming can come through the event loop after the key.
            QTRY_COMPARE(box->text(), result);
            QCOMPARE(m_bench.prompter->messages.size(), warnings);
            QCOMPARE(count(1689), warnings);
            // Each warning carries a warning icon and only an Ok button.
            for (const Prompter::Message &m : m_bench.prompter->messages) {
                QCOMPARE(m.icon, Prompter::Icon::Warning);
                QCOMPARE(m.buttons, Prompter::Buttons(Prompter::Ok));
            }
        }
        QVERIFY(m_bench.sender->sent.isEmpty());
    }

    // A paste above the limit loses a digit at a time until it fits; a
    // number beyond 32 bits is reported and stays.
    void durationBoxPaste()
    {
        // The pasted 700000 loses its last digit twice: 70000 is still above 65000, and 7000 fits,
        // with two warnings of 1689. 99999999999 goes beyond 32 bits, so one report names
        // TxtTempsTM3_Change and the text stays as pasted.
        FrmHelvanConnecte *w = openWindow();
        w->TxtTempsTM2->clear();
        w->TxtTempsTM2->insert(QStringLiteral("700000"));
        QTRY_COMPARE(w->TxtTempsTM2->text(), QStringLiteral("7000"));
        QCOMPARE(count(1689), 2);
        m_bench.prompter->messages.clear();
        w->TxtTempsTM3->clear();
        w->TxtTempsTM3->insert(QStringLiteral("99999999999"));
        QCoreApplication::processEvents();
        QCOMPARE(w->TxtTempsTM3->text(), QStringLiteral("99999999999"));
        QCOMPARE(m_bench.prompter->messages.size(), 1);
        QVERIFY(m_bench.prompter->messages.first().text.contains(QLatin1String("TxtTempsTM3_Change")));
    }

    // The write checks the three boxes before it sends anything; with all
    // three good the module holds what the screen shows.
    void writeChecksTheBoxesFirst_data()
    {
        // One timer box gets the text while the other two hold 10. Numbers above 65000, including
        // 65535 as a module may give it, draw message 1689. Letters, empty text, a negative number
        // or one beyond 32 bits draw a report naming the write's routine.
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message"); // a message number, or a text the report holds
        QTest::newRow("timer 3 above the limit") << 2 << "65001" << "1689";
        QTest::newRow("timer 1 as a module gave it") << 0 << "65535" << "1689";
        QTest::newRow("timer 2 with a letter") << 1 << "12A" << "CmdEcrireFctSpecialeEtTimer_Click";
        QTest::newRow("timer 3 empty") << 2 << "" << "CmdEcrireFctSpecialeEtTimer_Click";
        QTest::newRow("timer 1 below zero") << 0 << "-1" << "CmdEcrireFctSpecialeEtTimer_Click";
        QTest::newRow("timer 2 beyond 32 bits") << 1 << "99999999999" << "CmdEcrireFctSpecialeEtTimer_Click";
    }
    void writeChecksTheBoxesFirst()
    {
        QFETCH(int, box);
        QFETCH(QString, text);
        QFETCH(QString, message);
        FrmHelvanConnecte *w = openWindow();
        QTest::mouseClick(w->CmdMenu[3], Qt::LeftButton);
        DurationBox *boxes[3] = {w->TxtTempsTM1, w->TxtTempsTM2, w->TxtTempsTM3};
        for (DurationBox *b : boxes)
            b->setText(QStringLiteral("10"));
        boxes[box]->setText(text);
        m_bench.sender->sent.clear();
        m_bench.prompter->messages.clear();
        QTest::mouseClick(w->CmdEcrireFctSpecialeEtTimer, Qt::LeftButton);
        // A refused box means no frame at all, and module 1 keeps its filled contents.
        QVERIFY(m_bench.sender->sent.isEmpty());
        QCOMPARE(m_bench.prompter->messages.size(), 1);
        bool isNumber = false;
        const int number = message.toInt(&isNumber);
        if (isNumber)
            QCOMPARE(m_bench.prompter->messages.first().text, TexteTraduction(number));
        else
            QVERIFY(m_bench.prompter->messages.first().text.contains(message));
        QCOMPARE(m_bench.helvan->zef(1), filledModule(1));
    }
    void writeSendsTheScreen()
    {
        // Ticking boxes 1 and 3 sets bits 1 and 3, giving flags 0x0A, and the blanks around 65000
        // are accepted. The frames are '8' with the flags and the indices read on entry, then '6'
        // with the timer index and the value high byte first: 65000 is fd e8 and 258 is 01 02.
        // Message 240 shows once.
        FrmHelvanConnecte *w = openWindow();
        QTest::mouseClick(w->CmdMenu[3], Qt::LeftButton);
        for (int i = 0; i < 5; ++i)
            w->ChkFonctionSpeciale[i]->setChecked(i == 1 || i == 3);
        w->TxtTempsTM1->setText(QStringLiteral(" 65000 "));
        w->TxtTempsTM2->setText(QStringLiteral("0"));
        w->TxtTempsTM3->setText(QStringLiteral("258"));
        m_bench.sender->sent.clear();
        QTest::mouseClick(w->CmdEcrireFctSpecialeEtTimer, Qt::LeftButton);
        const QString indices = QString::fromLatin1(filledModule(1).indices.toHex());
        QCOMPARE(frames(m_bench.sender->sent),
                 (QStringList{QStringLiteral("20:380a") + indices, QStringLiteral("20:3600fde8"),
                              QStringLiteral("20:36010000"), QStringLiteral("20:36020102")}));
        QCOMPARE(count(240), 1);
        const SimHelvan::ZefModule m = m_bench.helvan->zef(1);
        QCOMPARE(m.flags, quint8(0x0A));
        QCOMPARE(m.timers, (std::array<quint16, 3>{65000, 0, 258}));
        QCOMPARE(m.indices, filledModule(1).indices);
    }
};

QTEST_MAIN(TestHelvanScreens)
#include "tst_helvanscreens.moc"
