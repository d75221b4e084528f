/*
 * Tests the dialog that chooses a type for the steps listed in a step list and a debounce for one
 * zone. It is opened through openWindow with an InputTypeInput holding the current type or none,
 * the list as three-digit step numbers, the zone, its debounce and a node key. On OK it writes the
 * new Type with Twr=1 to the listed steps only when the type changed, writes Debounce with Twr=1
 * to the zone's ZoneSurPCB row only when it differs from the stored value, and hands back the type
 * with the node key; cancel or the close box writes and hands back nothing. Opening while a dialog
 * is open reuses it with the new input.
 */
#include "recordinghandback.h"
#include "scriptedprompter.h"
#include "stepfixture.h"
#include "testenvironment.h"

#include "common/translation.h"
#include "torvik/editors/forms/editorpictures.h"
#include "torvik/editors/forms/frmtorviktypezone.h"

#include <QFrame>
#include <QPushButton>
#include <QtTest>

class TestFrmTorvikTypeZone : public QObject
{
    Q_OBJECT

    static std::optional<qint16> givenType(int value)
    {
        // A negative value stands for an input without a type.
        return value < 0 ? std::nullopt : std::optional<qint16>(qint16(value));
    }

private slots:
    void init() { TorvikState::reset(); }

    void confirmingWritesWhatChanged_data()
    {
        QTest::addColumn<int>("typeZone"); // -1: not given
        QTest::addColumn<int>("debounce");
        QTest::addColumn<QString>("pasAssocie");
        QTest::addColumn<int>("clickType");     // -1: none
        QTest::addColumn<int>("clickDebounce"); // 0: none
        QTest::addColumn<int>("handedBack");
        QTest::addColumn<QString>("typedSteps"); // steps that get the new Type and Twr
        QTest::addColumn<int>("storedDebounce"); // 0: the row is not written

        QTest::newRow("nothing changed") << 2 << 22 << "012045" << -1 << 0 << 2 << "" << 0;
        // "012045" lists steps 12 and 45; step 46 sits on another zone outside the list and stays
        // unchanged.
        QTest::newRow("new type on two steps") << 4 << 22 << "012045" << 1 << 0 << 1 << "12 45" << 0;
        QTest::newRow("new type, no command") << 4 << 22 << "" << 0 << 0 << 0 << "" << 0;
        QTest::newRow("only the debounce") << 3 << 22 << "012" << -1 << 4 << 3 << "" << 4;
        QTest::newRow("both") << 0 << 4 << "012" << 3 << 22 << 3 << "12" << 22;
        // A debounce of 7 is replaced by 22 on confirming, even without a click.
        QTest::newRow("unknown debounce kept as sensor") << 4 << 7 << "012" << -1 << 0 << 4 << "" << 22;
        // Without a type, every type frame shows and 0 is handed back without a step write.
        QTest::newRow("type not given") << -1 << 22 << "012" << -1 << 0 << 0 << "" << 0;
    }
    void confirmingWritesWhatChanged()
    {
        QFETCH(int, typeZone);
        QFETCH(int, debounce);
        QFETCH(QString, pasAssocie);
        QFETCH(int, clickType);
        QFETCH(int, clickDebounce);
        QFETCH(int, handedBack);
        QFETCH(QString, typedSteps);
        QFETCH(int, storedDebounce);
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        // qMax lets a "not given" row still build steps with type 0.
        const QString typeText = QString::number(qMax(typeZone, 0));
        fixture.use({"12 T3:" + typeText + " Tempo d5", "45 T3:" + typeText + " EteindGroupe c1", "46 T4 Tempo d5"});
        fixture.exec("UPDATE [Boucles] SET Twr = 0");
        // All Twr are reset and only zone 3 gets the row's debounce, so any Twr of 1 afterwards
        // marks a write by the dialog.
        fixture.exec("UPDATE [ZoneSurPCB] SET Twr = 0, Debounce = ? WHERE Zone = 3", {debounce});
        fixture.exec("UPDATE [ZoneSurPCB] SET Twr = 0 WHERE Zone <> 3");
        QList<QVariantMap> before;
        // Steps 1 to 60 are kept so writes outside the list are caught.
        for (int step = 1; step <= 60; ++step)
            before << fixture.row(step);

        RecordingHandback handback;
        const qint16 typeBefore = CommandeEnCours.Type;
        InputTypeInput input{givenType(typeZone), pasAssocie, 3, qint16(debounce), QStringLiteral("N000-000-903")};
        QPointer<FrmTorvikTypeZone> form = FrmTorvikTypeZone::openWindow(nullptr, input, &handback);
        QCOMPARE(form->windowTitle(), TexteTraduction(72));
        for (int t = 0; t < Wiring::TypeCount; ++t)
            QCOMPARE(form->typeFrames[t]->isVisibleTo(form), typeZone < 0 || typeZone == t);
        // Shape 0 hides when the debounce is 4, shape 1 when it is 22; with 7 both show.
        QCOMPARE(form->ShpDebounce[0]->isVisibleTo(form), debounce != 4);
        QCOMPARE(form->ShpDebounce[1]->isVisibleTo(form), debounce != 22);
        if (clickType >= 0)
            QTest::mouseClick(form->typePictures[clickType], Qt::LeftButton);
        if (clickDebounce)
            QTest::mouseClick(form->ImgDebounce[clickDebounce == 22 ? 0 : 1], Qt::LeftButton);
        QTest::mouseClick(form->CmdOk, Qt::LeftButton);
        QTRY_VERIFY(!form);
        QCOMPARE(prompter.messageTexts(), QStringList());

        QCOMPARE(handback.types.size(), 1);
        QCOMPARE(handback.types[0].type, qint16(handedBack));
        QCOMPARE(handback.types[0].P_CleNoeud, QString("N000-000-903"));
        // The shared record of the command being edited is not this dialog's.
        QCOMPARE(CommandeEnCours.Type, typeBefore);
        const QStringList typed = typedSteps.split(' ', Qt::SkipEmptyParts);
        for (int step = 1; step <= 60; ++step) {
            QVariantMap expected = before[step - 1];
            if (typed.contains(QString::number(step))) {
                expected["Type"] = handedBack;
                expected["Twr"] = 1;
            }
            QCOMPARE(fixture.row(step), expected);
        }
        QCOMPARE(fixture.scalar("SELECT Debounce FROM [ZoneSurPCB] WHERE Zone = 3").toInt(),
                 storedDebounce ? storedDebounce : debounce);
        // The sum is 1 only when the zone's row was written, so no other zone is touched.
        QCOMPARE(fixture.scalar("SELECT SUM(Twr) FROM [ZoneSurPCB]").toInt(), storedDebounce ? 1 : 0);
    }

    void cancelWritesNothing_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("cancel") << false;
        QTest::newRow("close box") << true;
    }
    void cancelWritesNothing()
    {
        QFETCH(bool, closeBox);
        TestEnvironment env;
        StepFixture fixture(env);
        fixture.use(QString("12 T3:2 Tempo d5"));
        const QString before = fixture.snapshot();
        const QString terminals = fixture.scalar("SELECT group_concat(Debounce || Twr) FROM [ZoneSurPCB]").toString();
        RecordingHandback handback;
        QPointer<FrmTorvikTypeZone> form =
            FrmTorvikTypeZone::openWindow(nullptr, InputTypeInput{qint16(2), "012", 3, 22, "N000-000-903"}, &handback);
        // Both the type and the debounce are changed before leaving, so any write would show.
        QTest::mouseClick(form->typePictures[4], Qt::LeftButton);
        QTest::mouseClick(form->ImgDebounce[1], Qt::LeftButton);
        if (closeBox)
            form->close();
        else
            QTest::mouseClick(form->CmdAnnuler, Qt::LeftButton);
        QTRY_VERIFY(!form);
        QCOMPARE(handback.calls(), 0);
        QCOMPARE(fixture.snapshot(), before);
        QCOMPARE(fixture.scalar("SELECT group_concat(Debounce || Twr) FROM [ZoneSurPCB]").toString(), terminals);
    }

    void openingAgainReusesTheWindow()
    {
        TestEnvironment env;
        StepFixture fixture(env);
        RecordingHandback handback;
        QPointer<FrmTorvikTypeZone> form =
            FrmTorvikTypeZone::openWindow(nullptr, InputTypeInput{qint16(1), "", 3, 22, "N000-000-903"}, &handback);
        // A second call returns the same window, now showing type 3.
        QCOMPARE(FrmTorvikTypeZone::openWindow(nullptr, InputTypeInput{qint16(3), "", 5, 4, "N000-000-905"}, &handback),
                 form.data());
        QVERIFY(form->typeFrames[3]->isVisibleTo(form));
        QVERIFY(!form->typeFrames[1]->isVisibleTo(form));
        QTest::mouseClick(form->CmdOk, Qt::LeftButton);
        QTRY_VERIFY(!form);
        // The node key handed back is the one from the latest opening.
        QCOMPARE(handback.types.value(0).P_CleNoeud, QString("N000-000-905"));
    }

    void aFailedWriteKeepsTheDialogOpen()
    {
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        fixture.use(QString("12 T3:2 Tempo d5"));
        fixture.exec("UPDATE [Boucles] SET Twr = 0");
        const QString before = fixture.snapshot();
        RecordingHandback handback;
        // Step 255 does not exist: nothing is written, the error is told.
        QPointer<FrmTorvikTypeZone> form =
            FrmTorvikTypeZone::openWindow(nullptr, InputTypeInput{qint16(2), "012255", 3, 22, "N000-000-903"}, &handback);
        // Type 0 differs from the given 2, so confirming tries to write the listed steps.
        QTest::mouseClick(form->typePictures[0], Qt::LeftButton);
        QTest::mouseClick(form->CmdOk, Qt::LeftButton);
        // One message is shown and the dialog stays open; step 12 is not written either.
        QCOMPARE(prompter.messages.size(), 1);
        QVERIFY(form);
        QCOMPARE(fixture.snapshot(), before);
        // Closing afterwards deletes the dialog as usual.
        form->close();
        QTRY_VERIFY(!form);
    }
};

QTEST_MAIN(TestFrmTorvikTypeZone)
#include "tst_frmtorviktypezone.moc"
