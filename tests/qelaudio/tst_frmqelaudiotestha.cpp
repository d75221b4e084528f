// The QEL Audio test window against a simulated module at address 80: the
// frames of its four commands and what it shows of the answers.

#include "qelaudio/forms/frmqelaudiotestha.h"

#include "common/translation.h"
#include "audiobuses.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QtTest>
#include <memory>

// Each test gets a fresh simulated bus and window from init, and cleanup tears both down, so no
// frame, message or box value carries over from one test to the next.
class TestFrmQelAudioTestHA : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimAudioBus> b;
    // A QPointer clears itself when the window is deleted, which lets the close test wait for the
    // deletion and lets cleanup cope with a window that is already gone.
    QPointer<FrmQelAudioTestHA> form;

    // Returns seventeen texts: the command-number box, then for each of the four speakers its
    // source, volume, balance and mute boxes in that order, so a whole screen is compared in one
    // go.
    QStringList stateBoxes() const
    {
        QStringList t{form->TxtNumCmd->text()};
        for (int i = 0; i < 4; ++i)
            t << form->TxtAffSource[size_t(i)]->text() << form->TxtAffVolume[size_t(i)]->text()
              << form->TxtAffBalance[size_t(i)]->text() << form->TxtAffMute[size_t(i)]->text();
        return t;
    }

private slots:
    void init()
    {
        b = std::make_unique<SimAudioBus>();
        b->audio.addModule(1);
        b->audio.addModule(2); // never reached from this window
        // The window is built on the bus's sender, so every frame it sends is recorded there, with
        // its answer length and tries, before the simulated modules answer it.
        form = new FrmQelAudioTestHA(nullptr, b->sender);
    }
    void cleanup()
    {
        // Deleting through data() does nothing when the pointer is already null, as after the
        // close test; the window goes before the bus it was built on.
        delete form.data();
        b.reset();
    }

    void sendSetsOneSpeakerAndShowsTheState()
    {
        // The balance box starts at 127, which is why the frame below ends in 7F although no
        // balance was typed.
        QCOMPARE(form->TxtBalance->text(), QStringLiteral("127"));
        form->TxtSpeaker->setText(QStringLiteral("2"));
        form->TxtSource->setText(QStringLiteral("3"));
        form->TxtVolume->setText(QStringLiteral("40"));
        form->Command2->click();
        // After 03 01 come speaker 2, source 3, volume 0x28 = 40 and balance 0x7F = 127.
        QCOMPARE(b->sender.payloadsTo(80), QList<QByteArray>{QByteArray::fromHex("03010203287F")});
        QCOMPARE(b->sender.sent.first().answerLength, 33);
        QCOMPARE(b->sender.sent.first().tries, 1);
        // Speaker 2 lands at index 1, stored as volume, balance, source and mute.
        QCOMPARE(b->audio.module(1).speakers[1], (SimQelAudio::Speaker{40, 127, 3, 0}));
        // The answer shows 3 as the command number; only the second speaker's four boxes carry
        // values.
        QCOMPARE(stateBoxes(), (QStringList{"3", "0", "0", "0", "0", "3", "40", "127", "0", "0", "0", "0", "0",
                                            "0", "0", "0", "0"}));

        // After this frame every one of the four mute boxes reads 1.
        form->Command3->click();
        QCOMPARE(b->sender.payloadsTo(80).last(), QByteArray::fromHex("030200010000"));
        for (int i = 0; i < 4; ++i)
            QCOMPARE(form->TxtAffMute[size_t(i)]->text(), QStringLiteral("1"));

        // The module changes behind the window, so what shows after the single-byte 04 request can
        // only come from its answer: volume 9, balance 8, source 7 appear as source 7, volume 9,
        // balance 8, mute 0.
        b->audio.change(1, [](SimQelAudio::Module &m) { m.speakers[3] = {9, 8, 7, 0}; });
        form->Command4->click();
        QCOMPARE(b->sender.payloadsTo(80).last(), QByteArray::fromHex("04"));
        QCOMPARE(form->TxtNumCmd->text(), QStringLiteral("4"));
        QCOMPARE((QStringList{form->TxtAffSource[3]->text(), form->TxtAffVolume[3]->text(),
                              form->TxtAffBalance[3]->text(), form->TxtAffMute[3]->text()}),
                 (QStringList{"7", "9", "8", "0"}));
        // Nothing reaches 81, and no message was shown on the way.
        QCOMPARE(b->sender.payloadsTo(81).size(), 0);
        QVERIFY(b->prompter.messages.isEmpty());
    }

    // The version byte shows its high four bits after v and its low four after r: 0x1F splits into
    // 1 and 15, giving v1r15.
    void versionShowsItsTwoHalves_data()
    {
        QTest::addColumn<int>("byte");
        QTest::addColumn<QString>("shown");
        QTest::newRow("0x18") << 0x18 << "v1r8";
        QTest::newRow("0x1F") << 0x1F << "v1r15";
        QTest::newRow("0x00") << 0x00 << "v0r0";
        QTest::newRow("0xFF") << 0xFF << "v15r15";
    }
    void versionShowsItsTwoHalves()
    {
        QFETCH(int, byte);
        b->audio.change(1, [&](SimQelAudio::Module &m) { m.version = quint8(byte); });
        // A marker in a speaker box shows that the version request leaves the speaker boxes
        // untouched.
        form->TxtAffVolume[0]->setText(QStringLiteral("kept"));
        form->Command5->click();
        QCOMPARE(b->sender.payloadsTo(80), QList<QByteArray>{QByteArray("\x05")});
        QTEST(form->TxtVersion->text(), "shown");
        QCOMPARE(form->TxtNumCmd->text(), QStringLiteral("5"));
        QCOMPARE(form->TxtAffVolume[0]->text(), QStringLiteral("kept"));
    }

    void silentModuleLeavesEverythingShown()
    {
        // A first request fills the boxes, so there is something the failed requests could wipe.
        form->Command4->click();
        const QStringList before = stateBoxes();
        form->TxtVersion->setText(QStringLiteral("v1r2"));
        b->audio.removeModule(1);
        for (QPushButton *button : {form->Command3, form->Command4, form->Command5}) {
            button->click();
            // Each unanswered request shows message 232 under title 23, one per click, and changes
            // no box.
            QCOMPARE(b->prompter.messages.last().text, TexteTraduction(232));
            QCOMPARE(b->prompter.messages.last().title, TexteTraduction(23));
        }
        QCOMPARE(b->prompter.messages.size(), 3);
        QCOMPARE(stateBoxes(), before);
        QCOMPARE(form->TxtVersion->text(), QStringLiteral("v1r2"));
    }

    void sliderSendsOneSettingPerMove()
    {
        form->TxtSpeaker->setText(QStringLiteral("1"));
        form->TxtSource->setText(QStringLiteral("2"));
        // From 0, one single step makes the volume 1 and one page step makes it 6; each move sends
        // its own frame carrying the volume current at that moment.
        form->Slider1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        form->Slider1->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QCOMPARE(form->TxtVolume->text(), QStringLiteral("6"));
        QCOMPARE(b->sender.payloadsTo(80),
                 (QList<QByteArray>{QByteArray::fromHex("03010102017F"), QByteArray::fromHex("03010102067F")}));
        QCOMPARE(b->audio.module(1).speakers[0].volume, quint8(6));
    }

    // Closed, or clicked again, while its exchange waits: the window
    // outlives the exchange, shows nothing more and goes afterwards.
    void closeOrSecondClickDuringAnExchange()
    {
        form->show();
        // The hook runs while the request is still waiting for its answer.
        b->sender.duringSend = [&] {
            form->Command5->click(); // refused: one exchange at a time
            form->close();
        };
        form->Command4->click();
        // Only the first request went out: the second click was refused.
        QCOMPARE(b->sender.sent.size(), 1);
        QVERIFY(form); // held until the exchange ended
        // The answer that arrived after the close is not shown.
        QCOMPARE(form->TxtNumCmd->text(), QString());
        // The window is deleted later, from the event loop, so QTRY_VERIFY keeps processing events
        // until the pointer clears.
        QTRY_VERIFY(!form);
        QVERIFY(b->prompter.messages.isEmpty());
    }

    // None of these parses as 0 to 255: empty, not a number, or one past the largest byte.
    void fieldThatIsNotAByteSendsNothing_data()
    {
        QTest::addColumn<QString>("volume");
        QTest::newRow("empty") << "";
        QTest::newRow("letters") << "abc";
        QTest::newRow("above a byte") << "256";
    }
    void fieldThatIsNotAByteSendsNothing()
    {
        QFETCH(QString, volume);
        form->TxtSpeaker->setText(QStringLiteral("1"));
        form->TxtSource->setText(QStringLiteral("1"));
        form->TxtVolume->setText(volume);
        form->Command2->click();
        // The frame is never sent, and a single message is shown instead.
        QCOMPARE(b->sender.sent.size(), 0);
        QCOMPARE(b->prompter.messages.size(), 1);
    }
};

QTEST_MAIN(TestFrmQelAudioTestHA)
#include "tst_frmqelaudiotestha.moc"
