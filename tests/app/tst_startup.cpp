/*
 * Tests the start-up run by MDIPrincipale::MDIForm_Load: the first-start dialogs, the defaults
 * written to the settings store, the checking of stored settings, the single-instance lock, the
 * reference template checks and the ways start-up ends early. A DialogScript installed with
 * StartupSequence::setDialogRunner answers the dialogs and a ScriptedPrompter answers the
 * messages, so no test waits on a user. MDIForm_Load returns whether the program goes on, and a
 * refused start also emits programEnded. cleanup clears the runner, releases the instance lock and
 * unloads the RS485 link, because a test that started successfully still holds them.
 */
#include "link/carrier.h"
#include "common/database.h"
#include "common/forms/frmlangue.h"
#include "common/forms/frmnomtech.h"
#include "mainwindowfixture.h"
#include "app/forms/mdiprincipale.h"
#include "messagesfixture.h"
#include "scriptedprompter.h"
#include "common/settings.h"
#include "app/forms/startupsequence.h"
#include "testenvironment.h"
#include "link/torvikfcomrs485.h"
#include "common/variables.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using Settings::Sebrin;

// Answers the start-up dialogs by driving their widgets, and records what
// the program looked like when each one came up.
struct DialogScript
{
    QString language;          // object name of the option to pick, "" keeps the preselection
    QString techName;          // typed into the name box
    // When true, the name dialog is left with Cancel instead of OK.
    bool cancelName = false;
    // Must point at the window under test before any dialog comes up, because the runner reads its
    // title and visibility.
    MDIPrincipale *window = nullptr;
    QStringList shown = {};    // dialogs in the order they came up
    // Taken as each dialog appears, so tests can check which start-up steps had already run.
    bool windowVisibleAtName = false;
    QString captionAtLanguage = {};

    // The returned runner captures this, so the script must outlive every MDIForm_Load that uses
    // it. Dialogs of any other type are only recorded in shown.
    StartupSequence::DialogRunner runner()
    {
        return [this](QDialog &dialog) {
            shown << dialog.objectName();
            if (auto *langue = qobject_cast<FrmLangue *>(&dialog)) {
                captionAtLanguage = window->windowTitle();
                // An empty language keeps whichever option the dialog preselected.
                if (!language.isEmpty())
                    langue->findChild<QRadioButton *>(language)->setChecked(true);
                langue->CmdOk->click();
            } else if (auto *name = qobject_cast<FrmNomTech *>(&dialog)) {
                windowVisibleAtName = window->isVisible();
                name->TxtNomTech->setText(techName);
                (cancelName ? name->CmdAnnuler : name->CmdOk)->click();
            }
        };
    }
};

class TestStartup : public QObject
{
    Q_OBJECT

    static void seed(const QString &section, const QString &key, const QString &value,
                     const QString &application = Sebrin)
    {
        Settings::write(application, section, key, value);
    }

    // A settings store of a program that has run before.
    static void seedKnownUser()
    {
        // With a language and a name stored, start-up comes up without either dialog.
        seed("General", "Language", "2");
        seed("Tech", "TechName", "Jan");
    }

    static void messagesOfStartUp(const TestEnvironment &env)
    {
        // Supplies the texts of the messages that start-up shows or uses for captions; tests that
        // need more add them with setMessage.
        setMessages(env, {1, 2, 3, 5, 6, 7, 8, 9, 10, 19, 24, 247, 248, 1525, 1526, 1527, 1528});
    }

    static void setTemplateVersion(const TestEnvironment &env, int version)
    {
        // Overwrites the version stored in the test folder's reference template, so a test can
        // make it older than the 301 that an unchanged start reads.
        DbConnection db(env.path("Reference.min"));
        db.exec("UPDATE [Password] SET [VersionReference] = ?", {version});
    }

private slots:
    void cleanup()
    {
        StartupSequence::setDialogRunner({});
        StartupSequence::releaseInstanceLock();
        TorvikFComRS485::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void firstStartAsksLanguageThenName()
    {
        TestEnvironment env;
        messagesOfStartUp(env);
        ScriptedPrompter prompter;
        MDIPrincipale w;
        // OptD picks language 3, and the name is typed with blanks to show they are trimmed to
        // "Jo".
        DialogScript script{"OptD", "  Jo  ", false, &w};
        StartupSequence::setDialogRunner(script.runner());

        QVERIFY(w.MDIForm_Load());

        QCOMPARE(script.shown, (QStringList{"FrmLangue", "FrmNomTech"}));
        // The language comes before any translation, the name after the
        // window is visible.
        QCOMPARE(script.captionAtLanguage, QStringLiteral("Quarnel"));
        QVERIFY(script.windowVisibleAtName);
        // A first start writes a default for each of these settings; the values below are those
        // defaults.
        QCOMPARE(Settings::read(Sebrin, "General", "AccesBD"), Settings::Startup::DefaultAccesBD);
        QCOMPARE(Settings::read(Sebrin, "General", "GlobalMode"), QStringLiteral("Helvan"));
        QCOMPARE(Settings::read(Sebrin, "General", "Language"), QStringLiteral("3"));
        QCOMPARE(Settings::read(Sebrin, "General", "KeyNode"), QStringLiteral("0"));
        QCOMPARE(Settings::read(Sebrin, "Communication", "Port"), QStringLiteral("1"));
        QCOMPARE(Settings::read(Sebrin, "Communication", "TypeCom"), QStringLiteral("USB"));
        QCOMPARE(Settings::read(Sebrin, "Communication", "IP-Enable"), QStringLiteral("0"));
        QCOMPARE(Settings::read(Sebrin, "Communication", "ShowRS485Buffer"), QStringLiteral("0"));
        QCOMPARE(Settings::read(Sebrin, "Tech", "TechName"), QStringLiteral("Jo"));
        QCOMPARE(Settings::read(Settings::Wrenta, "Tech", "Debug"), QStringLiteral("0"));
        QCOMPARE(int(Variables::Langue), 3);
        QCOMPARE(Variables::TechName, QStringLiteral("Jo"));
        // Once the language is stored, captions come from the translated messages set above.
        QCOMPARE(w.windowTitle(), QStringLiteral("D9"));
        QCOMPARE(w.menu("MnuFichier")->text(), QStringLiteral("D10"));
        QVERIFY(w.menu("MnuD")->isChecked());
        QVERIFY(w.menu("MnuEnvironnementHelvan")->isChecked());
        QCOMPARE(visibleTopMenus(w), (QStringList{"MnuFichier", "MnuConfig", "MnuAide"}));
        QCOMPARE(w.menu("MnuGestionCom")->text(), QStringLiteral("D248"));
        QCOMPARE(w.panel(3)->text(), QStringLiteral("D1525 USB"));
        QVERIFY(w.isVisible());
        QVERIFY(!w.ended());
        QCOMPARE(Variables::CheminFichierClient, QString());
        // 301 is read from the unchanged template; olderTemplateWarnsAndGoesOn lowers it to 300.
        QCOMPARE(int(Variables::VersionReference), 301);
        QCOMPARE(Variables::NomPC, QSysInfo::machineHostName());
        QVERIFY(prompter.messages.isEmpty());
        // Start-up makes a copy of the translation file under this name;
        // existingTranslationCopyIsKept shows that an existing copy is not overwritten.
        QVERIFY(QFile::exists(env.path("Sebrin(2).001")));
        // The cursor is back to an arrow when start-up returns.
        QCOMPARE(w.cursor().shape(), Qt::ArrowCursor);
    }

    void languageDialogPreselectsEnglish()
    {
        TestEnvironment env;
        messagesOfStartUp(env);
        seed("Tech", "TechName", "Jan");
        ScriptedPrompter prompter;
        MDIPrincipale w;
        // An empty language keeps the English preselection. Only the language dialog comes up,
        // because a name is already stored.
        DialogScript script{QString(), QString(), false, &w};
        StartupSequence::setDialogRunner(script.runner());
        QVERIFY(w.MDIForm_Load());
        QCOMPARE(script.shown, QStringList{"FrmLangue"});
        QCOMPARE(int(Variables::Langue), 2);
        QCOMPARE(Settings::read(Sebrin, "General", "Language"), QStringLiteral("2"));
        QVERIFY(w.menu("MnuE")->isChecked());
    }

    // Only the exact text Torvik selects the Torvik kind. Any other spelling, including a change
    // of case or a trailing blank, falls back to Helvan, and the stored text is left unchanged.
    void storedControllerKind_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("gestionCom");
        QTest::newRow("Torvik") << "Torvik" << "Torvik" << "E247";
        QTest::newRow("Helvan") << "Helvan" << "Helvan" << "E248";
        QTest::newRow("other case") << "torvik" << "Helvan" << "E248";
        QTest::newRow("trailing blank") << "Torvik " << "Helvan" << "E248";
    }
    void storedControllerKind()
    {
        QFETCH(QString, stored);
        QFETCH(QString, mode);
        QFETCH(QString, gestionCom);
        TestEnvironment env;
        messagesOfStartUp(env);
        seedKnownUser();
        seed("General", "GlobalMode", stored);
        ScriptedPrompter prompter;
        MDIPrincipale w;
        QVERIFY(w.MDIForm_Load());
        QCOMPARE(ControllerKinds::settingsText(Variables::GlobalMode), mode);
        // TypeCentrale is 1 for Torvik and 0 for Helvan.
        QCOMPARE(int(Variables::TypeCentrale), mode == "Torvik" ? 1 : 0);
        QCOMPARE(w.menu("MnuEnvironnementTorvik")->isChecked(), mode == "Torvik");
        QCOMPARE(Settings::read(Sebrin, "General", "GlobalMode"), stored);
        QCOMPARE(visibleTopMenus(w), (QStringList{"MnuFichier", "MnuConfig", "MnuAide"}));
        QCOMPARE(w.menu("MnuGestionCom")->text(), gestionCom);
    }

    void ipLinkKindFindsItsCarrier()
    {
        // A link kind "IP" stored by hand: the transport must find the UDP
        // carrier even though the UDP link was never loaded.
        TestEnvironment env;
        messagesOfStartUp(env);
        seedKnownUser();
        seed("Communication", "TypeCom", "IP");
        ScriptedPrompter prompter;
        MDIPrincipale w;
        QVERIFY(w.MDIForm_Load());
        QCOMPARE(Variables::TypeCom, LinkKind::Ip);
        QVERIFY(Link::carrierFor(LinkKind::Ip));
        QCOMPARE(Link::carrierFor(LinkKind::Ip)->kind(), LinkKind::Ip);
        // A current carrier is selected as well, so a link is in place right after start-up.
        QVERIFY(Link::currentCarrier());
    }

    void secondInstanceIsRefused()
    {
        TestEnvironment env;
        messagesOfStartUp(env);
        seedKnownUser();
        QLockFile running(StartupSequence::instanceLockPath());
        // tryLock(0) takes the lock without waiting, so this process plays the running instance.
        QVERIFY(running.tryLock(0));
        ScriptedPrompter prompter;
        MDIPrincipale w;
        QVERIFY(!w.MDIForm_Load());
        QCOMPARE(prompter.messages.size(), 1);
        // The refusal is message 1, titled with message 24 and shown as information.
        QCOMPARE(prompter.messages.at(0).text, QStringLiteral("E1"));
        QCOMPARE(prompter.messages.at(0).title, QStringLiteral("E24"));
        QCOMPARE(prompter.messages.at(0).icon, Prompter::Icon::Information);
        // Nothing after the refusal ran: the menus were never configured.
        QVERIFY(w.menu("MnuEdition")->isVisible());
        QVERIFY(!w.isVisible());
        // The translation copy is not made either, showing that start-up stopped before that step.
        QVERIFY(!QFile::exists(env.path("Sebrin(2).001")));
    }

    void lockOfACrashedInstanceIsTakenOver()
    {
        TestEnvironment env;
        messagesOfStartUp(env);
        seedKnownUser();
        // A process that has ended leaves its number in the lock file.
        QProcess gone;
        gone.start("true");
        QVERIFY(gone.waitForFinished());
        // processId() gives 0 for a process that is no longer running, so 999999 is used as the
        // dead process's number in that case.
        const qint64 deadPid = gone.processId() ? gone.processId() : 999999;
        QDir().mkpath(Settings::storeFolder());
        QFile lock(StartupSequence::instanceLockPath());
        QVERIFY(lock.open(QIODevice::WriteOnly));
        // The file follows QLockFile's layout of process number, application name and host name,
        // one per line. The long second line shows whether the new owner rewrites the whole file
        // rather than only its start.
        lock.write(QByteArray::number(deadPid) + "\nquarnel of an older version with a longer name\n"
                   + QSysInfo::machineHostName().toUtf8() + "\n");
        lock.close();
        ScriptedPrompter prompter;
        MDIPrincipale w;
        QVERIFY(w.MDIForm_Load());
        QVERIFY(prompter.messages.isEmpty());
        // It holds this process's number and nothing of the older text.
        QVERIFY(lock.open(QIODevice::ReadOnly));
        // The content is now this process's number, application name and host name, so the stale
        // lock was removed and taken again.
        QCOMPARE(lock.readAll(), QByteArray::number(QCoreApplication::applicationPid()) + "\n"
                                     + QCoreApplication::applicationName().toUtf8() + "\n"
                                     + QSysInfo::machineHostName().toUtf8() + "\n");
        lock.close();
        // Taken over, it refuses the next instance (of any version).
        QLockFile next(StartupSequence::instanceLockPath());
        // LockFailedError means the lock is held by a live process rather than being stale.
        QVERIFY(!next.tryLock(0));
        QCOMPARE(next.error(), QLockFile::LockFailedError);
    }

    void missingTemplateEndsTheProgram()
    {
        TestEnvironment env;
        messagesOfStartUp(env);
        seedKnownUser();
        // Without the reference template start-up cannot go on: it shows message 2 with no title
        // and stops before the window is shown.
        QFile::remove(env.path("Reference.min"));
        ScriptedPrompter prompter;
        MDIPrincipale w;
        QVERIFY(!w.MDIForm_Load());
        QCOMPARE(prompter.messageTexts(), QStringList{"E2"});
        QCOMPARE(prompter.messages.at(0).title, QString());
        QCOMPARE(prompter.messages.at(0).icon, Prompter::Icon::Information);
        QVERIFY(!w.isVisible());
    }

    void olderTemplateWarnsAndGoesOn()
    {
        TestEnvironment env;
        messagesOfStartUp(env);
        seedKnownUser();
        // The template is made older and read-only; start-up warns with message 3, keeps version
        // 300 and leaves the file writable.
        setTemplateVersion(env, 300);
        QFile::setPermissions(env.path("Reference.min"), QFileDevice::ReadOwner);
        ScriptedPrompter prompter;
        MDIPrincipale w;
        QVERIFY(w.MDIForm_Load());
        QCOMPARE(prompter.messageTexts(), QStringList{"E3"});
        QCOMPARE(prompter.messages.at(0).icon, Prompter::Icon::Warning);
        QCOMPARE(int(Variables::VersionReference), 300);
        QVERIFY(w.isVisible());
        QVERIFY(QFileInfo(env.path("Reference.min")).isWritable());
    }

    void existingTranslationCopyIsKept()
    {
        TestEnvironment env;
        messagesOfStartUp(env);
        seedKnownUser();
        QFile copy(env.path("Sebrin(2).001"));
        QVERIFY(copy.open(QIODevice::WriteOnly));
        copy.write("an older copy");
        copy.close();
        ScriptedPrompter prompter;
        MDIPrincipale w;
        QVERIFY(w.MDIForm_Load());
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), QByteArray("an older copy"));
    }

    // Values the program cannot use are replaced by their defaults and
    // reported in one message; start-up goes on, and the next start says
    // nothing.
    void badSettingsAreReportedOnceAndReplaced()
    {
        TestEnvironment env;
        messagesOfStartUp(env);
        // Message 1782 heads the report of replaced values.
        setMessage(env, 1782);
        seedKnownUser();
        // Each seeded value is unusable: language 999, IP-Enable "yes", port "abc" and the Wrenta
        // debug level 256.
        seed("General", "Language", "999");
        seed("Communication", "IP-Enable", "yes");
        seed("Communication", "Port", "abc");
        seed("Tech", "Debug", "256", Settings::Wrenta);
        // Two starts in a row: the first reports and replaces the bad values, and the second must
        // find only good ones and say nothing. The lock and the link are released at the end of
        // each pass because the same process starts twice.
        for (int start = 0; start < 2; ++start) {
            ScriptedPrompter prompter;
            MDIPrincipale w;
            DialogScript script{"OptE", "Jan", false, &w};
            StartupSequence::setDialogRunner(script.runner());
            QVERIFY(w.MDIForm_Load());
            QVERIFY(w.isVisible());
            const QStringList texts = prompter.messageTexts();
            if (start == 1) {
                QCOMPARE(texts, QStringList());
                QCOMPARE(script.shown, QStringList());
            } else {
                QCOMPARE(texts.size(), 1);
                QCOMPARE(script.shown, QStringList{"FrmLangue"}); // the language was lost
                const QString report = texts.first();
                // The report is the message text and a CRLF, then one line per replaced setting in
                // the form store\section\key: "old" -> "new".
                QVERIFY2(report.startsWith("E1782\r\n"), qPrintable(report));
                for (const char *line : {"Sebrin\\General\\Language: \"999\" -> \"0\"",
                                         "Sebrin\\Communication\\IP-Enable: \"yes\" -> \"0\"",
                                         "Sebrin\\Communication\\Port: \"abc\" -> \"1\"",
                                         "Wrenta\\Tech\\Debug: \"256\" -> \"0\""})
                    QVERIFY2(report.contains(QLatin1String(line)), line);
            }
            QCOMPARE(Settings::read(Sebrin, "Communication", "IP-Enable"), QStringLiteral("0"));
            QCOMPARE(Settings::read(Sebrin, "Communication", "Port"), QStringLiteral("1"));
            QCOMPARE(Settings::read(Settings::Wrenta, "Tech", "Debug"), QStringLiteral("0"));
            QCOMPARE(Settings::read(Sebrin, "Communication", "ShowRS485Buffer"), QStringLiteral("0"));
            StartupSequence::releaseInstanceLock();
            TorvikFComRS485::unload();
        }
    }

    void refusedPortNumber_data()
    {
        // An empty optional means the port prompt was cancelled.
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("storedPort");
        // Port 0 is refused, and message 743 asks for another. A cancel or an empty answer ends
        // start-up with 0 still stored, while the answer 3 is stored and start-up goes on.
        QTest::newRow("cancelled") << std::optional<QString>() << false << "0";
        QTest::newRow("empty answer") << std::optional<QString>("") << false << "0";
        QTest::newRow("another port") << std::optional<QString>("3") << true << "3";
    }
    void refusedPortNumber()
    {
        QFETCH(std::optional<QString>, answer);
        QFETCH(bool, running);
        QFETCH(QString, storedPort);
        TestEnvironment env;
        messagesOfStartUp(env);
        setMessage(env, 743);
        seedKnownUser();
        seed("Communication", "Port", "0");
        ScriptedPrompter prompter;
        prompter.answerInput(answer);
        MDIPrincipale w;
        QSignalSpy ended(&w, &MDIPrincipale::programEnded);
        QCOMPARE(w.MDIForm_Load(), running);
        QCOMPARE(prompter.inputPrompts, QStringList{"E743"});
        // programEnded fires exactly once when start-up gives up and not at all when it goes on.
        QCOMPARE(ended.count(), running ? 0 : 1);
        QCOMPARE(Settings::read(Sebrin, "Communication", "Port"), storedPort);
        // Ended at the port: nothing after it ran.
        QCOMPARE(w.isVisible(), running);
    }

    void refusedTechnicianNameEndsTheProgram_data()
    {
        // Only the language is seeded, so the name dialog comes up. A name shorter than two
        // characters after trimming shows message 19, a cancel shows nothing, and both end
        // start-up.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("one letter") << " J " << false << QStringList{"E19"};
        QTest::newRow("blanks only") << "    " << false << QStringList{"E19"};
        QTest::newRow("nothing") << "" << false << QStringList{"E19"};
        QTest::newRow("cancelled") << "Jan" << true << QStringList{};
    }
    void refusedTechnicianNameEndsTheProgram()
    {
        QFETCH(QString, typed);
        QFETCH(bool, cancel);
        QFETCH(QStringList, messages);
        TestEnvironment env;
        messagesOfStartUp(env);
        seed("General", "Language", "2");
        ScriptedPrompter prompter;
        MDIPrincipale w;
        QSignalSpy ended(&w, &MDIPrincipale::programEnded);
        DialogScript script{QString(), typed, cancel, &w};
        StartupSequence::setDialogRunner(script.runner());
        QVERIFY(!w.MDIForm_Load());
        QCOMPARE(prompter.messageTexts(), messages);
        if (!messages.isEmpty())
            QCOMPARE(prompter.messages.at(0).title, QStringLiteral("E24"));
        QCOMPARE(ended.count(), 1);
        // Nothing is stored for the name, and NomPC stays empty, so start-up stopped before the
        // step that sets it.
        QCOMPARE(Settings::read(Sebrin, "Tech", "TechName"), QString());
        QCOMPARE(Variables::NomPC, QString());
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
