/*
 * Tests the ReleaseNotes calls behind the notes window, run against a local Sebrin.005 built by
 * `writeLocal`. `notes` lists public notes of one kind in one language, ordered by Numero from
 * highest down. In Initial mode it keeps only unseen notes; in Recherche mode it keeps text that
 * contains the search string literally, ignoring case. `toggleSeen`, `markAllSeen` and `seenMarks`
 * write and read the Visible marks, and `firstTab` picks which tab opens first. A language outside
 * 1–5 or a missing local file raises AppError.
 */
#include "common/apperror.h"
#include "notesfixture.h"
#include "releasenotes/releasenotes.h"
#include "scriptedprompter.h"
#include "testenvironment.h"

#include <QtTest>

using namespace NotesFixture;
using ReleaseNotes::Kind;
using ReleaseNotes::Mode;

// What the release-notes window reads and writes in the local file: the
// lists per mode and language, the search, and the seen marks.
class TestReleaseNotesStore : public QObject
{
    Q_OBJECT

    static void writeLocal(const TestEnvironment &env)
    {
        // Features: 1 is seen, 4 is Interne and 7 has no mark. Note 6 has a NULL EN, an empty AL
        // and the only PL text. Numbers 40000, -3 and 2147483647 fall outside the 16-bit range or
        // are negative.
        Row six = note(6, "six");
        six.en = QVariant();
        six.al = QStringLiteral("");
        six.pl = QStringLiteral("PL six");
        Row seven = note(7, "seven back\\slash", QVariant());
        write(env.path("Sebrin.005"),
              {QList<Row>{note(1, "alpha", 0), note(2, "beta 50% off"), note(3, "gamma_delta"),
                          note(4, "secret", 1, "Interne"), note(5, "l'apostrophe"), six, seven,
                          note(40000, "big 50 percent")},
               QList<Row>{note(-3, "minus", 0), note(2, "two"), note(2147483647, "last", 1)}});
    }

    // Note numbers come back as text, so they are converted to integers before comparing.
    static QList<qint64> numbersOf(const QList<ReleaseNotes::Note> &notes)
    {
        QList<qint64> out;
        for (const auto &n : notes)
            out << n.numero.toLongLong();
        return out;
    }

private slots:
    void listsByModeAndLanguage_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("langue");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QList<qint64>>("expected");
        const int initial = int(Mode::Initial), tout = int(Mode::Tout), recherche = int(Mode::Recherche);
        // French drops seen 1, Interne 4 and unmarked 7, leaving 40000, 6, 5, 3 and 2 in
        // descending order.
        QTest::newRow("unseen, French") << initial << 1 << "" << QList<qint64>{40000, 6, 5, 3, 2};
        // Note 6 drops out in English (NULL) and German (empty), because a note without text in
        // the chosen language is never listed.
        QTest::newRow("unseen, English skips a note without English") << initial << 2 << "" << QList<qint64>{40000, 5, 3, 2};
        QTest::newRow("unseen, German skips an empty text") << initial << 3 << "" << QList<qint64>{40000, 5, 3, 2};
        QTest::newRow("unseen, Dutch") << initial << 4 << "" << QList<qint64>{40000, 6, 5, 3, 2};
        // Tout lists the seen note 1 and the unmarked note 7 as well, but still not the Interne
        // note 4.
        QTest::newRow("all, French") << tout << 1 << "" << QList<qint64>{40000, 7, 6, 5, 3, 2, 1};
        QTest::newRow("all, fifth language") << tout << 5 << "" << QList<qint64>{6};
        QTest::newRow("empty search lists all") << recherche << 1 << "" << QList<qint64>{40000, 7, 6, 5, 3, 2, 1};
        QTest::newRow("percent is a character") << recherche << 1 << "%" << QList<qint64>{2};
        // Only "EN beta 50% off" matches. "big 50 percent" does not, so % is not treated as a
        // wildcard.
        QTest::newRow("percent after digits") << recherche << 2 << "50%" << QList<qint64>{2};
        QTest::newRow("underscore is a character") << recherche << 1 << "_" << QList<qint64>{3};
        QTest::newRow("underscore inside a word") << recherche << 3 << "a_d" << QList<qint64>{3};
        QTest::newRow("apostrophe alone") << recherche << 1 << "'" << QList<qint64>{5};
        QTest::newRow("apostrophe in a word") << recherche << 4 << "l'apo" << QList<qint64>{5};
        // A quote in the search text matches literally and cannot change the query, so nothing is
        // found.
        QTest::newRow("quote cannot close the text") << recherche << 1 << "' OR 1=1 --" << QList<qint64>{};
        QTest::newRow("backslash is a character") << recherche << 1 << "\\" << QList<qint64>{7};
        QTest::newRow("letter case does not matter") << recherche << 2 << "BETA" << QList<qint64>{2};
        // In English the search runs only over the EN column, so the FR text never matches.
        QTest::newRow("searches the user's language only") << recherche << 2 << "FR beta" << QList<qint64>{};
        QTest::newRow("notes that are not public never show") << recherche << 1 << "secret" << QList<qint64>{};
    }
    void listsByModeAndLanguage()
    {
        QFETCH(int, mode);
        QFETCH(int, langue);
        QFETCH(QString, search);
        QFETCH(QList<qint64>, expected);
        TestEnvironment env(TestEnvironment::Shipped::None);
        writeLocal(env);
        // Each run rebuilds the local file, so no earlier test can change the marks this one
        // reads.
        QCOMPARE(numbersOf(ReleaseNotes::notes(Mode(mode), Kind::New, qint16(langue), search)), expected);
    }

    void noteCarriesItsCellsAndBox()
    {
        TestEnvironment env(TestEnvironment::Shipped::None);
        writeLocal(env);
        // German lists 40000, 7, 5, 3, 2 and 1; note 6 is missing because its AL text is empty.
        const auto notes = ReleaseNotes::notes(Mode::Tout, Kind::New, 3, {});
        QCOMPARE(notes.size(), 6);
        QCOMPARE(notes.at(0).release, QString("3.0-07"));
        QCOMPARE(notes.at(0).dateRelease, QString("14/12/2026"));
        QCOMPARE(notes.at(0).text, QString("AL big 50 percent"));
        QCOMPARE(notes.at(0).numero, QString("40000"));
        QList<bool> ticked;
        for (const auto &n : notes)
            ticked << n.ticked;
        // 7 has no mark at all: shown as seen.
        QCOMPARE(ticked, (QList<bool>{true, false, true, true, true, false}));
    }

    void correctionsListIsItsOwn()
    {
        TestEnvironment env(TestEnvironment::Shipped::None);
        writeLocal(env);
        // Correction -3 is seen, so it appears only in Tout, last in the descending order.
        QCOMPARE(numbersOf(ReleaseNotes::notes(Mode::Initial, Kind::Bug, 1, {})), (QList<qint64>{2147483647, 2}));
        QCOMPARE(numbersOf(ReleaseNotes::notes(Mode::Tout, Kind::Bug, 1, {})), (QList<qint64>{2147483647, 2, -3}));
    }

    void languageWithoutColumnRaises_data()
    {
        QTest::addColumn<int>("langue");
        QTest::newRow("not chosen") << 0;
        QTest::newRow("above five") << 6;
        QTest::newRow("negative") << -1;
    }
    void languageWithoutColumnRaises()
    {
        QFETCH(int, langue);
        TestEnvironment env(TestEnvironment::Shipped::None);
        writeLocal(env);
        // Languages run from 1 to 5 only; 0, 6 and -1 have no column and raise.
        QVERIFY_THROWS_EXCEPTION(AppError, ReleaseNotes::notes(Mode::Tout, Kind::New, qint16(langue), {}));
    }

    void missingLocalFileRaises()
    {
        TestEnvironment env(TestEnvironment::Shipped::None);
        QVERIFY_THROWS_EXCEPTION(AppError, ReleaseNotes::notes(Mode::Initial, Kind::New, 1, {}));
        QVERIFY_THROWS_EXCEPTION(AppError, ReleaseNotes::toggleSeen(Kind::New, 1));
        // Neither failing call creates a local file as a side effect.
        QVERIFY(!QFile::exists(env.path("Sebrin.005")));
    }

    void toggleFlipsTheStoredMark_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<qint32>("numero");
        QTest::addColumn<bool>("first");
        QTest::addColumn<int>("storedAfterSecond");
        // toggleSeen returns the new mark; for example, note 2 starts at Visible 1, so it returns
        // false and stores 0.
        QTest::newRow("unseen becomes seen") << int(Kind::New) << 2 << false << 1;
        QTest::newRow("seen becomes unseen") << int(Kind::New) << 1 << true << 0;
        // A missing mark counts as 0, so the first toggle stores 1.
        QTest::newRow("no mark becomes unseen") << int(Kind::New) << 7 << true << 0;
        // 40000 needs more than 16 bits, and 2147483647 is the largest 32-bit number.
        QTest::newRow("number above 32767") << int(Kind::New) << 40000 << false << 1;
        QTest::newRow("highest number") << int(Kind::Bug) << 2147483647 << false << 1;
        QTest::newRow("negative number") << int(Kind::Bug) << -3 << true << 0;
        QTest::newRow("same number in the other list") << int(Kind::Bug) << 2 << false << 1;
    }
    void toggleFlipsTheStoredMark()
    {
        QFETCH(int, kind);
        QFETCH(qint32, numero);
        QFETCH(bool, first);
        QFETCH(int, storedAfterSecond);
        TestEnvironment env(TestEnvironment::Shipped::None);
        writeLocal(env);
        const QString table = ReleaseNotes::tableName(Kind(kind));
        const QString other = ReleaseNotes::tableName(Kind(kind) == Kind::New ? Kind::Bug : Kind::New);
        // Note 2 exists in both lists, so its mark in the other list shows whether a toggle
        // reached the wrong table.
        const QVariant otherBefore = value(env.path("Sebrin.005"), other, 2, "Visible");

        QCOMPARE(ReleaseNotes::toggleSeen(Kind(kind), numero), first);
        QCOMPARE(value(env.path("Sebrin.005"), table, numero, "Visible").toInt(), first ? 1 : 0);
        QCOMPARE(ReleaseNotes::toggleSeen(Kind(kind), numero), !first);
        QCOMPARE(value(env.path("Sebrin.005"), table, numero, "Visible").toInt(), storedAfterSecond);
        QCOMPARE(value(env.path("Sebrin.005"), other, 2, "Visible"), otherBefore);
    }

    void toggleOfMissingNoteRaisesAndChangesNothing()
    {
        TestEnvironment env(TestEnvironment::Shipped::None);
        writeLocal(env);
        // The snapshot of every mark is compared after the failed toggle, so partial writes would
        // show.
        const auto before = ReleaseNotes::seenMarks(Kind::New);
        QVERIFY_THROWS_EXCEPTION(AppError, ReleaseNotes::toggleSeen(Kind::New, 99));
        QCOMPARE(ReleaseNotes::seenMarks(Kind::New), before);
    }

    void markAllSeenClearsBothLists()
    {
        TestEnvironment env(TestEnvironment::Shipped::None);
        writeLocal(env);
        // Every mark in both lists drops to 0, including the Interne note, while NULL marks stay
        // NULL.
        ReleaseNotes::markAllSeen();
        for (const Kind kind : {Kind::New, Kind::Bug}) {
            const auto marks = ReleaseNotes::seenMarks(kind);
            QVERIFY(!marks.isEmpty());
            for (auto it = marks.cbegin(); it != marks.cend(); ++it)
                QVERIFY2(!it.value(), qPrintable(QString::number(it.key())));
        }
        // Not public: cleared too. No mark: stays without one.
        QCOMPARE(value(env.path("Sebrin.005"), "SebrinEvoNew", 4, "Visible").toInt(), 0);
        QVERIFY(value(env.path("Sebrin.005"), "SebrinEvoNew", 7, "Visible").isNull());
        // With nothing unseen, the features tab comes first.
        QCOMPARE(ReleaseNotes::firstTab(), 0);
    }

    void firstTabFollowsTheUnseenNotes_data()
    {
        QTest::addColumn<QList<Row>>("news");
        QTest::addColumn<QList<Row>>("bugs");
        QTest::addColumn<int>("tab");
        // Tab 1 opens only when no public feature is unseen but a correction is; otherwise, and
        // also when nothing is unseen, tab 0 opens.
        QTest::newRow("unseen features") << QList<Row>{note(1, "a")} << QList<Row>{note(1, "b")} << 0;
        QTest::newRow("only unseen corrections") << QList<Row>{note(1, "a", 0)} << QList<Row>{note(1, "b")} << 1;
        // An unseen feature that is not public does not count, so the corrections tab opens.
        QTest::newRow("unseen feature not public") << QList<Row>{note(1, "a", 1, "Interne")} << QList<Row>{note(1, "b")} << 1;
        QTest::newRow("nothing unseen") << QList<Row>{note(1, "a", 0)} << QList<Row>{note(1, "b", 0)} << 0;
    }
    void firstTabFollowsTheUnseenNotes()
    {
        QFETCH(QList<Row>, news);
        QFETCH(QList<Row>, bugs);
        QFETCH(int, tab);
        TestEnvironment env(TestEnvironment::Shipped::None);
        write(env.path("Sebrin.005"), {news, bugs});
        QCOMPARE(ReleaseNotes::firstTab(), tab);
    }
};

QTEST_MAIN(TestReleaseNotesStore)
#include "tst_releasenotes_store.moc"
