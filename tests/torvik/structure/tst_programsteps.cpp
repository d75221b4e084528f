/*
 * Tests ProgramSteps, which writes, releases and counts program-step rows in the database file
 * that StepFixture sets up at fixture.path(). Each test creates a TestEnvironment, a
 * ScriptedPrompter that captures user messages and a StepFixture bound to the environment, then
 * seeds rows through use, useAllBut or exec. Results are checked per row with row and expectedRow,
 * and a whole-table snapshot taken before the call must match afterwards wherever nothing was
 * meant to change. The callback passed to setAfterChange is counted to check that a successful
 * change triggers exactly one refresh and a failed one triggers none. The last test covers
 * ResetCommandeEnCours on the global CommandeEnCours and restores it through TorvikState::reset.
 */
#include "torvik/structure/typecommandeencours.h"
#include "torvik/structure/torvikstate.h"
#include "torvik/structure/programsteps.h"
#include "scriptedprompter.h"
#include "stepfixture.h"
#include "testenvironment.h"
#include "common/variables.h"

#include <QtTest>

// Lets the allocation rows carry a whole record in a QTest column.
Q_DECLARE_METATYPE(TypeCommandeEnCours)

namespace {

// A record from "Field=value ..." (ActivePartK=1 sets flag K).
TypeCommandeEnCours record(const QString &spec)
{
    // Starts from a default record, so any field the spec does not name keeps its default.
    TypeCommandeEnCours r;
    // Words are split on spaces, so no value in a spec can contain a space.
    for (const QString &word : spec.split(' ', Qt::SkipEmptyParts)) {
        const QString name = word.section('=', 0, 0);
        // section('=', 1) takes everything after the first '=', so a value may itself contain '='.
        const QString value = word.section('=', 1);
        // Computed for every word; for text values such as Nom the number is simply ignored.
        const qint16 n = qint16(value.toInt());
        // "ActivePart" is ten characters, so mid(10) leaves the index K. Any other name stops the
        // run through qFatal, so a misspelt field in test data cannot pass silently.
        if (name == "Nom") r.Nom = value;
        else if (name == "Remarques") r.Remarques = CommandKindWord::fromText(value);
        else if (name == "Type") r.Type = n;
        else if (name == "Fonction") r.Fonction = n;
        else if (name == "NumCommande") r.NumCommande = n;
        else if (name == "AdrEx") r.AdrEx = n;
        else if (name == "ZoneEx") r.ZoneEx = n;
        else if (name == "ZoneType") r.ZoneType = n;
        else if (name == "Delai") r.Delai = n;
        else if (name == "Domotique") r.Domotique = n;
        else if (name == "JourSireneExt") r.JourSireneExt = n;
        else if (name == "JourFlash") r.JourFlash = n;
        else if (name == "JourSireneInt") r.JourSireneInt = n;
        else if (name == "NuitSireneExt") r.NuitSireneExt = n;
        else if (name == "NuitFlash") r.NuitFlash = n;
        else if (name == "NuitSireneInt") r.NuitSireneInt = n;
        else if (name == "JourSortieQel") r.JourSortieQel = n;
        else if (name == "NuitSortieQel") r.NuitSortieQel = n;
        else if (name == "JourSortieZoneQel") r.JourSortieZoneQel = n;
        else if (name == "NuitSortieZoneQel") r.NuitSortieZoneQel = n;
        else if (name == "JourSortieDuree") r.JourSortieDuree = n;
        else if (name == "NuitSortieDuree") r.NuitSortieDuree = n;
        else if (name.startsWith("ActivePart")) r.ActivePart[name.mid(10).toInt()] = n;
        else qFatal("unknown field %s", qPrintable(name));
    }
    return r;
}

// Snapshot lines of the rows other than the given steps.
QString othersOf(const QString &snapshot, const QList<int> &steps)
{
    // The text before the first '|' of each snapshot line is read as its step number. Lines naming
    // one of the given steps are dropped, and a line with no numeric prefix counts as step 0.
    QStringList kept;
    for (const QString &line : snapshot.split('\n')) {
        if (!steps.contains(line.section('|', 0, 0).toInt()))
            kept << line;
    }
    return kept.join('\n');
}

// Sets flags 1 to 8 only; flag 0 is set separately in resetKeepsTheInput, which expects it to
// survive the reset.
const QString AllParts = "ActivePart1=1 ActivePart2=1 ActivePart3=1 ActivePart4=1 ActivePart5=1 ActivePart6=1 "
                         "ActivePart7=1 ActivePart8=1";

} // namespace

class TestProgramSteps : public QObject
{
    Q_OBJECT

private slots:
    // before seeds rows with use, freeOnly leaves only those steps free, result is the step suffix
    // CreePasDeProgramme returns, and rows lists the expected contents of each step it touches.
    void allocation_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QList<int>>("freeOnly");
        QTest::addColumn<TypeCommandeEnCours>("command");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QStringList>("rows"); // "step: Column=value ..." over a free row

        // On an empty table the two lowest steps, 1 and 2, are taken. The second row repeats the
        // outputs, gets Type=4 and NumCommande=255, links back through PasPrgPrincipal=1 and has
        // no Remarques.
        QTest::newRow("Telerupteur1Relais on a virtual relay takes a second step")
            << QStringList{} << QList<int>{}
            << record("ZoneType=11 AdrEx=2 ZoneEx=3 Type=3 Remarques=Telerupteur1Relais Fonction=15 NumCommande=2 "
                      "JourSortieQel=4 JourSortieZoneQel=6")
            << "-001-002"
            << QStringList{"1: Remarques=Telerupteur1Relais Type=3 Fonction=15 AdrEx=2 ZoneEx=3 ZoneType=11 "
                           "JourSortieQel=4 JourSortieZoneQel=6 NumCommande=2",
                           "2: Type=4 Fonction=15 AdrEx=2 ZoneEx=3 ZoneType=11 JourSortieQel=4 JourSortieZoneQel=6 "
                           "NumCommande=255 PasPrgPrincipal=1"};

        // With only 5, 9 and 12 free, the two lowest are taken ("-005-009"). The empty spec "12:"
        // asserts that step 12 is still a free row.
        QTest::newRow("Tempo on a virtual relay from the lowest free steps")
            << QStringList{} << QList<int>{5, 9, 12}
            << record("ZoneType=11 AdrEx=1 ZoneEx=1 Type=3 Remarques=Tempo Fonction=15 NumCommande=5 "
                      "JourSortieQel=1 JourSortieZoneQel=2 JourSortieDuree=30")
            << "-005-009"
            << QStringList{"5: Remarques=Tempo Type=3 Fonction=15 AdrEx=1 ZoneEx=1 ZoneType=11 JourSortieQel=1 "
                           "JourSortieZoneQel=2 JourSortieDuree=30 NumCommande=5",
                           "9: Type=4 Fonction=15 AdrEx=1 ZoneEx=1 ZoneType=11 JourSortieQel=1 JourSortieZoneQel=2 "
                           "JourSortieDuree=30 NumCommande=255 PasPrgPrincipal=5",
                           "12:"};

        // With ActivePart6 set, the Nuit values are stored, and JourSortieQel=3,
        // JourSortieDuree=99 and JourFlash=1 from the record do not appear in the expected row.
        QTest::newRow("a condition moves the command to the night columns")
            << QStringList{} << QList<int>{}
            << record("ZoneType=9 ZoneEx=5 Type=1 Remarques=Tempo Fonction=15 NumCommande=4 NuitSortieQel=2 "
                      "NuitSortieZoneQel=7 NuitSortieDuree=30 JourSortieQel=3 JourSortieDuree=99 JourFlash=1 "
                      "ActivePart6=1")
            << "-001"
            << QStringList{"1: Remarques=Tempo Type=1 Fonction=15 ZoneEx=5 ZoneType=9 NuitSortieQel=2 "
                           "NuitSortieZoneQel=7 NuitSortieDuree=30 ActivePart6=1 NumCommande=4"};

        // Here no ActivePart flag is set: NuitFlash and NuitSortieDuree are dropped, while
        // Domotique and JourSireneExt are kept.
        QTest::newRow("without a condition the night columns stay 0")
            << QStringList{} << QList<int>{}
            << record("ZoneType=11 AdrEx=3 ZoneEx=1 Type=3 Remarques=TelerupteurMultiRelais Fonction=15 NumCommande=3 "
                      "Domotique=1 JourSireneExt=1 NuitFlash=1 NuitSortieDuree=7")
            << "-001"
            << QStringList{"1: Remarques=TelerupteurMultiRelais Type=3 Fonction=15 AdrEx=3 ZoneEx=1 ZoneType=11 "
                           "Domotique=1 JourSireneExt=1 NumCommande=3"};

        // The second step copies AdrEx=4 into both day and night output columns and ZoneEx=8 into
        // both zone columns, with Fonction 15, Delai=2, Domotique=2 and all eight flags.
        QTest::newRow("EteindGroupe on a virtual relay: the second step switches the relay")
            << QStringList{} << QList<int>{}
            << record("ZoneType=11 AdrEx=4 ZoneEx=8 Type=3 Remarques=EteindGroupe Fonction=16 NumCommande=9 "
                      "ActivePart3=1")
            << "-001-002"
            << QStringList{"1: Remarques=EteindGroupe Type=3 Fonction=16 AdrEx=4 ZoneEx=8 ZoneType=11 ActivePart3=1 "
                           "NumCommande=9",
                           "2: Type=3 Fonction=15 AdrEx=4 ZoneEx=8 ZoneType=11 Delai=2 Domotique=2 JourSortieQel=4 "
                           "NuitSortieQel=4 JourSortieZoneQel=8 NuitSortieZoneQel=8 "
                               + AllParts + " NumCommande=255 PasPrgPrincipal=1"};

        // For a push-button (ZoneType 12) the single step is stored with Type=3 although the
        // record says 4, and Nom stays empty because the button has no seeded step.
        QTest::newRow("EteindGroupe on a push-button without identifier")
            << QStringList{} << QList<int>{}
            << record("ZoneType=12 ZoneEx=9 Type=4 Remarques=EteindGroupe Fonction=16 NumCommande=10 ActivePart1=1")
            << "-001"
            << QStringList{"1: Remarques=EteindGroupe Type=3 Fonction=16 ZoneEx=9 ZoneType=12 ActivePart1=1 "
                           "NumCommande=10"};

        QTest::newRow("RetourClavier writes its text")
            << QStringList{} << QList<int>{}
            << record("ZoneType=9 ZoneEx=1 Type=2 Remarques=RetourClavier Fonction=8 NumCommande=6 Nom=CODE "
                      + AllParts)
            << "-001"
            << QStringList{"1: Nom=CODE Remarques=RetourClavier Type=2 Fonction=8 ZoneEx=1 ZoneType=9 " + AllParts
                           + " NumCommande=6"};

        // Step 1 is already used by this button, so the new command goes to step 2 and takes the
        // Nom of that existing step.
        QTest::newRow("a push-button command takes the button's identifier")
            << QStringList{"1 B9 ActiveCondition c5 Nom=00112233AABBCCDD"} << QList<int>{}
            << record("ZoneType=12 ZoneEx=9 Type=4 Remarques=ActiveCondition Fonction=16 NumCommande=7 ActivePart7=1")
            << "-002"
            << QStringList{"2: Nom=00112233AABBCCDD Remarques=ActiveCondition Type=4 Fonction=16 ZoneEx=9 ZoneType=12 "
                           "ActivePart7=1 NumCommande=7"};

        // The record's own Nom=HELLO is replaced by the button's identifier.
        QTest::newRow("a keypad text on a push-button gives way to its identifier")
            << QStringList{"1 B9 ActiveCondition c5 Nom=00112233AABBCCDD"} << QList<int>{}
            << record("ZoneType=12 ZoneEx=9 Type=4 Remarques=RetourClavier Fonction=8 NumCommande=6 Nom=HELLO "
                      + AllParts)
            << "-002"
            << QStringList{"2: Nom=00112233AABBCCDD Remarques=RetourClavier Type=4 Fonction=8 ZoneEx=9 ZoneType=12 "
                           + AllParts + " NumCommande=6"};
    }
    // The fixture is seeded and snapshotted before ProgramSteps is created, so the snapshot holds
    // only the starting rows.
    void allocation()
    {
        QFETCH(QStringList, before);
        QFETCH(QList<int>, freeOnly);
        QFETCH(TypeCommandeEnCours, command);
        QFETCH(QString, result);
        QFETCH(QStringList, rows);
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        fixture.use(before);
        // useAllBut with an empty list would leave no free step at all (as the exhaustedSteps "no
        // free step" row relies on), so it is skipped when the row sets no free list.
        if (!freeOnly.isEmpty())
            fixture.useAllBut(freeOnly);
        const QString snapshot = fixture.snapshot();
        int gaugeRefreshes = 0;
        ProgramSteps steps(fixture.path());
        steps.setAfterChange([&] { ++gaugeRefreshes; });

        QCOMPARE(steps.CreePasDeProgramme(command), result);

        QList<int> written;
        for (const QString &row : rows) {
            // The text before ':' is the step number; the rest is the spec that expectedRow
            // applies over a free row.
            const int boucle = row.section(':', 0, 0).toInt();
            written << boucle;
            QCOMPARE(fixture.row(boucle), StepFixture::expectedRow(boucle, row.section(':', 1)));
        }
        // Every row not listed must equal its state before the call.
        QCOMPARE(othersOf(fixture.snapshot(), written), othersOf(snapshot, written));
        // Exactly one refresh per allocation, whether one or two steps were written.
        QCOMPARE(gaugeRefreshes, 1);
        QCOMPARE(prompter.messageTexts(), QStringList());
    }

    // CreePasDeProgramme updates the record passed in: Nom is taken from the button's existing
    // step, and Type stays 4.
    void allocationKeepsTheRecordButItsIdentifier()
    {
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        fixture.use("1 B9 ActiveCondition c5 Nom=00112233AABBCCDD");
        TypeCommandeEnCours command =
            record("ZoneType=12 ZoneEx=9 Type=4 Remarques=ActiveCondition Fonction=16 NumCommande=7 ActivePart7=1");
        ProgramSteps(fixture.path()).CreePasDeProgramme(command);
        QCOMPARE(command.Nom, QString("00112233AABBCCDD"));
        QCOMPARE(command.Type, qint16(4));

        // ZoneEx 10 is a button without any step yet, so no identifier is found and Nom stays
        // empty.
        TypeCommandeEnCours other = record("ZoneType=12 ZoneEx=10 Type=4 Remarques=ActiveCondition Fonction=16 "
                                           "NumCommande=7 ActivePart7=1");
        ProgramSteps(fixture.path()).CreePasDeProgramme(other);
        QCOMPARE(other.Nom, QString()); // a button without identified steps
    }

    // Too few free steps: nothing is written, the user is told.
    void exhaustedSteps_data()
    {
        // The record differs between rows only in NumCommande: 5 needs two steps and 1 needs one,
        // as the expected message text shows.
        QTest::addColumn<QList<int>>("freeOnly");
        QTest::addColumn<int>("numCommande");
        QTest::addColumn<int>("needed");
        QTest::addColumn<int>("available");
        QTest::newRow("one free step for a two-step command") << QList<int>{200} << 5 << 2 << 1;
        QTest::newRow("no free step") << QList<int>{} << 1 << 1 << 0;
    }
    void exhaustedSteps()
    {
        QFETCH(QList<int>, freeOnly);
        QFETCH(int, numCommande);
        QFETCH(int, needed);
        QFETCH(int, available);
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        fixture.useAllBut(freeOnly);
        const QString snapshot = fixture.snapshot();
        int gaugeRefreshes = 0;
        ProgramSteps steps(fixture.path());
        steps.setAfterChange([&] { ++gaugeRefreshes; });
        TypeCommandeEnCours command = record("ZoneType=11 AdrEx=1 ZoneEx=1 Type=3 Remarques=Tempo Fonction=15 "
                                             "JourSortieQel=1 JourSortieZoneQel=1");
        command.NumCommande = qint16(numCommande);

        // On shortage the call returns an empty suffix, writes nothing, shows one message and does
        // not trigger the refresh.
        QCOMPARE(steps.CreePasDeProgramme(command), QString());
        QCOMPARE(fixture.snapshot(), snapshot);
        QCOMPARE(prompter.messages.size(), 1);
        QCOMPARE(prompter.messages.first().text,
                 QString("Not enough free program steps: this command needs %1, %2 left.\nNothing has been stored.")
                     .arg(needed)
                     .arg(available));
        QCOMPARE(prompter.messages.first().title, QString("Sebrin"));
        QCOMPARE(gaugeRefreshes, 0);
    }

    void failedWriteLeavesNoHalfCommand()
    {
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        // The trigger aborts only the update that writes NumCommande 255, which is the second-step
        // value. The main step is written before it, so an unchanged snapshot shows that the first
        // write was undone too.
        fixture.exec("CREATE TRIGGER refuse BEFORE UPDATE ON BoucleNumCmdTorvik WHEN NEW.NumCommande = 255 "
                     "BEGIN SELECT RAISE(ABORT, 'refused'); END");
        const QString snapshot = fixture.snapshot();
        TypeCommandeEnCours command = record("ZoneType=11 AdrEx=1 ZoneEx=1 Type=3 Remarques=Tempo Fonction=15 "
                                             "NumCommande=5 JourSortieQel=1 JourSortieZoneQel=1");
        QCOMPARE(ProgramSteps(fixture.path()).CreePasDeProgramme(command), QString());
        QCOMPARE(fixture.snapshot(), snapshot);
        QCOMPARE(prompter.messages.size(), 1);
        // The error report names the routine it came from.
        QVERIFY(prompter.messages.first().text.contains("Routine Name : CreePasDeProgramme"));
        QVERIFY(prompter.messages.first().text.contains("Applicati'On Error message : "));
    }

    void releaseFreesTheSecondSteps()
    {
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        // Step 8 is the second step of main step 7; step 9 belongs to another relay output and
        // must keep its Nom.
        fixture.use({"7 R1.1 Tempo d10 o1.1", "8 R1.1 second:7 Type=4 Fonction=15 d10 o1.1",
                     "9 R1.2 Tempo d10 o1.2 Nom=KEEP"});
        int gaugeRefreshes = 0;
        ProgramSteps steps(fixture.path());
        steps.setAfterChange([&] { ++gaugeRefreshes; });

        // Releasing the main step also frees its linked second step, with a single refresh.
        steps.SupprimerPasDeProgramme(7);
        QCOMPARE(fixture.row(7), StepFixture::freeRow(7));
        QCOMPARE(fixture.row(8), StepFixture::freeRow(8));
        QCOMPARE(fixture.row(9)["Nom"].toString(), QString("KEEP"));
        QCOMPARE(gaugeRefreshes, 1);

        // The second step again: it is free already, nothing else moves.
        const QString snapshot = fixture.snapshot();
        steps.SupprimerPasDeProgramme(8);
        QCOMPARE(fixture.snapshot(), snapshot);
        QCOMPARE(prompter.messageTexts(), QStringList());
    }

    // Releasing a second step on its own frees it but keeps its PasPrgPrincipal link, and the main
    // step's row is left exactly as it was.
    void releasingASecondStepKeepsItsMainStep()
    {
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        fixture.use({"7 R1.1 Tempo d10 o1.1", "8 R1.1 second:7 Type=4 Fonction=15 d10 o1.1"});
        const QVariantMap main = fixture.row(7);
        ProgramSteps(fixture.path()).SupprimerPasDeProgramme(8);
        QCOMPARE(fixture.row(8), StepFixture::expectedRow(8, "PasPrgPrincipal=7"));
        QCOMPARE(fixture.row(7), main);
    }

    void releasingAStepWithoutRowsWritesNothing_data()
    {
        QTest::addColumn<int>("boucle");
        QTest::addColumn<QString>("change");
        // Step 0 does not exist, and step 20 exists in Boucles but its link row is deleted. Both
        // must give a single "Error (3021)" report with no writes and no refresh.
        QTest::newRow("no such step") << 0 << QString();
        QTest::newRow("no link row") << 20 << "DELETE FROM [BoucleNumCmdTorvik] WHERE NumBoucle = 20";
    }
    void releasingAStepWithoutRowsWritesNothing()
    {
        QFETCH(int, boucle);
        QFETCH(QString, change);
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        fixture.use("20 T1 ActiveCondition c5");
        if (!change.isEmpty())
            fixture.exec(change);
        const QString snapshot = fixture.snapshot();
        int gaugeRefreshes = 0;
        ProgramSteps steps(fixture.path());
        steps.setAfterChange([&] { ++gaugeRefreshes; });
        steps.SupprimerPasDeProgramme(qint16(boucle));
        QCOMPARE(fixture.snapshot(), snapshot);
        QCOMPARE(prompter.messages.size(), 1);
        QVERIFY(prompter.messages.first().text.contains("Routine Name : SupprimerPasDeProgramme"));
        QVERIFY(prompter.messages.first().text.contains("Error (3021)"));
        QCOMPARE(gaugeRefreshes, 0);
    }

    // 255 is what every link row without a main step holds.
    void noMainStepHasNoSecondSteps()
    {
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        fixture.use({"1 T1 ActiveCondition c5", "2 T2 ActiveCondition c6"});
        const QString snapshot = fixture.snapshot();
        // If the call looked up rows by this value, it would hit every unlinked step; the snapshot
        // must stay unchanged.
        ProgramSteps(fixture.path()).SupprimerPasDeProgrammeSecondaire(255);
        QCOMPARE(fixture.snapshot(), snapshot);
    }

    void stepsOfAButton_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("count");
        // Button 9 owns steps 3, 4 and its second step 5, giving 3. Step 6 belongs to terminal 9
        // and is not counted, and a command key of the button gives the same count as its node
        // key.
        QTest::newRow("button node") << "N004-002-009-000" << 3;
        QTest::newRow("a command of the button") << "N016-002-009-000-001-000-000-003" << 3;
        QTest::newRow("another button") << "N004-002-010-000" << 0;
    }
    void stepsOfAButton()
    {
        QFETCH(QString, key);
        QFETCH(int, count);
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        fixture.use({"3 B9 ActiveCondition c5", "4 B9 EteindGroupe c1",
                     "5 B9 second:4 Fonction=15 Delai=2 Domotique=2", "6 T9 ActiveCondition c5"});
        QCOMPARE(ProgramSteps(fixture.path()).NbPasSurBouton(key), qint16(count));
    }

    void gaugePercentage_data()
    {
        QTest::addColumn<int>("used");
        QTest::addColumn<int>("percent");
        // One used step still reads 0 percent, two read 1, half of 256 reads 50 and 254 read 100.
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("one") << 1 << 0;
        QTest::newRow("two") << 2 << 1;
        QTest::newRow("half") << 128 << 50;
        QTest::newRow("every step of the template") << 254 << 100;
    }
    void gaugePercentage()
    {
        QFETCH(int, used);
        QFETCH(int, percent);
        TestEnvironment env;
        StepFixture fixture(env);
        // Steps 1 to used are marked as in use by setting Fonction 15; with used = 0 no row
        // matches.
        fixture.exec("UPDATE [Boucles] SET Fonction = 15 WHERE Boucle <= ?", {used});
        ProgramSteps steps(fixture.path());
        QCOMPARE(steps.stepsInUse(), qint16(used));
        QCOMPARE(ProgramSteps::percentOfSteps(steps.stepsInUse()), qint16(percent));
        // A count beyond the template still reads 100.
        QCOMPARE(ProgramSteps::percentOfSteps(255), qint16(100));
    }

    void resetKeepsTheInput_data()
    {
        QTest::addColumn<int>("zoneType");
        QTest::addColumn<QString>("nom");
        QTest::newRow("terminal") << 9 << QString();
        QTest::newRow("virtual relay") << 11 << QString();
        QTest::newRow("push-button keeps its identifier") << 12 << "00112233AABBCCDD";
    }
    void resetKeepsTheInput()
    {
        QFETCH(int, zoneType);
        QFETCH(QString, nom);
        // Works on the global CommandeEnCours, which ResetCommandeEnCours clears in place.
        CommandeEnCours = record("Type=3 AdrEx=2 ZoneEx=5 Nom=00112233AABBCCDD Remarques=Tempo Fonction=15 "
                                 "NumCommande=5 Delai=1 Domotique=1 JourSireneExt=1 NuitFlash=1 JourSortieQel=2 "
                                 "NuitSortieZoneQel=3 JourSortieDuree=4 NuitSortieDuree=5 ActivePart0=7 " + AllParts);
        CommandeEnCours.ZoneType = qint16(zoneType);
        ResetCommandeEnCours();
        // The expected record keeps only Type, AdrEx, ZoneEx, ZoneType and flag 0, so flags 1 to
        // 8, Remarques, timings and outputs must be cleared. Nom survives only for ZoneType 12.
        TypeCommandeEnCours expected = record("Type=3 AdrEx=2 ZoneEx=5 ActivePart0=7");
        expected.ZoneType = qint16(zoneType);
        expected.Nom = nom;
        QCOMPARE(CommandeEnCours.Nom, expected.Nom);
        QCOMPARE(CommandeEnCours.Remarques.text(), expected.Remarques.text());
        // std::tie compares all the numeric fields in one QCOMPARE, and Remarques is compared
        // through its text.
        QCOMPARE(std::tie(CommandeEnCours.Type, CommandeEnCours.Fonction, CommandeEnCours.NumCommande, CommandeEnCours.AdrEx, CommandeEnCours.ZoneEx,
                          CommandeEnCours.ZoneType, CommandeEnCours.Delai, CommandeEnCours.Domotique,
                          CommandeEnCours.JourSireneExt, CommandeEnCours.NuitFlash, CommandeEnCours.JourSortieQel,
                          CommandeEnCours.NuitSortieZoneQel, CommandeEnCours.JourSortieDuree,
                          CommandeEnCours.NuitSortieDuree),
                 std::tie(expected.Type, expected.Fonction, expected.NumCommande, expected.AdrEx, expected.ZoneEx, expected.ZoneType, expected.Delai,
                          expected.Domotique, expected.JourSireneExt, expected.NuitFlash, expected.JourSortieQel,
                          expected.NuitSortieZoneQel, expected.JourSortieDuree, expected.NuitSortieDuree));
        QVERIFY(CommandeEnCours.ActivePart == expected.ActivePart);
        // Restores the global state so later slots do not start from the modified CommandeEnCours.
        TorvikState::reset();
    }
};

// Generates main() for these slots; the moc include builds the meta-object of the class declared
// in this file.
QTEST_MAIN(TestProgramSteps)
#include "tst_programsteps.moc"
