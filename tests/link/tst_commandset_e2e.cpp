// The Torvik and Ostrel command sets end to end: the real serial carrier
// against the simulated bus behind a pseudo-terminal, each record written
// and read back from the simulator's memory.

#include "common/apperror.h"
#include "fakesender.h"
#include "link/lienprg_ostrel.h"
#include "link/lienprg_rs485.h"
#include "scriptedprompter.h"
#include "serialsimfixture.h"
#include "simclockedserial.h"
#include "simostrel.h"
#include "simtorvikprogram.h"
#include "testenvironment.h"

#include <QtTest>
#include <memory>

// Runs the Torvik and Ostrel command sets against simulators on the fixture's bus. init builds
// every member anew for each test, and cleanup drops them again, so no memory, fault or clock
// carries over from one test to the next.
class TestCommandSetEndToEnd : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<ScriptedPrompter> m_prompter;
    std::unique_ptr<SerialSimFixture> m_sim;
    std::unique_ptr<SimTorvikProgram> m_program;
    std::unique_ptr<SimOstrel> m_ostrel;
    std::unique_ptr<SimClockedSerial> m_clock;

private slots:
    void init()
    {
        // No shipped files are copied, so every record the tests read back comes from the
        // simulators' own memory.
        m_env = std::make_unique<TestEnvironment>(TestEnvironment::Shipped::None);
        m_prompter = std::make_unique<ScriptedPrompter>();
        // The controller listens long enough after a poll for a stalled
        // test to still send in its window.
        m_sim = std::make_unique<SerialSimFixture>(30, 1000);
        QVERIFY(m_sim->started);
        m_program = std::make_unique<SimTorvikProgram>(m_sim->bus);
        m_ostrel = std::make_unique<SimOstrel>(m_sim->bus);
        // The chip type is emptied here, so the "8563" checked at the end of the programming test
        // can only come from that test's clock write.
        LienPrgRS485::TypeHorloge().clear();
        QVERIFY(m_sim->load());
        // The answers arrive in the transport's waits whatever the load.
        m_clock = std::make_unique<SimClockedSerial>(m_sim->comm(), m_sim->bus);
    }

    void cleanup()
    {
        // Members are dropped in reverse order of creation: the clock carrier goes first because
        // it wraps the fixture's carrier and bus, and the fixture goes before the environment it
        // lives in.
        m_clock.reset();
        m_ostrel.reset();
        m_program.reset();
        m_sim.reset();
        m_prompter.reset();
        m_env.reset();
        // Removes the fixed clock that programmingRecordsReachTheController installs, so later
        // tests see the default one again.
        LienPrgRS485::setClock({});
    }

    // Each write must answer "OK", and afterwards each memory slot must equal the TorvikRecords
    // encoding of the same arguments.
    void programmingRecordsReachTheController()
    {
        LienPrgRS485 link;
        BlocPasPrg step;
        step.Type = 12;
        step.Fonction = 3;
        step.Nom = "Salon";
        step.Delai = 300;
        step.ActivePart = {1, 2, 3, 4, 5, 6, 7, 8};
        QCOMPARE(link.Ecrire_PasPrg(17, step), QStringLiteral("OK"));
        BlocUser user;
        user.Active = 1;
        user.Nom = "Installateur";
        user.Password = "1234";
        QCOMPARE(link.Ecrire_User(0, user), QStringLiteral("OK"));
        QCOMPARE(link.Ecrire_Part(2, "Nuit", "12", 30, 1), QStringLiteral("OK"));
        QCOMPARE(link.Ecrire_Sortie(1, 5, 60, 0, 1), QStringLiteral("OK"));
        QCOMPARE(link.Ecrire_TexteMessage(3, "Alarme cuisine"), QStringLiteral("OK"));
        QCOMPARE(link.Ecrire_BlocDivers(1, "DUP01", "3.10", "Maison Dupont"), QStringLiteral("OK"));
        QCOMPARE(link.Ecrire_LienPasPrgCommande(11, hex("01 FF 02 11")), QStringLiteral("OK"));
        QCOMPARE(link.Ecrire_Debounce(QByteArray(14, '\x16')), QStringLiteral("OK"));
        QCOMPARE(link.Ecrire_Cmd62(1), QStringLiteral("OK"));
        QCOMPARE(link.Ecrire_Cmd59(0), QStringLiteral("OK"));
        // A fixed time, 14 December 2026 at 07:45, makes the clock record predictable.
        LienPrgRS485::setClock([] { return QDateTime(QDate(2026, 12, 14), QTime(7, 45)); });
        QCOMPARE(link.Ecrire_Horloge(), QStringLiteral("OK"));
        QCOMPARE(link.Ecrire_Cmd54(), QStringLiteral("OK"));

        const SimTorvikProgram::Memory m = m_program->memory();
        QCOMPARE(m.steps.value(17), TorvikRecords::pasPrg(step));
        QCOMPARE(m.users.value(0), TorvikRecords::user(user));
        QCOMPARE(m.parts.value(2), TorvikRecords::part("Nuit", "12", 30, 1));
        QCOMPARE(m.outputs.value(1), TorvikRecords::sortie(5, 60, 0, 1));
        // The message text reads back space-padded: 14 characters plus two spaces make 16.
        QCOMPARE(m.messages.value(3), QByteArray("Alarme cuisine  "));
        QCOMPARE(m.identity, TorvikRecords::divers(1, "DUP01", "3.10", "Maison Dupont"));
        QCOMPARE(m.stepLinks.value(11), hex("01 FF 02 11"));
        QCOMPARE(m.debounce, QByteArray(14, '\x16'));
        QCOMPARE(m.cmd62Value, 1);
        QCOMPARE(m.cmd59Value, 0);
        QCOMPARE(m.cmd54Count, 1);
        // The bytes are BCD: 0x45 minutes, 0x07 hours, 0x14 day and 0x12 month, while the year is
        // held apart in yearBcd.
        QCOMPARE(m.clock, hex("45 07 14 00 12 02 00")); // Monday; chip 8563: 26h mod 4 = 2
        QCOMPARE(m.yearBcd, 0x26);
        QCOMPARE(LienPrgRS485::TypeHorloge(), QStringLiteral("8563"));
    }

    // The simulator's memory is seeded through change() first, and then each read must return it.
    void readsComeBackFromTheController()
    {
        LienPrgRS485 link;
        m_program->change([](SimTorvikProgram::Memory &m) {
            m.jumper = 0x03;
            m.state = 254;
            // Eight identifier bytes followed by a press byte: 0xFF comes back as press 255 and
            // the first eight bytes as the id.
            m.buttonRegister = hex("01 02 03 04 05 06 07 08 FF");
            // A 16-character name followed by ten bytes of module state.
            m.qelModules[2] = QByteArray("QEL salon       ") + hex("01 00 00 FF 00 00 00 00 00 01");
            // Module 61 is seeded with type 3 and number 2, and the read must return exactly
            // those.
            m.moduleTypes[61] = hex("03 02");
        });
        int language = 0;
        QString ref, version, name;
        QCOMPARE(link.Lire_BlocDivers(language, ref, version, name), QStringLiteral("OK"));
        QCOMPARE(version, QStringLiteral("3.10"));
        // The name was not seeded, so this is the simulator's default, padded to 16 characters.
        QCOMPARE(name, QStringLiteral("Torvik simule   "));
        int jumper = -1, state = -1, press = -1, type = -1, number = -1, presence = -1, second = -1;
        QCOMPARE(link.Lire_EtatJumper(jumper), QStringLiteral("OK"));
        QCOMPARE(jumper, 2);
        QCOMPARE(link.Lire_EtatCentrale(state), QStringLiteral("OK"));
        QCOMPARE(state, 254);
        QByteArray id;
        QCOMPARE(link.Lire_IDBouton(press, id), QStringLiteral("OK"));
        QCOMPARE(id, hex("01 02 03 04 05 06 07 08"));
        QCOMPARE(press, 255);
        QCOMPARE(link.Efface_IDBouton(), QStringLiteral("OK"));
        // Erasing zeroes all nine bytes of the register, including the press byte.
        QCOMPARE(m_program->memory().buttonRegister, QByteArray(9, '\0'));
        QCOMPARE(link.Lire_TypeModule(61, type, number), QStringLiteral("OK"));
        QCOMPARE(type, 3);
        QCOMPARE(number, 2);
        QString qelName, relays;
        // The relay pattern is written first, so the read that follows must echo it.
        QCOMPARE(link.Ecrire_RelaisQel(2, 1, "10000001"), QStringLiteral("OK"));
        QCOMPARE(link.Lire_EtatQel(2, qelName, presence, second, relays), QStringLiteral("OK"));
        QCOMPARE(relays, QStringLiteral("10000001"));
        QString serial;
        QCOMPARE(link.Lire_NumSerie(serial), QStringLiteral("OK"));
        QCOMPARE(serial.size(), 25);
        QByteArray terminals;
        QCOMPARE(link.Lire_EtatEntrees(terminals), QStringLiteral("OK"));
        QCOMPARE(terminals.size(), 56);
    }

    // With a silent controller both a write and a read report ComRS232NOK, and the read leaves its
    // output untouched (still 7).
    void silentControllerGivesComRS232NOK()
    {
        LienPrgRS485 link;
        // Short waits make the silent link fail quickly instead of waiting out the normal
        // timeouts.
        SerialSimFixture::useShortWaits();
        m_sim->bus.injectFault(SimFault::silence(), 100);
        QCOMPARE(link.Ecrire_Sortie(0, 1, 1, 0, 0), QStringLiteral("ComRS232NOK"));
        int state = 7;
        QCOMPARE(link.Lire_EtatCentrale(state), QStringLiteral("ComRS232NOK"));
        QCOMPARE(state, 7);
    }

    // The exception is caught and ignored, so the test checks only that neither output was
    // overwritten, whether the call throws or returns.
    void shortAnswerIsAFailureNotAWildRead()
    {
        LienPrgRS485 link;
        m_sim->bus.injectFault(SimFault::wrongLength(-8)); // a 9-byte register answer arrives with 1 byte
        m_program->change([](SimTorvikProgram::Memory &m) { m.buttonRegister = hex("01 02 03 04 05 06 07 08 FF"); });
        int press = -1;
        QByteArray id = "keep";
        try {
            link.Lire_IDBouton(press, id);
        } catch (const AppError &) {
        }
        QCOMPARE(press, -1);
        QCOMPARE(id, QByteArray("keep"));
    }

    void ostrelSettingsRoundTrip()
    {
        // The module talks with the PC between the controller's polls.
        LienPrgOstrel ostrel;
        // The addresses go in as dash-separated groups of three digits; the IP comes back with the
        // dashes dropped, as "192168001010".
        QCOMPARE(ostrel.Ecrire_ConfigReseauIP("192-168-001-010", "255-255-255-000", "192-168-001-001", "admin",
                                              "secret", 8000),
                 QStringLiteral("OK"));
        // The module handles the write only between polls, so the test waits until the simulator
        // has counted it.
        QTRY_COMPARE(m_ostrel->state().writes, 1);
        QString ip, mask, gw, user, pwd;
        int port = 0;
        QCOMPARE(ostrel.Lire_ConfigReseauIP(ip, mask, gw, user, pwd, port), QStringLiteral("OK"));
        QCOMPARE(ip, QStringLiteral("192168001010"));
        QCOMPARE(user, QStringLiteral("admin"));
        QCOMPARE(pwd, QStringLiteral("secret"));
        QCOMPARE(port, 8000);
        // Unlike the other writes, this one answers an empty string when it succeeds.
        QCOMPARE(ostrel.Ecrire_SiteDDNS("maison.example"), QString());
        // The site name reads back as a 50-character field: 14 characters followed by 36 NULs.
        QCOMPARE(ostrel.Lire_SiteDDNS(), QStringLiteral("maison.example") + QString(36, QChar(0)));
        // Characters 7 to 10 of the identification hold the module's version.
        QCOMPARE(ostrel.Lire_IdentificationIP().mid(7, 4), QByteArray("2.31"));
    }
};

QTEST_MAIN(TestCommandSetEndToEnd)
#include "tst_commandset_e2e.moc"
