/*
 * Tests the program's small dialogs: the first-start language choice, the technician name entry,
 * the read and write progress windows reached through the AttenteLit and AttenteEcrit helpers, and
 * the titles the widget prompter puts on message boxes. Each test builds its own TestEnvironment
 * and checks both the shared Variables and what Settings stored. Each progress window is one
 * loaded form held by its helper, so cleanup closes both and flushes deferred deletions before the
 * next test begins.
 */
#include "common/conversions.h"
#include "common/forms/frmattente.h"
#include "common/forms/frmlangue.h"
#include "common/forms/frmnomtech.h"
#include "common/forms/widgetprompter.h"
#include "messagesfixture.h"
#include "scriptedprompter.h"
#include "common/settings.h"
#include "testenvironment.h"
#include "common/variables.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>

class TestSmallWindows : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        AttenteLit::close();
        AttenteEcrit::close();
        // Runs pending deleteLater deletions so that closed progress forms are gone before the
        // next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Each row pairs an option button's object name with the language number it must store; for
    // example, OptD stores 3.
    void languageChoice_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<int>("langue");
        QTest::newRow("English") << "OptE" << 2;
        QTest::newRow("French") << "OptF" << 1;
        QTest::newRow("Dutch") << "OptNL" << 4;
        QTest::newRow("German") << "OptD" << 3;
    }
    void languageChoice()
    {
        QFETCH(QString, option);
        QFETCH(int, langue);
        TestEnvironment env;
        Variables::Langue = 0; // the first start: no language chosen yet
        FrmLangue dialog;
        dialog.show();
        // With no language stored, English is preselected whatever the row picks afterwards.
        QVERIFY(dialog.OptE->isChecked());
        dialog.findChild<QRadioButton *>(option)->setChecked(true);
        dialog.CmdOk->click();
        QCOMPARE(int(Variables::Langue), langue);
        // The choice is stored as the number's text, for example "3" for German.
        QCOMPARE(Settings::read(Settings::Sebrin, "General", "Language"), QString::number(langue));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void languageDialogCannotBeEscaped()
    {
        TestEnvironment env;
        Variables::Langue = 0; // the first start: no language chosen yet
        FrmLangue dialog;
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(dialog.isVisible());
        // Besides ignoring Escape, the window has no close button, so OK is the only way to leave
        // it.
        QVERIFY(!(dialog.windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(int(Variables::Langue), 0);
    }

    // Names are trimmed at both ends but not inside. A name needs at least two characters after
    // trimming, otherwise message 19 is shown and nothing is stored. Longer input is cut to 25
    // characters, so 30 x's store 25.
    void technicianName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("two letters in blanks") << "  Jo  " << "Jo" << QStringList{};
        QTest::newRow("inner blanks kept") << " Jan de Vries" << "Jan de Vries" << QStringList{};
        QTest::newRow("one letter") << "J" << "" << QStringList{"E19"};
        QTest::newRow("one letter in blanks") << "  J " << "" << QStringList{"E19"};
        QTest::newRow("blanks only") << "     " << "" << QStringList{"E19"};
        QTest::newRow("longest name") << QString(30, 'x') << QString(25, 'x') << QStringList{};
    }
    void technicianName()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QStringList, messages);
        TestEnvironment env;
        setMessages(env, {5, 6, 7, 8, 19, 24});
        Variables::Langue = 2;
        ScriptedPrompter prompter;
        FrmNomTech dialog;
        // The captions come from the messages set above, in language 2, so each widget's text is
        // checked against its message number.
        QCOMPARE(dialog.windowTitle(), QStringLiteral("E5"));
        QCOMPARE(dialog.Label1->text(), QStringLiteral("E6"));
        QCOMPARE(dialog.CmdOk->text(), QStringLiteral("E7"));
        QCOMPARE(dialog.CmdAnnuler->text(), QStringLiteral("E8"));
        dialog.show();
        dialog.TxtNomTech->setText(typed);
        dialog.CmdOk->click();
        QCOMPARE(Variables::TechName, stored);
        // A refused name writes nothing, so reading with the Missing default must return Missing
        // rather than an empty string.
        QCOMPARE(Settings::read(Settings::Sebrin, "Tech", "TechName", Settings::Missing),
                 stored.isEmpty() ? Settings::Missing : stored);
        QCOMPARE(prompter.messageTexts(), messages);
        if (!messages.isEmpty()) {
            QCOMPARE(prompter.messages.at(0).title, QStringLiteral("E24"));
            QCOMPARE(prompter.messages.at(0).icon, Prompter::Icon::Information);
        }
        // The dialog closes after OK whether the name was accepted or refused.
        QVERIFY(!dialog.isVisible());
    }

    void technicianNameCancelled()
    {
        TestEnvironment env;
        Variables::TechName = "Before";
        FrmNomTech dialog;
        dialog.show();
        dialog.TxtNomTech->setText("After");
        // Escape cancels, and neither the shared name nor the settings store is touched.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(Variables::TechName, QStringLiteral("Before"));
        QVERIFY(!Settings::contains(Settings::Sebrin, "Tech", "TechName"));
    }

    void readProgressWindow()
    {
        TestEnvironment env;
        setMessages(env, {27, 58});
        Variables::Langue = 1;
        // Nothing is loaded before show(), so form() returns null.
        QVERIFY(!AttenteLit::form());
        AttenteLit::show();
        FrmAttenteLit *form = AttenteLit::form();
        QVERIFY(form && form->isVisible());
        QVERIFY(Conversions::TestFormChargee("FrmAttenteLit"));
        QCOMPARE(form->windowTitle(), QStringLiteral("F58"));
        QVERIFY(form->windowFlags() & Qt::WindowStaysOnTopHint);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // The window is centred horizontally on the primary screen, allowing one pixel for odd
        // widths; on failure the message gives the x position, the width and the screen width.
        QVERIFY2(qAbs(form->frameGeometry().center().x() - screen.center().x()) <= 1,
                 qPrintable(QString("%1 %2 %3").arg(form->frameGeometry().x()).arg(form->frameGeometry().width()).arg(screen.width())));
        // A freshly loaded form's percentage label reads 100% until a value is set.
        QCOMPARE(form->Label2->text(), QStringLiteral("100%"));

        AttenteLit::setCaption(TexteTraduction(27));
        AttenteLit::setTextVisible(false);
        // setValue puts the given suffix after the number, so 40 with " %" reads "40 %".
        AttenteLit::setValue(40, " %");
        QCOMPARE(form->windowTitle(), QStringLiteral("F27"));
        QVERIFY(form->Label1->isHidden());
        QCOMPARE(form->bar->value(), 40);
        QCOMPARE(form->Label2->text(), QStringLiteral("40 %"));
        // Showing again while loaded keeps the window and its state.
        AttenteLit::show();
        QCOMPARE(AttenteLit::form(), form);
        QCOMPARE(form->bar->value(), 40);

        AttenteLit::close();
        QVERIFY(!AttenteLit::form());
        QVERIFY(!Conversions::TestFormChargee("FrmAttenteLit"));
        // After close the helper holds no form, so this setValue is ignored. The next show loads a
        // new form in its default state: bar at 0, label at 100% and Label1 visible again.
        AttenteLit::setValue(50); // nothing loaded: nothing happens
        AttenteLit::show();
        QCOMPARE(AttenteLit::form()->Label2->text(), QStringLiteral("100%"));
        QCOMPARE(AttenteLit::form()->bar->value(), 0);
        QVERIFY(AttenteLit::form()->Label1->isVisible());
    }

    void writeProgressWindow()
    {
        TestEnvironment env;
        setMessages(env, {50});
        Variables::Langue = 4;
        AttenteEcrit::show();
        FrmAttenteEcrit *form = AttenteEcrit::form();
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QStringLiteral("N50"));
        QVERIFY(form->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(form->LblEtape->font().bold());
        AttenteEcrit::setStep("Boucles");
        AttenteEcrit::setValue(75);
        QCOMPARE(form->LblEtape->text(), QStringLiteral("Boucles"));
        QCOMPARE(form->bar->value(), 75);
        QCOMPARE(form->Label2->text(), QStringLiteral("75%"));
        AttenteEcrit::close();
        QVERIFY(!Conversions::TestFormChargee("FrmAttenteEcrit"));
    }

    // The work goes on while a progress window shows: the user's close box
    // and Escape leave it on the screen; the end of the work closes it.
    void progressWindowsStayUntilTheWorkEnds_data()
    {
        QTest::addColumn<bool>("write");
        QTest::newRow("read progress") << false;
        QTest::newRow("write progress") << true;
    }
    void progressWindowsStayUntilTheWorkEnds()
    {
        QFETCH(bool, write);
        TestEnvironment env;
        // Each row opens one kind of progress window; the QPointer lets the final check tell
        // whether closing deleted the form.
        write ? AttenteEcrit::show() : AttenteLit::show();
        QPointer<QDialog> form = write ? static_cast<QDialog *>(AttenteEcrit::form()) : AttenteLit::form();
        QVERIFY(form);
        QVERIFY(QTest::qWaitForWindowExposed(form));
        // close() returning false shows the close request was refused; Escape is refused in the
        // same way.
        QVERIFY(!form->close());
        QTest::keyClick(form, Qt::Key_Escape);
        QVERIFY(form->isVisible());
        write ? AttenteEcrit::close() : AttenteLit::close();
        // The helper's close may either delete the form, leaving the QPointer null, or hide it;
        // both pass.
        QVERIFY(!form || !form->isVisible());
    }

    // Message boxes and windows carry one name in their title bars: a box
    // titled with the program's internal name shows the program's name.
    void messageBoxTitles_data()
    {
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("shown");
        // The internal name and an empty title both become the program's name, while any other
        // title is kept as asked.
        QTest::newRow("internal name") << "Sebrin" << "Quarnel";
        QTest::newRow("none") << "" << "Quarnel";
        QTest::newRow("a title of its own") << "Communication" << "Communication";
    }
    void messageBoxTitles()
    {
        QFETCH(QString, asked);
        QFETCH(QString, shown);
        TestEnvironment env;
        WidgetPrompter prompter;
        QString title;
        QTimer answer;
        // message() shows the box modally and returns only when the box is closed. So a timer
        // firing every 10 ms looks for the active modal QMessageBox, records its title and closes
        // it with Ok, and stops itself after the first box it finds.
        connect(&answer, &QTimer::timeout, this, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                answer.stop();
                title = box->windowTitle();
                box->done(QMessageBox::Ok);
            }
        });
        answer.start(10);
        prompter.message({QStringLiteral("Texte"), asked});
        QCOMPARE(title, shown);
    }
};

QTEST_MAIN(TestSmallWindows)
#include "tst_smallwindows.moc"
