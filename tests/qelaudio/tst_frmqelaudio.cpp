/*
 * Drives the QEL Audio window inside an MDI area over a fixture customer file and checks what its
 * lists, boxes and grids show and what each action leaves in the file's tables. Screen opens the
 * window through FrmQelAudio::ouvrir and unloads it when it goes out of scope, unless the test
 * closed it first. A ScriptedPrompter records every message and gives scripted answers, and the
 * rows usually end by checking that nothing was asked. The global IDBoutonRecu holds the last
 * push-button press received; init clears it so that a press from an earlier test cannot light the
 * indicator. The last test goes through the main window's menus instead, from creating the file to
 * quitting with the archive written.
 */
#include "app/customerfile.h"
#include "app/forms/frmnouveaunom.h"
#include "app/forms/loadedforms.h"
#include "app/forms/mdiprincipale.h"
#include "common/database.h"
#include "common/zipfile.h"
#include "common/translation.h"
#include "link/receiveparser.h"
#include "qelaudio/audiocommandrecord.h"
#include "qelaudio/forms/audioparameterframes.h"
#include "qelaudio/qelmodule.h"
#include "qelaudio/qelnames.h"
#include "qelaudio/forms/audiotransferframe.h"
#include "qelaudio/forms/frmqelaudio.h"
#include "qelaudio/forms/namegrid.h"
#include "qelaudiofixture.h"
#include "scriptedprompter.h"
#include "torvik/editing/forms/frmidentificationbouton.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QRadioButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// Collects the visible texts of a list in row order, for comparing a whole list in one QCOMPARE.
QStringList entries(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Clicks the centre of the entry's rectangle in the viewport, because the window chooses a module
// or command on a mouse click and not on a change of the current row.
void clickEntry(QListWidget *list, int row)
{
    const QRect r = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
}

} // namespace

// The QEL Audio window on a customer file: its modules, names, commands and
// push-button links, and what each way of closing it leaves in the file.
class TestFrmQelAudio : public QObject
{
    Q_OBJECT

    // The window inside an MDI area on screen, over the fixture's file.
    struct Screen
    {
        // Declared before the form so that the area is built first and destroyed last, after the
        // destructor has unloaded the form it holds.
        QMdiArea area;
        // Guarded so that it reads null once the window is deleted, whichever way it was closed.
        QPointer<FrmQelAudio> form;
        Screen()
        {
            // The area is shown and exposed before the window opens, since the tests move the
            // focus and click in lists, which needs a mapped window.
            area.resize(1200, 900);
            area.show();
            QVERIFY(QTest::qWaitForWindowExposed(&area));
            form = FrmQelAudio::ouvrir(&area);
        }
        ~Screen()
        {
            // Only a window still open is unloaded; tests that close it themselves wait for the
            // pointer to clear.
            if (form)
                Forms::unload(form);
        }
        // The form sits in an MDI subwindow, which is what the close box closes.
        QMdiSubWindow *window() const { return qobject_cast<QMdiSubWindow *>(form->parentWidget()); }
        // Types into a control that keeps the focus.
        void type(QWidget *control, const QString &text)
        {
            // Focus changes go through the window system, so the wait lets the focus arrive before
            // the keys are sent; typing an empty text only moves the focus.
            control->setFocus();
            QTRY_VERIFY(control->hasFocus());
            QTest::keyClicks(control, text);
        }
    };

private slots:
    // Clears the received press, so the indicator of each test starts from no press.
    void init() { IDBoutonRecu = TypeIDBouton(); }

    // Modules are given unordered as 5, 2, 9; the list shows them by address, and the first, 2, is
    // the one loaded.
    void loadShowsTheModuleWithTheLowestAddress()
    {
        ScriptedPrompter prompter;
        QelAudioFixture f({5, 2, 9});
        f.exec("UPDATE [QelAu_Qel] SET [MonoStereo] = 'Mono' WHERE [AdresseQel] = 5");
        Screen s;
        FrmQelAudio &w = *s.form;

        QCOMPARE(entries(w.LstQel), QStringList({"M2 (2)", "M5 (5)", "M9 (9)"}));
        QCOMPARE(w.LstQel->currentRow(), 0);
        QCOMPARE(w.AdresseQelEnCours, 2);
        QCOMPARE(w.TxtNomQel->text(), QString("M2"));
        QCOMPARE(w.CmbAdresseQel->currentText(), QString("2"));
        // Sixteen addresses are offered, the same limit the add test reaches.
        QCOMPARE(w.CmbAdresseQel->count(), 16);
        QVERIFY(w.OptStereo->isChecked());
        QCOMPARE(w.MSFInput->names(), QStringList({"M2 in 1", "M2 in 2", "M2 in 3", "M2 in 4"}));
        QCOMPARE(w.MSFOutput->name(3), QString("M2 out 4"));
        QCOMPARE(w.Frames->currentWidget(), w.FraGestionQel);
        QCOMPARE(w.windowTitle(), TexteTraduction(269));
        // Opening the window leaves three backups in the file; every close checked below brings
        // them back to zero.
        QCOMPARE(f.backups(), 3);
        QVERIFY(w.ImgNoBoutonCommande->isVisibleTo(w.FraCommandeAudio));
        QVERIFY(!w.ImgYesBoutonCommande->isVisibleTo(w.FraCommandeAudio));

        // The keyboard moves the highlight only; the mouse chooses the module.
        w.LstQel->setFocus();
        // Down moves the current row to 1, but module 2 stays the loaded one until a click.
        QTest::keyClick(w.LstQel, Qt::Key_Down);
        QCOMPARE(w.LstQel->currentRow(), 1);
        QCOMPARE(w.AdresseQelEnCours, 2);
        QCOMPARE(w.TxtNomQel->text(), QString("M2"));

        clickEntry(w.LstQel, 1);
        QCOMPARE(w.AdresseQelEnCours, 5);
        QCOMPARE(w.TxtNomQel->text(), QString("M5"));
        QCOMPARE(w.CmbAdresseQel->currentText(), QString("5"));
        QVERIFY(w.OptMono->isChecked());
        // A mono module shows eight rows; the fixture stored four names per kind, so rows 5 to 8
        // show empty names.
        QCOMPARE(w.MSFInput->rowCount(), 8);
        QCOMPARE(w.MSFInput->names().mid(3), QStringList({"M5 in 4", "", "", "", ""}));
        QVERIFY(prompter.messages.isEmpty());
    }

    // The configuration options' press handlers. A press on the option
    // that is not set gives the module the other configuration with a
    // fresh set of default names (its typed names are lost) and rebuilds
    // the parameter lists; a module that was worked on asks first and keeps
    // everything on No. A press on the option already set does nothing.
    void configurationOptions_data()
    {
        // answer 0 means no answer is scripted; asked says whether the confirmation must appear,
        // and changed whether the configuration switches.
        QTest::addColumn<bool>("startMono");
        QTest::addColumn<bool>("pressMono");
        QTest::addColumn<int>("modified");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("changed");
        const int yes = Prompter::Yes, no = Prompter::No;
        QTest::newRow("stereo to mono") << false << true << 0 << 0 << false << true;
        QTest::newRow("mono with eight of each to stereo") << true << false << 0 << 0 << false << true;
        QTest::newRow("worked on, Yes") << false << true << 1 << yes << true << true;
        QTest::newRow("worked on, No") << false << true << 1 << no << true << false;
        QTest::newRow("option already set") << false << false << 1 << yes << false << false;
    }
    void configurationOptions()
    {
        QFETCH(bool, startMono);
        QFETCH(bool, pressMono);
        QFETCH(int, modified);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, changed);
        ScriptedPrompter prompter;
        // An answer is only queued for rows where a message may come.
        if (answer)
            prompter.answerMessage(Prompter::Button(answer));
        QelAudioFixture f({3});
        f.exec("UPDATE [QelAu_Qel] SET [MonoStereo] = ?, [QelModifie] = ? WHERE [AdresseQel] = 3",
               {startMono ? "Mono" : "Stereo", modified});
        // A mono module needs names 5 to 8 of each kind as well, so the switch back to stereo has
        // eight of each to drop.
        if (startMono) {
            for (int i = 5; i <= 8; ++i)
                for (const char *type : {"Input", "Output"})
                    f.exec("INSERT INTO [QelAu_Nom] ([AdresseQel], [Type], [Nom], [Numero]) VALUES (3, ?, ?, ?)",
                           {type, QString("M3 %1 %2").arg(type).arg(i), i});
        }
        Screen s;
        FrmQelAudio &w = *s.form;
        QCOMPARE(w.AdresseQelEnCours, 3);
        const QStringList inputsBefore = w.MSFInput->names();

        // The press handlers are called directly, without a mouse press on the option.
        pressMono ? w.OptMono_MouseDown() : w.OptStereo_MouseDown();

        QCOMPARE(prompter.messages.size(), asked ? 1 : 0);
        if (asked) {
            QCOMPARE(prompter.messages.first().text, TexteTraduction(308));
            QCOMPARE(prompter.messages.first().title, QStringLiteral("Sebrin"));
            QCOMPARE(prompter.messages.first().defaultButton, Prompter::No);
        }
        // The configuration the module must end with: the pressed one when it changed, else the
        // one it started with.
        const bool mono = changed ? pressMono : startMono;
        QCOMPARE(w.OptMono->isChecked(), mono);
        QCOMPARE(w.OptStereo->isChecked(), !mono);
        QCOMPARE(f.value("SELECT [MonoStereo] FROM [QelAu_Qel] WHERE [AdresseQel] = 3").toString(),
                 mono ? QStringLiteral("Mono") : QStringLiteral("Stereo"));
        // A switch clears the worked-on mark; a refusal, or a press on the set option, leaves it
        // as it was.
        QCOMPARE(f.value("SELECT [QelModifie] FROM [QelAu_Qel] WHERE [AdresseQel] = 3").toInt(), changed ? 0 : modified);
        if (!changed) {
            QCOMPARE(w.MSFInput->names(), inputsBefore);
            return;
        }
        const int count = mono ? 8 : 4;
        QStringList inputs, outputs;
        for (int n = 1; n <= count; ++n) {
            // Default names are the translated word, a space and the number, for example "<text
            // 303> 1" up to 4 for stereo or 8 for mono.
            inputs << TexteTraduction(303) + ' ' + QString::number(n);
            outputs << TexteTraduction(304) + ' ' + QString::number(n);
        }
        // Names are read back per kind in a read-only connection; the numbering must run 1, 2, 3
        // without gaps, so rows left over from the old configuration would fail the count.
        for (const auto &[type, names] : {std::pair{"Input", inputs}, std::pair{"Output", outputs}}) {
            QStringList stored;
            DbConnection db(f.path, DbConnection::Mode::ReadOnly);
            QSqlQuery q = db.exec("SELECT [Numero], [Nom] FROM [QelAu_Nom] WHERE [AdresseQel] = 3 AND [Type] = ? "
                                  "ORDER BY [Numero]",
                                  {type});
            int numero = 0;
            while (q.next()) {
                QCOMPARE(q.value(0).toInt(), ++numero);
                stored << q.value(1).toString();
            }
            QCOMPARE(stored, names);
        }
        QCOMPARE(w.MSFInput->rowCount(), count);
        QCOMPARE(w.MSFOutput->rowCount(), count);
        QCOMPARE(w.MSFInput->names(), inputs);
        QCOMPARE(w.MSFOutput->names(), outputs);
        // The parameter frames are rebuilt too: the source list holds one entry per input, ending
        // with the last default name.
        QCOMPARE(w.ParametresFonction->LstSource_Fra2->count(), count);
        QCOMPARE(w.ParametresFonction->LstSource_Fra2->item(count - 1)->text(), inputs.last());
    }

    // A file with no modules opens with nothing to choose, so the command button and the name box
    // stay disabled.
    void anEmptyModuleTableOpensAndAddsFromOneToSixteen()
    {
        ScriptedPrompter prompter;
        QelAudioFixture f;
        Screen s;
        FrmQelAudio &w = *s.form;
        QCOMPARE(w.LstQel->count(), 0);
        QVERIFY(!w.CmdCommandeAudio->isEnabled());
        QVERIFY(!w.TxtNomQel->isEnabled());
        QVERIFY(prompter.messages.isEmpty());

        // The first add takes address 1 and names the module after it, which the list shows as "1
        // (1)".
        w.CmdAjouterQelAudio->click();
        QCOMPARE(w.AdresseQelEnCours, 1);
        QCOMPARE(entries(w.LstQel), QStringList({"1 (1)"}));
        QCOMPARE(w.LstQel->currentRow(), 0);
        QVERIFY(w.CmdCommandeAudio->isEnabled());
        QCOMPARE(w.MSFOutput->names(),
                 QStringList({TexteTraduction(304) + " 1", TexteTraduction(304) + " 2", TexteTraduction(304) + " 3",
                              TexteTraduction(304) + " 4"}));

        for (int i = 2; i <= 16; ++i)
            w.CmdAjouterQelAudio->click();
        QCOMPARE(w.AdresseQelEnCours, 16);
        QCOMPARE(w.LstQel->currentItem()->text(), QString("16 (16)"));
        QVERIFY(prompter.messages.isEmpty());

        // A seventeenth add is refused with one message, and the file keeps sixteen modules with a
        // hundred commands each.
        w.CmdAjouterQelAudio->click();
        QCOMPARE(prompter.messageTexts(), QStringList({TexteTraduction(1393)}));
        QCOMPARE(f.rows("QelAu_Qel"), 16);
        QCOMPARE(f.rows("QelAu_CommandeAudio"), 1600);
        QCOMPARE(w.AdresseQelEnCours, 16);
    }

    void renameStoresTheTrimmedNameAndKeepsTheModule()
    {
        ScriptedPrompter prompter;
        QelAudioFixture f({2, 5, 9});
        Screen s;
        FrmQelAudio &w = *s.form;
        clickEntry(w.LstQel, 1);
        w.TxtNomQel->selectAll();
        s.type(w.TxtNomQel, "  Bureau ");
        // Typing nothing into the combo only moves the focus away, which is when the name is
        // stored.
        s.type(w.CmbAdresseQel, QString()); // the focus leaves the name box

        // The file holds the trimmed name, while the box keeps what was typed, spaces and all.
        QCOMPARE(f.moduleName(5), QString("Bureau"));
        QCOMPARE(w.TxtNomQel->text(), QString("  Bureau "));
        QCOMPARE(entries(w.LstQel), QStringList({"M2 (2)", "Bureau (5)", "M9 (9)"}));
        QCOMPARE(w.LstQel->currentRow(), 1);
        QCOMPARE(w.AdresseQelEnCours, 5);

        // Another address chosen in the combo is not stored, nor kept shown.
        w.CmbAdresseQel->setCurrentIndex(11);
        w.LstQel->setFocus();
        QCOMPARE(w.CmbAdresseQel->currentText(), QString("5"));
        QCOMPARE(f.value("SELECT COUNT(*) FROM [QelAu_Qel] WHERE [AdresseQel] = 12").toInt(), 0);
        QVERIFY(prompter.messages.isEmpty());
    }

    void nameGridKeys_data()
    {
        // The key goes to the grid with row 1 current; after is the name that row must hold.
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("after");
        QTest::newRow("typed character appended") << "Salon" << int(Qt::Key_2) << 0 << "Salon2";
        QTest::newRow("backspace") << "Salon" << int(Qt::Key_Backspace) << 0 << "Salo";
        QTest::newRow("backspace on empty") << "" << int(Qt::Key_Backspace) << 0 << "";
        // Delete clears the whole name whatever the modifier, unlike Backspace, which removes only
        // the last character.
        QTest::newRow("delete") << "Salon" << int(Qt::Key_Delete) << 0 << "";
        QTest::newRow("shift delete") << "Salon" << int(Qt::Key_Delete) << int(Qt::ShiftModifier) << "";
        QTest::newRow("ctrl delete") << "Salon" << int(Qt::Key_Delete) << int(Qt::ControlModifier) << "";
        // Return leaves the name as it was.
        QTest::newRow("enter") << "Salon" << int(Qt::Key_Return) << 0 << "Salon";
    }
    void nameGridKeys()
    {
        QFETCH(QString, before);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, after);
        NameGrid grid;
        // Four rows are made before they are filled.
        grid.resetRows(4);
        grid.fill({"a", before, "c", "d"});
        grid.setCurrentCell(1, 0);
        QTest::keyClick(&grid, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(grid.name(1), after);
        QCOMPARE(grid.currentRow(), 1);
        QCOMPARE(grid.names(), QStringList({"a", after, "c", "d"}));
    }

    void aGridWritesItsNamesWhenItLosesTheFocus()
    {
        ScriptedPrompter prompter;
        QelAudioFixture f({1, 2});
        Screen s;
        FrmQelAudio &w = *s.form;
        w.MSFOutput->setFocus();
        QTRY_VERIFY(w.MSFOutput->hasFocus());
        w.MSFOutput->setCurrentCell(2, 0);
        // Delete clears row 2, then the typed text becomes its new name.
        QTest::keyClick(w.MSFOutput, Qt::Key_Delete);
        QTest::keyClicks(w.MSFOutput, "Terrasse");
        // Editing the grid alone writes nothing yet, so the module is still unmarked.
        QCOMPARE(f.value("SELECT [QelModifie] FROM [QelAu_Qel] WHERE [AdresseQel] = 1").toInt(), 0);

        // The click on another module first writes the names of the one edited.
        clickEntry(w.LstQel, 1);
        // The click first writes the edited grid for module 1 and marks it, then loads module 2,
        // which stays unmarked.
        QCOMPARE(QelNames::read(1, QelNameType::Output), QStringList({"M1 out 1", "M1 out 2", "Terrasse", "M1 out 4"}));
        QCOMPARE(f.value("SELECT [QelModifie] FROM [QelAu_Qel] WHERE [AdresseQel] = 1").toInt(), 1);
        QCOMPARE(f.value("SELECT [QelModifie] FROM [QelAu_Qel] WHERE [AdresseQel] = 2").toInt(), 0);
        QCOMPARE(w.MSFOutput->name(2), QString("M2 out 3"));
        QVERIFY(prompter.messages.isEmpty());
    }

    void everyCloseResolvesTheBackups_data()
    {
        QTest::addColumn<QString>("how");
        // Only Cancel brings back the name held before the window opened; every other close keeps
        // the name still being typed.
        QTest::addColumn<QString>("kept"); // the module's name afterwards
        QTest::newRow("OK") << "ok" << "Typed";
        QTest::newRow("Cancel") << "cancel" << "M1";
        QTest::newRow("close box") << "closeBox" << "Typed";
        QTest::newRow("file close, quit or session end") << "program" << "Typed";
    }
    void everyCloseResolvesTheBackups()
    {
        QFETCH(QString, how);
        QFETCH(QString, kept);
        ScriptedPrompter prompter;
        QelAudioFixture f({1});
        {
            Screen s;
            QCOMPARE(f.backups(), 3);
            s.form->TxtNomQel->selectAll();
            s.type(s.form->TxtNomQel, "Typed"); // still being typed when the window closes
            // The four ways go through the OK and Cancel buttons, the subwindow's close box, and
            // the unload used when the program closes the file, quits or ends the session.
            if (how == "ok")
                s.form->CmdOk->click();
            else if (how == "cancel")
                s.form->CmdAnnuler->click();
            else if (how == "closeBox")
                s.window()->close();
            else
                QVERIFY(Forms::unload(s.form));
            // The close finishes through the event loop, so the test waits for the window to go.
            QTRY_VERIFY(!s.form);
        }
        QCOMPARE(f.moduleName(1), kept);
        QCOMPARE(f.backups(), 0);
        QVERIFY2(prompter.messages.isEmpty(), qPrintable(Variables::MessageErreur));

        // The next opening's Cancel goes back to what this one left.
        {
            Screen s;
            s.form->TxtNomQel->selectAll();
            s.type(s.form->TxtNomQel, "Later");
            s.form->CmdAnnuler->click();
            QTRY_VERIFY(!s.form);
        }
        QCOMPARE(f.moduleName(1), kept);
        QCOMPARE(f.backups(), 0);
    }

    void cancelAfterAnAddWarnsPerTableAndKeepsTheModule()
    {
        ScriptedPrompter prompter;
        QelAudioFixture f({1, 3});
        Screen s;
        s.form->CmdAjouterQelAudio->click();
        // The added module takes address 4, one past the highest, not the free address 2.
        QCOMPARE(s.form->LstQel->currentItem()->text(), QString("4 (4)"));
        s.form->CmdAnnuler->click();
        QTRY_VERIFY(!s.form);
        // Cancel cannot take back the add: it shows the same message three times and the module
        // table keeps three rows.
        QCOMPARE(prompter.messageTexts(), QStringList(3, TexteTraduction(1392)));
        QCOMPARE(f.rows("QelAu_Qel"), 3);
        QCOMPARE(f.backups(), 0);
    }

    void aTransferHoldsTheWindowOpen()
    {
        ScriptedPrompter prompter;
        QelAudioFixture f({1});
        Screen s;
        // The signal is emitted by hand, standing for a transfer in progress.
        emit s.form->FraTransfertData->transferRunning(true);
        for (QPushButton *b : {s.form->CmdOk, s.form->CmdAnnuler, s.form->CmdGererQel, s.form->CmdCommandeAudio,
                               s.form->CmdAjouterQelAudio})
            QVERIFY(!b->isEnabled());
        // A close while a transfer runs is put off: the window and its backups stay.
        s.window()->close();
        QVERIFY(s.form);
        QCOMPARE(f.backups(), 3);

        // When the transfer ends, the close that was put off goes ahead and the backups are
        // resolved.
        emit s.form->FraTransfertData->transferRunning(false);
        QTRY_VERIFY(!s.form);
        QCOMPARE(f.backups(), 0);
    }

    void commandFrameListsLoadsAndNamesCommands()
    {
        ScriptedPrompter prompter;
        QelAudioFixture f;
        Screen s;
        FrmQelAudio &w = *s.form;
        w.CmdAjouterQelAudio->click();
        // The heading takes the name from the box even though it is not stored yet.
        w.TxtNomQel->setText("Cuisine"); // not stored yet: the heading shows the box
        w.CmdCommandeAudio->click();

        QCOMPARE(w.Frames->currentWidget(), w.FraCommandeAudio);
        QCOMPARE(w.LblQelCoAu->text(), QString("QEL Audio: Cuisine (1)"));
        QCOMPARE(w.LstCommandeAudio->count(), 100);
        // An unnamed command shows its number as name, so each entry reads "n (n)".
        QCOMPARE(w.LstCommandeAudio->item(0)->text(), QString("1 (1)"));
        QCOMPARE(w.LstCommandeAudio->item(99)->text(), QString("100 (100)"));
        QCOMPARE(w.LstCommandeAudio->currentRow(), 0);
        QCOMPARE(w.NumCommandeEnCours, 1);
        QCOMPARE(w.TxtNomCommandeAudio->text(), QString("1"));
        QVERIFY(w.CadreCommandeActif);
        QVERIFY(!w.ChargementEnCours);

        // A name typed, then another command clicked: the name goes to the
        // command it was typed for, the clicked one is loaded.
        w.TxtNomCommandeAudio->selectAll();
        // The typed name, with its spaces, is written trimmed to command 1 when another command is
        // clicked, and that command is marked with Twr 1.
        s.type(w.TxtNomCommandeAudio, " Salon ");
        clickEntry(w.LstCommandeAudio, 11);
        QCOMPARE(AudioCommands::read(1, 1).NomCommande, QString("Salon"));
        QCOMPARE(AudioCommands::read(1, 1).Twr, 1);
        QCOMPARE(w.LstCommandeAudio->item(0)->text(), QString("Salon (1)"));
        QCOMPARE(w.NumCommandeEnCours, 12);
        QCOMPARE(w.TxtNomCommandeAudio->text(), QString("12"));
        QCOMPARE(w.LstCommandeAudio->currentRow(), 11);

        // The keyboard loads nothing.
        QTest::keyClick(w.LstCommandeAudio, Qt::Key_Down);
        QCOMPARE(w.NumCommandeEnCours, 12);

        // An empty name, left unchanged, is written back all the same.
        f.exec("UPDATE [QelAu_CommandeAudio] SET [Twr] = 0");
        clickEntry(w.LstCommandeAudio, 11);
        w.TxtNomCommandeAudio->clear();
        s.type(w.TxtNomCommandeAudio, QString());
        w.CmdGererQel->setFocus();
        QCOMPARE(AudioCommands::read(1, 12).NomCommande, QString());
        QCOMPARE(AudioCommands::read(1, 12).Twr, 1);
        // An empty name leaves only the number in brackets, after a leading space.
        QCOMPARE(w.LstCommandeAudio->item(11)->text(), QString(" (12)"));
        QCOMPARE(w.LstCommandeAudio->currentRow(), 11);

        // Reopening the frame starts again at command 1.
        w.CmdGererQel->click();
        QVERIFY(!w.CadreCommandeActif);
        w.CmdCommandeAudio->click();
        QCOMPARE(w.NumCommandeEnCours, 1);
        QCOMPARE(w.TxtNomCommandeAudio->text(), QString("Salon"));
        QVERIFY(prompter.messages.isEmpty());
    }

    void functionListFollowsTheConfiguration_data()
    {
        QTest::addColumn<QString>("monoStereo");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("entries");
        // shown is the translation number of the entry that must be selected after loading.
        QTest::addColumn<int>("shown"); // message of the entry selected
        QTest::newRow("stereo, no function") << "Stereo" << 0 << 6 << 101;
        QTest::newRow("stereo, source selection") << "Stereo" << 4 << 6 << 279;
        // A code the stereo list does not hold selects the list's last entry.
        QTest::newRow("stereo, mono-only code: last entry") << "Stereo" << 7 << 6 << 280;
        QTest::newRow("mono, source choice") << "Mono" << 7 << 7 << 282;
        QTest::newRow("mono, balance never offered: last entry") << "Mono" << 6 << 7 << 282;
        // Only the exact text "Stereo" gives the stereo list; the lowercase form gets the seven
        // entries of mono.
        QTest::newRow("unknown configuration is mono") << "stereo" << 7 << 7 << 282;
    }
    void functionListFollowsTheConfiguration()
    {
        QFETCH(QString, monoStereo);
        QFETCH(int, stored);
        QFETCH(int, entries);
        QFETCH(int, shown);
        ScriptedPrompter prompter;
        QelAudioFixture f({1});
        f.exec("UPDATE [QelAu_Qel] SET [MonoStereo] = ?", {monoStereo});
        f.exec("UPDATE [QelAu_CommandeAudio] SET [Function] = ?, [Twr] = 0 WHERE [NumCommande] = 1", {stored});
        // A mono module needs names 5 to 8 of each kind besides the fixture's four.
        if (monoStereo != "Stereo") // a mono module holds eight names of each kind
            for (int n = 5; n <= 8; ++n)
                for (const char *type : {"Input", "Output"})
                    f.exec("INSERT INTO [QelAu_Nom] ([AdresseQel], [Type], [Nom], [Numero]) VALUES (1, ?, ?, ?)",
                           {type, QString("n%1").arg(n), n});
        Screen s;
        // Kept for checking that showing the command leaves its record as it was.
        const AudioCommandRecord before = AudioCommands::read(1, 1);
        s.form->CmdCommandeAudio->click();

        QComboBox *functions = s.form->ParametresFonction->CmbFonctionAudio;
        QCOMPARE(functions->count(), entries);
        QCOMPARE(functions->currentText(), TexteTraduction(shown));
        QCOMPARE(AudioCommands::read(1, 1), before);
        // Opening the frame marks the module, even when nothing changes.
        QCOMPARE(f.value("SELECT [QelModifie] FROM [QelAu_Qel] WHERE [AdresseQel] = 1").toInt(), 1);
        QVERIFY2(prompter.messages.isEmpty(), qPrintable(Variables::MessageErreur));
    }

    void pushButtonLinkRemovalAndIndicator()
    {
        ScriptedPrompter prompter;
        QelAudioFixture f({1});
        // The linked identifier is the hex of the bytes "ABCDEFGH", which a press of that button
        // brings back.
        f.exec("UPDATE [QelAu_CommandeAudio] SET [ByteSerialNumber] = '4142434445464748', [Twr] = 0 "
               "WHERE [NumCommande] = 1");
        Screen s;
        FrmQelAudio &w = *s.form;
        w.CmdCommandeAudio->click();
        QCOMPARE(w.IdTouchCommande(), QString("4142434445464748"));

        // Before any press the indicator answers no; the linked button's press yes.
        QTRY_COMPARE(w.LblReponseBoutonCommande->text(), TexteTraduction(292));
        // A press by the linked button turns the indicator to yes and the image with it.
        IDBoutonRecu.ID = "ABCDEFGH";
        QTRY_COMPARE(w.LblReponseBoutonCommande->text(), TexteTraduction(291));
        QVERIFY(w.ImgYesBoutonCommande->isVisibleTo(w.FraCommandeAudio));
        QVERIFY(!w.ImgNoBoutonCommande->isVisibleTo(w.FraCommandeAudio));
        // A press differing only in its last byte counts as another button.
        IDBoutonRecu.ID = "ABCDEFGI";
        QTRY_COMPARE(w.LblReponseBoutonCommande->text(), TexteTraduction(292));

        // Removal: No changes nothing, Yes removes the link.
        prompter.answerMessage(Prompter::No);
        w.CmdDelTouch->click();
        // The question names the command as "<text 293> M1 cmd 1 (1)", and No is its default
        // button.
        QCOMPARE(prompter.messages.last().text, TexteTraduction(293) + " M1 cmd 1 (1)");
        QCOMPARE(prompter.messages.last().defaultButton, Prompter::No);
        QCOMPARE(AudioCommands::read(1, 1).ByteSerialNumber, QString("4142434445464748"));
        QCOMPARE(AudioCommands::read(1, 1).Twr, 0);
        prompter.answerMessage(Prompter::Yes);
        w.CmdDelTouch->click();
        // Yes writes sixteen F characters, meaning no link, and marks the command for writing.
        QCOMPARE(AudioCommands::read(1, 1).ByteSerialNumber, QString("FFFFFFFFFFFFFFFF"));
        QCOMPARE(AudioCommands::read(1, 1).Twr, 1);
        QCOMPARE(w.IdTouchCommande(), QString("FFFFFFFFFFFFFFFF"));
        IDBoutonRecu.ID = "ABCDEFGH";
        // With the link removed, the button that was linked no longer lights the indicator.
        QTRY_COMPARE(w.LblReponseBoutonCommande->text(), TexteTraduction(292));

        // Linking by pressing the button: the dialog learns the press.
        QTimer::singleShot(0, [] {
            auto *dialog = qobject_cast<FrmIdentificationBouton *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            IDBoutonRecu.ID = "12345678";
            QTRY_COMPARE(dialog->TxtIdentification->text(), QString("3132333435363738"));
            dialog->CmdOk->click();
        });
        w.CmdRecIdTouch->click();
        QCOMPARE(AudioCommands::read(1, 1).ByteSerialNumber, QString("3132333435363738"));
        QCOMPARE(w.IdTouchCommande(), QString("3132333435363738"));
        QTRY_COMPARE(w.LblReponseBoutonCommande->text(), TexteTraduction(291));

        // The management frame stops the indicator.
        w.CmdGererQel->click();
        // Leaving for the management frame stops the timer that polls the presses.
        QTRY_VERIFY(!w.TmrLitTouch->isActive());
        // The only messages are the two removal questions.
        QVERIFY2(prompter.messages.size() == 2, qPrintable(Variables::MessageErreur));
    }

    void theMenuOpensTheWindowAndQuitArchivesItsLastEdit()
    {
        TestEnvironment env;
        ScriptedPrompter prompter;
        CustomerFixture::ensureTemplate(env);
        // Language 2 is set before the main window is built.
        Variables::Langue = 2;
        MDIPrincipale w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Answers the name dialog that creating a file opens, with the customer name "Dupont".
        QTimer::singleShot(0, [] {
            auto *dialog = qobject_cast<FrmNouveauNom *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->TxtNouveauNom->setText("Dupont");
            dialog->CmdOk->click();
        });
        w.menu("MnuCreerFichier")->trigger();
        QCOMPARE(Variables::CheminFichierClient, CustomerFile::workingPath("Dupont"));
        CustomerFixture::addQelModule(Variables::CheminFichierClient, 1, "M1");

        w.menu("MnUQelAudio")->trigger();
        QPointer<FrmQelAudio> form = FrmQelAudio::instance();
        QVERIFY(form);
        // A second trigger brings the open window to the front instead of loading a new one.
        w.menu("MnUQelAudio")->trigger(); // brought to the front, not loaded again
        QCOMPARE(FrmQelAudio::instance(), form.data());
        w.activateWindow();
        form->TxtNomQel->selectAll();
        form->TxtNomQel->setFocus();
        QTRY_VERIFY(form->TxtNomQel->hasFocus());
        QTest::keyClicks(form->TxtNomQel, "Salon");
        // The typed name is still in the box and not yet in the file.
        QCOMPARE(QelModules::read(1).NomQel, QString("M1")); // still being typed

        // Quitting must store the name being typed and archive the working file without asking
        // anything.
        w.menu("MnuQuitter")->trigger();
        QVERIFY2(prompter.messages.isEmpty(), qPrintable(Variables::MessageErreur));
        QTemporaryDir dir;
        const QString extracted = dir.filePath("x.mmi");
        QVERIFY(Zip::extractFirst(CustomerFile::archivePath("Dupont"), extracted).ok());
        {
            DbConnection c(extracted, DbConnection::Mode::ReadOnly);
            QCOMPARE(c.scalar("SELECT [NomQel] FROM [QelAu_Qel] WHERE [AdresseQel] = 1").toString(), QString("Salon"));
            // The archive holds no temporary backup tables, so the quit resolved them before the
            // file was archived.
            for (const QString &table : c.tables())
                QVERIFY2(!table.endsWith("_Tempo"), qPrintable(table));
        }
        // Released after the connection's scope has closed it, so the extracted copy can be
        // removed with the temporary directory.
        Database::releaseFile(extracted);
    }
};

QTEST_MAIN(TestFrmQelAudio)
#include "tst_frmqelaudio.moc"
