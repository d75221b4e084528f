// The connected mode's routines against the simulated Helvan bus reached
// without a carrier: presence verdicts, reset, the record of the modules
// found, the two transfers with their stop at the first failure and their
// checks, and the special-function read and write.

#include "common/database.h"
#include "helvan/helvanconfig.h"
#include "helvan/modulestrouves.h"
#include "helvan/presence.h"
#include "helvan/helvansession.h"
#include "helvan/helvantransfer.h"
#include "link/retourtrame.h"
#include "helvanfixture.h"
#include "scriptedprompter.h"
#include "simhelvan.h"
#include "simsender.h"
#include "testenvironment.h"
#include "common/translation.h"

#include <QtTest>
#include <memory>

using namespace HelvanFixture;

// Each test builds a fresh environment, customer file, simulated bus with a Helvan on it and a
// sender that records every frame with its address, payload and number of tries. A frame tried
// three times is one entry in m_sender->sent, so sizes count frames, not tries.
class TestHelvanLogic : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<ScriptedPrompter> m_prompter;
    std::unique_ptr<SimBus> m_bus;
    std::unique_ptr<SimHelvan> m_helvan;
    std::unique_ptr<SimSender> m_sender;
    // Path of the customer file from newCustomerFile; moduleFromFile and DbConnection read it, and
    // init fails when it is empty.
    QString m_file;

    // Keeps only the prompts whose text is translated text 232, so a test counts that message
    // apart from any other report the prompter got.
    QStringList messages232() const
    {
        QStringList m;
        for (const Prompter::Message &msg : m_prompter->messages)
            if (msg.text == TexteTraduction(232))
                m.append(msg.text);
        return m;
    }

private slots:
    // The language and the Helvan mode are set before anything is built. HelvanBus::reset empties
    // the static module lists so that no test sees another test's probe.
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        Variables::Langue = 1;
        Variables::GlobalMode = ControllerKind::Helvan;
        m_prompter = std::make_unique<ScriptedPrompter>();
        m_bus = std::make_unique<SimBus>();
        m_helvan = std::make_unique<SimHelvan>(*m_bus);
        m_sender = std::make_unique<SimSender>(*m_bus);
        m_file = newCustomerFile(*m_env);
        QVERIFY(!m_file.isEmpty());
        HelvanBus::reset();
    }
    // Torn down in reverse order of construction: the sender and the simulated Helvan go before
    // the bus they were built on, then the static bus state is reset again.
    void cleanup()
    {
        m_sender.reset();
        m_helvan.reset();
        m_bus.reset();
        m_prompter.reset();
        m_env.reset();
        HelvanBus::reset();
    }

    // Rules the rows set. Nothing found gives NOK. Inputs and outputs both present with no number
    // above 8 give OK. Both kinds with any number above 8 give Sup8. Only one kind gives Partiel
    // whatever the numbers. AdresseSup8 follows the numbers alone, so outputs 4 and 8 leave it
    // false.
    void presenceVerdicts_data()
    {
        QTest::addColumn<QList<int>>("inputs");
        QTest::addColumn<QList<int>>("outputs");
        QTest::addColumn<int>("verdict");
        QTest::addColumn<bool>("above8");
        QTest::newRow("nothing") << QList<int>{} << QList<int>{} << int(PresenceVerdict::NOK) << false;
        QTest::newRow("inputs 1 and 3, output 2") << QList<int>{1, 3} << QList<int>{2} << int(PresenceVerdict::OK)
                                                 << false;
        QTest::newRow("input 12 and output 1") << QList<int>{12} << QList<int>{1} << int(PresenceVerdict::Sup8) << true;
        QTest::newRow("output 16 and input 1") << QList<int>{1} << QList<int>{16} << int(PresenceVerdict::Sup8) << true;
        QTest::newRow("input 12 alone") << QList<int>{12} << QList<int>{} << int(PresenceVerdict::Partiel) << true;
        QTest::newRow("outputs only") << QList<int>{} << QList<int>{4, 8} << int(PresenceVerdict::Partiel) << false;
    }
    void presenceVerdicts()
    {
        QFETCH(QList<int>, inputs);
        QFETCH(QList<int>, outputs);
        QFETCH(int, verdict);
        QFETCH(bool, above8);
        for (int n : inputs)
            m_helvan->addZef(n);
        for (int n : outputs)
            m_helvan->addQel(n);
        // A stale list of an earlier probe is replaced.
        listModules({5}, {5});

        QCOMPARE(int(TestPresenceHardHelvan(*m_sender)), verdict);

        QCOMPARE(HelvanBus::moduleNumbers(HelvanBus::ListeModuleIn), inputs);
        QCOMPARE(HelvanBus::moduleNumbers(HelvanBus::ListeModuleOut), outputs);
        QCOMPARE(HelvanBus::AdresseSup8, above8);
        for (const ModuleTrouve &m : HelvanBus::ListeModuleIn + HelvanBus::ListeModuleOut) {
            // Each label is translated text 33, a space and the number on two digits, so module 3
            // ends in " 03". No module comes out of the probe selected.
            QCOMPARE(m.Libelle, TexteTraduction(33) + QStringLiteral(" %1").arg(m.Numero, 2, 10, QLatin1Char('0')));
            QVERIFY(!m.Selectionne);
        }
        // Every address once, in order, one try each.
        QCOMPARE(m_sender->sent.size(), 32);
        // The first 16 frames go to input addresses 20 to 35 with '9', the last 16 to output
        // addresses 60 to 75 with 'I'. For example, i = 16 gives 60 + 16 - 16 = 60.
        for (int i = 0; i < 32; ++i) {
            const SimSender::Sent &s = m_sender->sent.at(i);
            QCOMPARE(int(s.destination), i < 16 ? 20 + i : 60 + i - 16);
            QCOMPARE(s.payload, i < 16 ? QByteArrayLiteral("9") : QByteArrayLiteral("I"));
            QCOMPARE(s.tries, 1);
        }
        QVERIFY(m_prompter->messages.isEmpty());
    }

    // Each listed input module gets 66 frames at address n + 19. These are one 'B', 32 '3' frames
    // with the slot and eight 0xFF bytes, 32 '5' frames with the slot and six zero bytes, and one
    // '8' with five 0xFF bytes. p.at(33) is the first '5' because 1 + 32 = 33. An eraseCount of 1
    // shows each module was erased once.
    void resetErasesEveryListedModule()
    {
        m_helvan->addZef(1, filledModule(1));
        m_helvan->addZef(3, filledModule(3));
        listModules({1, 3}, {1});
        ResetHelvan(*m_sender);
        for (int n : {1, 3}) {
            QVERIFY(isErased(m_helvan->zef(n)));
            QCOMPARE(m_helvan->zef(n).eraseCount, 1);
            const QList<QByteArray> p = m_sender->payloadsTo(n + 19);
            QCOMPARE(p.size(), 66);
            QCOMPARE(p.first(), QByteArray("B\0\0\0\0\0", 6));
            QCOMPARE(p.at(1), QByteArray("3\x00", 2) + QByteArray(8, '\xFF'));
            QCOMPARE(p.at(33), QByteArray("5\x00", 2) + QByteArray(6, '\0'));
            QCOMPARE(p.last(), QByteArray("8\x00", 2) + QByteArray(5, '\xFF'));
        }
        QVERIFY(m_prompter->messages.isEmpty());
    }

    // Module 3 is silent on the identifier frame of slot 5. Module 1 still gets all 66 frames;
    // module 3 gets 'B' and slots 0 to 5 and nothing after. Message 232 shows once with a critical
    // icon, and RetourTrame holds NOK.
    void resetStopsAtFirstFailure()
    {
        m_helvan->addZef(1, filledModule(1));
        m_helvan->addZef(3, filledModule(3));
        m_helvan->silenceOn(3, '3', 5);
        listModules({1, 3}, {1});
        ResetHelvan(*m_sender);
        QCOMPARE(m_sender->payloadsTo(20).size(), 66);
        const QList<QByteArray> second = m_sender->payloadsTo(22);
        QCOMPARE(second.size(), 7); // "B" and the identifiers of boutons 0 to 5
        QCOMPARE(second.last().left(2), QByteArray("3\x05", 2));
        QCOMPARE(m_sender->sent.size(), 66 + 7);
        QCOMPARE(messages232().size(), 1);
        QCOMPARE(m_prompter->messages.first().icon, Prompter::Icon::Critical);
        QCOMPARE(QString::fromLatin1(Link::RetourTrame), QStringLiteral("NOK"));

        // A second reset that goes through shows nothing.
        m_helvan->clearSilences();
        m_prompter->messages.clear();
        // With the silences cleared, the same call erases module 3 and raises no prompt, so the
        // failed reset leaves nothing that blocks the next one.
        ResetHelvan(*m_sender);
        QVERIFY(m_prompter->messages.isEmpty());
        QVERIFY(isErased(m_helvan->zef(3)));
    }

    // Rows of ZefCent 3 and 7 must hold Present 1 and all others 0, in both tables. MIN equal to
    // MAX per ZefCent shows every row of a module got the same value. The 16 groups show each
    // module number keeps its rows.
    void presentModulesRecorded()
    {
        MAJ_ZefCentPresent({3, 7});
        DbConnection db(m_file);
        for (const char *table : {"HelvanConfig1", "HelvanConfig2"}) {
            QSqlQuery q = db.exec(QStringLiteral("SELECT [ZefCent], MIN([Present]), MAX([Present]) FROM [%1] "
                                                 "GROUP BY [ZefCent] ORDER BY [ZefCent]")
                                      .arg(QLatin1String(table)));
            int count = 0;
            while (q.next()) {
                ++count;
                const int expected = (q.value(0).toInt() == 3 || q.value(0).toInt() == 7) ? 1 : 0;
                QCOMPARE(q.value(1).toInt(), expected);
                QCOMPARE(q.value(2).toInt(), expected);
            }
            QCOMPARE(count, 16);
        }
    }

    // Reads use three tries per frame, against one per write. Each module takes 68 frames: for
    // slot j, k = 2j is a '2' and k = 2j + 1 a '4', then k 64 to 66 are '7' and k 67 is '9'. For
    // example, i = 70 gives k = 2, address 22 and payload '2'.
    void readTransferFillsTheFile()
    {
        m_helvan->addZef(1, filledModule(1));
        m_helvan->addZef(3, filledModule(3));
        QVERIFY(transferHelvanToPc({1, 3}, *m_sender));
        QCOMPARE(moduleFromFile(m_file, 1), m_helvan->zef(1));
        QCOMPARE(moduleFromFile(m_file, 3), m_helvan->zef(3));
        QCOMPARE(moduleFromFile(m_file, 2), SimHelvan::ZefModule()); // not listed, untouched
        // Module 1 wholly before module 3; button slots, then timers, then configuration.
        QCOMPARE(m_sender->sent.size(), 136);
        for (int i = 0; i < 136; ++i) {
            const SimSender::Sent &s = m_sender->sent.at(i);
            const int k = i % 68;
            QCOMPARE(int(s.destination), i < 68 ? 20 : 22);
            QCOMPARE(s.tries, 3);
            const char expected = k < 64 ? (k % 2 == 0 ? '2' : '4') : (k < 67 ? '7' : '9');
            QCOMPARE(s.payload.at(0), expected);
        }
        QVERIFY(m_prompter->messages.isEmpty());
        // An identifier of eight 255 bytes is kept as the template writes it.
        DbConnection db(m_file);
        QCOMPARE(db.scalar(QStringLiteral("SELECT [IdTouchValue] FROM [HelvanConfig1] WHERE [ZefCent] = 1 AND [Slot] = 4"))
                     .toString(),
                 QStringLiteral("255,255,255,255,255,255,255,255,"));
    }

    // Module 3 is silent on the '4' read of slot 5. Module 1 is whole in the file. Module 3 keeps
    // slots 0 to 4 from the Helvan and blank slots, timers and indices after that. Its 12 frames
    // are two reads for each of slots 0 to 4, plus the '2' and the failing '4' of slot 5.
    void readTransferStopsAtFirstFailure()
    {
        m_helvan->addZef(1, filledModule(1));
        m_helvan->addZef(3, filledModule(3));
        m_helvan->silenceOn(3, '4', 5);
        QVERIFY(!transferHelvanToPc({1, 3}, *m_sender));
        QCOMPARE(moduleFromFile(m_file, 1), m_helvan->zef(1));
        const SimHelvan::ZefModule read = moduleFromFile(m_file, 3);
        const SimHelvan::ZefModule sim = m_helvan->zef(3);
        const SimHelvan::ZefModule blank;
        for (int j = 0; j < 32; ++j)
            QCOMPARE(read.buttonSlots[size_t(j)], j < 5 ? sim.buttonSlots[size_t(j)] : blank.buttonSlots[size_t(j)]);
        QCOMPARE(read.timers, blank.timers);
        QCOMPARE(read.indices, blank.indices);
        // Nothing after the failing read; three tries for it.
        QCOMPARE(m_sender->sent.last().payload, QByteArray("4\x05", 2));
        QCOMPARE(m_sender->sent.size(), 68 + 12);
        QCOMPARE(messages232().size(), 1);
    }

    // Contents of filledModule(5) and (6) land in modules 1 and 3, so equal memory afterwards
    // shows the data went through the file rather than coming from the module number.
    void writeTransferFillsTheModules()
    {
        // The file gets its content from one simulated Helvan, then goes into
        // two empty modules.
        m_helvan->addZef(1, filledModule(5));
        m_helvan->addZef(3, filledModule(6));
        QVERIFY(transferHelvanToPc({1, 3}, *m_sender));
        m_helvan->addZef(1);
        m_helvan->addZef(3);
        m_sender->sent.clear();

        QVERIFY(transferPcToHelvan({1, 3}, *m_sender));

        QCOMPARE(m_helvan->zef(1), filledModule(5));
        QCOMPARE(m_helvan->zef(3), filledModule(6));
        QCOMPARE(m_sender->sent.size(), 136);
        // Write frames per module: for slot j a '3' and a '5', each with j at byte 1 (k / 2), then
        // three '6' and one '8'.
        for (int i = 0; i < 136; ++i) {
            const SimSender::Sent &s = m_sender->sent.at(i);
            const int k = i % 68;
            QCOMPARE(int(s.destination), i < 68 ? 20 : 22);
            QCOMPARE(s.tries, 1);
            const char expected = k < 64 ? (k % 2 == 0 ? '3' : '5') : (k < 67 ? '6' : '8');
            QCOMPARE(s.payload.at(0), expected);
            if (k < 64)
                QCOMPARE(int(s.payload.at(1)), k / 2);
        }
        QVERIFY(m_prompter->messages.isEmpty());
    }

    // The failure is on module 2's first timer. Module 1 has already had all 68 frames, module 3
    // gets none, and message 232 shows once.
    void writeTransferStopsAtFirstFailure()
    {
        m_helvan->addZef(1);
        m_helvan->addZef(2);
        m_helvan->addZef(3);
        m_helvan->silenceOn(2, '6', 0);
        QVERIFY(!transferPcToHelvan({1, 2, 3}, *m_sender));
        QCOMPARE(m_sender->payloadsTo(20).size(), 68);
        QCOMPARE(m_sender->payloadsTo(21).size(), 65); // its button slots, then the failing first timer
        QVERIFY(m_sender->payloadsTo(22).isEmpty());
        QCOMPARE(messages232().size(), 1);
    }

    // A malformed row sends nothing for its module and is reported; the
    // modules before it were written.
    void writeTransferChecksRowsFirst_data()
    {
        // Each row damages module 3 in the file and gives what the report must name: the slot for
        // a HelvanConfig1 cell, the column for a HelvanConfig2 timer, or the module alone for a
        // missing row.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("names");
        QTest::newRow("empty relay cell") << QStringLiteral(
            "UPDATE [HelvanConfig1] SET [RelaisAssocie2] = NULL WHERE [ZefCent] = 3 AND [Slot] = 10")
                                          << QStringLiteral("module 3, slot 10");
        QTest::newRow("association above a byte") << QStringLiteral(
            "UPDATE [HelvanConfig1] SET [QelAssocie1] = 256 WHERE [ZefCent] = 3 AND [Slot] = 31")
                                                  << QStringLiteral("module 3, slot 31");
        QTest::newRow("identifier of seven codes") << QStringLiteral(
            "UPDATE [HelvanConfig1] SET [IdTouchValue] = '1,2,3,4,5,6,7,' WHERE [ZefCent] = 3 AND [Slot] = 0")
                                                   << QStringLiteral("module 3, slot 0");
        QTest::newRow("identifier code above 255") << QStringLiteral(
            "UPDATE [HelvanConfig1] SET [IdTouchValue] = '1,2,3,4,5,6,7,300,' WHERE [ZefCent] = 3 AND [Slot] = 2")
                                                   << QStringLiteral("module 3, slot 2");
        QTest::newRow("empty identifier") << QStringLiteral(
            "UPDATE [HelvanConfig1] SET [IdTouchValue] = '' WHERE [ZefCent] = 3 AND [Slot] = 7")
                                          << QStringLiteral("module 3, slot 7");
        QTest::newRow("timer not a number") << QStringLiteral(
            "UPDATE [HelvanConfig2] SET [Timer2] = 'abc' WHERE [ZefCent] = 3") << QStringLiteral("Timer2");
        QTest::newRow("timer above 65535") << QStringLiteral(
            "UPDATE [HelvanConfig2] SET [Timer1] = 70000 WHERE [ZefCent] = 3") << QStringLiteral("Timer1");
        QTest::newRow("a slot row missing") << QStringLiteral(
            "DELETE FROM [HelvanConfig1] WHERE [ZefCent] = 3 AND [Slot] = 17") << QStringLiteral("module 3");
        QTest::newRow("no configuration row") << QStringLiteral("DELETE FROM [HelvanConfig2] WHERE [ZefCent] = 3")
                                              << QStringLiteral("module 3");
    }
    // The damaged module 3 stops the transfer before any of its frames, so module 5, listed but
    // never added to the simulated Helvan, is not tried either. The one report names the routine
    // and is not message 232.
    void writeTransferChecksRowsFirst()
    {
        QFETCH(QString, sql);
        QFETCH(QString, names);
        {
            DbConnection db(m_file);
            db.exec(sql);
        }
        m_helvan->addZef(1);
        m_helvan->addZef(3);
        QVERIFY(!transferPcToHelvan({1, 3, 5}, *m_sender));
        QCOMPARE(m_sender->payloadsTo(20).size(), 68);
        QVERIFY(m_sender->payloadsTo(22).isEmpty());
        QVERIFY(m_sender->payloadsTo(24).isEmpty());
        QCOMPARE(m_prompter->messages.size(), 1);
        const QString report = m_prompter->messages.first().text;
        QVERIFY2(report.contains(names), qPrintable(report));
        QVERIFY(report.contains(QStringLiteral("Routine Name : (CmdTransfertPCVesrHelvan_Click)")));
        QVERIFY(messages232().isEmpty());
    }

    // Slot j's first association is set to j + 1, and the rows are reinserted with slot 31 first.
    // If rows were taken in storage order, slot 0 would get 32 instead of 1.
    void slotsFollowTheSlotColumn()
    {
        // Rows stored out of order still map to their slot numbers.
        {
            DbConnection db(m_file);
            db.exec(QStringLiteral("UPDATE [HelvanConfig1] SET [QelAssocie1] = [Slot] + 1 WHERE [ZefCent] = 2"));
            db.exec(QStringLiteral("CREATE TABLE t AS SELECT * FROM [HelvanConfig1] WHERE [ZefCent] = 2"));
            db.exec(QStringLiteral("DELETE FROM [HelvanConfig1] WHERE [ZefCent] = 2"));
            db.exec(QStringLiteral("INSERT INTO [HelvanConfig1] SELECT * FROM t ORDER BY [Slot] DESC"));
        }
        m_helvan->addZef(2);
        QVERIFY(transferPcToHelvan({2}, *m_sender));
        for (int j = 0; j < 32; ++j)
            QCOMPARE(int(m_helvan->zef(2).buttonSlots[size_t(j)].associations.at(0)), j + 1);
    }

    // Writing is allowed only after a complete read of the chosen module; choosing another module
    // or a failed read turns it off. The write sends '8' with the flags and the indices read from
    // module 2, then one '6' per timer with its index and its value high byte first. For example,
    // 300 is 0x01 0x2C and 65000 is 0xFD 0xE8.
    void specialFunctionWriteOnlyAfterGoodRead()
    {
        SimHelvan::ZefModule m = filledModule(2);
        m.flags = 0xE3;
        m_helvan->addZef(1, m);
        m_helvan->addZef(2, filledModule(4));
        listModules({1, 2}, {1});
        HelvanSession session(*m_sender);
        QVERIFY(!session.configurationWritable());

        // chooseModule takes a position in ListeModuleIn, so 0 is module 1 and 1 is module 2.
        session.chooseModule(0);
        HelvanSession::ConfigRead read = session.readConfiguration();
        QVERIFY(read.complete);
        QCOMPARE(*read.flags, quint8(0xE3));
        QCOMPARE(*read.timers[1], quint16(300));
        QVERIFY(session.configurationWritable());
        // Another module chosen: its own indices are needed first.
        session.chooseModule(1);
        QVERIFY(!session.configurationWritable());
        // A failed read of that module keeps the write off.
        m_helvan->silenceOn(2, '7', 2);
        read = session.readConfiguration();
        QVERIFY(!read.complete);
        QVERIFY(!session.configurationWritable());
        m_helvan->clearSilences();
        read = session.readConfiguration();
        QVERIFY(session.configurationWritable());

        m_sender->sent.clear();
        QVERIFY(session.writeConfiguration(0x03, {0, 300, 65000}));
        QCOMPARE(m_sender->payloadsTo(21),
                 (QList<QByteArray>{QByteArray("8\x03", 2) + filledModule(4).indices, QByteArray("6\x00\x00\x00", 4),
                                    QByteArray("6\x01\x01\x2C", 4), QByteArray("6\x02\xFD\xE8", 4)}));
        QCOMPARE(m_helvan->zef(2).indices, filledModule(4).indices);
        QCOMPARE(m_helvan->zef(1), m); // never another module's indices

        // One unanswered command: not a success.
        m_helvan->silenceOn(2, '6', 1);
        QVERIFY(!session.writeConfiguration(0x03, {0, 300, 65000}));
    }

    // learningMode sends the same four mode bytes to each listed input module. Unlike the
    // transfers, useModeToAll goes on past module 2's silence on '1' frames: modules 1 and 4
    // return to use mode while the call reports false. With the silences cleared, it reports true.
    void useModeGoesToEveryModuleEvenPastASilentOne()
    {
        m_helvan->addZef(1);
        m_helvan->addZef(2);
        m_helvan->addZef(4);
        listModules({1, 2, 4}, {1});
        HelvanSession session(*m_sender);
        session.learningMode(true, 3, 7);
        for (int n : {1, 2, 4})
            QCOMPARE(m_helvan->zef(n).mode, QByteArray::fromHex("01030700"));
        m_helvan->silenceOn(2, '1');
        QVERIFY(!session.useModeToAll());
        QCOMPARE(m_helvan->zef(1).mode, QByteArray::fromHex("00010000"));
        QCOMPARE(m_helvan->zef(4).mode, QByteArray::fromHex("00010000"));
        m_helvan->clearSilences();
        QVERIFY(session.useModeToAll());
    }
};

QTEST_MAIN(TestHelvanLogic)
#include "tst_helvanlogic.moc"
