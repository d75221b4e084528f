// The whole transfer over the real serial carrier against the simulated
// Torvik: after it, the controller's memory, decoded by the simulator's own
// record layouts, equals the customer database; and every way it can fail.

#include "transferscene.h"

#include "simtorvikrecords.h"
#include "torvik/transfer/transfersequence.h"

#include <QtTest>
#include <atomic>
#include <memory>

using namespace TransferFixture;
using Row = QMap<QString, QVariant>;

namespace {

// A database value as the controller holds it: numbers as numbers, texts
// cut to their field and without the fill the record adds.
QVariant expectedField(const SimField &field, const QVariant &stored)
{
    // Byte and Word fields compare as integers. Every other kind becomes text: null becomes an
    // empty string, and the text is cut to field.size characters. Only Text and KeypadCode also
    // drop trailing spaces; for example, "Cuisine" in a 4-character Text field is expected as
    // "Cuis".
    switch (field.kind) {
    case SimField::Kind::Byte:
    case SimField::Kind::Word: return stored.toInt();
    default: {
        QString text = stored.isNull() ? QString() : stored.toString().left(field.size);
        if (field.kind == SimField::Kind::Text || field.kind == SimField::Kind::KeypadCode) {
            while (text.endsWith(QLatin1Char(' ')))
                text.chop(1);
        }
        return text;
    }
    }
}

// Every field of the decoded record against the row's column of that name.
bool sameRecord(const SimTorvikRecords::Layout &layout, const SimTorvikRecords::Decoded &decoded, const Row &row,
                QString *why)
{
    // An empty decoded record fails before any field is compared. The fields are then checked in
    // layout order, the first mismatch stops the check, and *why is only written on failure.
    if (decoded.isEmpty()) {
        *why = QStringLiteral("record missing or of the wrong size");
        return false;
    }
    for (const SimField &field : layout) {
        // A column missing from the row gives an invalid QVariant, which is expected as 0 for Byte
        // and Word fields and as an empty text for the others.
        const QVariant want = expectedField(field, row.value(field.name));
        if (decoded.value(field.name) != want) {
            *why = QStringLiteral("%1: controller %2, file %3").arg(field.name, decoded.value(field.name).toString(), want.toString());
            return false;
        }
    }
    return true;
}

} // namespace

// init builds a fresh scene with its simulated bus running for every test. transfer() runs the
// real TransferSequence over TransportSender, and memory() decodes what the simulated controller
// received.
class TestTransferEndToEnd : public QObject
{
    Q_OBJECT

    std::unique_ptr<TransferScene> m_scene;
    // These members outlive a single test, so init resets them.
    RecordingProgress m_progress;
    int m_jumperWindows = 0;

    TransferSequence::Outcome transfer(TransferSequence::Mode mode)
    {
        TransferSequence sequence(m_scene->db, TransportSender::instance(), m_progress);
        // The jumper window is replaced by a counter, so a forbidden jumper opens no window and
        // the test can count the calls.
        sequence.setJumperWindow([this] { ++m_jumperWindows; });
        return sequence.run(mode);
    }

    // Each call decodes a fresh snapshot of the program memory, so calling it after a transfer
    // sees everything written during it.
    SimTorvikDecodedMemory memory() const { return SimTorvikDecodedMemory::from(m_scene->sim->program.memory()); }

    // Steps are looked up by their Boucle number. Parts with a number above 1 map to index Parts -
    // 2, so parts 2 to 9 fill indexes 0 to 7; outputs, users below 10 and messages are compared by
    // position in their query order.
    void compareWithDatabase(const SimTorvikDecodedMemory &m)
    {
        QString why;
        const auto steps = rows(m_scene->db, "SELECT * FROM [Boucles] ORDER BY [Boucle]");
        QCOMPARE(m.steps.size(), steps.size());
        for (const Row &row : steps)
            QVERIFY2(sameRecord(SimTorvikRecords::step(), m.steps.value(row.value("Boucle").toInt()), row, &why),
                     qPrintable(QStringLiteral("step %1: %2").arg(row.value("Boucle").toInt()).arg(why)));
        for (const Row &row : rows(m_scene->db, "SELECT * FROM [Parts] WHERE [Parts] > 1"))
            QVERIFY2(sameRecord(SimTorvikRecords::part(), m.parts.value(row.value("Parts").toInt() - 2), row, &why),
                     qPrintable(why));
        QCOMPARE(m.parts.size(), 8);
        const auto masks = rows(m_scene->db, "SELECT * FROM [GroupeConfig]");
        QCOMPARE(m.relaySelections.size(), masks.size());
        for (const Row &row : masks)
            QCOMPARE(m.relaySelections.value(row.value("N°").toInt()), row.value("SortieActivee").toString());
        const auto outputs = rows(m_scene->db, "SELECT * FROM [Sorties] ORDER BY [sortie]");
        QCOMPARE(m.outputs.size(), outputs.size());
        for (int i = 0; i < outputs.size(); ++i)
            QVERIFY2(sameRecord(SimTorvikRecords::output(), m.outputs.value(i), outputs.at(i), &why), qPrintable(why));
        const auto users = rows(m_scene->db, "SELECT * FROM [user] WHERE [user] < 10 ORDER BY [user]");
        QCOMPARE(m.users.size(), users.size());
        for (int i = 0; i < users.size(); ++i)
            QVERIFY2(sameRecord(SimTorvikRecords::user(), m.users.value(i), users.at(i), &why), qPrintable(why));
        const auto messages = rows(m_scene->db, "SELECT * FROM [Messages] ORDER BY [numero]"); // French interface
        QCOMPARE(m.messages.size(), messages.size());
        for (int i = 0; i < messages.size(); ++i)
            QVERIFY2(sameRecord(SimTorvikRecords::message(), m.messages.value(i), messages.at(i), &why), qPrintable(why));
        // The identity record is compared with the first Divers row; rows().first() needs that
        // table to hold at least one row.
        QVERIFY2(sameRecord(SimTorvikRecords::identity(), m.identity, rows(m_scene->db, "SELECT * FROM [Divers]").first(), &why),
                 qPrintable(why));
        QList<int> debounce;
        for (const Row &row : rows(m_scene->db, "SELECT * FROM [ZoneSurPCB] ORDER BY [Zone]"))
            debounce << row.value("Debounce").toInt();
        QCOMPARE(m.debounce, debounce);
        compareLinks(m);
        // The clock record is checked against fixed values rather than against the database.
        QCOMPARE(m.clock.value("Minute").toInt(), 35);
        QCOMPARE(m.clock.value("Hour").toInt(), 10);
        QCOMPARE(m.clock.value("Day").toInt(), 14);
        QCOMPARE(m.clock.value("Weekday").toInt(), 0);
        QCOMPARE(m.clock.value("Month").toInt(), 12);
    }

    // Links are grouped into blocks 11 to 21, where block b holds NumBoucle values in [(b-11)*25,
    // (b-10)*25). Block 11 starts at -1000 and block 21 ends at 260; for example, block 12 holds
    // 25 to 49 and block 21 holds 250 to 259. Each block is an ordered list of (NumCommande,
    // PasPrgPrincipal) pairs.
    void compareLinks(const SimTorvikDecodedMemory &m)
    {
        QCOMPARE(m.stepLinks.keys(), (QList<int>{11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}));
        for (int block = 11; block <= 21; ++block) {
            const int first = block == 11 ? -1000 : (block - 11) * 25;
            const int end = block == 21 ? 260 : (block - 10) * 25;
            QList<QPair<int, int>> expected;
            for (const Row &row : rows(m_scene->db, QStringLiteral("SELECT * FROM [BoucleNumCmdTorvik] WHERE [NumBoucle] >= %1 "
                                                            "AND [NumBoucle] < %2 ORDER BY [NumBoucle]")
                                                 .arg(first)
                                                 .arg(end)))
                expected.append({row.value("NumCommande").toInt(), row.value("PasPrgPrincipal").toInt()});
            QCOMPARE(m.stepLinks.value(block), expected);
        }
    }

    // The simulated controller's access state: 0 once the gate is released, 1 while a failed
    // transfer leaves it taken.
    int accessValue() const { return m_scene->sim->torvik.state().accessValue; }

private slots:
    void init()
    {
        m_scene = std::make_unique<TransferScene>();
        QVERIFY(m_scene->startBus());
        m_progress = RecordingProgress();
        m_jumperWindows = 0;
    }
    void cleanup() { m_scene.reset(); }

    // Besides the database comparison, this checks the raw counters: command 62 arrived with value
    // 1, command 54 arrived once, and command 59 never arrived.
    void fullTransfer()
    {
        QCOMPARE(transfer(TransferSequence::Mode::All), TransferSequence::Outcome::Done);
        QVERIFY2(m_scene->prompter.messages.isEmpty(), qPrintable(m_scene->prompter.messageTexts().join('\n')));
        compareWithDatabase(memory());
        const SimTorvikProgram::Memory raw = m_scene->sim->program.memory();
        QCOMPARE(raw.cmd62Value, 1);
        QCOMPARE(raw.cmd54Count, 1);
        QCOMPARE(raw.cmd59Value, -1); // state 0: no command 59
        QCOMPARE(raw.yearBcd, 0x26);
        QCOMPARE(m_scene->clock->pauses, QList<int>(7, 1000)); // one second after each relay mask
        QCOMPARE(accessValue(), 0);                     // the gate was released
        // Every table except user must end with no Twr flags. Users 10 to 12 stay flagged because
        // only users below 10 are sent.
        for (const char *table : {"Boucles", "Parts", "GroupeConfig", "Sorties", "Divers", "ZoneSurPCB"})
            QCOMPARE(scalar(m_scene->db, QStringLiteral("SELECT COUNT(*) FROM [%1] WHERE [Twr] = 1").arg(table)).toInt(), 0);
        QCOMPARE(flagged(m_scene->db, "user", "user"), (QList<int>{10, 11, 12}));
    }

    // Only the four records marked here may reach the controller. The debounce list is still sent
    // in full (14 values), and the step links are always sent in full.
    void changedOnlyTransfer()
    {
        clearAllFlags(m_scene->db);
        exec(m_scene->db, "UPDATE [Boucles] SET [Nom] = 'Cuisine', [Delai] = 4321, [Twr] = 1 WHERE [Boucle] = 42");
        exec(m_scene->db, "UPDATE [Parts] SET [Nom] = 'Nuit', [Twr] = 1 WHERE [Parts] = 7");
        exec(m_scene->db, "UPDATE [GroupeConfig] SET [Twr] = 1 WHERE [N°] = 8");
        exec(m_scene->db, "UPDATE [ZoneSurPCB] SET [Debounce] = 4, [Twr] = 1 WHERE [Zone] = 3");
        QCOMPARE(transfer(TransferSequence::Mode::ChangedOnly), TransferSequence::Outcome::Done);
        const SimTorvikDecodedMemory m = memory();
        QString why;
        QCOMPARE(m.steps.keys(), QList<int>{42});
        QVERIFY2(sameRecord(SimTorvikRecords::step(), m.steps.value(42),
                            rows(m_scene->db, "SELECT * FROM [Boucles] WHERE [Boucle] = 42").first(), &why),
                 qPrintable(why));
        // Part 7 lands at index 5, because parts map to index Parts - 2.
        QCOMPARE(m.parts.keys(), QList<int>{5});
        QCOMPARE(m.parts.value(5).value("Nom").toString(), QStringLiteral("Nuit"));
        QCOMPARE(m.relaySelections.keys(), QList<int>{8});
        QCOMPARE(m.debounce.size(), 14);
        // Index 2 is the third zone in Zone order, the one changed above.
        QCOMPARE(m.debounce.at(2), 4);
        compareLinks(m);
        QVERIFY(m.outputs.isEmpty() && m.users.isEmpty() && m.messages.isEmpty());
        QCOMPARE(m_scene->sim->program.memory().cmd54Count, 1);
        QCOMPARE(accessValue(), 0);
        for (const char *table : {"Boucles", "Parts", "GroupeConfig", "ZoneSurPCB"})
            QCOMPARE(scalar(m_scene->db, QStringLiteral("SELECT COUNT(*) FROM [%1] WHERE [Twr] = 1").arg(table)).toInt(), 0);
    }

    // State 254 makes the sequence send command 59 with value 0. The order check keeps only the
    // first frame of each listed command to the controller, because link frames repeat.
    void controllerRefusingGetsCommand59()
    {
        m_scene->sim->program.change([](SimTorvikProgram::Memory &m) { m.state = 254; });
        QCOMPARE(transfer(TransferSequence::Mode::All), TransferSequence::Outcome::Done);
        QCOMPARE(m_scene->sim->program.memory().cmd59Value, 0);
        // Command 59 goes after the terminals and before the step links.
        const QList<SimFrame> frames = m_scene->sim->bus.framesFromPc();
        QList<quint8> order;
        for (const SimFrame &f : frames) {
            if (f.destination == 1 && QList<quint8>{0x3A, 0x41, 0x3B, 0x2F}.contains(f.command()) && !order.contains(f.command()))
                order << f.command();
        }
        QCOMPARE(order, (QList<quint8>{0x3A, 0x41, 0x3B, 0x2F}));
    }

    // A forbidden jumper answer stops the transfer before any step: one jumper window, one
    // message, the gate still held and all 254 steps still flagged.
    void wrongJumper()
    {
        m_scene->sim->program.change([](SimTorvikProgram::Memory &m) { m.jumper = 0x02; });
        QCOMPARE(transfer(TransferSequence::Mode::All), TransferSequence::Outcome::Failed);
        QCOMPARE(m_jumperWindows, 1);
        QVERIFY(m_scene->sim->program.memory().steps.isEmpty());
        QCOMPARE(m_scene->prompter.messageTexts(), QStringList{"La centrale ne répond pas."});
        QCOMPARE(accessValue(), 1); // the gate stays taken
        QCOMPARE(flagged(m_scene->db, "Boucles", "Boucle").size(), 254);
    }

    // The original step handler is kept and wrapped, so every step except 120 is answered as
    // usual.
    void failureAtRow()
    {
        // The controller takes steps 1 to 119 and never answers step 120.
        const SimHandler steps = m_scene->sim->bus.handler(1, 0x03);
        m_scene->sim->bus.setHandler(1, 0x03, [steps](const SimFrame &f) {
            return f.index() == 120 ? SimAnswer::silent() : steps(f);
        });
        QCOMPARE(transfer(TransferSequence::Mode::All), TransferSequence::Outcome::Failed);
        // The failed step gives two messages, one from the step and one from the sequence.
        QCOMPARE(m_scene->prompter.messageTexts(), (QStringList{"La centrale ne répond pas.", "La centrale ne répond pas."}));
        QCOMPARE(memory().steps.size(), 119);
        QCOMPARE(flagged(m_scene->db, "Boucles", "Boucle").first(), 120);
        // Steps 1 to 119 are stored and their flags cleared; 254 - 119 = 135 stay flagged from
        // step 120 on.
        QCOMPARE(flagged(m_scene->db, "Boucles", "Boucle").size(), 254 - 119);
        QCOMPARE(flagged(m_scene->db, "Parts", "Parts").size(), 8); // later steps never ran
        QVERIFY(memory().parts.isEmpty());
        QCOMPARE(accessValue(), 1);
    }

    void adapterPulledOutMidTransfer()
    {
        // The adapter goes away while step 60 is on the wire.
        SimPty *pty = &m_scene->sim->pty;
        QElapsedTimer timer;
        timer.start();
        // The hang-up time starts at -1, so the later check also proves the handler for step 60
        // ran.
        auto hungUpAt = std::make_shared<std::atomic<qint64>>(-1);
        const SimHandler steps = m_scene->sim->bus.handler(1, 0x03);
        m_scene->sim->bus.setHandler(1, 0x03, [steps, pty, &timer, hungUpAt](const SimFrame &f) {
            if (f.index() == 60) {
                hungUpAt->store(timer.elapsed());
                pty->hangUp();
                return SimAnswer::silent();
            }
            return steps(f);
        });
        const auto outcome = transfer(TransferSequence::Mode::All);
        // Losing the adapter may end either as a communication failure or as an error, and both
        // are accepted.
        QVERIFY(outcome == TransferSequence::Outcome::Failed || outcome == TransferSequence::Outcome::Error);
        // No wait on a port that is gone: one wait for the controller's
        // invitation lasts 10 s on the decided-wait carrier.
        QVERIFY(hungUpAt->load() >= 0);
        // The end must come within one answer wait of the hang-up, which shows that no full wait
        // was spent on the gone port.
        QVERIFY(timer.elapsed() - hungUpAt->load() < SimDecidedWaitSerial::AnswerComingMs);
        QVERIFY(!m_scene->prompter.messages.isEmpty());
        QCOMPARE(flagged(m_scene->db, "Boucles", "Boucle").first(), 60);
        QVERIFY(memory().steps.size() <= 59);
        QVERIFY(memory().parts.isEmpty());
        // The progress window is not left shown after the failure.
        QCOMPARE(m_progress.shown, false);
    }

    void silentController()
    {
        // The controller never answers: the gate gives up after its tries and
        // the retry question, answered No. Waits run on a fast clock.
        QVERIFY(m_scene->startBus(20));
        // The first message is the retry question titled "Avertissement", answered No by the
        // queued button; the second is the sequence's failure message.
        m_scene->sim->bus.setSilent(true);
        m_scene->prompter.answerMessage(Prompter::No);
        QCOMPARE(transfer(TransferSequence::Mode::All), TransferSequence::Outcome::Failed);
        QCOMPARE(m_scene->prompter.messages.size(), 2);
        QCOMPARE(m_scene->prompter.messages.at(0).title, QStringLiteral("Avertissement"));
        QCOMPARE(m_scene->prompter.messages.at(1).title, QStringLiteral("Sebrin"));
        QCOMPARE(m_scene->prompter.messages.at(1).text, QStringLiteral("La centrale ne répond pas."));
        QCOMPARE(flagged(m_scene->db, "Boucles", "Boucle").size(), 254);
    }
};

QTEST_GUILESS_MAIN(TestTransferEndToEnd)
#include "tst_transfer_e2e.moc"
