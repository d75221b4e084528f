/*
 * Checks that a main-window menu entry creates its window, that a second trigger brings back the
 * same window rather than a new one, and that closing the window destroys it. The open lambda maps
 * the expected object name to that class's instance accessor. The test needs that accessor to
 * return null while no window exists, which is how it tells "not yet created" from "created".
 */
#include "groupsfixture.h"
#include "scriptedprompter.h"
#include "stepfixture.h"
#include "testenvironment.h"

#include "app/forms/mdiprincipale.h"
#include "common/variables.h"
#include "torvik/groups/forms/frmnommerbornetorvik.h"
#include "torvik/groups/forms/frmnommerrelais.h"
#include "torvik/groups/forms/relaygroupwindow.h"

#include <QAction>
#include <QtTest>

// The main window's edit menu opens the four windows, not modal, once.
class TestGroupMenus : public QObject
{
    Q_OBJECT

private slots:
    void theEditMenuOpensEachWindowOnce_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("window");
        QTest::newRow("switch-off groups") << "MnuConfigGroupe" << "FrmConfigGroupeExtinction";
        QTest::newRow("remote-switch groups") << "MnuConfigGroupeTelerupteur" << "FrmConfigGroupeTelerupteur";
        QTest::newRow("relay names") << "MnuNommerRelais" << "FrmNommerRelais";
        QTest::newRow("terminal names") << "MnuNommerBorneTorvik" << "FrmNommerBorneTorvik";
    }
    void theEditMenuOpensEachWindowOnce()
    {
        QFETCH(QString, entry);
        QFETCH(QString, window);
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        MDIPrincipale w;
        // This only reads the current instance and never creates one, so the checks before and
        // after a trigger see what the menu did.
        const auto open = [&]() -> QWidget * {
            if (window == "FrmConfigGroupeExtinction")
                return RelayGroupWindow::instance(RelayGroupKind::SwitchOff);
            if (window == "FrmConfigGroupeTelerupteur")
                return RelayGroupWindow::instance(RelayGroupKind::RemoteSwitch);
            if (window == "FrmNommerRelais")
                return FrmNommerRelais::instance();
            return FrmNommerBorneTorvik::instance();
        };
        // A fresh environment per row means no window is left over from an earlier row.
        QVERIFY(!open());
        w.menu(entry)->trigger();
        QPointer<QWidget> first = open();
        QVERIFY(first);
        QCOMPARE(first->objectName(), window);
        QVERIFY(first->isVisible() && !first->isModal());
        w.menu(entry)->trigger();
        // The same pointer after the second trigger shows the entry reuses the open window.
        QCOMPARE(open(), first.data());
        first->close();
        // The QPointer clears only when the widget is deleted, so closing must delete the window.
        // QTRY lets the event loop run any deferred deletion.
        QTRY_VERIFY(!first);
        // No prompt may appear along the way.
        QVERIFY(prompter.messages.isEmpty());
    }
};

QTEST_MAIN(TestGroupMenus)
#include "tst_groupmenus.moc"
