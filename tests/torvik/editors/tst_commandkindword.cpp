/*
 * Tests how a command's kind word travels between the Remarques column of the [Boucles] step rows
 * and a TypeCommandeEnCours record. The word is read by CommandSteps::readFirstStep, written back
 * by EditorResults::rewriteMainSteps, and first stored when ProgramSteps allocates a new command.
 * Each database test builds a fresh TestEnvironment and StepFixture and sets the stored text with
 * raw SQL. It opens a DbConnection in its own block, so the connection ends before the fixture
 * queries the file again.
 */
#include "stepfixture.h"
#include "testenvironment.h"

#include "common/database.h"
#include "torvik/editing/editorresults.h"
#include "torvik/editors/commandkinds.h"
#include "torvik/editors/commandsteps.h"
#include "torvik/structure/programsteps.h"

#include <QtTest>

namespace {

// Turns the word's optional kind into a number that can be compared with the data column, giving
// -1 when the word holds no kind.
int kindNumber(const CommandKindWord &word)
{
    return word.kind() ? int(*word.kind()) : -1;
}

// Reads the raw stored text of one step row, so the checks see the exact case that was written.
QString storedWord(const StepFixture &fixture, int step)
{
    return fixture.scalar("SELECT Remarques FROM [Boucles] WHERE Boucle = ?", {step}).toString();
}

} // namespace

// The kind word of the step rows' Remarques column: read into a command
// record as its kind, and written back from it.
class TestCommandKindWord : public QObject
{
    Q_OBJECT

private slots:
    void aStoredWordIsReadAndWrittenBackAsItStands_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("kind"); // -1: none
        QTest::newRow("Telerupteur1Relais") << "Telerupteur1Relais" << int(CommandKind::Telerupteur1Relais);
        QTest::newRow("Tempo") << "Tempo" << int(CommandKind::Tempo);
        QTest::newRow("EteindGroupe") << "EteindGroupe" << int(CommandKind::EteindGroupe);
        QTest::newRow("TelerupteurMultiRelais") << "TelerupteurMultiRelais" << int(CommandKind::TelerupteurMultiRelais);
        QTest::newRow("RetourClavier") << "RetourClavier" << int(CommandKind::RetourClavier);
        QTest::newRow("ActiveCondition") << "ActiveCondition" << int(CommandKind::ActiveCondition);
        // A kind is recognised in any case, so "tempo" gives Tempo, while the record still keeps
        // the text as it was read.
        QTest::newRow("lower case") << "tempo" << int(CommandKind::Tempo);
        QTest::newRow("upper case") << "TELERUPTEUR1RELAIS" << int(CommandKind::Telerupteur1Relais);
        QTest::newRow("mixed case") << "eteindGROUPE" << int(CommandKind::EteindGroupe);
        QTest::newRow("unknown word") << "Minuterie" << -1;
        // Matching does not trim, so a trailing space leaves the word with no kind.
        QTest::newRow("kind word and a space") << "Tempo " << -1;
        QTest::newRow("no kind yet") << "Rien" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void aStoredWordIsReadAndWrittenBackAsItStands()
    {
        QFETCH(QString, stored);
        QFETCH(int, kind);
        TestEnvironment env;
        StepFixture fixture(env);
        // Step 1 must exist so that the UPDATE below has a row to change.
        fixture.use("1 T1 Tempo d45");
        fixture.exec("UPDATE [Boucles] SET Remarques = ? WHERE Boucle = 1", {stored});

        TypeCommandeEnCours record;
        {
            DbConnection db(fixture.path(), DbConnection::Mode::ReadOnly);
            CommandSteps::readFirstStep(db, 1, record);
        }
        QCOMPARE(kindNumber(record.Remarques), kind);
        // The record's word is empty exactly when the stored text was empty.
        QCOMPARE(record.Remarques.isEmpty(), stored.isEmpty());
        if (kind >= 0)
            QVERIFY(record.Remarques == CommandKind(kind));

        // Overwriting the row first proves that the final value comes from the record, not from
        // the row being left untouched.
        fixture.exec("UPDATE [Boucles] SET Remarques = 'other' WHERE Boucle = 1");
        {
            DbConnection db(fixture.path());
            // rewriteMainSteps returns the steps it rewrote, here only step 1.
            QCOMPARE(EditorResults::rewriteMainSteps(db, {1}, record, false), QList<qint16>{1});
        }
        // The text goes back as it stands: "eteindGROUPE" stays in that case and "Minuterie"
        // survives, even though neither is written as a canonical kind.
        QCOMPARE(storedWord(fixture, 1), stored);
    }

    void eachKindIsStoredAsItsWord_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("word");
        QTest::newRow("Telerupteur1Relais") << int(CommandKind::Telerupteur1Relais) << "Telerupteur1Relais";
        QTest::newRow("Tempo") << int(CommandKind::Tempo) << "Tempo";
        QTest::newRow("EteindGroupe") << int(CommandKind::EteindGroupe) << "EteindGroupe";
        QTest::newRow("TelerupteurMultiRelais") << int(CommandKind::TelerupteurMultiRelais) << "TelerupteurMultiRelais";
        QTest::newRow("RetourClavier") << int(CommandKind::RetourClavier) << "RetourClavier";
        QTest::newRow("ActiveCondition") << int(CommandKind::ActiveCondition) << "ActiveCondition";
    }
    void eachKindIsStoredAsItsWord()
    {
        QFETCH(int, kind);
        QFETCH(QString, word);
        TestEnvironment env;
        StepFixture fixture(env);

        // A new command's first step, taken by the structure window.
        TypeCommandeEnCours record;
        // Sets the record up as a terminal command's first step. Fonction and NumCommande are
        // derived from the kind through Kinds.
        record.ZoneType = StepZone::Terminal;
        record.ZoneEx = 2;
        record.Type = 4;
        record.Remarques = CommandKind(kind);
        record.Fonction = qint16(Kinds::fonction(CommandKind(kind)));
        record.NumCommande = qint16(Kinds::numCommande(CommandKind(kind), StepZone::Terminal));
        // Allocation must complete with exactly one step for a one-step command.
        const ProgramSteps::Allocation taken = ProgramSteps(fixture.path()).allocate(record);
        QVERIFY(taken.complete);
        QCOMPARE(taken.steps.size(), 1);
        // A record built from a kind stores the kind's canonical word.
        QCOMPARE(storedWord(fixture, taken.steps.first()), word);

        // A changed command's steps, rewritten by the command editor, over
        // a word stored in another case.
        fixture.exec("UPDATE [Boucles] SET Remarques = lower(Remarques) WHERE Boucle = ?", {taken.steps.first()});
        {
            DbConnection db(fixture.path());
            // Rewriting replaces the lowered text, e.g. "tempo" becomes "Tempo", because the
            // record's word came from the kind and not from text.
            EditorResults::rewriteMainSteps(db, taken.steps, record, false);
        }
        QCOMPARE(storedWord(fixture, taken.steps.first()), word);
    }

    // Two records hold the same kind whatever the case their word was read
    // in; without a kind, the same text regardless of case.
    void recordsCompareByKind_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addColumn<bool>("same");
        QTest::newRow("same word") << "Tempo" << "Tempo" << true;
        QTest::newRow("other case") << "TEMPO" << "tempo" << true;
        QTest::newRow("other kinds") << "Tempo" << "Telerupteur1Relais" << false;
        QTest::newRow("kind and unknown word") << "Tempo" << "Minuterie" << false;
        QTest::newRow("kind and nothing") << "Tempo" << "" << false;
        QTest::newRow("unknown words in other cases") << "Minuterie" << "MINUTERIE" << true;
        QTest::newRow("two unknown words") << "Minuterie" << "Horloge" << false;
        // Two empty words are equal.
        QTest::newRow("nothing") << "" << "" << true;
    }
    void recordsCompareByKind()
    {
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(bool, same);
        QCOMPARE(CommandKindWord::fromText(left) == CommandKindWord::fromText(right), same);
        // Both orders are checked so that equality is shown to be symmetric.
        QCOMPARE(CommandKindWord::fromText(right) == CommandKindWord::fromText(left), same);
    }

    void aCommandWithoutAKindYetIsNoKind()
    {
        // notChosen carries the text "Rien" but no kind. It is therefore not empty, yet it differs
        // from both the default word and every kind.
        const CommandKindWord notChosen = CommandKindWord::notChosen();
        QCOMPARE(notChosen.text(), QString("Rien"));
        QVERIFY(!notChosen.kind());
        QVERIFY(!notChosen.isEmpty());
        QVERIFY(!(notChosen == CommandKindWord()));
        QVERIFY(!(notChosen == CommandKindWord(CommandKind::Telerupteur1Relais)));
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestCommandKindWord)
#include "tst_commandkindword.moc"
