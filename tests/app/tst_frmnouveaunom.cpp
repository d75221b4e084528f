/*
 * Checks the new customer-file window: its texts in each of the four languages and its
 * 64-character limit. It also checks that a refused name shows one message with the reason and
 * keeps the window open, and that the static ask returns the typed name or nothing. Each test
 * first builds a TestEnvironment. The refused-name test uses a ScriptedPrompter, which records the
 * message instead of showing a blocking box.
 */
#include "app/forms/frmnouveaunom.h"

#include "scriptedprompter.h"
#include "testenvironment.h"
#include "common/translation.h"
#include "common/variables.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

// The new customer-file prompt: translated, limited to what can name a
// customer file, and telling what is wrong with a refused reference while
// it stays open.
class TestFrmNouveauNom : public QObject
{
    Q_OBJECT

private slots:
    void translatedInEveryLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("title");
        // Titles are literals rather than TexteTraduction lookups, so a language mapped to the
        // wrong texts fails here.
        QTest::newRow("French") << 1 << "Nouvelle fiche client";
        QTest::newRow("English") << 2 << "New customer file";
        QTest::newRow("German") << 3 << "Neue Kundendatei";
        QTest::newRow("Dutch") << 4 << "Nieuw klantbestand";
    }
    void translatedInEveryLanguage()
    {
        QFETCH(int, language);
        QFETCH(QString, title);
        TestEnvironment env;
        // Set before the window is built, so its texts follow the language.
        Variables::Langue = qint16(language);
        FrmNouveauNom dialog;
        QCOMPARE(dialog.windowTitle(), title);
        QCOMPARE(dialog.Label1->text(), TexteTraduction(21));
        QCOMPARE(dialog.CmdOk->text(), TexteTraduction(7));
        QCOMPARE(dialog.CmdAnnuler->text(), TexteTraduction(8));
        QCOMPARE(dialog.TxtNouveauNom->maxLength(), 64);
        QVERIFY(dialog.TxtNouveauNom->text().isEmpty());
    }

    void refusedNameSaysWhyAndStaysOpen_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("message");
        // Each row gives a refused entry and the translation number of its one expected message;
        // the last has leading and trailing blanks.
        QTest::newRow("empty") << "" << 22;
        QTest::newRow("separator") << "a/b" << 1802;
        QTest::newRow("hidden") << ".Dupont" << 1801;
        QTest::newRow("blanks") << " Dupont " << 1800;
    }
    void refusedNameSaysWhyAndStaysOpen()
    {
        QFETCH(QString, typed);
        QFETCH(int, message);
        TestEnvironment env;
        Variables::Langue = 2;
        ScriptedPrompter prompter;
        FrmNouveauNom dialog;
        dialog.show();
        dialog.TxtNouveauNom->setText(typed);
        dialog.CmdOk->click();
        QCOMPARE(prompter.messageTexts(), QStringList{TexteTraduction(message)});
        QCOMPARE(prompter.messages.first().title, TexteTraduction(23));
        QVERIFY(dialog.isVisible());
        // No accept happened, so the result is still Rejected while the window stays visible.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // Corrected, it is taken.
        dialog.TxtNouveauNom->setText("Dupont");
        // Return in the field accepts as the OK button does.
        QTest::keyClick(dialog.TxtNouveauNom, Qt::Key_Return);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.name(), QString("Dupont"));
        // Still one message: the accepted name adds none.
        QCOMPARE(prompter.messages.size(), 1);
    }

    void askAnswersTheNameOrNothing_data()
    {
        QTest::addColumn<QString>("how");
        // "-" marks that ask should return no value.
        QTest::addColumn<QString>("expected"); // "-" for nothing
        QTest::newRow("ok") << "ok" << "Villa Dupont";
        QTest::newRow("cancel button") << "cancel" << "-";
        QTest::newRow("escape") << "escape" << "-";
    }
    void askAnswersTheNameOrNothing()
    {
        QFETCH(QString, how);
        QFETCH(QString, expected);
        TestEnvironment env;
        // Queued before ask, which blocks in the modal loop until this lambda answers.
        QTimer::singleShot(0, [how] {
            auto *dialog = qobject_cast<FrmNouveauNom *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->TxtNouveauNom->setText("Villa Dupont");
            if (how == "ok")
                dialog->CmdOk->click();
            else if (how == "cancel")
                dialog->CmdAnnuler->click();
            else
                QTest::keyClick(dialog, Qt::Key_Escape);
        });
        const std::optional<QString> answer = FrmNouveauNom::ask(nullptr);
        // Only the OK row yields a value; cancel and escape both yield an empty optional.
        QCOMPARE(answer.has_value(), expected != "-");
        if (answer)
            QCOMPARE(*answer, expected);
    }
};

QTEST_MAIN(TestFrmNouveauNom)
#include "tst_frmnouveaunom.moc"
