// The function and parameter frames of an audio command, on their own with
// a customer file: how a row is shown, what choosing a function writes, and
// what each control writes when it loses the focus.

#include "qelaudio/forms/audioparameterframes.h"

#include "audiofixture.h"
#include "parameterframesdriver.h"
#include "common/translation.h"
#include "qelaudio/audiofunction.h"
#include "scriptedprompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStyleFactory>
#include <QStyleOptionViewItem>
#include <QtTest>
#include <memory>

using namespace AudioFixture;

using namespace FramesDriver;

// Each test gets a fresh environment and customer file, with a stereo module at address 1 and a
// mono module at address 2 holding 100 empty commands each, plus new frames. The frames are driven
// the way the window drives them, and the file is read back through the test's own row reader.
class TestAudioParameterFrames : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<ScriptedPrompter> prompter;
    std::unique_ptr<AudioParameterFrames> frames;
    std::unique_ptr<QStyle> look; // a style a test gives a list; outlives the frames
    QString file;
    // These are module addresses, and load derives each module's configuration from them.
    static constexpr int Stereo = 1;
    static constexpr int Mono = 2;

    void load(int module, int command)
    {
        FramesDriver::load(*frames, file, module, module == Stereo ? QStringLiteral("Stereo") : QStringLiteral("Mono"),
                           command);
    }
    void choose(int code) { FramesDriver::choose(*frames, code); }
    // The visible frame and its controls in a few words.
    QString shown() const
    {
        // Each case reports the frame number, its speaker combo and the controls that share Data1
        // and Data2, for example "1 Output 3 rate 5 long".
        const AudioParameterFrames &f = *frames;
        switch (f.visibleFrame()) {
        case 1:
            return QStringLiteral("1 %1 rate %2 %3")
                .arg(f.CmbHP_Fra1->currentText(), f.CmbTauxVariation_Fra1->currentText(),
                     f.OptAppuiLong_Fra1->isChecked() ? QStringLiteral("long") : QStringLiteral("simple"));
        case 2:
            return QStringLiteral("2 %1 sources %2 off %3")
                .arg(f.CmbHP_Fra2->currentText(), ticks(f.LstSource_Fra2))
                .arg(int(f.ChkExtinction_Fra2->isChecked()));
        case 3:
            return QStringLiteral("3 %1 volume %2 on %3")
                .arg(f.CmbHP_Fra3->currentText(), f.CmbPresetVolume_Fra3->currentText())
                .arg(int(f.ChkOnOff_Fra3->isChecked()));
        case 4:
            return QStringLiteral("4 %1 balance %2").arg(f.CmbHP_Fra4->currentText()).arg(f.SliBalance_Fra4->value());
        case 5:
            return QStringLiteral("5 %1 sources %2 on %3")
                .arg(f.CmbHP_Fra5->currentText(), ticks(f.LstSource_Fra5))
                .arg(int(f.ChkOnOff_Fra5->isChecked()));
        }
        // Reached when visibleFrame is outside 1 to 5.
        return QStringLiteral("none");
    }
    void setStored(int module, int command, int function, int data1, int data2, int output,
                   const QString &id = QStringLiteral("FFFFFFFFFFFFFFFF"))
    {
        // setRow writes neither Twr nor the name, so Twr keeps the 0 that addModule gave it until
        // the frames write. Tests read twr to tell whether the frames wrote.
        setRow(file, module, command, {id, function, data1, data2, 0, output, 0, QString()});
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        Variables::Langue = 2;
        prompter = std::make_unique<ScriptedPrompter>();
        file = createCustomerFile(*env);
        QVERIFY(!file.isEmpty());
        addModule(file, Stereo, QStringLiteral("Stereo"));
        addModule(file, Mono, QStringLiteral("Mono"));
        frames = std::make_unique<AudioParameterFrames>();
    }
    void cleanup()
    {
        // The frames go before look, because a test may have set look as the style of a list
        // inside them.
        frames.reset();
        look.reset();
        prompter.reset();
        env.reset();
    }

    void listsAreFilledFromTheModuleNames()
    {
        frames->InitParametreFonction(Mono, QStringLiteral("Mono"));
        // The mono module has eight output names, each carrying its single bit, so "Output 8"
        // carries 128.
        QCOMPARE(frames->CmbHP_Fra1->count(), 8);
        QCOMPARE(frames->CmbHP_Fra1->itemText(7), QStringLiteral("Output 8"));
        QCOMPARE(frames->CmbHP_Fra1->itemData(7).toInt(), 128);
        QCOMPARE(frames->CmbHP_Fra4->count(), 4);
        // The balance combo holds the four paired masks even for mono, the last being 0x88 = 136.
        QCOMPARE(frames->CmbHP_Fra4->itemData(3).toInt(), 136);
        QCOMPARE(ticks(frames->LstSource_Fra2), QStringLiteral("11111111"));
        // After filling, frame 2 ticks every source and frame 5 ticks only the first.
        QCOMPARE(ticks(frames->LstSource_Fra5), QStringLiteral("10000000"));
        // The preset volume starts on the entry "13", whose value is 65.
        QCOMPARE(frames->CmbPresetVolume_Fra3->currentText(), QStringLiteral("13"));
        QCOMPARE(frames->CmbPresetVolume_Fra3->currentData().toInt(), 65);
        QCOMPARE(frames->CmbTauxVariation_Fra1->count(), 10);
        QVERIFY(frames->ChkOnOff_Fra5->isChecked());

        frames->InitParametreFonction(Stereo, QStringLiteral("Stereo"));
        QCOMPARE(frames->CmbHP_Fra2->count(), 4);
        // Stereo has four speaker entries, the first carrying 0x11 = 17.
        QCOMPARE(frames->CmbHP_Fra2->itemData(0).toInt(), 17);
        QCOMPARE(frames->LstSource_Fra5->item(0)->text(), QStringLiteral("Input 1"));
        QVERIFY(prompter->messages.isEmpty());
    }

    void newCommandShowsFrameOneDisabled()
    {
        load(Mono, 1);
        QCOMPARE(shown(), QStringLiteral("1 Output 1 rate 1 simple"));
        // With function 0 the speaker combo and the press options are disabled.
        QVERIFY(!frames->CmbHP_Fra1->isEnabled());
        QVERIFY(!frames->OptAppuiLong_Fra1->isEnabled());
        QCOMPARE(frames->TxtValeurIdTouch->text(), TexteTraduction(101));
        QCOMPARE(frames->IdTouchCommande(), QStringLiteral("FFFFFFFFFFFFFFFF"));
    }

    void rowIsShownInTheFrameOfItsFunction_data()
    {
        QTest::addColumn<int>("module");
        QTest::addColumn<int>("function");
        QTest::addColumn<int>("data1");
        QTest::addColumn<int>("data2");
        QTest::addColumn<int>("output");
        QTest::addColumn<QString>("expected");
        // 133 = 128 + 5 gives rate 5 with long press, and output 4 is bit 2, shown as "Output 3".
        QTest::newRow("rate 5, long press") << Mono << 1 << 0 << 133 << 4 << "1 Output 3 rate 5 long";
        // 128 gives rate 0, which no entry holds, so the combo shows its last entry, 10.
        QTest::newRow("128 matches no rate") << Mono << 2 << 0 << 128 << 1 << "1 Output 1 rate 10 long";
        // An output of 0, or one with several bits such as 0x33, matches no entry and leaves the
        // last one shown.
        QTest::newRow("no output: last entry, mono") << Mono << 3 << 0 << 1 << 0 << "1 Output 8 rate 1 simple";
        QTest::newRow("several bits: last entry, stereo") << Stereo << 3 << 0 << 1 << 0x33 << "1 Output 4 rate 1 simple";
        QTest::newRow("sources 5, mono") << Mono << 4 << 5 << 0 << 2 << "2 Output 2 sources 10100000 off 0";
        // 5 in stereo sets bits 0 and 2, which are sources 1 and 2. A Data2 of 1 ticks the off
        // box.
        QTest::newRow("sources 5, stereo") << Stereo << 4 << 5 << 1 << 0x22 << "2 Output 2 sources 1100 off 1";
        QTest::newRow("sources 17, stereo") << Stereo << 4 << 17 << 0 << 0x11 << "2 Output 1 sources 1010 off 0";
        // 60 is shown as entry "12". Data1 0 and 61 match no entry and leave "25" shown with the
        // box unticked.
        QTest::newRow("volume 60") << Stereo << 5 << 60 << 2 << 0x88 << "3 Output 4 volume 12 on 1";
        QTest::newRow("volume 0 matches none") << Stereo << 5 << 0 << 0 << 0x11 << "3 Output 1 volume 25 on 0";
        QTest::newRow("volume 61 matches none") << Stereo << 5 << 61 << 0 << 0x11 << "3 Output 1 volume 25 on 0";
        QTest::newRow("balance") << Mono << 6 << 200 << 0 << 0x44 << "4 Output 3 balance 200";
        // 0x81 in mono ticks the first and last sources, and output 8 is bit 3, shown as "Output
        // 4".
        QTest::newRow("source choice, several") << Mono << 7 << 0x81 << 1 << 8 << "5 Output 4 sources 10000001 on 1";
        QTest::newRow("source choice on stereo") << Stereo << 7 << 4 << 0 << 0x11 << "5 Output 1 sources 0100 on 0";
    }
    void rowIsShownInTheFrameOfItsFunction()
    {
        QFETCH(int, module);
        QFETCH(int, function);
        QFETCH(int, data1);
        QFETCH(int, data2);
        QFETCH(int, output);
        setStored(module, 5, function, data1, data2, output, QStringLiteral("0011223344556677"));
        load(module, 5);
        QTEST(shown(), "expected");
        QVERIFY(frames->CmbHP_Fra1->isEnabled());
        QCOMPARE(frames->TxtValeurIdTouch->text(), QStringLiteral("0011223344556677"));
        QVERIFY(prompter->messages.isEmpty());
        // Showing a row writes nothing.
        QCOMPARE(row(file, module, 5).twr, 0);
    }

    void unknownFunctionLeavesTheFramesAlone()
    {
        setStored(Mono, 2, 5, 60, 1, 1);
        // Function 9 has no frame, so showing command 3 after command 2 must leave the display as
        // command 2 had it.
        setStored(Mono, 3, 9, 0, 0, 0);
        load(Mono, 2);
        const QString before = shown();
        frames->MAJ_ParametreFonction(Mono, 3);
        QCOMPARE(shown(), before);
        QVERIFY(frames->CmbHP_Fra1->isEnabled());
    }

    void balanceBeyondTheSliderIsReported()
    {
        // A balance of 251 is past the slider, whose top is 250 as a later test shows. Command 1
        // is loaded first so the state kept after the report can be checked.
        setStored(Mono, 2, 6, 251, 0, 0x11, QStringLiteral("0011223344556677"));
        load(Mono, 1);
        frames->MAJ_ParametreFonction(Mono, 2);
        QCOMPARE(prompter->messages.size(), 1);
        QVERIFY(prompter->messages.first().text.contains(QStringLiteral("MAJ_ParametreFonction")));
        // The identifier and enabling stay those of the command shown before.
        QCOMPARE(frames->TxtValeurIdTouch->text(), TexteTraduction(101));
        QVERIFY(!frames->CmbHP_Fra1->isEnabled());
    }

    void choosingAFunctionWritesItsDefaults_data()
    {
        QTest::addColumn<int>("module");
        QTest::addColumn<int>("code");
        QTest::addColumn<QList<int>>("columns"); // Function, Data1, Data2, Output
        QTest::addColumn<QString>("expected");
        // Each row gives the defaults written and the frame then shown. Choosing also sets Twr to
        // 1.
        QTest::newRow("sources, stereo") << Stereo << 4 << QList<int>{4, 85, 0, 17} << "2 Output 1 sources 1111 off 0";
        QTest::newRow("sources, mono") << Mono << 4 << QList<int>{4, 255, 0, 1} << "2 Output 1 sources 11111111 off 0";
        QTest::newRow("source choice, mono") << Mono << 7 << QList<int>{7, 1, 1, 1} << "5 Output 1 sources 10000000 on 1";
        QTest::newRow("preset volume") << Stereo << 5 << QList<int>{5, 60, 0, 17} << "3 Output 1 volume 12 on 0";
        QTest::newRow("treble") << Mono << 2 << QList<int>{2, 0, 1, 1} << "1 Output 1 rate 1 simple";
        QTest::newRow("none") << Stereo << 0 << QList<int>{0, 0, 0, 17} << "1 Output 1 rate 1 simple";
    }
    void choosingAFunctionWritesItsDefaults()
    {
        QFETCH(int, module);
        QFETCH(int, code);
        QFETCH(QList<int>, columns);
        // A command of function 1 whose controls show other values.
        setStored(module, 4, 1, 9, 133, module == Stereo ? 0x44 : 4);
        load(module, 4);
        // Ticks a second frame-5 source, so the "source choice" row shows that the defaults
        // replace what the controls held.
        frames->LstSource_Fra5->item(1)->setCheckState(Qt::Checked);
        QSignalSpy selected(frames.get(), &AudioParameterFrames::functionSelected);
        choose(code);
        const Row r = row(file, module, 4);
        QCOMPARE((QList<int>{r.function, r.data1, r.data2, r.output}), columns);
        QCOMPARE(r.twr, 1);
        QTEST(shown(), "expected");
        QCOMPARE(frames->CmbHP_Fra1->isEnabled(), code != 0);
        QCOMPARE(selected.size(), 1);
    }

    void sameFunctionAgainKeepsTheParameters()
    {
        setStored(Mono, 4, 1, 9, 133, 4);
        load(Mono, 4);
        QSignalSpy selected(frames.get(), &AudioParameterFrames::functionSelected);
        // Re-emits activated for the entry already selected, the way choosing the same function
        // again would.
        emit frames->CmbFonctionAudio->activated(frames->CmbFonctionAudio->currentIndex());
        const Row r = row(file, Mono, 4);
        // The parameters stay 9, 133 and 4, yet Twr becomes 1 and the signal still fires once.
        QCOMPARE((QList<int>{r.function, r.data1, r.data2, r.output, r.twr}), (QList<int>{1, 9, 133, 4, 1}));
        QCOMPARE(selected.size(), 1);
    }

    void selectionsWhileLoadingWriteNothingButAreSignalled()
    {
        QSignalSpy selected(frames.get(), &AudioParameterFrames::functionSelected);
        setStored(Mono, 6, 5, 60, 0, 1);
        // Function 5 is the sixth mono entry in 0, 1, 2, 3, 4, 5, 7. The loading loop selects
        // indexes 0 to 5, and each selection signals while the loading flag stops any write.
        load(Mono, 6); // selects entries 0 to 5 on its way
        QCOMPARE(selected.size(), 6);
        QCOMPARE(row(file, Mono, 6).twr, 0);
    }

    void choosingForACommandWithoutRowWritesNothing()
    {
        load(Mono, 1);
        // Command 101 lies past the 100 rows addModule created.
        frames->MAJ_ParametreFonction(Mono, 101); // reported: no row
        prompter->messages.clear();
        QSignalSpy selected(frames.get(), &AudioParameterFrames::functionSelected);
        choose(4);
        QCOMPARE(prompter->messages.size(), 1);
        // With no row, the choice is reported once and not signalled.
        QCOMPARE(selected.size(), 0);
    }

    void speakerCombosWriteOutput()
    {
        setStored(Mono, 7, 1, 0, 1, 1);
        load(Mono, 7);
        const QList<QComboBox *> combos{frames->CmbHP_Fra1, frames->CmbHP_Fra2, frames->CmbHP_Fra3,
                                        frames->CmbHP_Fra4, frames->CmbHP_Fra5};
        for (QComboBox *combo : combos) {
            combo->setCurrentIndex(2);
            loseFocus(combo);
            // Each combo writes the data of its entry on losing focus: in mono, index 2 writes 4.
            QCOMPARE(row(file, Mono, 7).output, combo->itemData(2).toInt());
        }
        // Any write from the controls sets Twr to 1.
        QCOMPARE(row(file, Mono, 7).twr, 1);
    }

    void frameOneControlsShareData2_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("written");
        // The rate at index 2 is 3. The rate combo keeps bit 7 of the stored Data2, and the long
        // and simple options change only bit 7.
        QTest::newRow("rate 3 on 133") << 133 << "rate" << 131;
        QTest::newRow("rate 3 on 5") << 5 << "rate" << 3;
        QTest::newRow("long on 3") << 3 << "long" << 131;
        QTest::newRow("long on 131") << 131 << "long" << 131;
        QTest::newRow("simple on 131") << 131 << "simple" << 3;
    }
    void frameOneControlsShareData2()
    {
        QFETCH(int, stored);
        QFETCH(QString, control);
        setStored(Stereo, 8, 1, 0, 1, 17);
        load(Stereo, 8);
        // The row changes after loading, so the written value shows that the control merges into
        // the Data2 held in the file when focus is lost, not into the one loaded.
        setStored(Stereo, 8, 1, 0, stored, 17);
        // The rate is set for every case. For the press options it must not leak into the stored
        // rate bits: 3 with long press gives 131, not 130.
        frames->CmbTauxVariation_Fra1->setCurrentIndex(2);
        QWidget *w = control == QLatin1String("rate")   ? static_cast<QWidget *>(frames->CmbTauxVariation_Fra1)
                     : control == QLatin1String("long") ? static_cast<QWidget *>(frames->OptAppuiLong_Fra1)
                                                        : static_cast<QWidget *>(frames->OptSimpleAppui_Fra1);
        loseFocus(w);
        QTEST(row(file, Stereo, 8).data2, "written");
    }

    void sourceListsWriteTheirMask_data()
    {
        QTest::addColumn<int>("module");
        QTest::addColumn<QString>("ticked");
        QTest::addColumn<int>("mask");
        QTest::newRow("mono 1 and 3") << Mono << "10100000" << 5;
        QTest::newRow("stereo 1 and 3") << Stereo << "1010" << 17;
        QTest::newRow("none") << Stereo << "0000" << 0;
        QTest::newRow("mono all") << Mono << "11111111" << 255;
        QTest::newRow("stereo all") << Stereo << "1111" << 85;
    }
    void sourceListsWriteTheirMask()
    {
        QFETCH(int, module);
        QFETCH(QString, ticked);
        load(module, 9);
        for (QListWidget *list : {frames->LstSource_Fra2, frames->LstSource_Fra5}) {
            // Resets the row before each list, so the second list cannot pass on the first list's
            // write.
            setStored(module, 9, 4, 77, 0, 1);
            // Ticks set with the keyboard: no single-choice rule.
            for (int i = 0; i < list->count(); ++i)
                list->item(i)->setCheckState(ticked.at(i) == QLatin1Char('1') ? Qt::Checked : Qt::Unchecked);
            QCOMPARE(ticks(list), ticked);
            loseFocus(list);
            // The mask follows sourceMask: stereo ticks 1 and 3 give 17, all four give 85.
            QTEST(row(file, module, 9).data1, "mask");
        }
    }

    void checkBoxesVolumeAndBalanceWriteTheirValue()
    {
        load(Stereo, 10);
        struct Case
        {
            std::function<void()> set;
            QWidget *control;
            const char *column;
            int value;
        };
        // Each case changes one control and names the column it must write: preset entry 24 writes
        // 125, and the balance writes 0, 250 or 125 as set.
        const QList<Case> cases{
            {[&] { frames->ChkExtinction_Fra2->setChecked(true); }, frames->ChkExtinction_Fra2, "data2", 1},
            {[&] { frames->ChkOnOff_Fra3->setChecked(false); }, frames->ChkOnOff_Fra3, "data2", 0},
            {[&] { frames->ChkOnOff_Fra5->setChecked(true); }, frames->ChkOnOff_Fra5, "data2", 1},
            {[&] { frames->CmbPresetVolume_Fra3->setCurrentIndex(24); }, frames->CmbPresetVolume_Fra3, "data1", 125},
            {[&] { frames->SliBalance_Fra4->setValue(0); }, frames->SliBalance_Fra4, "data1", 0},
            {[&] { frames->SliBalance_Fra4->setValue(250); }, frames->SliBalance_Fra4, "data1", 250},
            {[&] { frames->SliBalance_Fra4->setValue(125); }, frames->SliBalance_Fra4, "data1", 125},
        };
        for (const Case &c : cases) {
            // Resets Data1 and Data2 to 33 before each case, so a value written by an earlier case
            // cannot satisfy the check.
            setStored(Stereo, 10, 5, 33, 33, 17);
            c.set();
            loseFocus(c.control);
            const Row r = row(file, Stereo, 10);
            QCOMPARE(QString::fromLatin1(c.column) == QLatin1String("data1") ? r.data1 : r.data2, c.value);
            QCOMPARE(r.function, 5);
            // Function and Output must stay as stored: a control writes only its own column.
            QCOMPARE(r.output, 17);
        }
        QVERIFY(prompter->messages.isEmpty());
    }

    void typedTextOrMissingRowWritesNothing()
    {
        setStored(Mono, 11, 1, 0, 1, 2);
        load(Mono, 11);
        // Text matching no entry is reported once by the combo's focus handler. Output stays 2 and
        // Twr stays 0.
        frames->CmbHP_Fra1->setEditText(QStringLiteral("nowhere"));
        loseFocus(frames->CmbHP_Fra1);
        QCOMPARE(prompter->messages.size(), 1);
        QVERIFY(prompter->messages.first().text.contains(QStringLiteral("CmbHP_Fra1_LostFocus")));
        QCOMPARE(row(file, Mono, 11).output, 2);
        QCOMPARE(row(file, Mono, 11).twr, 0);

        // Typed function text is reported as well and writes nothing.
        frames->CmbFonctionAudio->setEditText(QStringLiteral("typed"));
        loseFocus(frames->CmbFonctionAudio);
        QCOMPARE(prompter->messages.size(), 2);
        QCOMPARE(row(file, Mono, 11).twr, 0);

        // Showing command 150, which has no row, leaves later focus losses with nothing to write,
        // so each of the two is reported.
        frames->MAJ_ParametreFonction(Mono, 150);
        prompter->messages.clear();
        loseFocus(frames->ChkOnOff_Fra5);
        loseFocus(frames->OptAppuiLong_Fra1);
        QCOMPARE(prompter->messages.size(), 2);
    }

    void mouseClickInTheSourceChoiceKeepsOneEntry()
    {
        // Real mouse clicks need the frames on screen.
        frames->show();
        QVERIFY(QTest::qWaitForWindowExposed(frames.get()));
        setStored(Mono, 12, 7, 0x03, 1, 1);
        load(Mono, 12);
        // 0x03 in mono ticks the first two sources.
        QCOMPARE(ticks(frames->LstSource_Fra5), QStringLiteral("11000000"));
        QListWidget *list = frames->LstSource_Fra5;
        const QRect third = list->visualItemRect(list->item(2));
        // A mouse click in the source choice list ticks only the entry clicked, so clicking the
        // third leaves only it ticked and writes mask 4.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, third.center());
        QCOMPARE(ticks(list), QStringLiteral("00100000"));
        loseFocus(list);
        QCOMPARE(row(file, Mono, 12).data1, 4);
        // A click on the entry already alone keeps it ticked.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, third.center());
        QCOMPARE(ticks(list), QStringLiteral("00100000"));
    }

    // A click on an entry's check box (not its text) changes that entry's
    // tick while another entry is current: the entry clicked is the one
    // that stays ticked, in every style.
    void clickOnACheckBoxKeepsThatEntry_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<int>("module");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("ticksAfter");
        QTest::addColumn<int>("data1After");
        // One mono and one stereo row for each installed style. In stereo, 0x05 ticks sources 1
        // and 2, and a click on the third writes bit 4 = 16.
        for (const QString &style : QStyleFactory::keys()) {
            QTest::addRow("%s, mono", qPrintable(style)) << style << int(Mono) << 0x03 << "00100000" << 4;
            QTest::addRow("%s, stereo", qPrintable(style)) << style << int(Stereo) << 0x05 << "0010" << 16;
        }
    }
    void clickOnACheckBoxKeepsThatEntry()
    {
        QFETCH(QString, style);
        QFETCH(int, module);
        QFETCH(int, stored);
        QFETCH(QString, ticksAfter);
        QFETCH(int, data1After);
        QListWidget *list = frames->LstSource_Fra5;
        look.reset(QStyleFactory::create(style));
        QVERIFY(look);
        list->setStyle(look.get());
        frames->show();
        QVERIFY(QTest::qWaitForWindowExposed(frames.get()));
        setStored(module, 12, 7, stored, 1, 1);
        load(module, 12);
        // Entry 0 is current before the click, so the click lands on an entry that is not current.
        QCOMPARE(list->currentRow(), 0);

        // Builds the item option the style uses to place entry 2's check indicator, so the click
        // hits the box itself and not the text.
        QStyleOptionViewItem option;
        option.initFrom(list);
        option.widget = list;
        option.rect = list->visualItemRect(list->item(2));
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        option.text = list->item(2)->text();
        option.checkState = list->item(2)->checkState();
        const QRect box = look->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
        QVERIFY(!box.isEmpty());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
        QCOMPARE(ticks(list), ticksAfter);
        // The click also makes the clicked entry current.
        QCOMPARE(list->currentRow(), 2);
        loseFocus(list);
        QCOMPARE(row(file, module, 12).data1, data1After);
    }
};

QTEST_MAIN(TestAudioParameterFrames)
#include "tst_audioparameterframes.moc"
