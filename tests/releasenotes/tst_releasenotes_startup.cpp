/*
 * Tests the release-notes step of StartupSequence against a real MDIPrincipale. showReleaseNotes
 * returns true whether or not the notes could be merged, so start-up always carries on. A
 * FrmEvolutionBis child of the main window appears only when there is something unseen to read.
 * Failures reach the ScriptedPrompter as a message naming ShowNews.
 */
#include "common/conversions.h"
#include "releasenotes/forms/frmevolutionbis.h"
#include "app/forms/mdiprincipale.h"
#include "notesfixture.h"
#include "scriptedprompter.h"
#include "app/forms/startupsequence.h"
#include "testenvironment.h"
#include "common/variables.h"

#include <QTableWidget>
#include <QtTest>

using namespace NotesFixture;

// The last step of start-up: the notes are merged and the window comes up,
// not modal, beside the main window when there is something to read.
class TestReleaseNotesStartup : public QObject
{
    Q_OBJECT

    static FrmEvolutionBis *shownWindow(const MDIPrincipale &main)
    {
        // Returns null when there is no notes window and also when there is more than one, so a
        // duplicate window fails the test too.
        const auto windows = main.findChildren<FrmEvolutionBis *>();
        return windows.size() == 1 ? windows.first() : nullptr;
    }

private slots:
    void firstStartShowsTheShippedNotes()
    {
        // With the shipped file present and no local one, the first start copies it, and every
        // note in it is unseen.
        TestEnvironment env; // brings the shipped Sebrin.004
        ScriptedPrompter prompter;
        // Language 2 reads the EN column.
        Variables::Langue = 2;
        MDIPrincipale main;
        StartupSequence startup(main);

        QVERIFY(startup.showReleaseNotes());
        QVERIFY(prompter.messages.isEmpty());
        QVERIFY(QFile::exists(env.path("Sebrin.005")));
        FrmEvolutionBis *notes = shownWindow(main);
        QVERIFY(notes);
        QVERIFY(Conversions::TestFormChargee("frmevolutionbis"));
        QVERIFY(notes->isVisible());
        QVERIFY(!notes->isModal());
        QVERIFY(notes->isWindow());
        // Every shipped note has its English text and is still to be seen.
        QVERIFY(notes->MsfNew->rowCount() > 0);
        QVERIFY(notes->MsfBug->rowCount() > 0);
        for (const QTableWidget *grid : {notes->MsfNew, notes->MsfBug}) {
            for (int r = 0; r < grid->rowCount(); ++r) {
                QVERIFY(!grid->item(r, 2)->text().isEmpty());
                // Column 0 of each grid holds the release.
                QCOMPARE(grid->item(r, 0)->text(), QString("3.0-07"));
            }
        }
        notes->close();
    }

    void nothingUnseenShowsNothing()
    {
        TestEnvironment env;
        ScriptedPrompter prompter;
        Variables::Langue = 1;
        // Every note is already seen locally and the shipped file has no higher numbers, so the
        // merge adds nothing and no window opens.
        write(env.path("Sebrin.005"), {QList<Row>{note(1, "a", 0)}, QList<Row>{note(1, "b", 0)}});
        write(env.path("Sebrin.004"), {QList<Row>{note(1, "a", 1)}, QList<Row>{note(1, "b", 1)}});
        MDIPrincipale main;
        StartupSequence startup(main);
        QVERIFY(startup.showReleaseNotes());
        QVERIFY(!shownWindow(main));
        QVERIFY(prompter.messages.isEmpty());
    }

    void failureIsReportedAndStartUpGoesOn()
    {
        TestEnvironment env(TestEnvironment::Shipped::None);
        ScriptedPrompter prompter;
        Variables::Langue = 1;
        MDIPrincipale main;
        StartupSequence startup(main);
        // Without a shipped file the step still returns true. The failure becomes a single
        // message, and no window opens.
        QVERIFY(startup.showReleaseNotes());
        QVERIFY(!shownWindow(main));
        QCOMPARE(prompter.messages.size(), 1);
        QVERIFY(prompter.messages.at(0).text.contains("Routine Name : (ShowNews)"));
    }
};

QTEST_MAIN(TestReleaseNotesStartup)
#include "tst_releasenotes_startup.moc"
