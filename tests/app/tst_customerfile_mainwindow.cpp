#include "app/forms/frmnouveaunom.h"
#include "common/conversions.h"
#include "app/customerfile.h"
#include "customerfixture.h"
#include "common/forms/frmattente.h"
#include "app/forms/mdiprincipale.h"
#include "common/programfolder.h"
#include "scriptedprompter.h"
#include "testenvironment.h"
#include "common/translation.h"
#include "common/variables.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QFile>
#include <QPointer>
#include <QtTest>

#include <memory>

namespace {

// Answers the new-name window once it shows.
void typeNewName(const QString &name)
{
    // A zero-delay timer fires only once the event loop runs, which is inside the modal window's
    // own loop, so it must be queued before the menu is triggered.
    QTimer::singleShot(0, [name] {
        auto *dialog = qobject_cast<FrmNouveauNom *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        dialog->TxtNouveauNom->setText(name);
        dialog->CmdOk->click();
    });
}

// A window that saves its last edit into the customer file as it closes.
class SavingForm : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        // The write happens during the close, so the archive only holds it if the quit archives
        // after its child windows have closed.
        CustomerFixture::mark(Variables::CheminFichierClient, "saved on close");
        QWidget::closeEvent(event);
    }
};

} // namespace

// The file menu of the real main window: its entries run the customer-file
// routines, which set its caption, unload its forms and leave no progress
// window behind.
class TestCustomerFileMainWindow : public QObject
{
    Q_OBJECT

    // The main window of a program whose first act is creating "Dupont"
    // through the file menu and the new-name window.
    struct Session
    {
        TestEnvironment env;
        ScriptedPrompter prompter;
        // Declared last, so the window is destroyed before the prompter and the environment it
        // uses.
        std::unique_ptr<MDIPrincipale> window;
        Session()
        {
            CustomerFixture::ensureTemplate(env);
            Variables::GlobalMode = ControllerKind::Torvik;
            window = std::make_unique<MDIPrincipale>();
        }
        MDIPrincipale &w() { return *window; }

        void createDupont()
        {
            typeNewName("Dupont");
            w().menu("MnuCreerFichier")->trigger();
            QCOMPARE(Variables::CheminFichierClient, CustomerFile::workingPath("Dupont"));
            // The caption is translation 26 followed by the customer name.
            QCOMPARE(w().windowTitle(), TexteTraduction(26) + " Dupont");
        }
    };

private slots:
    void fileMenuCreatesSwitchesAndOpens()
    {
        Session s;
        ScriptedPrompter &prompter = s.prompter;
        MDIPrincipale &w = s.w();
        s.createDupont();

        // The QPointer clears itself if unloading deletes the form, so the test holds no dangling
        // pointer to it.
        QPointer<QWidget> structure = new QWidget;
        structure->setObjectName("FrmTorvikStructure");
        Conversions::markAsForm(structure);
        auto *serial = new QWidget;
        serial->setObjectName("TorvikFComRS485");
        Conversions::markAsForm(serial);

        // With no file answer scripted, the open still closes Dupont: the path is cleared, the
        // caption goes back to translation 9, the structure form is unloaded, the serial form
        // stays loaded and the archive is written.
        w.menu("MnuOuvrirFichier")->trigger(); // the dialog is cancelled
        QVERIFY(prompter.messages.isEmpty());
        QVERIFY(Variables::CheminFichierClient.isEmpty());
        QCOMPARE(w.windowTitle(), TexteTraduction(9));
        QVERIFY(!Conversions::TestFormChargee("FrmTorvikStructure"));
        QVERIFY(Conversions::TestFormChargee("TorvikFComRS485"));
        QVERIFY(QFile::exists(CustomerFile::archivePath("Dupont")));
        QVERIFY(!AttenteLit::form());

        // Queues Dupont's archive as the answer to the next file dialog, so this open restores the
        // working path and the caption.
        prompter.answerFile(CustomerFile::archivePath("Dupont"));
        w.menu("MnuOuvrirFichier")->trigger();
        QVERIFY(prompter.messages.isEmpty());
        QCOMPARE(Variables::CheminFichierClient, CustomerFile::workingPath("Dupont"));
        QCOMPARE(w.windowTitle(), TexteTraduction(26) + " Dupont");
        QVERIFY(!AttenteLit::form());
        QVERIFY(!QGuiApplication::overrideCursor());
        // The serial form outlives the close, so the test deletes it itself.
        delete serial;
    }

    void quitArchivesWhatAWindowSavesAsItCloses()
    {
        Session s;
        s.createDupont();
        auto *form = new SavingForm;
        form->setObjectName("FrmQelAudio");
        // The form becomes a child of the main window, so the quit closes it.
        s.w().showMdiChild(form);

        s.w().menu("MnuQuitter")->trigger();
        QVERIFY2(s.prompter.messages.isEmpty(), qPrintable(Variables::MessageErreur));
        QVERIFY(!QFile::exists(CustomerFile::workingPath("Dupont")));
        // The archive holds the mark written in closeEvent.
        QCOMPARE(CustomerFixture::archiveMark(CustomerFile::archivePath("Dupont")), QString("saved on close"));
    }
};

QTEST_MAIN(TestCustomerFileMainWindow)
#include "tst_customerfile_mainwindow.moc"
