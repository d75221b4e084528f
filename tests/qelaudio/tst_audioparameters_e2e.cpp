// Parameters edited in the function frames reach a simulated QEL Audio
// module byte for byte over the real serial carrier, and a module's
// command read back is shown in its frame: the speaker and source masks of
// stereo and mono modules, rates and press modes, preset volumes and the
// balance.

#include "qelaudio/audiotransfer.h"
#include "qelaudio/forms/audioparameterframes.h"

#include "audiobuses.h"
#include "parameterframesdriver.h"
#include "recordingprogress.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSlider>
#include <QtTest>
#include <memory>

using namespace AudioFixture;
using namespace FramesDriver;

// Runs two data-driven checks over one serial bus: edits in the frames written to a simulated
// module and compared with the slot it decoded, and a slot set in the simulator read back and
// compared with what the frames show.
class TestAudioParametersEndToEnd : public QObject
{
    Q_OBJECT

    std::unique_ptr<SerialAudioBus> b;
    std::unique_ptr<AudioParameterFrames> frames;
    QString file;

    // Transfers the single module given, ticked, through the program's sender; the run must report
    // success and raise no message, so a failed exchange or any prompt fails the row.
    void transfer(AudioTransfer::Direction direction, int module)
    {
        RecordingProgress progress;
        QVERIFY(AudioTransfer(TransportSender::instance(), progress).run(direction, {{module, true}}));
        QVERIFY(b->prompter.messages.isEmpty());
    }

private slots:
    void init()
    {
        // A fresh bus for every row: stereo module 1 and mono module 2 exist both in the customer
        // file and in the simulator, so either can be written or read.
        b = std::make_unique<SerialAudioBus>();
        QVERIFY(b->start());
        file = b->file;
        addModule(file, 1, QStringLiteral("Stereo"), 1);
        addModule(file, 2, QStringLiteral("Mono"), 1);
        b->audio->addModule(1);
        b->audio->addModule(2);
        frames = std::make_unique<AudioParameterFrames>();
        // Shown and exposed because the rows click inside a list viewport and move the focus from
        // control to control, which needs a mapped window.
        frames->show();
        QVERIFY(QTest::qWaitForWindowExposed(frames.get()));
    }
    void cleanup()
    {
        // The frames go first, then the bus whose file they were loaded from.
        frames.reset();
        b.reset();
    }

    // The expected record is what the simulator decoded from the wire; code picks the frame, and
    // with it the speaker combo and the controls that value and flag go to.
    void editedParametersReachTheModule_data()
    {
        QTest::addColumn<int>("module"); // 1 stereo, 2 mono
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("speaker"); // entry of the frame's speaker list
        QTest::addColumn<QString>("value"); // rate or volume entry, sources, balance
        QTest::addColumn<bool>("flag");     // long press, passes through off, on/off
        QTest::addColumn<QList<int>>("record"); // function, Data1, Data2, Output as the module decodes them
        QTest::newRow("stereo volume dimming, rate 7, long press") << 1 << 1 << 3 << "6" << true
                                                                   << QList<int>{1, 0, 135, 0x88};
        QTest::newRow("mono bass, rate 10, simple press") << 2 << 3 << 7 << "9" << false << QList<int>{3, 0, 10, 128};
        QTest::newRow("stereo sources 1 and 3") << 1 << 4 << 1 << "1010" << true << QList<int>{4, 17, 1, 0x22};
        QTest::newRow("mono sources 1, 3 and 8") << 2 << 4 << 2 << "10100001" << false << QList<int>{4, 133, 0, 4};
        QTest::newRow("stereo preset volume 25, on") << 1 << 5 << 0 << "24" << true << QList<int>{5, 125, 1, 0x11};
        QTest::newRow("mono preset volume 1, off") << 2 << 5 << 4 << "0" << false << QList<int>{5, 5, 0, 16};
        QTest::newRow("mono source choice 6, on") << 2 << 7 << 5 << "5" << true << QList<int>{7, 32, 1, 32};
        QTest::newRow("balance right end") << 2 << 6 << 2 << "250" << false << QList<int>{6, 250, 0, 0x44};
        QTest::newRow("balance left end, stereo") << 1 << 6 << 3 << "0" << false << QList<int>{6, 0, 0, 0x88};
    }
    void editedParametersReachTheModule()
    {
        QFETCH(int, module);
        QFETCH(int, code);
        QFETCH(int, speaker);
        QFETCH(QString, value);
        QFETCH(bool, flag);
        QFETCH(QList<int>, record);
        const QString config = module == 1 ? QStringLiteral("Stereo") : QStringLiteral("Mono");
        // A row of function 6 is stored first so that loading command 1 brings up its frame
        // without choose.
        if (code == 6) // never offered: a command read from a module
            setRow(file, module, 1, {QStringLiteral("FFFFFFFFFFFFFFFF"), 6, 125, 0, 0, 0x11, 0, QString()});
        load(*frames, file, module, config, 1);
        if (code != 6)
            choose(*frames, code);
        AudioParameterFrames &f = *frames;
        // Indexed by function code: codes 0 to 3 share the first frame's speaker combo and 4 to 7
        // each have their own, so speakers[6] is CmbHP_Fra4.
        QComboBox *speakers[] = {f.CmbHP_Fra1, f.CmbHP_Fra1, f.CmbHP_Fra1, f.CmbHP_Fra1, f.CmbHP_Fra2,
                                 f.CmbHP_Fra3, f.CmbHP_Fra4, f.CmbHP_Fra5};
        speakers[code]->setCurrentIndex(speaker);
        // Each control is left after its edit, as a user moving on would, before the next control
        // is set.
        loseFocus(speakers[code]);
        switch (code) {
        case 1:
        case 3:
            // Value is an index into the rate list here, so "6" selects the seventh entry, the
            // rate 7 of the row name.
            f.CmbTauxVariation_Fra1->setCurrentIndex(value.toInt());
            loseFocus(f.CmbTauxVariation_Fra1);
            (flag ? f.OptAppuiLong_Fra1 : f.OptSimpleAppui_Fra1)->setChecked(true);
            loseFocus(flag ? f.OptAppuiLong_Fra1 : f.OptSimpleAppui_Fra1);
            break;
        case 4:
            // One character per source entry, a '1' ticking it: "1010" ticks sources 1 and 3 and
            // leaves 2 and 4 clear.
            setTicks(f.LstSource_Fra2, value);
            loseFocus(f.LstSource_Fra2);
            f.ChkExtinction_Fra2->setChecked(flag);
            loseFocus(f.ChkExtinction_Fra2);
            break;
        case 5:
            // An index into the preset list: "24" selects preset volume 25 and "0" preset volume
            // 1.
            f.CmbPresetVolume_Fra3->setCurrentIndex(value.toInt());
            loseFocus(f.CmbPresetVolume_Fra3);
            f.ChkOnOff_Fra3->setChecked(flag);
            loseFocus(f.ChkOnOff_Fra3);
            break;
        case 6:
            // The slider takes the number as it stands; the rows use its two ends, 0 and 250.
            f.SliBalance_Fra4->setValue(value.toInt());
            loseFocus(f.SliBalance_Fra4);
            break;
        case 7: {
            QListWidget *list = f.LstSource_Fra5;
            // The choice is made by a click on the item's centre; "5" is the sixth entry, source
            // choice 6 in the row name.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(value.toInt())).center());
            loseFocus(list);
            f.ChkOnOff_Fra5->setChecked(flag);
            loseFocus(f.ChkOnOff_Fra5);
            break;
        }
        }
        // Editing alone must raise no message before the write starts.
        QVERIFY(b->prompter.messages.isEmpty());
        transfer(AudioTransfer::Direction::Write, module);
        // Slot 0 of the module holds command 1, the command loaded into the frames above.
        const SimQelAudio::AudioSlot s = b->audio->module(module).commands[0];
        QCOMPARE((QList<int>{s.function, s.data1, s.data2, s.output}), record);
        // The written slot carries the Data2 byte a second time in Data3.
        QCOMPARE(s.data3, s.data2);
        // In every row the identifier arrives as eight 0xFF bytes.
        QCOMPARE(s.identifier, QByteArray(8, '\xFF'));
    }

    // A command read from a module is shown in the frame of its function.
    void commandReadFromAModuleIsShown_data()
    {
        QTest::addColumn<int>("module");
        QTest::addColumn<QList<int>>("record"); // function, Data1, Data2, Output
        QTest::addColumn<QString>("ticks");     // of the frame's source list
        QTest::addColumn<QString>("speaker");
        QTest::newRow("stereo sources 1 and 3") << 1 << QList<int>{4, 0x11, 0, 0x44} << "1010" << "Output 3";
        QTest::newRow("mono sources 2 and 8") << 2 << QList<int>{4, 0x82, 1, 0x80} << "01000001" << "Output 8";
        QTest::newRow("mono source choice 4") << 2 << QList<int>{7, 8, 1, 2} << "00010000" << "Output 2";
    }
    void commandReadFromAModuleIsShown()
    {
        QFETCH(int, module);
        QFETCH(QList<int>, record);
        // Slot 0 is set in the simulator before the read; Data3 takes 99 so that its way into the
        // file can be traced at the end.
        b->audio->change(module, [&](SimQelAudio::Module &m) {
            SimQelAudio::AudioSlot &s = m.commands[0];
            s.identifier = QByteArray::fromHex("0123456789ABCDEF");
            s.function = quint8(record[0]);
            s.data1 = quint8(record[1]);
            s.data2 = quint8(record[2]);
            s.data3 = 99;
            s.output = quint8(record[3]);
        });
        transfer(AudioTransfer::Direction::Read, module);
        // The frames load the file after the read, so what they show came from the module.
        load(*frames, file, module, module == 1 ? QStringLiteral("Stereo") : QStringLiteral("Mono"), 1);
        // Function 7 is shown in the fifth frame, function 4 in the second.
        const bool choice = record[0] == 7;
        QTEST(ticks(choice ? frames->LstSource_Fra5 : frames->LstSource_Fra2), "ticks");
        QTEST((choice ? frames->CmbHP_Fra5 : frames->CmbHP_Fra2)->currentText(), "speaker");
        // The on/off box follows whether Data2 is non-zero: 1 ticks it, 0 leaves it clear.
        QCOMPARE((choice ? frames->ChkOnOff_Fra5 : frames->ChkExtinction_Fra2)->isChecked(), record[2] != 0);
        QCOMPARE(frames->TxtValeurIdTouch->text(), QStringLiteral("0123456789ABCDEF"));
        // Data3 is stored as received, even though it is not among the values checked in the
        // frame.
        QCOMPARE(row(file, module, 1).data3, 99);
    }
};

QTEST_MAIN(TestAudioParametersEndToEnd)
#include "tst_audioparameters_e2e.moc"
