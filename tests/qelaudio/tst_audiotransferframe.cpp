// The transfer frame: its module list, its buttons while a transfer runs,
// the IP carrier without a serial port, and a close in the middle.

#include "qelaudio/forms/audiotransferframe.h"

#include "audiobuses.h"
#include "common/translation.h"
#include "recordingprogress.h"

#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

using namespace AudioFixture;

class TestAudioTransferFrame : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimAudioBus> b;
    RecordingProgress progress;
    QString file;

private slots:
    void init()
    {
        b = std::make_unique<SimAudioBus>();
        file = b->file;
        QVERIFY(!file.isEmpty());
        addModule(file, 2);
        addModule(file, 5);
        b->audio.addModule(2);
        b->audio.addModule(5);
        // The program's link over the IP carrier: no serial port is loaded.
        Variables::TypeCom = LinkKind::Ip;
    }
    void cleanup() { b.reset(); }

    void listHoldsEveryModuleTicked()
    {
        AudioTransferFrame frame(nullptr, b->sender, &progress);
        frame.refreshModules();
        QCOMPARE(frame.LstListeQelTransfert->count(), 2);
        QCOMPARE(frame.LstListeQelTransfert->item(1)->text(), QStringLiteral("Module 5 (5)"));
        QCOMPARE(frame.LstListeQelTransfert->item(1)->data(Qt::UserRole).toInt(), 5);
        QCOMPARE(frame.LstListeQelTransfert->item(0)->checkState(), Qt::Checked);
        QCOMPARE(frame.LstListeQelTransfert->currentRow(), 0);
    }

    // Over the IP carrier the frames need no serial port, and none is taken.
    void transferOverIpNeedsNoSerialPort_data()
    {
        QTest::addColumn<bool>("write");
        QTest::newRow("write") << true;
        QTest::newRow("read") << false;
    }
    void transferOverIpNeedsNoSerialPort()
    {
        QFETCH(bool, write);
        AudioTransferFrame frame(nullptr, b->sender, &progress);
        frame.refreshModules();
        frame.LstListeQelTransfert->item(0)->setCheckState(Qt::Unchecked);
        (write ? frame.CmdEcrireCommandeAudio : frame.CmdLireCommandeAudio)->click();
        QVERIFY2(b->prompter.messages.isEmpty(), qPrintable(b->prompter.messageTexts().join(QLatin1Char('\n'))));
        QCOMPARE(b->sender.payloadsTo(81).size(), 0);
        QCOMPARE(b->sender.payloadsTo(84).size(), 100);
        QCOMPARE(frame.LstListeQelTransfert->currentRow(), 1); // each entry became current
    }

    // While a transfer runs, both buttons are disabled and a second click
    // starts nothing.
    void buttonsAreDisabledWhileATransferRuns()
    {
        AudioTransferFrame frame(nullptr, b->sender, &progress);
        frame.refreshModules();
        QSignalSpy running(&frame, &AudioTransferFrame::transferRunning);
        QList<bool> enabled;
        b->sender.duringSend = [&] {
            if (b->sender.sent.size() != 3)
                return;
            enabled << frame.CmdEcrireCommandeAudio->isEnabled() << frame.CmdLireCommandeAudio->isEnabled();
            frame.CmdLireCommandeAudio->click();
            frame.CmdEcrireCommandeAudio->click();
        };
        frame.CmdEcrireCommandeAudio->click();
        QCOMPARE(enabled, (QList<bool>{false, false}));
        QCOMPARE(b->sender.sent.size(), 200);
        for (const SimSender::Sent &s : b->sender.sent)
            QCOMPARE(s.payload.at(1), '\0'); // writes only
        QCOMPARE(running.size(), 2);
        QCOMPARE(running.at(0).at(0).toBool(), true);
        QCOMPARE(running.at(1).at(0).toBool(), false);
        QVERIFY(frame.CmdEcrireCommandeAudio->isEnabled());
        QVERIFY(frame.CmdLireCommandeAudio->isEnabled());
    }

    // The window closed during a read: the transfer stops at its next step,
    // stores nothing more, and the window goes once the exchange is over.
    void closeDuringATransferStopsIt()
    {
        b->audio.addModule(2, filledModule(6));
        auto *window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        auto *frame = new AudioTransferFrame(window, b->sender, &progress);
        frame->refreshModules();
        window->show();
        QPointer<QWidget> guard(window);
        b->sender.duringSend = [&] {
            if (b->sender.sent.size() == 10)
                window->close();
        };
        frame->CmdLireCommandeAudio->click();
        QCOMPARE(b->sender.sent.size(), 10);
        QCOMPARE(row(file, 2, 9).function, int(filledModule(6).commands[8].function));
        QCOMPARE(row(file, 2, 10).data3, 0); // the answer that came after the close is not stored
        QVERIFY(!progress.shown);
        QTRY_VERIFY(!guard);
    }
};

QTEST_MAIN(TestAudioTransferFrame)
#include "tst_audiotransferframe.moc"
