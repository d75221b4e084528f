// The command, input-type and relay editors, opened from the structure
// window's context menu, while a programming transfer runs: Ok writes
// nothing and closes nothing; afterwards the editor takes input again.

#include "editingfixture.h"

#include "common/transferrunning.h"
#include "torvik/editors/forms/frmtorvikeditioncommande.h"
#include "torvik/editors/forms/frmtorvikeditionsortie.h"
#include "torvik/editors/forms/frmtorviktypezone.h"
#include "torvik/editors/forms/structureeditorlauncher.h"

#include <QPushButton>
#include <memory>

using E = ContextMenuEntry;

// Each data row opens one of the three editors through the context menu of a node whose loaded
// rows give that editor something to show.
class TestEditorsDuringTransfer : public QObject
{
    Q_OBJECT

private slots:
    void editorTakesNoInputWhileATransferRuns_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("node");
        QTest::addColumn<int>("entry");
        QTest::newRow("command editor") << QStringList() << "N004-000-005-000" << int(E::MnuAjoutFonction);
        QTest::newRow("input type") << QStringList{"20 T5 TelerupteurMultiRelais c5 g1"} << "N004-000-005-000"
                                    << int(E::MnuModifieTypeZone);
        QTest::newRow("relay selection") << QStringList{"31 T5 Tempo o1.1"} << "N015-000-005-000-001"
                                         << int(E::MnuAjoutSortie);
    }
    // A running transfer is simulated by the scope object. Ok is tried both by a click and by the
    // Return key, and neither may close the editor, change the step rows or change the shown tree.
    void editorTakesNoInputWhileATransferRuns()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, node);
        QFETCH(int, entry);
        EditingFixture f;
        f.load(lines);
        StructureEditorLauncher launcher;
        // Editors opened by the menu go through this launcher until install(nullptr) at the end of
        // the test.
        EditorLaunchers::install(&launcher);
        QVERIFY(f.choose(node, E(entry)));
        QPointer<QWidget> editor;
        // Only the editor that the row's menu entry opened is set, so the first non-null of the
        // three is the one under test.
        if (launcher.commandEditor())
            editor = launcher.commandEditor();
        else if (launcher.inputTypeEditor())
            editor = launcher.inputTypeEditor();
        else
            editor = launcher.relaySelection();
        QVERIFY(editor);
        auto *ok = editor->findChild<QPushButton *>(QStringLiteral("CmdOk"));
        QVERIFY(ok);
        const QString steps = f.steps.snapshot();
        const QString tree = f.shown();
        {
            const TransferRunning::Scope transfer;
            QTest::mouseClick(ok, Qt::LeftButton);
            QTest::keyClick(editor, Qt::Key_Return);
            // Lets any queued handling of the click and the key run before the checks.
            QCoreApplication::processEvents();
            QVERIFY(editor && editor->isVisible());
            QCOMPARE(f.steps.snapshot(), steps);
            QCOMPARE(f.shown(), tree);
            QVERIFY(!editor->isEnabled());
        }
        // Leaving the scope ends the transfer, and the editor must be enabled again without any
        // message having been shown.
        QVERIFY(editor->isEnabled());
        QVERIFY(f.prompter.messages.isEmpty());
        EditorLaunchers::install(nullptr);
    }
};

QTEST_MAIN(TestEditorsDuringTransfer)
#include "tst_editorsduringtransfer.moc"
