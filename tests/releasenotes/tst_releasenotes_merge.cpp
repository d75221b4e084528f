/*
 * Tests how start-up merges the shipped notes file (Sebrin.004) into the local copy (Sebrin.005),
 * through ReleaseNotes::ShowNews and MAJ_Evo. Each test writes both files with the fixture into a
 * fresh TestEnvironment folder. A ScriptedPrompter records messages instead of showing them, so a
 * test can check how many errors were raised and which routine each one names. The cases cover the
 * first copy, appending only notes numbered above the local highest, and filling empty
 * translations by note number. They also cover whether the window is due, and how a failed merge
 * leaves each list.
 */
#include "notesfixture.h"
#include "releasenotes/releasenotes.h"
#include "scriptedprompter.h"
#include "testenvironment.h"
#include "common/variables.h"

#include <QFile>
#include <QSqlQuery>
#include <QtTest>

using namespace NotesFixture;

// Start-up side of the release notes: the first copy, the merge of a newer
// shipped file into the local one, and the decision to show the window.
class TestReleaseNotesMerge : public QObject
{
    Q_OBJECT

    static QByteArray bytes(const QString &path)
    {
        // Reads the whole file so a test can check that the local file is a byte-for-byte copy of
        // the shipped one.
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

private slots:
    void firstStartCopiesShippedFileAndShowsWindow_data()
    {
        // The value is used as the Visible mark of the single shipped feature.
        QTest::addColumn<int>("shippedVisible");
        QTest::newRow("unseen notes") << 1;
        // Even a file with nothing to show opens the window at the first start.
        QTest::newRow("nothing unseen") << 0;
    }
    void firstStartCopiesShippedFileAndShowsWindow()
    {
        QFETCH(int, shippedVisible);
        // No shipped file is put in place, so the test alone decides whether Sebrin.004 exists and
        // what it holds.
        TestEnvironment env(TestEnvironment::Shipped::None);
        ScriptedPrompter prompter;
        // There is no Sebrin.005 yet, so ShowNews must copy the shipped file. The byte comparison
        // shows the copy is taken as it is, not rebuilt table by table.
        write(env.path("Sebrin.004"), {QList<Row>{note(1, "a", shippedVisible)}, QList<Row>{note(1, "b", 0)}});

        QVERIFY(ReleaseNotes::ShowNews());
        QVERIFY(prompter.messages.isEmpty());
        QCOMPARE(bytes(env.path("Sebrin.005")), bytes(env.path("Sebrin.004")));
    }

    void firstStartWithoutShippedFileReportsAndRetriesNextTime()
    {
        TestEnvironment env(TestEnvironment::Shipped::None);
        ScriptedPrompter prompter;
        // Without a shipped file there is nothing to copy: ShowNews returns false and raises one
        // message naming ShowNews. It creates no local file.
        QVERIFY(!ReleaseNotes::ShowNews());
        QCOMPARE(prompter.messages.size(), 1);
        QVERIFY(Variables::MessageErreur.contains("Module Name : (MDIPrincipale)\r\nRoutine Name : (ShowNews)"));
        QVERIFY(!QFile::exists(env.path("Sebrin.005")));

        // Once the shipped file appears, the next call copies it, so the earlier failure left
        // nothing behind that blocks a retry.
        write(env.path("Sebrin.004"), {QList<Row>{note(1, "a")}, QList<Row>{}});
        QVERIFY(ReleaseNotes::ShowNews());
        QVERIFY(QFile::exists(env.path("Sebrin.005")));
    }

    void startUpShowsWindowOnlyForUnseenPublicNotes_data()
    {
        QTest::addColumn<QList<Row>>("news");
        QTest::addColumn<QList<Row>>("bugs");
        QTest::addColumn<bool>("shown");
        // Both files get the same rows, so the merge adds nothing and only the count of unseen
        // public notes decides.
        QTest::newRow("unseen public feature") << QList<Row>{note(1, "a", 0), note(2, "b", 1)} << QList<Row>{} << true;
        QTest::newRow("only an unseen public correction")
            << QList<Row>{note(1, "a", 0)} << QList<Row>{note(7, "b", 1)} << true;
        QTest::newRow("everything seen") << QList<Row>{note(1, "a", 0)} << QList<Row>{note(1, "b", 0)} << false;
        // A note marked "Interne" and a note with a NULL usage both count as not public, so
        // neither one opens the window.
        QTest::newRow("unseen but not public")
            << QList<Row>{note(1, "a", 1, "Interne")} << QList<Row>{note(1, "b", 1, QVariant())} << false;
        // Empty tables give a count of zero, so the window stays closed.
        QTest::newRow("empty tables") << QList<Row>{} << QList<Row>{} << false;
    }
    void startUpShowsWindowOnlyForUnseenPublicNotes()
    {
        QFETCH(QList<Row>, news);
        QFETCH(QList<Row>, bugs);
        QFETCH(bool, shown);
        TestEnvironment env(TestEnvironment::Shipped::None);
        ScriptedPrompter prompter;
        write(env.path("Sebrin.004"), {news, bugs});
        // Writing identical local and shipped files makes the result depend on the count alone,
        // not on anything a merge brings.
        write(env.path("Sebrin.005"), {news, bugs});
        QCOMPARE(ReleaseNotes::ShowNews(), shown);
        QVERIFY(prompter.messages.isEmpty());
    }

    void mergeAppendsNotesOfTheNewVersion()
    {
        TestEnvironment env(TestEnvironment::Shipped::None);
        ScriptedPrompter prompter;
        // The shipped note 3 carries a PL text, but the checks below expect PL to be NULL after
        // the merge, so that column is not copied.
        Row withPolish = note(3, "c", 1);
        withPolish.pl = QStringLiteral("PL c");
        write(env.path("Sebrin.005"), {QList<Row>{note(1, "a", 0), note(2, "b", 0)}, QList<Row>{note(1, "x", 0)}});
        // The local file has features 1–2 and correction 1, all seen. The shipped file re-marks
        // them unseen and adds features 3 and 4 and correction 2.
        write(env.path("Sebrin.004"), {QList<Row>{note(1, "a", 1), note(2, "b", 1), withPolish,
                                                  note(4, "d", 0, "Interne")},
                                       QList<Row>{note(1, "x", 1), note(2, "y", 1)}});

        // The result is true because feature 3 arrives unseen and public.
        QVERIFY(ReleaseNotes::ShowNews());
        QVERIFY(prompter.messages.isEmpty());
        const QString local = env.path("Sebrin.005");
        // Only 3 and 4 are appended, in shipped order. Note 4 comes in even though it is not
        // public; it is merely never shown.
        QCOMPARE(numbers(local, "SebrinEvoNew"), (QList<qint64>{1, 2, 3, 4}));
        QCOMPARE(numbers(local, "SebrinEvoBug"), (QList<qint64>{1, 2}));
        // Seen marks of notes already there stay; new notes come as shipped.
        QCOMPARE(value(local, "SebrinEvoNew", 1, "Visible").toInt(), 0);
        QCOMPARE(value(local, "SebrinEvoNew", 2, "Visible").toInt(), 0);
        QCOMPARE(value(local, "SebrinEvoNew", 3, "Visible").toInt(), 1);
        QCOMPARE(value(local, "SebrinEvoBug", 1, "Visible").toInt(), 0);
        QCOMPARE(value(local, "SebrinEvoBug", 2, "Visible").toInt(), 1);
        QCOMPARE(value(local, "SebrinEvoNew", 4, "Usage").toString(), QString("Interne"));
        QCOMPARE(value(local, "SebrinEvoNew", 3, "FR").toString(), QString("FR c"));
        QCOMPARE(value(local, "SebrinEvoNew", 3, "Release").toString(), QString("3.0-07"));
        QVERIFY(value(local, "SebrinEvoNew", 3, "PL").isNull());

        // A second start brings nothing twice and keeps the marks.
        QVERIFY(ReleaseNotes::ShowNews());
        // The local highest is now 4, so the shipped file has nothing above it to add.
        QCOMPARE(numbers(local, "SebrinEvoNew"), (QList<qint64>{1, 2, 3, 4}));
        QCOMPARE(value(local, "SebrinEvoNew", 2, "Visible").toInt(), 0);
    }

    void onlyNotesAboveTheLocalHighestAreNew_data()
    {
        QTest::addColumn<QList<Row>>("local");
        QTest::addColumn<QList<qint64>>("expected");
        // Local {1, 3} has highest 3, so only 4 is added and 2 stays missing.
        QTest::newRow("gap below the highest stays a gap")
            << QList<Row>{note(1, "a"), note(3, "c")} << QList<qint64>{1, 3, 4};
        // With no local rows, every shipped number is new, including -5.
        QTest::newRow("empty table takes every note")
            << QList<Row>{} << QList<qint64>{-5, 1, 2, 3, 4};
        // Local highest 9 is above the shipped 4, so nothing is added.
        QTest::newRow("local ahead of an older shipped file")
            << QList<Row>{note(1, "a"), note(9, "i")} << QList<qint64>{1, 9};
    }
    void onlyNotesAboveTheLocalHighestAreNew()
    {
        QFETCH(QList<Row>, local);
        QFETCH(QList<qint64>, expected);
        TestEnvironment env(TestEnvironment::Shipped::None);
        ScriptedPrompter prompter;
        write(env.path("Sebrin.005"), {local, QList<Row>{}});
        write(env.path("Sebrin.004"), {QList<Row>{note(-5, "m"), note(1, "a"), note(2, "b"), note(3, "c"), note(4, "d")},
                                       QList<Row>{}});
        // MAJ_Evo runs the merge alone, without the decision about showing the window.
        ReleaseNotes::MAJ_Evo();
        QVERIFY(prompter.messages.isEmpty());
        QCOMPARE(numbers(env.path("Sebrin.005"), "SebrinEvoNew"), expected);
    }

    void missingLocalTableIsCreatedAndFilled()
    {
        TestEnvironment env(TestEnvironment::Shipped::None);
        ScriptedPrompter prompter;
        // The local file lacks the corrections table, so the merge has to create it with the
        // shipped layout before inserting.
        write(env.path("Sebrin.005"), {QList<Row>{note(1, "a", 0)}, std::nullopt});
        write(env.path("Sebrin.004"), {QList<Row>{note(1, "a")}, QList<Row>{note(3, "x"), note(8, "y", 0)}});
        QVERIFY(ReleaseNotes::ShowNews());
        QVERIFY(prompter.messages.isEmpty());

        const QString local = env.path("Sebrin.005");
        QCOMPARE(numbers(local, "SebrinEvoBug"), (QList<qint64>{3, 8}));
        DbConnection c(local, DbConnection::Mode::ReadOnly);
        QSqlQuery info = c.exec("PRAGMA table_info([SebrinEvoBug])");
        QStringList columns;
        while (info.next())
            columns << info.value(1).toString();
        QCOMPARE(columns, (QStringList{"N°", "Numero", "Release", "DateRelease", "FR", "NL", "EN", "AL", "PL",
                                       "Usage", "Visible"}));
        // N° is numbered by the local file itself.
        QCOMPARE(c.scalar("SELECT [N°] FROM [SebrinEvoBug] WHERE [Numero] = 8").toInt(), 2);
    }

    // The shipped file dropped note 2: translations still reach the note
    // with the same number, never its neighbour.
    void translationsAreFilledByNoteNumber_data()
    {
        // Local notes are 1–4 and shipped notes are 1, 3 and 4. An EN, AL or NL cell that is empty
        // or NULL locally takes the shipped text with the same Numero, if that text is not empty.
        // FR and PL are never touched.
        QTest::addColumn<qint64>("numero");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("empty English filled") << qint64(3) << "EN" << QVariant("EN shipped 3");
        QTest::newRow("Null German filled") << qint64(3) << "AL" << QVariant("AL shipped 3");
        QTest::newRow("empty Dutch filled") << qint64(1) << "NL" << QVariant("NL shipped 1");
        QTest::newRow("local text kept") << qint64(3) << "NL" << QVariant("NL local 3");
        // Local FR of note 3 is empty and the shipped file has "FR shipped 3", yet the cell stays
        // empty.
        QTest::newRow("French never refreshed") << qint64(3) << "FR" << QVariant("");
        QTest::newRow("fifth language never refreshed") << qint64(1) << "PL" << QVariant();
        QTest::newRow("note missing from the shipped file untouched") << qint64(2) << "EN" << QVariant("");
        // Local EN of note 4 is NULL and the shipped EN is "", so the cell stays NULL rather than
        // becoming empty.
        QTest::newRow("empty shipped text leaves the note alone") << qint64(4) << "EN" << QVariant();
    }
    void translationsAreFilledByNoteNumber()
    {
        QFETCH(qint64, numero);
        QFETCH(QString, column);
        QFETCH(QVariant, expected);
        TestEnvironment env(TestEnvironment::Shipped::None);
        ScriptedPrompter prompter;

        // Braced initialisation fills numero, fr, en, al and nl in that order, so l1 has an empty
        // NL and l3 a NULL AL.
        Row l1{1, "FR local 1", "EN local 1", "AL local 1", ""};
        Row l2{2, "FR local 2", "", "AL local 2", "NL local 2"};
        Row l3{3, "", "", QVariant(), "NL local 3"};
        Row l4{4, "FR local 4", QVariant(), "AL local 4", "NL local 4"};
        Row s1{1, "FR shipped 1", "EN shipped 1", "AL shipped 1", "NL shipped 1"};
        s1.pl = "PL shipped 1";
        Row s3{3, "FR shipped 3", "EN shipped 3", "AL shipped 3", "NL shipped 3"};
        Row s4{4, "FR shipped 4", "", "AL shipped 4", "NL shipped 4"};
        write(env.path("Sebrin.005"), {QList<Row>{l1, l2, l3, l4}, QList<Row>{}});
        write(env.path("Sebrin.004"), {QList<Row>{s1, s3, s4}, QList<Row>{}});

        ReleaseNotes::MAJ_Evo();
        QVERIFY(prompter.messages.isEmpty());
        const QVariant actual = value(env.path("Sebrin.005"), "SebrinEvoNew", numero, column);
        // Nullness is compared first, because a null QVariant and an empty string both convert to
        // an empty QString.
        QCOMPARE(actual.isNull(), expected.isNull());
        if (!expected.isNull())
            QCOMPARE(actual.toString(), expected.toString());
    }

    void correctionsGetTheirTranslationsToo()
    {
        TestEnvironment env(TestEnvironment::Shipped::None);
        ScriptedPrompter prompter;
        // The local correction 5 has only French text, so each of the other languages is empty and
        // can be filled.
        write(env.path("Sebrin.005"), {QList<Row>{}, QList<Row>{Row{5, "FR 5"}}});
        write(env.path("Sebrin.004"), {QList<Row>{}, QList<Row>{note(5, "five")}});
        ReleaseNotes::MAJ_Evo();
        QCOMPARE(value(env.path("Sebrin.005"), "SebrinEvoBug", 5, "AL").toString(), QString("AL five"));
        QCOMPARE(value(env.path("Sebrin.005"), "SebrinEvoBug", 5, "FR").toString(), QString("FR 5"));
    }

    // The merge fails either with no shipped file or with a shipped file that has no SebrinEvoNew
    // table.
    void failedMergeIsReportedAndTheCountStillDecides_data()
    {
        QTest::addColumn<bool>("shippedPresent");
        QTest::newRow("shipped file missing") << false;
        QTest::newRow("shipped file lacks the features table") << true;
    }
    void failedMergeIsReportedAndTheCountStillDecides()
    {
        QFETCH(bool, shippedPresent);
        TestEnvironment env(TestEnvironment::Shipped::None);
        ScriptedPrompter prompter;
        write(env.path("Sebrin.005"), {QList<Row>{note(1, "a", 1)}, QList<Row>{}});
        if (shippedPresent)
            write(env.path("Sebrin.004"), {std::nullopt, QList<Row>{note(1, "x", 1)}});

        // ShowNews still returns true, because the local feature 1 is unseen and public. The one
        // message names MAJ_Evo, not ShowNews.
        QVERIFY(ReleaseNotes::ShowNews());
        QCOMPARE(prompter.messages.size(), 1);
        QVERIFY(Variables::MessageErreur.contains("Module Name : (MDIPrincipale)\r\nRoutine Name : (MAJ_Evo)"));
        // The corrections are not merged once the features failed.
        QVERIFY(numbers(env.path("Sebrin.005"), "SebrinEvoBug").isEmpty());
    }

    // A list whose merge fails half-way keeps none of it: no list is left
    // with only part of what the version brought. The list merged before
    // it keeps its new notes.
    void failedListIsLeftAsItWas()
    {
        TestEnvironment env(TestEnvironment::Shipped::None);
        ScriptedPrompter prompter;
        const QString local = env.path("Sebrin.005");
        // Both lists start with note 1, seen, so the merge should add feature 2 and corrections 2
        // and 3.
        write(local, {QList<Row>{note(1, "a", 0)}, QList<Row>{note(1, "x", 0)}});
        {
            // The inner block ends this connection before the merge opens the file.
            DbConnection c(local);
            // The trigger aborts only the insert of correction 3, so correction 2 would already be
            // in when that list fails.
            c.exec("CREATE TRIGGER refuse BEFORE INSERT ON [SebrinEvoBug] WHEN NEW.[Numero] = 3"
                   " BEGIN SELECT RAISE(ABORT, 'refused'); END");
        }
        write(env.path("Sebrin.004"), {QList<Row>{note(1, "a"), note(2, "b")},
                                       QList<Row>{note(1, "x"), note(2, "y"), note(3, "z")}});

        ReleaseNotes::MAJ_Evo();
        QCOMPARE(prompter.messages.size(), 1);
        QVERIFY(prompter.messages.at(0).text.contains("Routine Name : (MAJ_Evo)"));
        // Features gained note 2, while corrections rolled back to note 1 alone.
        QCOMPARE(numbers(local, "SebrinEvoNew"), (QList<qint64>{1, 2}));
        QCOMPARE(numbers(local, "SebrinEvoBug"), (QList<qint64>{1}));
    }

    void unreadableLocalFileIsReportedTwiceAndShowsNothing()
    {
        TestEnvironment env(TestEnvironment::Shipped::None);
        ScriptedPrompter prompter;
        write(env.path("Sebrin.004"), {QList<Row>{note(1, "a", 1)}, QList<Row>{}});
        QFile f(env.path("Sebrin.005"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 4096 bytes of 'x' do not form a database, so both the merge and the later count fail on
        // it.
        f.write(QByteArray(4096, 'x'));
        f.close();

        // Two messages appear, merge first and count second; only the second is checked for a
        // warning icon.
        QVERIFY(!ReleaseNotes::ShowNews());
        QCOMPARE(prompter.messages.size(), 2);
        QVERIFY(prompter.messages.at(0).text.contains("Routine Name : (MAJ_Evo)"));
        QVERIFY(prompter.messages.at(1).text.contains("Routine Name : (ShowNews)"));
        QCOMPARE(prompter.messages.at(1).icon, Prompter::Icon::Warning);
    }
};

QTEST_MAIN(TestReleaseNotesMerge)
#include "tst_releasenotes_merge.moc"
