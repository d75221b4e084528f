/*
 * Exercises the main MDI window through its menus and its load and unload calls: which entries
 * each mode hides, how environment and language switches update globals, settings and captions,
 * what the status panels show, how the debug window and other children are placed, and what each
 * way of closing does to forms and the open customer file. Each test builds a TestEnvironment,
 * then sets the Variables globals the window reads, and only then builds the window. Forms are
 * found by object name through Conversions, so loading and unloading are checked by name. The
 * cleanup slot runs pending deferred deletions so objects queued for deletion by one test are gone
 * before the next.
 */
#include "../link/tst_udpfixture.h"

#include "common/conversions.h"
#include "app/forms/loadedforms.h"
#include "common/forms/frmwindebug.h"
#include "mainwindowfixture.h"
#include "app/forms/mdiprincipale.h"
#include "link/ipcarrier.h"
#include "common/forms/traduitform.h"
#include "common/translation.h"
#include "messagesfixture.h"
#include "common/programfolder.h"
#include "scriptedprompter.h"
#include "common/settings.h"
#include "testenvironment.h"
#include "common/uihooks.h"
#include "common/variables.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QtTest>

// Records the order in which forms receive their close event.
class RecordingForm : public QWidget
{
public:
    // Keeps a reference to the caller's list, so the list must outlive the form; markAsForm lets
    // TestFormChargee find it by its object name like any loaded form.
    RecordingForm(const QString &name, QStringList &log)
        : m_log(log)
    {
        setObjectName(name);
        Conversions::markAsForm(this);
    }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        // Appends before the base handler, so the list holds the names in the order the close
        // events arrived.
        m_log << objectName();
        QWidget::closeEvent(event);
    }

private:
    // A reference, not a copy: every RecordingForm of one test writes into the same list.
    QStringList &m_log;
};

class TestMDIPrincipale : public QObject
{
    Q_OBJECT

    static QStringList hiddenEntries(const MDIPrincipale &w)
    {
        // Walks menuNames() in its own order and keeps the entries whose action is not visible;
        // callers sort the result before comparing, since the data rows list them in any order.
        QStringList names;
        for (const QString &name : w.menuNames()) {
            if (!w.menu(name)->isVisible())
                names << name;
        }
        return names;
    }

private slots:
    // QtTest calls cleanup after every test function; posting the DeferredDelete events here
    // destroys the objects a test queued with deleteLater before the next test begins.
    void cleanup()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Each row gives a mode, the top menus expected visible in display order, the entries expected
    // hidden, and the captions expected on MnuGestionCom and MnuEcrireTorvik; the captions are "E"
    // and a message number because the test runs with Langue 2.
    void menusOfEachMode_data()
    {
        QTest::addColumn<MenuMode>("mode");
        QTest::addColumn<QStringList>("visible");
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<QString>("gestionCom");
        QTest::addColumn<QString>("ecrireTorvik");
        // The file-closed Torvik mode captions the two entries with messages 247 and 89; opening a
        // file keeps 247 but moves MnuEcrireTorvik to 79.
        QTest::newRow("Torvik, no file")
            << MenuMode::TorvikFileClosed << QStringList{"MnuFichier", "MnuConfig", "MnuAide"}
            << QStringList{"MnuEditionHelvan", "MnuEdition", "MnuOutils", "MnuTransfert"} << "E247" << "E89";
        QTest::newRow("Torvik, file open")
            << MenuMode::TorvikFileOpen
            << QStringList{"MnuFichier", "MnuEdition", "MnuOutils", "MnuTransfert", "MnuConfig", "MnuAide"}
            << QStringList{"MnuEditionHelvan", "MnuLireTorvik"} << "E247" << "E79";
        QTest::newRow("Helvan, no file")
            << MenuMode::HelvanFileClosed << QStringList{"MnuFichier", "MnuConfig", "MnuAide"}
            << QStringList{"MnuEditionHelvan", "MnuEdition", "MnuOutils", "MnuTransfert"} << "E248" << "E89";
        QTest::newRow("Helvan, file open")
            << MenuMode::HelvanFileOpen << QStringList{"MnuFichier", "MnuEditionHelvan", "MnuConfig", "MnuAide"}
            << QStringList{"MnuEdition", "MnuOutils", "MnuTransfert", "MnuHelvanDeconnecte"} << "E248" << "E252";
        // With no mode, nothing is hidden and both entries fall back to messages 91 and 89.
        QTest::newRow("no mode shows everything")
            << MenuMode::None
            << QStringList{"MnuFichier", "MnuEditionHelvan", "MnuEdition", "MnuOutils", "MnuTransfert", "MnuConfig",
                           "MnuAide"}
            << QStringList{} << "E91" << "E89";
    }
    void menusOfEachMode()
    {
        QFETCH(MenuMode, mode);
        QFETCH(QStringList, visible);
        QFETCH(QStringList, hidden);
        QFETCH(QString, gestionCom);
        QFETCH(QString, ecrireTorvik);
        TestEnvironment env;
        // Installs only the message numbers the window's title and the entries checked here look
        // up.
        setMessages(env, {9, 79, 89, 91, 247, 248, 252, 253, 254});
        Variables::Langue = 2;
        MDIPrincipale w;
        // Whatever the previous modes hid, a new mode starts from everything.
        w.MenuConfig(MenuMode::HelvanFileOpen);
        w.MenuConfig(MenuMode::TorvikFileClosed);
        // Translating before the last MenuConfig matters: the language switch shows that
        // translation alone puts message 91 on MnuGestionCom, so the mode-specific captions
        // checked below exist only because the mode is applied afterwards.
        TraduitForm(&w);
        w.MenuConfig(mode);
        // visibleTopMenus is compared in order, so the rows must list the top menus as the bar
        // shows them.
        QCOMPARE(visibleTopMenus(w), visible);
        QStringList hiddenNow = hiddenEntries(w);
        hiddenNow.sort();
        hidden.sort();
        QCOMPARE(hiddenNow, hidden);
        QCOMPARE(w.menu("MnuGestionCom")->text(), gestionCom);
        QCOMPARE(w.menu("MnuEcrireTorvik")->text(), ecrireTorvik);
        // No menu is ever disabled (hidden ones are by nature).
        for (const QString &name : w.menuNames()) {
            // Hidden entries are skipped; only the visible ones must also be enabled.
            if (w.menu(name)->isVisible())
                QVERIFY2(w.menu(name)->isEnabled(), qPrintable(name));
        }
    }

    // Each row gives the starting environment, the entry triggered, whether a customer file path
    // is set, and the expected GlobalMode text, TypeCentrale value and visible top menus; Helvan
    // leads to TypeCentrale 0 and Torvik to 1.
    void environmentSwitch_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("fileOpen");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("typeCentrale");
        QTest::addColumn<QStringList>("visible");
        QTest::newRow("to Helvan with a file open")
            << "Torvik" << "MnuEnvironnementHelvan" << true << "Helvan" << 0
            << QStringList{"MnuFichier", "MnuEditionHelvan", "MnuConfig", "MnuAide"};
        QTest::newRow("to Torvik with a file open")
            << "Helvan" << "MnuEnvironnementTorvik" << true << "Torvik" << 1
            << QStringList{"MnuFichier", "MnuEdition", "MnuOutils", "MnuTransfert", "MnuConfig", "MnuAide"};
        QTest::newRow("to Torvik, no file")
            << "Helvan" << "MnuEnvironnementTorvik" << false << "Torvik" << 1
            << QStringList{"MnuFichier", "MnuConfig", "MnuAide"};
        // Choosing the environment already in force still writes the setting and leaves the
        // file-closed menus.
        QTest::newRow("the environment already chosen")
            << "Helvan" << "MnuEnvironnementHelvan" << false << "Helvan" << 0
            << QStringList{"MnuFichier", "MnuConfig", "MnuAide"};
    }
    void environmentSwitch()
    {
        QFETCH(QString, from);
        QFETCH(QString, entry);
        QFETCH(bool, fileOpen);
        QFETCH(QString, mode);
        QFETCH(int, typeCentrale);
        QFETCH(QStringList, visible);
        TestEnvironment env;
        Variables::Langue = 1;
        MDIPrincipale w;
        w.setEnvironment(ControllerKinds::fromSettingsText(from));
        // An empty CheminFichierClient is what stands for no open file here; an existing path
        // stands for an open one.
        Variables::CheminFichierClient = fileOpen ? env.path("ApplicationFiles/Maison.mmi") : QString();
        w.menu(entry)->trigger();
        QCOMPARE(ControllerKinds::settingsText(Variables::GlobalMode), mode);
        QCOMPARE(int(Variables::TypeCentrale), typeCentrale);
        // The switch is persisted in the Sebrin settings under General/GlobalMode, in the same
        // text form ControllerKinds produces.
        QCOMPARE(Settings::read(Settings::Sebrin, "General", "GlobalMode"), mode);
        // The two environment entries behave as a pair: exactly the chosen one is checked.
        QCOMPARE(w.menu("MnuEnvironnementTorvik")->isChecked(), mode == "Torvik");
        QCOMPARE(w.menu("MnuEnvironnementHelvan")->isChecked(), mode == "Helvan");
        QCOMPARE(visibleTopMenus(w), visible);
        // The switch leaves the open file's path as it was, set or empty.
        QCOMPARE(Variables::CheminFichierClient.isEmpty(), !fileOpen);
    }

    void loadedUdpLinkRereadsItsParameters()
    {
        // The real link, logged in to the simulated interface in the Torvik
        // environment; the row then gives the Helvan port of the same place.
        UdpFixture f;
        // The link must be logged in before the window exists, so the switch below acts on a live
        // link.
        QVERIFY(f.connect());
        FrmUDP *link = FrmUDP::instance();
        const quint16 simPort = f.sim.port();
        // The stored port is two below the simulator's; after the Helvan switch and the reconnect,
        // the link is expected on the simulator's own port.
        f.writeRow({QStringLiteral("127.0.0.1"), QString::number(simPort - 2), 0, 2, SimUser, SimPassword});
        MDIPrincipale w;
        // MiseAJourParametre starts clear, is set by the environment switch and is cleared by
        // ReconnectUDP, which is the step that rereads the row.
        QVERIFY(!link->MiseAJourParametre);
        w.menu("MnuEnvironnementHelvan")->trigger();
        QVERIFY(link->MiseAJourParametre);
        link->ReconnectUDP();
        QVERIFY(!link->MiseAJourParametre);
        QCOMPARE(link->remotePort(), simPort);
        // Logging in again proves the reread parameters still reach the simulator.
        QVERIFY(f.connect());
    }

    void connectedHelvanOverIpWithoutSettingsIsReported()
    {
        // The UDP link cannot read its settings without a customer file: the
        // error is reported and the program goes on, no screen is shown.
        TestEnvironment env;
        ScriptedPrompter prompter;
        IpCarrier::install();
        // Choosing the IP link kind makes MnuHelvanConnecte go through the UDP link, which is the
        // path that reports the missing settings.
        Variables::TypeCom = LinkKind::Ip;
        MDIPrincipale w;
        w.menu("MnuHelvanConnecte")->trigger();
        // Exactly one message is shown, and it names the click routine that failed.
        QCOMPARE(prompter.messages.size(), 1);
        QVERIFY(prompter.messages.first().text.contains("Routine Name : MnuHelvanConnecte_Click"));
        // Puts the link kind back to USB so later tests do not start on IP.
        Variables::TypeCom = LinkKind::Usb;
    }

    // Each row gives the entry, the Langue number it selects, whether a file is open, and the
    // Cancel text Qt's own translation shows in that language.
    void languageSwitch_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("langue");
        QTest::addColumn<bool>("fileOpen");
        QTest::addColumn<QString>("cancel"); // Qt's own standard button
        QTest::newRow("French") << "MnuF" << 1 << false << "Annuler";
        QTest::newRow("English") << "MnuE" << 2 << false << "Cancel";
        QTest::newRow("German") << "MnuD" << 3 << false << "Abbrechen";
        QTest::newRow("Dutch") << "MnuNl" << 4 << false << "Annuleren";
        QTest::newRow("Dutch, file open") << "MnuNl" << 4 << true << "Annuleren";
        QTest::newRow("English, file open") << "MnuE" << 2 << true << "Cancel";
    }
    void languageSwitch()
    {
        QFETCH(QString, entry);
        QFETCH(int, langue);
        QFETCH(bool, fileOpen);
        QFETCH(QString, cancel);
        TestEnvironment env;
        setMessages(env, {9, 10, 14, 26, 91, 247});
        // Starts from a different language so every row is a real change: French starts from
        // English (2), every other row from French (1).
        Variables::Langue = langue == 1 ? 2 : 1;
        MDIPrincipale w;
        TraduitForm(&w);
        // Sets the mode caption 247 on MnuGestionCom, so the later check for 91 proves the switch
        // replaces it.
        w.MenuConfig(MenuMode::TorvikFileClosed);
        if (fileOpen) {
            // Set after the window is built, as an open file would leave them; the title then
            // carries message 26 and the file name.
            Variables::CheminFichierClient = env.path("ApplicationFiles/Maison.mmi");
            Variables::NomFichierClient = "Maison";
        }
        w.menu(entry)->trigger();
        const QString letter = languageLetter(langue);
        QCOMPARE(int(Variables::Langue), langue);
        // The chosen number is written to General/Language in the Sebrin settings, as a decimal
        // string.
        QCOMPARE(Settings::read(Settings::Sebrin, "General", "Language"), QString::number(langue));
        // With a file open, the caption the open gave it, in the new language.
        QCOMPARE(w.windowTitle(), fileOpen ? letter + "26 Maison" : letter + "9");
        QCOMPARE(w.menu("MnuFichier")->text(), letter + "10");
        QCOMPARE(w.menu("MnuLangue")->text(), letter + "14");
        // The mode's caption gives way to the entry's own number.
        QCOMPARE(w.menu("MnuGestionCom")->text(), letter + "91");
        // Only the entry just triggered stays checked among the four language entries.
        for (const char *other : {"MnuF", "MnuE", "MnuD", "MnuNl"})
            QCOMPARE(w.menu(other)->isChecked(), entry == other);
        // A message box built after the switch shows Qt's own buttons in the new language;
        // ampersands, the mnemonic markers, are stripped so only the words are compared.
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(box.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&')), cancel);
    }

    // Only Dutch changes the word in panel 1; the other three languages share the same text.
    void statusPanelOne_data()
    {
        QTest::addColumn<int>("langue");
        QTest::addColumn<QString>("text");
        QTest::newRow("French") << 1 << "Sebrin Version 3.0-07";
        QTest::newRow("English") << 2 << "Sebrin Version 3.0-07";
        QTest::newRow("German") << 3 << "Sebrin Version 3.0-07";
        QTest::newRow("Dutch") << 4 << "Sebrin Versie 3.0-07";
    }
    void statusPanelOne()
    {
        QFETCH(int, langue);
        QFETCH(QString, text);
        TestEnvironment env;
        // Set before the window is built, since panel 1 is read in the window's language.
        Variables::Langue = qint16(langue);
        MDIPrincipale w;
        w.MDIForm_Activate();
        QCOMPARE(w.panel(1)->text(), text);
        // Activating again does not add to the text.
        w.MDIForm_Activate();
        QCOMPARE(w.panel(1)->text(), text);
    }

    void otherSubsystemsWriteTheStatusPanels()
    {
        TestEnvironment env;
        // Written while no window exists; the new window is expected to show it, so UiHooks keeps
        // the text until a window takes it.
        UiHooks::setStatusPanel(3, "written before the window");
        MDIPrincipale w;
        QCOMPARE(w.panel(3)->text(), QStringLiteral("written before the window"));
        UiHooks::setStatusPanel(2, "Torvik 123456 V1.20");
        QCOMPARE(w.panel(2)->text(), QStringLiteral("Torvik 123456 V1.20"));
        // Panel 4 holds the clock: a write through UiHooks must leave its text as it was.
        const QString time = w.panel(4)->text();
        UiHooks::setStatusPanel(4, "not the clock's");
        QCOMPARE(w.panel(4)->text(), time);
    }

    // A window narrower than the panels' widths (not maximised on a small
    // screen): the panels share the bar and cut their texts; none is drawn
    // over another or past the bar.
    void statusPanelsNeverOverlap_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1600;
        QTest::newRow("narrower than the panels") << 900;
        QTest::newRow("narrow") << 500;
    }
    void statusPanelsNeverOverlap()
    {
        QFETCH(int, width);
        TestEnvironment env;
        MDIPrincipale w;
        // The window is shown and exposed so the status bar gets real geometry to measure.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Long texts in panels 2 and 3 give the panels something to cut when the bar is narrow.
        UiHooks::setStatusPanel(2, QStringLiteral("Serial number: TVK-000042"));
        UiHooks::setStatusPanel(3, QStringLiteral("Link USB"));
        w.MDIForm_Activate();
        w.resize(width, 600);
        // Resizing reaches the status bar only through events, so the width is polled until it
        // matches.
        QTRY_COMPARE(w.StatusBar1()->width(), width);
        // Runs pending layouts so the panels' geometries follow the new bar width before they are
        // read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QRect bar = w.StatusBar1()->rect();
        // Each of panels 1 to 5 must lie inside the bar or be collapsed to zero width, and must
        // end before the next one starts; at 500 pixels some panels may collapse and still pass.
        for (int i = 1; i <= 5; ++i) {
            const QRect panel = w.panel(i)->geometry();
            QVERIFY2(bar.contains(panel) || panel.width() == 0,
                     qPrintable(QStringLiteral("panel %1 at %2..%3 in a bar %4 wide").arg(i).arg(panel.left()).arg(panel.right()).arg(bar.width())));
            if (i < 5)
                QVERIFY2(panel.right() < w.panel(i + 1)->geometry().left(),
                         qPrintable(QStringLiteral("panel %1 ends at %2, panel %3 starts at %4")
                                        .arg(i).arg(panel.right()).arg(i + 1).arg(w.panel(i + 1)->geometry().left())));
        }
        // Only the 1600-pixel row guarantees room enough for panel 2's full serial number.
        if (width >= 1600) // room for every panel at its width, and for the whole serial number
            QVERIFY(w.panel(2)->width() >= w.panel(2)->sizeHint().width());
    }

    void debugTracesGoToOneChildWindow()
    {
        TestEnvironment env;
        MDIPrincipale w;
        w.resize(800, 600);
        // The first trace creates the debug form as the only MDI child, at the area's top-left
        // corner.
        AfficheDebug("Retry 1");
        FrmWinDebug *form = FrmWinDebug::loaded();
        QVERIFY(form);
        QVERIFY(Conversions::TestFormChargee("FrmWinDebug"));
        QCOMPARE(w.mdiArea()->subWindowList().size(), 1);
        QCOMPARE(w.mdiArea()->subWindowList().first()->pos(), QPoint(0, 0));
        QCOMPARE(form->windowTitle(), QStringLiteral("WinDebug"));
        // A second trace reuses the same form, adds a line stamped hh:mm:ss and selects that
        // newest line.
        AfficheDebug("Retry 2");
        QCOMPARE(FrmWinDebug::loaded(), form);
        QCOMPARE(form->LstDebug->count(), 2);
        const QRegularExpression line("^\\d\\d:\\d\\d:\\d\\d - Retry 2$");
        QVERIFY2(line.match(form->LstDebug->item(1)->text()).hasMatch(), qPrintable(form->LstDebug->item(1)->text()));
        QCOMPARE(form->LstDebug->currentRow(), 1);

        // Closing the child window unloads the form, so the next trace builds a new one holding a
        // single line.
        w.mdiArea()->subWindowList().first()->close();
        QVERIFY(!Conversions::TestFormChargee("FrmWinDebug"));
        AfficheDebug("Retry 3");
        QVERIFY(FrmWinDebug::loaded() && FrmWinDebug::loaded() != form);
        QCOMPARE(FrmWinDebug::loaded()->LstDebug->count(), 1);
    }

    void fixedFormsHaveNoSizeBoxes_data()
    {
        QTest::addColumn<bool>("fixed");
        QTest::newRow("fixed size") << true;
        QTest::newRow("resizable") << false;
    }
    void fixedFormsHaveNoSizeBoxes()
    {
        QFETCH(bool, fixed);
        TestEnvironment env;
        MDIPrincipale w;
        auto *form = new QWidget;
        form->setObjectName("FrmCommunicationCentrale");
        if (fixed)
            form->setFixedSize(430, 340);
        // showMdiChild wraps the form in a QMdiSubWindow, which becomes its parent widget.
        w.showMdiChild(form);
        auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget());
        QVERIFY(sub);
        // A fixed-size form loses its maximise and minimise buttons; both kinds keep the close
        // button.
        QCOMPARE(bool(sub->windowFlags() & Qt::WindowMaximizeButtonHint), !fixed);
        QCOMPARE(bool(sub->windowFlags() & Qt::WindowMinimizeButtonHint), !fixed);
        QVERIFY(sub->windowFlags() & Qt::WindowCloseButtonHint);
    }

    void quitUnloadsEveryFormAndEnds()
    {
        TestEnvironment env;
        ScriptedPrompter prompter;
        // Built on the heap and deleted at the end, after the checks on its ended state.
        auto *w = new MDIPrincipale;
        QSignalSpy ended(w, &MDIPrincipale::programEnded);
        auto *child = new QLabel("child");
        child->setObjectName("FrmTorvikStructure");
        w->showMdiChild(child);
        // Never shown, only marked as a form: quitting must unload it as well as the MDI child.
        auto *hidden = new QWidget;
        hidden->setObjectName("TorvikFComRS485");
        Conversions::markAsForm(hidden);
        QVERIFY(Conversions::TestFormChargee("FrmTorvikStructure"));

        // Quitting unloads every form, emits programEnded once and shows no prompt, since the
        // prompter records none.
        w->MnuQuitter_Click();

        QCOMPARE(ended.count(), 1);
        QVERIFY(w->ended());
        QVERIFY(!Conversions::TestFormChargee("FrmTorvikStructure"));
        QVERIFY(!Conversions::TestFormChargee("TorvikFComRS485"));
        QVERIFY(prompter.messages.isEmpty());
        // A second close changes nothing.
        w->close();
        QCOMPARE(ended.count(), 1);
        delete w;
        // Runs the deletions queued while the forms were unloaded.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The unload reasons passed to MDIForm_QueryUnload, stored as int in the data rows.
    void closingForAnyReasonEndsOnce_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("close box") << int(MDIPrincipale::UnloadMode::ControlMenu);
        QTest::newRow("from code") << int(MDIPrincipale::UnloadMode::FromCode);
        QTest::newRow("session end") << int(MDIPrincipale::UnloadMode::SessionEnd);
    }
    void closingForAnyReasonEndsOnce()
    {
        QFETCH(int, mode);
        TestEnvironment env;
        MDIPrincipale w;
        QSignalSpy ended(&w, &MDIPrincipale::programEnded);
        // QueryUnload answers false for each of these reasons; the unload that follows emits
        // programEnded once, and a second unload emits nothing more.
        QVERIFY(!w.MDIForm_QueryUnload(MDIPrincipale::UnloadMode(mode)));
        w.MDIForm_Unload();
        QCOMPARE(ended.count(), 1);
        w.MDIForm_Unload();
        QCOMPARE(ended.count(), 1);
    }

    // The close box and the quit menu archive the open file; closing from code, a plain close()
    // and session end leave it as it is.
    void closeReasonDecidesWhatHappensToTheOpenFile_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("archived");
        QTest::newRow("close box") << "close box" << true;
        QTest::newRow("quit menu") << "quit menu" << true;
        QTest::newRow("from code") << "from code" << false;
        QTest::newRow("close() from other code") << "close" << false;
        QTest::newRow("session end") << "session end" << false;
    }
    void closeReasonDecidesWhatHappensToTheOpenFile()
    {
        QFETCH(QString, how);
        QFETCH(bool, archived);
        TestEnvironment env;
        ScriptedPrompter prompter;
        // The customer folder may not exist yet in a fresh environment.
        QDir().mkpath(ProgramFolder::customerFolder());
        const QString working = ProgramFolder::customerFolder() + "Maison.mmi";
        const QString archive = ProgramFolder::customerFolder() + "Maison.min";
        // A copy of the shipped reference file stands as the open .mmi, whose archive would be the
        // .min of the same name.
        QVERIFY(QFile::copy(env.path("Reference.min"), working));
        Variables::CheminFichierClient = working;
        Variables::NomFichierClient = "Maison";
        MDIPrincipale w;
        QSignalSpy ended(&w, &MDIPrincipale::programEnded);
        if (how == "quit menu") {
            w.MnuQuitter_Click();
        } else if (how == "from code") {
            w.unloadFromCode();
        } else if (how == "close") {
            w.close();
        } else {
            // Both remaining reasons go through QueryUnload and then the unload, as the window's
            // own close would.
            const auto mode = how == "close box" ? MDIPrincipale::UnloadMode::ControlMenu
                                                 : MDIPrincipale::UnloadMode::SessionEnd;
            QVERIFY(!w.MDIForm_QueryUnload(mode));
            w.MDIForm_Unload();
        }
        QCOMPARE(ended.count(), 1);
        // Archiving replaces the working file: either the .min exists and the .mmi is gone, or the
        // .mmi stays and no .min is made.
        QCOMPARE(QFile::exists(archive), archived);
        QCOMPARE(QFile::exists(working), !archived);
    }

    void formsUnloadNewestFirst()
    {
        TestEnvironment env;
        QStringList log;
        auto *w = new MDIPrincipale;
        // The first two forms are top-level windows, not MDI children; the third is an MDI child
        // shown last.
        auto *first = new RecordingForm("FrmCommunicationCentrale", log);
        first->show();
        auto *second = new RecordingForm("FrmIPParametreCarte", log);
        second->show();
        w->showMdiChild(new RecordingForm("FrmTorvikStructure", log));
        w->MDIForm_Unload();
        // Unloading closes the newest form first, whether it is an MDI child or not.
        QCOMPARE(log, (QStringList{"FrmTorvikStructure", "FrmIPParametreCarte", "FrmCommunicationCentrale"}));
        QVERIFY(w->ended());
        delete w;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void unloadAllKeepsWhatIsNamed()
    {
        TestEnvironment env;
        MDIPrincipale w;
        auto *a = new QWidget;
        a->setObjectName("FrmConfigGroupeExtinction");
        Conversions::markAsForm(a);
        auto *serial = new QWidget;
        serial->setObjectName("TorvikFComRS485");
        Conversions::markAsForm(serial);
        // The keep list is written in lower case, so the name match ignores case; the window
        // passed in is kept too and does not end.
        Forms::unloadAll({"torvikfcomrs485"}, &w);
        QVERIFY(!Conversions::TestFormChargee("FrmConfigGroupeExtinction"));
        QVERIFY(Conversions::TestFormChargee("TorvikFComRS485"));
        QVERIFY(Conversions::TestFormChargee("MDIPrincipale"));
        QVERIFY(!w.ended());
        // The kept form is still alive and is the test's to delete.
        delete serial;
    }
};

// Builds the application object and runs every private slot above as a test.
QTEST_MAIN(TestMDIPrincipale)
#include "tst_mdiprincipale.moc"
