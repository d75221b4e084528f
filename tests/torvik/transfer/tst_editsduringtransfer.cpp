// The windows that write the customer file, open while the programming
// dialog programs the simulated Torvik over the real serial carrier: what
// the installer does in them during the transfer changes nothing, and what
// he does afterwards reaches the controller at the next changed-only
// transfer.

#include "groupsfixture.h"
#include "transferscene.h"

#include "common/translation.h"
#include "common/variables.h"
#include "common/forms/frmattente.h"
#include "simtorvikrecords.h"
#include "torvik/groups/forms/frmnommerrelais.h"
#include "torvik/groups/forms/relaygroupwindow.h"
#include "torvik/transfer/forms/frmtransfertpc_systeme.h"
#include "torvik/transfer/transfermessages.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <atomic>
#include <memory>

using namespace GroupsFixture;
using namespace TransferFixture;
using Row = QMap<QString, QVariant>;

class TestEditsDuringTransfer : public QObject
{
    Q_OBJECT

    std::unique_ptr<TransferScene> m_scene;

    // Runs the programming dialog to its end; during runs once, on this
    // thread, in the window events the transfer lets run after the relay
    // unit took the first mask.
    void programme(bool changedOnly, std::function<void()> during = {})
    {
        auto posted = std::make_shared<std::atomic_bool>(false);
        const SimHandler masks = m_scene->sim->bus.handler(SimTorvikProgram::AdresseUniteGroupes, 0x01);
        m_scene->sim->bus.setHandler(SimTorvikProgram::AdresseUniteGroupes, 0x01,
                              [this, masks, posted, during](const SimFrame &frame) {
                                  const SimAnswer answer = masks(frame);
                                  if (during && !posted->exchange(true))
                                      QMetaObject::invokeMethod(this, during, Qt::QueuedConnection);
                                  return answer;
                              });
        FrmTransfertPC_Systeme *dialog = FrmTransfertPC_Systeme::showWindow();
        QVERIFY(dialog);
        (changedOnly ? dialog->OptModifie : dialog->OptTout)->setChecked(true);
        dialog->CmdOk->click();
        QVERIFY(!FrmTransfertPC_Systeme::instance()); // the transfer ran to its end
        QVERIFY(!during || posted->load());
        m_scene->sim->bus.setHandler(SimTorvikProgram::AdresseUniteGroupes, 0x01, masks);
    }

private slots:
    void init()
    {
        m_scene = std::make_unique<TransferScene>();
        QVERIFY(m_scene->startBus());
        Variables::CheminFichierClient = m_scene->db;
        Variables::NomFichierClient = QStringLiteral("Client");
        loadSharedNames();
    }
    void cleanup()
    {
        for (QWidget *window : QApplication::topLevelWidgets())
            delete window;
        m_scene.reset();
    }

    // The group and naming windows opened before the transfer take no
    // click or key while the masks go out: their Ok writes nothing, waits
    // on nothing and brings up nothing. Afterwards they work again, and
    // the relay ticked then reaches the relay unit at the next changed-only
    // transfer.
    void groupAndNamingWindowsTakeNoInputDuringTheTransfer()
    {
        const auto masksBefore = rows(m_scene->db, "SELECT [N°], [SortieActivee] FROM [GroupeConfig] ORDER BY [N°]");
        const auto namesBefore = rows(m_scene->db, "SELECT * FROM [RelaisHelvan] ORDER BY [NumRelais]");
        QPointer<RelayGroupWindow> group = RelayGroupWindow::openWindow(RelayGroupKind::SwitchOff);
        QPointer<FrmNommerRelais> naming = FrmNommerRelais::openWindow();
        QVERIFY(group && naming);
        QVERIFY(showActive(group));

        QString stepShown;
        bool groupTookInput = true;
        bool namingTookInput = true;
        QElapsedTimer clicks;
        qint64 clicksTook = -1;
        programme(false, [&] {
            if (FrmAttenteEcrit *progress = AttenteEcrit::form())
                stepShown = progress->LblEtape->text();
            groupTookInput = group->isEnabled() && group->CmdOk->isEnabled();
            namingTookInput = naming->isEnabled() && naming->TxtNomRelais[0]->isEnabled();
            clicks.start();
            clickTick(group->LstSortie, 3);
            QTest::mouseClick(group->CmdOk, Qt::LeftButton);
            retype(naming->TxtNomRelais[0], "S");
            QTest::mouseClick(naming->CmdOk, Qt::LeftButton);
            clicksTook = clicks.elapsed();
        });
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(stepShown, TexteTraduction(TransferMessage::StepRelayGroups));
        QVERIFY2(m_scene->prompter.messages.isEmpty(), qPrintable(m_scene->prompter.messageTexts().join('\n')));
        // Nothing waited on the file: a wait would last the file's whole
        // busy wait (5 s); the clicks alone take far less, even stalled.
        QVERIFY2(clicksTook < 5000, qPrintable(QString::number(clicksTook)));
        QCOMPARE(rows(m_scene->db, "SELECT [N°], [SortieActivee] FROM [GroupeConfig] ORDER BY [N°]"), masksBefore);
        QCOMPARE(rows(m_scene->db, "SELECT * FROM [RelaisHelvan] ORDER BY [NumRelais]"), namesBefore);
        QVERIFY(!groupTookInput);
        QVERIFY(!namingTookInput);
        QCOMPARE(flagged(m_scene->db, "GroupeConfig", "N°"), QList<int>{});
        QVERIFY(group && naming); // neither closed
        QCOMPARE(group->LstSortie->item(3)->checkState(), masksBefore.first().value("SortieActivee").toString().at(3)
                                                              == QLatin1Char('1') ? Qt::Checked : Qt::Unchecked);

        // After the transfer both windows take input again.
        QVERIFY(group->isEnabled() && naming->isEnabled());
        QVERIFY(showActive(group));
        clickTick(group->LstSortie, 3);
        QTest::mouseClick(group->CmdOk, Qt::LeftButton);
        QTRY_VERIFY(!group);
        const QList<int> changed = flagged(m_scene->db, "GroupeConfig", "N°");
        QCOMPARE(changed.size(), 1);
        QVERIFY(showActive(naming));
        retype(naming->TxtNomRelais[0], "Salon");
        QTest::mouseClick(naming->CmdOk, Qt::LeftButton);
        QTRY_VERIFY(!naming);
        QCOMPARE(scalar(m_scene->db, "SELECT [Nom] FROM [RelaisHelvan] ORDER BY [NumRelais] LIMIT 1").toString(), QString("Salon"));
        QVERIFY(m_scene->prompter.messages.isEmpty());

        programme(true);
        if (QTest::currentTestFailed())
            return;
        const SimTorvikDecodedMemory memory = SimTorvikDecodedMemory::from(m_scene->sim->program.memory());
        const QString stored =
            scalar(m_scene->db, "SELECT [SortieActivee] FROM [GroupeConfig] WHERE [N°] = ?", {changed.first()}).toString();
        QVERIFY(stored != masksBefore.value(changed.first() - 1).value("SortieActivee").toString());
        QCOMPARE(memory.relaySelections.value(changed.first()), stored);
        QCOMPARE(flagged(m_scene->db, "GroupeConfig", "N°"), QList<int>{});
        QVERIFY(m_scene->prompter.messages.isEmpty());
    }
};

QTEST_MAIN(TestEditsDuringTransfer)
#include "tst_editsduringtransfer.moc"
