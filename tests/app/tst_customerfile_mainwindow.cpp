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
#include <QFile>
#include <QPointer>
#include <QtTest>

// The file menu of the real main window: its entries run the customer-file
// routines, which set its caption, unload its forms and leave no progress
// window behind.
class TestCustomerFileMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void fileMenuCreatesSwitchesAndOpens()
    {
        TestEnvironment env;
        ScriptedPrompter prompter;
        CustomerFixture::ensureTemplate(env);
        Variables::GlobalMode = "Torvik";
        MDIPrincipale w;

        prompter.answerInput(QString("Dupont"));
        w.menu("MnuCreerFichier")->trigger();
        QCOMPARE(Variables::CheminFichierClient, CustomerFile::workingPath("Dupont"));
        QCOMPARE(w.windowTitle(), TexteTraduction(26) + " Dupont");

        QPointer<QWidget> structure = new QWidget;
        structure->setObjectName("FrmTorvikStructure");
        Conversions::markAsForm(structure);
        auto *serial = new QWidget;
        serial->setObjectName("TorvikFComRS485");
        Conversions::markAsForm(serial);

        w.menu("MnuOuvrirFichier")->trigger(); // the dialog is cancelled
        QVERIFY(prompter.messages.isEmpty());
        QVERIFY(Variables::CheminFichierClient.isEmpty());
        QCOMPARE(w.windowTitle(), TexteTraduction(9));
        QVERIFY(!Conversions::TestFormChargee("FrmTorvikStructure"));
        QVERIFY(Conversions::TestFormChargee("TorvikFComRS485"));
        QVERIFY(QFile::exists(CustomerFile::archivePath("Dupont")));
        QVERIFY(!AttenteLit::form());

        prompter.answerFile(CustomerFile::archivePath("Dupont"));
        w.menu("MnuOuvrirFichier")->trigger();
        QVERIFY(prompter.messages.isEmpty());
        QCOMPARE(Variables::CheminFichierClient, CustomerFile::workingPath("Dupont"));
        QCOMPARE(w.windowTitle(), TexteTraduction(26) + " Dupont");
        QVERIFY(!AttenteLit::form());
        QVERIFY(!QGuiApplication::overrideCursor());
        delete serial;
    }
};

QTEST_MAIN(TestCustomerFileMainWindow)
#include "tst_customerfile_mainwindow.moc"
