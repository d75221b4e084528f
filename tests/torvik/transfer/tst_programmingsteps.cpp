// The programming steps against a scripted controller: what each sends,
// which flags it clears, and how it stops.

#include "transferfixture.h"

#include "common/apperror.h"
#include "common/database.h"
#include "common/errorlog.h"
#include "common/uihooks.h"
#include "common/variables.h"
#include "link/carrier.h"
#include "scriptedprompter.h"
#include "testenvironment.h"
#include "torvik/transfer/programmingsteps.h"
#include "torvik/transfer/relaymask.h"

#include <QDirIterator>
#include <QtTest>
#include <memory>

using namespace TransferFixture;
using S = ProgrammingSteps::Selection;

namespace {

// Drives each ProgrammingSteps write step against a ScriptedController that records every frame.
// Each test then checks the frames sent, the Twr flags left in the customer file, the pauses
// recorded on the PauseClock, the progress labels and percents, and the prompter's messages.
// Before each test, init builds a fresh environment and a customer file filled with a full
// installation, resets the controller and progress recorder, and installs the clock on Link.
// Frames are compared through indices, which lists each frame's third payload byte, against
// inclusive lists built by range.
QList<int> indices(const QList<ScriptedController::Sent> &frames)
{
    QList<int> list;
    // The index byte is read as quint8, so indices above 127 come out as 128 to 255 instead of
    // negative; a payload shorter than three bytes would fail here.
    for (const auto &f : frames)
        list << quint8(f.payload.at(2));
    return list;
}

QList<int> range(int first, int last)
{
    QList<int> list;
    // Both ends are included, so range(1, 254) has 254 entries and range(0, 7) has eight; first
    // greater than last gives an empty list.
    for (int i = first; i <= last; ++i)
        list << i;
    return list;
}

} // namespace

class TestProgrammingSteps : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;
    // Recreated in init, so the messages of one test never reach the next.
    std::unique_ptr<ScriptedPrompter> m_prompter;
    // Collects the millisecond pauses the link asks for instead of waiting them out.
    std::unique_ptr<PauseClock> m_clock;
    QString m_db;
    // Held by value and reset by assignment in init, which drops any failAt or onSend left by the
    // previous test.
    ScriptedController m_controller;
    RecordingProgress m_progress;

    // Each call builds a new ProgrammingSteps on the same file, controller and progress recorder,
    // so frames sent by several steps pile up in m_controller.sent and are checked together.
    std::unique_ptr<ProgrammingSteps> steps()
    {
        auto s = std::make_unique<ProgrammingSteps>(m_db, m_controller, m_progress);
        s->setEventPump({});
        return s;
    }

    // The step that sends the table, in full mode, with the progress window shown.
    bool runFullStepOf(const QString &table)
    {
        // The progress window is shown first so the failure tests can check that a failing step
        // hides it.
        auto s = steps();
        m_progress.show();
        // Any name not matched here, "ZoneSurPCB" included, runs the terminal step.
        return table == "Boucles"     ? s->Ecrire_PasDeProgramme(S::All)
            : table == "Parts"        ? s->Ecrire_Parts(S::All)
            : table == "GroupeConfig" ? s->Ecrire_GroupeConfig(S::All)
            : table == "Sorties"      ? s->Ecrire_Sorties()
            : table == "user"         ? s->Ecrire_Users()
                                      : s->Ecrire_ZoneSurPCB(S::All);
    }

private slots:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_prompter = std::make_unique<ScriptedPrompter>();
        m_clock = std::make_unique<PauseClock>();
        // Link pauses go to the recording clock; cleanup sets it back to null so Link never keeps
        // a pointer to a clock that the next init replaces.
        Link::setClock(m_clock.get());
        // Langue 1 gives the French texts that the message checks compare against.
        Variables::Langue = 1;
        m_db = createCustomerFile(*m_env);
        fillFullInstallation(m_db);
        // Both recorders are reset by assignment so frames, percents and shown state start empty.
        m_controller = ScriptedController();
        m_progress = RecordingProgress();
    }
    void cleanup()
    {
        Link::setClock(nullptr);
        m_prompter.reset();
        m_env.reset();
    }

    // In full mode each step sends every row of its table and clears every Twr flag it sent.
    void fullModeSendsEveryRow()
    {
        auto s = steps();
        QVERIFY(s->Ecrire_PasDeProgramme(S::All));
        QVERIFY(s->Ecrire_Parts(S::All));
        QVERIFY(s->Ecrire_GroupeConfig(S::All));
        QVERIFY(s->Ecrire_Sorties());
        QVERIFY(s->Ecrire_Users());
        QVERIFY(s->Ecrire_Message());
        QVERIFY(s->Ecrire_Divers());
        QVERIFY(s->Ecrire_ZoneSurPCB(S::All));
        QVERIFY(s->Ecrire_LienPasPrgCommandeTorvik());

        // There are 254 program steps, keys 1 to 254, each sent with its own key as index.
        QCOMPARE(indices(m_controller.withCommand(1, 0x03)), range(1, 254));
        // Parts keys 2 to 9 go out as indices 0 to 7, so Parts 3 is index 1.
        QCOMPARE(indices(m_controller.withCommand(1, 0x09)), range(0, 7));
        // Relay masks go to destination 5 and use the GroupeConfig key itself as index; seven
        // masks give the seven one-second pauses below.
        QCOMPARE(indices(m_controller.withCommand(5, 0x01)), (QList<int>{1, 2, 3, 4, 8, 9, 10}));
        // There are sixteen outputs, indices 0 to 15.
        QCOMPARE(indices(m_controller.withCommand(1, 0x13)), range(0, 15));
        QCOMPARE(indices(m_controller.withCommand(1, 0x0B)), range(0, 8)); // users 1 to 9
        // Forty message texts, indices 0 to 39.
        QCOMPARE(indices(m_controller.withCommand(1, 0x07)), range(0, 39));
        // The identity is a single frame.
        QCOMPARE(m_controller.withCommand(1, 0x10).size(), 1);
        // The terminals go in one frame: a three-byte header, then 14 bytes.
        QCOMPARE(m_controller.withCommand(1, 0x3A).value(0).payload.size(), 3 + 14);
        // The step links go in eleven blocks, checked in detail in stepLinksGoInElevenBlocks.
        QCOMPARE(m_controller.withCommand(1, 0x2F).size(), 11);
        QCOMPARE(m_clock->pauses, QList<int>(7, 1000)); // one second after each relay mask

        // No row of any table sent in full mode is left flagged.
        for (const char *table : {"Boucles", "Parts", "GroupeConfig", "Sorties", "Divers", "ZoneSurPCB"})
            QCOMPARE(scalar(m_db, QStringLiteral("SELECT COUNT(*) FROM [%1] WHERE [Twr] = 1").arg(table)).toInt(), 0);
        // Users 10 to 12 are neither sent nor cleared.
        QCOMPARE(flagged(m_db, "user", "user"), (QList<int>{10, 11, 12}));
        QCOMPARE(m_progress.steps.first(), QStringLiteral("Ecriture des pas de programme"));
        // Every percent reported is even and lies in 0 to 100.
        for (int p : m_progress.percents)
            QVERIFY(p % 2 == 0 && p >= 0 && p <= 100);
        QVERIFY(m_prompter->messages.isEmpty());
    }

    // The steps are read by column name: a file whose step table holds its
    // columns in another order sends the very same frames.
    void stepsAreReadByColumnName()
    {
        // Each run starts from a fresh controller so it records only its own frames; a failed step
        // gives an empty list, which cannot equal the 254 frames expected.
        const auto payloads = [this] {
            m_controller = ScriptedController();
            auto s = steps();
            const bool sent = s->Ecrire_PasDeProgramme(S::All);
            QList<QByteArray> list;
            for (const auto &f : m_controller.withCommand(1, 0x03))
                list << f.payload;
            return sent ? list : QList<QByteArray>{};
        };
        const QList<QByteArray> asBuilt = payloads();
        QCOMPARE(asBuilt.size(), 254);

        // prepend walks the columns in table order and builds the list back to front, reversing
        // the column order.
        QStringList reversed;
        {
            // The read-only connection is scoped so it closes before the table is rebuilt.
            DbConnection db(m_db, DbConnection::Mode::ReadOnly);
            QSqlQuery columns = db.exec("SELECT name FROM pragma_table_info('Boucles')");
            while (columns.next())
                reversed.prepend("[" + columns.value(0).toString() + "]");
        }
        // The table is rebuilt with the same rows but reversed columns, then takes the old name,
        // so the step reads a differently ordered table under the same name.
        exec(m_db, "CREATE TABLE [Reordered] AS SELECT " + reversed.join(", ") + " FROM [Boucles]");
        exec(m_db, "DROP TABLE [Boucles]");
        exec(m_db, "ALTER TABLE [Reordered] RENAME TO [Boucles]");
        QCOMPARE(payloads(), asBuilt);
        QVERIFY(m_prompter->messages.isEmpty());
    }

    // In ChangedOnly mode only rows with Twr = 1 are sent, each with its usual index.
    void changedOnlySendsMarkedRows()
    {
        // All flags start cleared so only the rows marked below count.
        clearAllFlags(m_db);
        exec(m_db, "UPDATE [Boucles] SET [Twr] = 1 WHERE [Boucle] IN (5, 77, 200)");
        exec(m_db, "UPDATE [Parts] SET [Twr] = 1 WHERE [Parts] = 3");
        exec(m_db, "UPDATE [GroupeConfig] SET [Twr] = 1 WHERE [N°] = 9");
        exec(m_db, "UPDATE [ZoneSurPCB] SET [Twr] = 1 WHERE [Zone] = 4");
        auto s = steps();
        QVERIFY(s->Ecrire_PasDeProgramme(S::ChangedOnly));
        QVERIFY(s->Ecrire_Parts(S::ChangedOnly));
        QVERIFY(s->Ecrire_GroupeConfig(S::ChangedOnly));
        QVERIFY(s->Ecrire_ZoneSurPCB(S::ChangedOnly));
        QCOMPARE(indices(m_controller.withCommand(1, 0x03)), (QList<int>{5, 77, 200}));
        QCOMPARE(indices(m_controller.withCommand(1, 0x09)), QList<int>{1});
        // GroupeConfig 9 is sent to destination 5 as index 9; the mask index is the key itself.
        QCOMPARE(indices(m_controller.withCommand(5, 0x01)), QList<int>{9});
        // One terminal marked: all 14 go, all 14 are cleared.
        QCOMPARE(m_controller.withCommand(1, 0x3A).value(0).payload.mid(3),
                 QByteArray::fromHex("1604160416041604160416041604"));
        // Each marked row has its flag cleared after its frame goes out.
        for (const char *table : {"Boucles", "Parts", "GroupeConfig", "ZoneSurPCB"})
            QCOMPARE(scalar(m_db, QStringLiteral("SELECT COUNT(*) FROM [%1] WHERE [Twr] = 1").arg(table)).toInt(), 0);
    }

    // With nothing marked, no frame is sent and no pause is recorded, yet each of the four steps
    // still reports its label.
    void changedOnlyWithNothingMarkedSendsNothing()
    {
        clearAllFlags(m_db);
        auto s = steps();
        QVERIFY(s->Ecrire_PasDeProgramme(S::ChangedOnly));
        QVERIFY(s->Ecrire_Parts(S::ChangedOnly));
        QVERIFY(s->Ecrire_GroupeConfig(S::ChangedOnly));
        QVERIFY(s->Ecrire_ZoneSurPCB(S::ChangedOnly));
        QVERIFY(m_controller.sent.isEmpty());
        QVERIFY(m_clock->pauses.isEmpty());
        QCOMPARE(m_progress.steps.size(), 4); // each step still shows its label
        QCOMPARE(m_progress.steps.last(), QStringLiteral("Ecriture des paramètres des bornes"));
    }

    // n counts, from 1, the frames with that destination and command, and the controller fails the
    // n-th one. stillFlagged is the failed row and every later row: failing the 100th step frame
    // leaves steps 100 to 254 flagged.
    void failureAtRowKeepsThatRowAndLaterFlagged_data()
    {
        QTest::addColumn<int>("destination");
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QList<int>>("stillFlagged");
        QTest::newRow("first step") << 1 << 0x03 << 1 << "Boucles" << "Boucle" << range(1, 254);
        QTest::newRow("step 100") << 1 << 0x03 << 100 << "Boucles" << "Boucle" << range(100, 254);
        QTest::newRow("last step") << 1 << 0x03 << 254 << "Boucles" << "Boucle" << QList<int>{254};
        // The third Parts frame carries Parts 4, since Parts keys start at 2.
        QTest::newRow("third group") << 1 << 0x09 << 3 << "Parts" << "Parts" << range(4, 9);
        QTest::newRow("second mask") << 5 << 0x01 << 2 << "GroupeConfig" << "N°" << QList<int>{2, 3, 4, 8, 9, 10};
        // The fourth output frame carries output 4; output 9 is not among the flagged rows.
        QTest::newRow("fourth output") << 1 << 0x13 << 4 << "Sorties" << "sortie" << QList<int>{4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17};
        QTest::newRow("second user") << 1 << 0x0B << 2 << "user" << "user" << range(2, 12);
        // All fourteen terminals go in one frame, so its failure leaves all fourteen flagged.
        QTest::newRow("terminals") << 1 << 0x3A << 1 << "ZoneSurPCB" << "Zone" << range(1, 14);
    }
    void failureAtRowKeepsThatRowAndLaterFlagged()
    {
        QFETCH(int, destination);
        QFETCH(int, command);
        QFETCH(int, n);
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(QList<int>, stillFlagged);
        // Only the n-th matching frame fails; the earlier ones are answered.
        m_controller.failAt(quint8(destination), quint8(command), n);
        // Any failure makes the step return false.
        QVERIFY(!runFullStepOf(table));
        QCOMPARE(flagged(m_db, table, key), stillFlagged);
        // A failed frame leaves "ComRS232NOK" in Variables::RetourCom.
        QCOMPARE(Variables::RetourCom, QStringLiteral("ComRS232NOK"));
        // Exactly one box is shown, the French "no answer" warning titled "Attention".
        QCOMPARE(m_prompter->messages.size(), 1);
        QCOMPARE(m_prompter->messages.first().text, QStringLiteral("La centrale ne répond pas."));
        QCOMPARE(m_prompter->messages.first().title, QStringLiteral("Attention"));
        // The progress window shown by runFullStepOf has been hidden again.
        QVERIFY(!m_progress.shown);
        // Nothing after the failed row was sent.
        QCOMPARE(m_controller.sent.last().command(), quint8(command));
    }

    // A row changed while its step runs (an edit that ran in the window
    // events the step lets run, before or while the row went out) keeps its
    // flag and its new value: only a row still holding the values sent is
    // marked as sent. The edit goes to the file at once, without waiting
    // for the step.
    void rowChangedDuringItsStepKeepsItsFlag_data()
    {
        // n is the matching frame at which the hook runs the edit, which sets Twr = 1 on the row
        // it changes.
        QTest::addColumn<int>("destination");
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QList<int>>("stillFlagged");
        QTest::newRow("step changed while sent")
            << 1 << 0x03 << 5 << "Boucles" << "Boucle" << "UPDATE [Boucles] SET [Nom] = 'Edited', [Twr] = 1 WHERE [Boucle] = 5"
            << QList<int>{5};
        QTest::newRow("step changed after the read, before its send")
            << 1 << 0x03 << 2 << "Boucles" << "Boucle" << "UPDATE [Boucles] SET [Delai] = 77, [Twr] = 1 WHERE [Boucle] = 9"
            << QList<int>{9};
        // Writing a row's own value back and flagging it still lets the step clear the flag,
        // because the row then holds the values sent.
        QTest::newRow("step given back the value sent")
            << 1 << 0x03 << 5 << "Boucles" << "Boucle" << "UPDATE [Boucles] SET [Nom] = [Nom], [Twr] = 1 WHERE [Boucle] = 5"
            << QList<int>{};
        QTest::newRow("group") << 1 << 0x09 << 3 << "Parts" << "Parts"
                               << "UPDATE [Parts] SET [Nom] = 'Edited', [Twr] = 1 WHERE [Parts] = 4" << QList<int>{4};
        QTest::newRow("relay mask")
            << 5 << 0x01 << 2 << "GroupeConfig" << "N°"
            << "UPDATE [GroupeConfig] SET [SortieActivee] = '1' || substr([SortieActivee], 2), [Twr] = 1 WHERE [N°] = 2"
            << QList<int>{2};
        QTest::newRow("terminal") << 1 << 0x3A << 1 << "ZoneSurPCB" << "Zone"
                                  << "UPDATE [ZoneSurPCB] SET [Debounce] = 9, [Twr] = 1 WHERE [Zone] = 3" << QList<int>{3};
        QTest::newRow("output") << 1 << 0x13 << 4 << "Sorties" << "sortie"
                                << "UPDATE [Sorties] SET [Delai] = 12, [Twr] = 1 WHERE [sortie] = 4" << QList<int>{4};
    }
    void rowChangedDuringItsStepKeepsItsFlag()
    {
        QFETCH(int, destination);
        QFETCH(int, command);
        QFETCH(int, n);
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(QString, edit);
        QFETCH(QList<int>, stillFlagged);
        const QString keyName = Database::quoteName(key);
        const QString tableName = Database::quoteName(table);
        int seen = 0;
        QList<QMap<QString, QVariant>> edited;
        // The hook counts matching frames and, at the n-th, runs the edit on the file, then
        // snapshots every row still flagged at that moment.
        m_controller.onSend = [&](const ScriptedController::Sent &frame) {
            if (frame.destination == destination && frame.command() == command && ++seen == n) {
                exec(m_db, edit);
                edited = rows(m_db, QStringLiteral("SELECT * FROM %1 WHERE [Twr] = 1 ORDER BY %2").arg(tableName, keyName));
            }
        };
        QVERIFY(runFullStepOf(table));
        QVERIFY2(m_prompter->messages.isEmpty(), qPrintable(m_prompter->messageTexts().join('\n')));
        // Only the edited row keeps its flag; every other row of the table was cleared.
        QCOMPARE(flagged(m_db, table, key), stillFlagged);
        // The edited row holds what the edit wrote.
        QCOMPARE(seen >= n, true);
        for (const int k : stillFlagged) {
            // first() assumes the flagged key exists in the table.
            auto stored = rows(m_db, QStringLiteral("SELECT * FROM %1 WHERE %2 = %3").arg(tableName, keyName).arg(k)).first();
            // The row stored after the step must match the snapshot taken right after the edit, so
            // the step did not overwrite the edit.
            for (const auto &row : std::as_const(edited)) {
                if (row.value(key).toInt() == k)
                    QCOMPARE(stored, row);
            }
        }
    }

    // An AppError thrown while the second mask is sent is reported, then answered as a failed
    // frame: the step returns false and masks 2 onward stay flagged.
    void relayMaskSenderNeverTurnsAnErrorIntoAccepted()
    {
        // The second mask cannot be sent (the port went away): the unit never
        // took it, so its row and the later ones keep their flag and the step
        // stops the transfer.
        int masks = 0;
        // Only destination 5 frames are counted, so the second relay mask throws.
        m_controller.onSend = [&masks](const ScriptedController::Sent &frame) {
            if (frame.destination == 5 && ++masks == 2)
                throw AppError(8018, QStringLiteral("Operation valid only when the port is open"), QStringLiteral("MSComm"));
        };
        QVERIFY(!steps()->Ecrire_GroupeConfig(S::All));
        QCOMPARE(flagged(m_db, "GroupeConfig", "N°"), (QList<int>{2, 3, 4, 8, 9, 10}));
        const QStringList texts = m_prompter->messageTexts();
        // Two boxes appear: the error report naming Ecrire_Helvan, then the "no answer" warning.
        QCOMPARE(texts.size(), 2);
        QVERIFY(texts.at(0).contains("Routine Name : (Ecrire_Helvan)"));
        QCOMPARE(texts.at(1), QStringLiteral("La centrale ne répond pas."));
        QCOMPARE(m_clock->pauses, (QList<int>{1000, 1000})); // the pause follows the failed frame too
    }

    // A first mask that is not answered still records its one-second pause, and all seven mask
    // rows keep their flag.
    void unacknowledgedMaskStillPausesBeforeTheMessage()
    {
        m_controller.failAt(5, 0x01, 1);
        int pausesAtMessage = -1;
        // No hook, so only failAt decides the failure.
        m_controller.onSend = nullptr;
        QVERIFY(!steps()->Ecrire_GroupeConfig(S::All));
        pausesAtMessage = int(m_clock->pauses.size());
        QCOMPARE(pausesAtMessage, 1);
        QCOMPARE(flagged(m_db, "GroupeConfig", "N°"), (QList<int>{1, 2, 3, 4, 8, 9, 10}));
    }

    // RelayMask::block packs a 128-character '0'/'1' selection into 16 bytes, eight relays per
    // byte, with character i in byte i / 8 at bit i % 8: character 0 gives byte 0x01 and character
    // 7 gives 0x80. Characters past the 128th are ignored.
    void relayMaskBlock_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QByteArray>("block");
        const QString zeros(128, '0');
        QTest::newRow("first relay") << QString("1" + zeros.left(127)) << QByteArray::fromHex("01") + QByteArray(15, 0);
        QTest::newRow("eighth relay") << QString(zeros.left(7) + "1" + zeros.left(120))
                                      << QByteArray::fromHex("80") + QByteArray(15, 0);
        QTest::newRow("second module") << QString(zeros.left(8) + "11111111" + zeros.left(112))
                                       << QByteArray::fromHex("00FF") + QByteArray(14, 0);
        QTest::newRow("modules 9 to 16") << QString(zeros.left(64) + QString(64, '1'))
                                         << QByteArray(8, 0) + QByteArray(8, '\xFF');
        QTest::newRow("longer selection") << QString(QString(128, '0') + "1111") << QByteArray(16, 0);
    }
    void relayMaskBlock()
    {
        QFETCH(QString, selection);
        QFETCH(QByteArray, block);
        QCOMPARE(RelayMask::block(selection), block);
    }

    // Each malformed selection must throw an AppError with the given number: 5 for a string
    // shorter than 128, 13 for a letter, 6 for eight '9' digits.
    void relayMaskRefusesWhatIsNoSelection_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<int>("error");
        QTest::newRow("short") << QString(127, '0') << 5;
        QTest::newRow("letter") << QString(QString(100, '0') + "x" + QString(27, '0')) << 13;
        QTest::newRow("digits past a byte") << QString(QString(8, '9') + QString(120, '0')) << 6;
    }
    void relayMaskRefusesWhatIsNoSelection()
    {
        QFETCH(QString, selection);
        QFETCH(int, error);
        try {
            RelayMask::block(selection);
            // Reached only if block returned without throwing.
            QFAIL("no error");
        } catch (const AppError &e) {
            QCOMPARE(e.number(), error);
        }
    }

    // Each breakRow puts a value the frame cannot carry into one row. The step traps the error,
    // shows one report naming its routine and returns false, and the broken row and every later
    // one stay flagged. The link table has no flags. Its blocks hold steps 1 to 24, then 25 per
    // block from step 25, so step 60 falls in block 13 (steps 50 to 74), and only blocks 11 and 12
    // go out.
    void trappedErrorFailsTheStep_data()
    {
        QTest::addColumn<QString>("breakRow");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("routineLine");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QList<int>>("stillFlagged");
        QTest::newRow("delay above a word") << "UPDATE [Boucles] SET [Delai] = 65536 WHERE [Boucle] = 50" << "steps"
                                            << "Routine Name : (Ecrire_PasDeProgramme)" << "Boucles" << "Boucle"
                                            << range(50, 254);
        QTest::newRow("null name") << "UPDATE [Parts] SET [Nom] = NULL WHERE [Parts] = 6" << "parts"
                                   << "Routine Name : Ecrire_Parts" << "Parts" << "Parts" << range(6, 9);
        QTest::newRow("output duration") << "UPDATE [Sorties] SET [Duree] = 70000 WHERE [sortie] = 3" << "outputs"
                                         << "Routine Name : Ecrire_Sorties" << "Sorties" << "sortie"
                                         << QList<int>{3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17};
        QTest::newRow("user byte") << "UPDATE [user] SET [Part1] = 300 WHERE [user] = 2" << "users"
                                   << "Routine Name : Ecrire_Users" << "user" << "user" << range(2, 12);
        QTest::newRow("link byte") << "UPDATE [BoucleNumCmdTorvik] SET [NumCommande] = 300 WHERE [NumBoucle] = 60"
                                   << "links" << "Routine Name : Ecrire_LienPasPrgCommandeTorvik" << "" << "" << QList<int>{};
    }
    void trappedErrorFailsTheStep()
    {
        QFETCH(QString, breakRow);
        QFETCH(QString, step);
        QFETCH(QString, routineLine);
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(QList<int>, stillFlagged);
        exec(m_db, breakRow);
        auto s = steps();
        const bool ok = step == "steps" ? s->Ecrire_PasDeProgramme(S::All)
            : step == "parts"           ? s->Ecrire_Parts(S::All)
            : step == "outputs"         ? s->Ecrire_Sorties()
            : step == "users"           ? s->Ecrire_Users()
                                        : s->Ecrire_LienPasPrgCommandeTorvik();
        QVERIFY(!ok); // never a success with rows unsent
        QCOMPARE(m_prompter->messages.size(), 1);
        QVERIFY2(m_prompter->messages.first().text.contains(routineLine), qPrintable(m_prompter->messages.first().text));
        // An empty table name marks the link case, which is checked by the blocks sent instead of
        // flags.
        if (!table.isEmpty())
            QCOMPARE(flagged(m_db, table, key), stillFlagged);
        else
            QCOMPARE(indices(m_controller.withCommand(1, 0x2F)), (QList<int>{11, 12})); // block 13 holds step 60
    }

    // These steps do not trap the error: the AppError leaves the call and no box is shown.
    void stepsWithoutTrapLetTheErrorThrough_data()
    {
        QTest::addColumn<QString>("breakRow");
        QTest::addColumn<QString>("step");
        QTest::newRow("short mask") << "UPDATE [GroupeConfig] SET [SortieActivee] = '0101' WHERE [N°] = 3" << "masks";
        QTest::newRow("no identity row") << "DELETE FROM [Divers]" << "identity";
        QTest::newRow("debounce above a byte") << "UPDATE [ZoneSurPCB] SET [Debounce] = 300 WHERE [Zone] = 9" << "terminals";
    }
    void stepsWithoutTrapLetTheErrorThrough()
    {
        QFETCH(QString, breakRow);
        QFETCH(QString, step);
        exec(m_db, breakRow);
        auto s = steps();
        QVERIFY_THROWS_EXCEPTION(AppError, step == "masks" ? s->Ecrire_GroupeConfig(S::All)
                                           : step == "identity" ? s->Ecrire_Divers()
                                                                : s->Ecrire_ZoneSurPCB(S::All));
        QVERIFY(m_prompter->messages.isEmpty());
    }

    // Langue picks the message texts; 0 and any unknown value give French.
    void messagesOfTheInterfaceLanguage_data()
    {
        QTest::addColumn<int>("langue");
        QTest::addColumn<QString>("first");
        QTest::newRow("French") << 1 << "Alarme 1";
        QTest::newRow("English") << 2 << "Alarm 1";
        QTest::newRow("German") << 3 << "Meldung 1";
        QTest::newRow("Dutch") << 4 << "Melding 1";
        QTest::newRow("none chosen: French") << 0 << "Alarme 1";
        QTest::newRow("unknown: French") << 9 << "Alarme 1";
    }
    void messagesOfTheInterfaceLanguage()
    {
        QFETCH(int, langue);
        QFETCH(QString, first);
        Variables::Langue = qint16(langue);
        QVERIFY(steps()->Ecrire_Message());
        const auto frames = m_controller.withCommand(1, 0x07);
        QCOMPARE(indices(frames), range(0, 39));
        // Each message is its Latin-1 text after the three-byte header, padded with spaces to 16
        // bytes.
        QCOMPARE(frames.at(0).payload.mid(3), first.toLatin1().leftJustified(16, ' '));
        QCOMPARE(frames.at(4).payload.mid(3), QByteArray(16, ' ')); // a Null text
        QVERIFY(m_prompter->messages.isEmpty());
    }

    // User u's keypad code is 1000 + u * 111, so user 1 has 1111 and user 12 has 2332. No such
    // number may appear in the debug window, the status bar, the boxes or the error log files.
    void keypadCodesReachOnlyTheController()
    {
        // A user row that cannot be sent: the report, the log, the debug
        // window and the status bar never show a code.
        QStringList debug, status;
        // The sinks collect every debug and status line the step writes; they are cleared again
        // before the checks so later code does not write into these lists.
        UiHooks::setDebugSink([&debug](const QString &t) { debug << t; });
        UiHooks::setStatusSink([&status](int, const QString &t) { status << t; });
        Variables::ModeDebug = 1;
        // Part3 = 256 does not fit a byte, so user 4 fails and only users 1 to 3, indices 0 to 2,
        // are sent.
        exec(m_db, "UPDATE [user] SET [Part3] = 256 WHERE [user] = 4");
        QVERIFY(!steps()->Ecrire_Users());
        UiHooks::setDebugSink({});
        UiHooks::setStatusSink({});
        QCOMPARE(indices(m_controller.withCommand(1, 0x0B)), range(0, 2));
        // The codes did go out, as code digits.
        QCOMPARE(m_controller.withCommand(1, 0x0B).at(0).payload.mid(3 + 27, 8), QByteArray::fromHex("010101010F0F0F0F"));

        QString everything = debug.join('\n') + status.join('\n') + m_prompter->messageTexts().join('\n');
        // Every file in the environment's ErrorLog folder is read, so anything the error report
        // logged is checked too.
        QDirIterator logs(m_env->path("ErrorLog"), QDir::Files);
        while (logs.hasNext()) {
            QFile f(logs.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            everything += QString::fromUtf8(f.readAll());
        }
        QVERIFY(everything.contains("Routine Name : Ecrire_Users")); // the report was made
        for (int u = 1; u <= 12; ++u)
            QVERIFY2(!everything.contains(QString::number(1000 + u * 111)), "a keypad code was shown or logged");
    }

    // Each block frame holds a four-byte header, its number 11 to 21 at payload byte 2 and a zero
    // byte after it, then two bytes per step. The first block has 24 steps, each later block 25,
    // so the eleventh holds steps 250 to 254. One percent is reported per block, from 0 to 100 in
    // tens.
    void stepLinksGoInElevenBlocks()
    {
        QVERIFY(steps()->Ecrire_LienPasPrgCommandeTorvik());
        const auto blocks = m_controller.withCommand(1, 0x2F);
        QCOMPARE(blocks.size(), 11);
        for (int i = 0; i < 11; ++i) {
            QCOMPARE(quint8(blocks.at(i).payload.at(2)), quint8(11 + i));
            QCOMPARE(blocks.at(i).payload.at(3), '\0');
        }
        QCOMPARE(blocks.at(0).payload.size(), 4 + 24 * 2); // steps 1 to 24
        QCOMPARE(blocks.at(10).payload.size(), 4 + 5 * 2); // steps 250 to 254
        // Step 7 is the second step of step 6.
        QCOMPARE(blocks.at(0).payload.mid(4 + 6 * 2, 2), QByteArray::fromHex("FF06"));
        QCOMPARE(m_progress.percents, (QList<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    }

    void stepLinksStopAtAFailedBlock()
    {
        // The fifth block frame, block 15, fails; no block after it is sent, and the percents stop
        // at 30.
        m_controller.failAt(1, 0x2F, 5); // block 15
        QVERIFY(!steps()->Ecrire_LienPasPrgCommandeTorvik());
        QCOMPARE(m_progress.percents, (QList<int>{0, 10, 20, 30}));
        QCOMPARE(m_controller.withCommand(1, 0x2F).size(), 5);
    }

    void emptyBlockSendsItsHeaderAlone()
    {
        // Removing steps 100 to 124 empties block 15, the fifth, which is still sent as its
        // four-byte header with nothing after it.
        exec(m_db, "DELETE FROM [BoucleNumCmdTorvik] WHERE [NumBoucle] >= 100 AND [NumBoucle] < 125");
        QVERIFY(steps()->Ecrire_LienPasPrgCommandeTorvik());
        QCOMPARE(m_controller.withCommand(1, 0x2F).at(4).payload, QByteArray::fromHex("2F000F00"));
    }

    void identityRowAndItsFlag()
    {
        // A second identity row, flagged, is added after the existing one.
        exec(m_db, "INSERT INTO [Divers] ([NomCentrale], [Ref_Client], [Version], [Language], [Twr]) VALUES ('Autre', 'X', 'Y', 1, 1)");
        QVERIFY(steps()->Ecrire_Divers());
        QCOMPARE(m_controller.withCommand(1, 0x10).at(0).payload,
                 QByteArray::fromHex("10000002") + "DUP042" + QByteArray("3.2\0", 4) + "Maison Dupont   ");
        // Only the first row was sent and cleared, so the added row keeps its flag.
        QCOMPARE(scalar(m_db, "SELECT COUNT(*) FROM [Divers] WHERE [Twr] = 1").toInt(), 1); // only the first row was sent
    }
};

QTEST_GUILESS_MAIN(TestProgrammingSteps)
#include "tst_programmingsteps.moc"
