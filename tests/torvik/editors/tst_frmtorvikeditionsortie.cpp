/*
 * Tests the relay selection window and its RelaySelection model. open sets the command kind in the
 * shared record and calls openWindow; a Telerupteur1Relais kind puts the window in single-relay
 * mode unless the input's third field states the mode itself. A selection is a 64-character string
 * of '0' and '1', one character per relay, shown eight relays at a time through the module buttons
 * CmdQEL, so module m row r is character m*8+r+1; ticks reads the shown module back the same way.
 * Tests click names, check boxes and buttons and compare the selection handed back; the last tests
 * drive the model directly with the fixture's database path.
 */
#include "recordinghandback.h"
#include "scriptedprompter.h"
#include "stepfixture.h"
#include "testenvironment.h"

#include "common/translation.h"
#include "torvik/editors/forms/frmtorvikeditionsortie.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

namespace {

// The selection with "1" at the given characters (counting from 1).
QString selection(std::initializer_list<int> ones)
{
    // All 64 relays start unselected; positions count from 1, so selection({}) is all zeros.
    QString s(64, QLatin1Char('0'));
    for (int at : ones)
        s[at - 1] = QLatin1Char('1');
    return s;
}

QString ticks(QListWidget *list)
{
    // One character per row of the shown module only; relays of other modules are not read.
    QString t;
    for (int r = 0; r < list->count(); ++r)
        t += list->item(r)->checkState() == Qt::Checked ? QLatin1Char('1') : QLatin1Char('0');
    return t;
}

// A mouse click on a relay's name, as the installer makes it.
void clickRelay(QListWidget *list, int relay)
{
    // The centre of the item lies on its name text.
    const QRect rect = list->visualItemRect(list->item(relay));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

// A click on a relay's check box.
void clickTick(QListWidget *list, int relay)
{
    const QRect rect = list->visualItemRect(list->item(relay));
    // Clicks half a row height from the item's left edge on its middle line, the spot the test
    // takes as the check box.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + rect.height() / 2, rect.center().y()));
}

QPointer<FrmTorvikEditionSortie> open(CommandKind kind, const QString &given, EditorHandback *handback)
{
    // The kind chooses the mode because the third field of the input is left empty.
    CommandeEnCours.Remarques = kind;
    return FrmTorvikEditionSortie::openWindow(nullptr, RelaySelectionInput{given, QStringLiteral("N000-000-901-003"), std::nullopt},
                                          handback);
}

} // namespace

class TestFrmTorvikEditionSortie : public QObject
{
    Q_OBJECT

private slots:
    void init() { TorvikState::reset(); }

    void openingShowsTheFirstModuleAndMarksTheUsedOnes()
    {
        TestEnvironment env;
        StepFixture fixture(env);
        fixture.exec("UPDATE [RelaisHelvan] SET Nom = 'Cuisine; ''nord''' WHERE NumRelais = 11");
        RecordingHandback handback;
        QPointer<FrmTorvikEditionSortie> form = open(CommandKind::Tempo, selection({11, 13}), &handback);
        QCOMPARE(form->windowTitle(), TexteTraduction(70));
        // The window opens on module 0, where neither relay 11 nor 13 lies.
        QCOMPARE(ticks(form->LstSortie), QString("00000000"));
        for (int m = 0; m < 8; ++m)
            QCOMPARE(form->ImgQel[m]->isVisibleTo(form), m == 1);
        QVERIFY(form->CmdToutSelectionner->isEnabled());
        QTest::mouseClick(form->CmdQEL[1], Qt::LeftButton);
        // Module 1 covers characters 9 to 16, so relays 11 and 13 are rows 2 and 4.
        QCOMPARE(ticks(form->LstSortie), QString("00101000"));
        QCOMPARE(form->LstSortie->item(2)->text(), QString("Cuisine; 'nord'"));
        // A relay without a name of its own shows a built name, here row 4 of module 1.
        QCOMPARE(form->LstSortie->item(4)->text(), QString("QEL 2 - Relais 5"));
        // The button of the module shown gets this colour, the others do not.
        QCOMPARE(form->CmdQEL[1]->palette().color(QPalette::Button), QColor(0, 255, 255));
        QVERIFY(form->CmdQEL[0]->palette().color(QPalette::Button) != QColor(0, 255, 255));
        // OK without a change hands back what it was given.
        QTest::mouseClick(form->CmdOk, Qt::LeftButton);
        QTRY_VERIFY(!form);
        QCOMPARE(handback.relays.size(), 1);
        QCOMPARE(handback.relays[0].selection, selection({11, 13}));
        QCOMPARE(handback.relays[0].P_CleNoeud, QString("N000-000-901-003"));
    }

    void severalRelaysOutsideTheSingleRelayMode()
    {
        TestEnvironment env;
        StepFixture fixture(env);
        RecordingHandback handback;
        QPointer<FrmTorvikEditionSortie> form = open(CommandKind::Tempo, selection({1, 11}), &handback);
        QTest::mouseClick(form->CmdQEL[2], Qt::LeftButton);
        clickTick(form->LstSortie, 7);
        // Outside single-relay mode each check box toggles on its own, giving rows 0 and 7 of
        // module 2.
        clickTick(form->LstSortie, 0);
        QCOMPARE(ticks(form->LstSortie), QString("10000001"));
        QTest::mouseClick(form->CmdQEL[1], Qt::LeftButton);
        // Select none clears only the shown module: relay 11 goes, relay 1 on module 0 stays.
        QTest::mouseClick(form->CmdToutDeselectionner, Qt::LeftButton);
        QCOMPARE(ticks(form->LstSortie), QString("00000000"));
        QTest::mouseClick(form->CmdQEL[3], Qt::LeftButton);
        QTest::mouseClick(form->CmdToutSelectionner, Qt::LeftButton);
        QTest::mouseClick(form->CmdOk, Qt::LeftButton);
        QTRY_VERIFY(!form);
        // Module 2 adds 17 and 24, module 3 adds 25 to 32, and relay 1 was never touched.
        QCOMPARE(handback.relays.value(0).selection, selection({1, 17, 24, 25, 26, 27, 28, 29, 30, 31, 32}));
    }

    void aRemoteSwitchForOneRelayKeepsOneRelay()
    {
        TestEnvironment env;
        StepFixture fixture(env);
        RecordingHandback handback;
        QPointer<FrmTorvikEditionSortie> form = open(CommandKind::Telerupteur1Relais, selection({3}), &handback);
        // Select all has no meaning with one relay, so it is disabled.
        QVERIFY(!form->CmdToutSelectionner->isEnabled());
        QCOMPARE(ticks(form->LstSortie), QString("00100000"));
        // Clicking a name replaces the single tick instead of adding one.
        clickRelay(form->LstSortie, 3);
        QCOMPARE(ticks(form->LstSortie), QString("00010000"));
        clickRelay(form->LstSortie, 3); // clicking it again keeps it
        QCOMPARE(ticks(form->LstSortie), QString("00010000"));
        // A check box click replaces the tick too.
        clickTick(form->LstSortie, 5);
        QCOMPARE(ticks(form->LstSortie), QString("00000100"));
        // Browsing the modules changes nothing; a relay on another module replaces it.
        QTest::mouseClick(form->CmdQEL[4], Qt::LeftButton);
        QTest::mouseClick(form->CmdQEL[6], Qt::LeftButton);
        QTest::mouseClick(form->CmdQEL[4], Qt::LeftButton);
        // Row 6 of module 4 is relay 39, replacing relay 6 chosen on module 0.
        clickRelay(form->LstSortie, 6);
        QTest::mouseClick(form->CmdOk, Qt::LeftButton);
        QTRY_VERIFY(!form);
        QCOMPARE(handback.relays.value(0).selection, selection({39}));
    }

    // In the single-relay mode: a choice kept while the modules are browsed,
    // and "select none" that empties the selection.
    void theSingleRelayModeHandsBack_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QStringList>("actions"); // "relay:<row>", "module:<index>", "none"
        QTest::addColumn<QString>("handedBack");
        QTest::newRow("a choice kept while browsing")
            << selection({}) << QStringList{"relay:1", "module:4"} << selection({2});
        // Relay 20 is on module 2, not shown, yet select none empties the whole selection here,
        // unlike in the multi-relay test.
        QTest::newRow("select none empties the selection") << selection({20}) << QStringList{"none"} << selection({});
    }
    void theSingleRelayModeHandsBack()
    {
        QFETCH(QString, given);
        QFETCH(QStringList, actions);
        QFETCH(QString, handedBack);
        TestEnvironment env;
        StepFixture fixture(env);
        RecordingHandback handback;
        QPointer<FrmTorvikEditionSortie> form = open(CommandKind::Telerupteur1Relais, given, &handback);
        for (const QString &action : actions) {
            // The number after ':' is read for every action; "none" gives 0, which is not used.
            const int number = action.section(':', 1).toInt();
            if (action.startsWith("relay:"))
                clickRelay(form->LstSortie, number);
            else if (action.startsWith("module:"))
                QTest::mouseClick(form->CmdQEL[number], Qt::LeftButton);
            else if (action == "none")
                QTest::mouseClick(form->CmdToutDeselectionner, Qt::LeftButton);
            else
                QFAIL(qPrintable("unknown action " + action));
        }
        QTest::mouseClick(form->CmdOk, Qt::LeftButton);
        QTRY_VERIFY(!form);
        QCOMPARE(handback.relays.value(0).selection, handedBack);
    }

    void cancelAndTheCloseBoxHandNothingBack_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("cancel") << false;
        QTest::newRow("close box") << true;
    }
    void cancelAndTheCloseBoxHandNothingBack()
    {
        QFETCH(bool, closeBox);
        TestEnvironment env;
        StepFixture fixture(env);
        RecordingHandback handback;
        QPointer<FrmTorvikEditionSortie> form = open(CommandKind::Tempo, selection({5}), &handback);
        // The tick is changed so that a cancel that handed anything back would be seen.
        clickTick(form->LstSortie, 1);
        if (closeBox)
            form->close();
        else
            QTest::mouseClick(form->CmdAnnuler, Qt::LeftButton);
        QTRY_VERIFY(!form);
        QCOMPARE(handback.calls(), 0);
    }

    // Relay names from the file are cut to what their boxes take.
    void relayNamesAreBoundedOnRead()
    {
        TestEnvironment env;
        StepFixture fixture(env);
        // Every relay gets a name a million characters long.
        fixture.exec("UPDATE [RelaisHelvan] SET Nom = printf('%.*c', 1000000, 'r')");
        RelaySelection model;
        model.open(fixture.path(), RelaySelectionInput{selection({}), "N", false});
        // The model reads each name cut to 16 characters, checked at the first and last relay.
        QCOMPARE(model.relayName(0, 0), QString(16, 'r'));
        QCOMPARE(model.relayName(7, 7), QString(16, 'r'));
    }

    void theOpenerMayGiveTheModeItself()
    {
        TestEnvironment env;
        StepFixture fixture(env);
        CommandeEnCours.Remarques = CommandKind::Telerupteur1Relais;
        RelaySelection model;
        model.open(fixture.path(), RelaySelectionInput{selection({}), "N", false});
        // An explicit false overrides the kind, so even a Telerupteur1Relais command allows
        // several relays.
        QVERIFY(!model.singleRelay());
        CommandeEnCours.Remarques = CommandKind::Tempo;
        model.open(fixture.path(), RelaySelectionInput{selection({}), "N", true});
        // An explicit true gives single-relay mode even for a timer.
        QVERIFY(model.singleRelay());
    }

    void aSelectionOfOtherCharactersReadsAsNone()
    {
        TestEnvironment env;
        StepFixture fixture(env);
        RelaySelection model;
        CommandeEnCours.Remarques = CommandKind::Tempo;
        model.open(fixture.path(), RelaySelectionInput{"1x1", "N", std::nullopt});
        // A character other than '1' reads as unselected, and the short text is padded to 64
        // characters.
        QCOMPARE(model.selection(), selection({1, 3}));
    }
};

QTEST_MAIN(TestFrmTorvikEditionSortie)
#include "tst_frmtorvikeditionsortie.moc"
