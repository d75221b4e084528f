/*
 * Checks the QEL Audio data layer against a database that QelAudioFixture builds for each test
 * from a list of module addresses, counting rows in QelAu_Qel, QelAu_Nom and QelAu_CommandeAudio
 * before and after each call. QelModules picks addresses and adds, reads or renames modules,
 * QelNames reads, replaces and defaults the four input and four output names of a module,
 * AudioCommands reads and updates its commands, and QelAudioTables makes and restores backups.
 * Read paths are checked for how they cut long names and reject Null ones, write paths for writing
 * all of a change or none of it. ScriptedPrompter records the messages the calls show.
 */
#include "common/apperror.h"
#include "common/nametext.h"
#include "common/translation.h"
#include "qelaudio/audiocommandrecord.h"
#include "qelaudio/qelaudiotables.h"
#include "qelaudio/qelmodule.h"
#include "qelaudio/qelnames.h"
#include "qelaudiofixture.h"
#include "scriptedprompter.h"

#include <QtTest>

// The QEL Audio tables of a customer file: adding modules, names, commands
// and the backups behind the window's OK and Cancel.
class TestQelAudioData : public QObject
{
    Q_OBJECT

private slots:
    // Addresses run from 1 to 16. A new module takes one past the highest taken address even when
    // a lower one is free. Only when 16 is taken does it fall back to the lowest free address, and
    // with all sixteen taken nothing is added. So with 2 and 15 taken the answer is 16 though 1 is
    // free, and with 1, 2, 4 and 16 taken it is 3.
    void addTakesTheNextAddress_data()
    {
        QTest::addColumn<QList<int>>("existing");
        QTest::addColumn<int>("expected"); // 0: nothing added
        QTest::newRow("empty table") << QList<int>{} << 1;
        QTest::newRow("after the highest, not in a gap") << QList<int>{1, 3} << 4;
        QTest::newRow("last free address") << QList<int>{2, 15} << 16;
        QTest::newRow("last address taken: the lowest free one") << QList<int>{1, 2, 4, 16} << 3;
        QList<int> all;
        for (int a = 1; a <= 16; ++a)
            all << a;
        QTest::newRow("all addresses taken") << all << 0;
    }
    void addTakesTheNextAddress()
    {
        QFETCH(QList<int>, existing);
        QFETCH(int, expected);
        QelAudioFixture f(existing);
        const int names = f.rows("QelAu_Nom");
        const int commands = f.rows("QelAu_CommandeAudio");

        const std::optional<int> added = QelModules::add();

        QCOMPARE(added.value_or(0), expected);
        // An add creates one module row, eight name rows and a hundred command rows; a refused add
        // creates none.
        QCOMPARE(f.rows("QelAu_Qel"), int(existing.size()) + (expected ? 1 : 0));
        QCOMPARE(f.rows("QelAu_Nom"), names + (expected ? 8 : 0));
        QCOMPARE(f.rows("QelAu_CommandeAudio"), commands + (expected ? 100 : 0));
    }

    // The highest address comes from the file: one beyond the bus, up to
    // the largest number SQLite holds, leads to the lowest free address.
    void addAfterAStoredAddressBeyondTheBus_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("largest 32-bit number") << "2147483647";
        QTest::newRow("largest 64-bit number") << "9223372036854775807";
        QTest::newRow("smallest 64-bit number") << "-9223372036854775808";
    }
    void addAfterAStoredAddressBeyondTheBus()
    {
        QFETCH(QString, stored);
        QelAudioFixture f({1});
        // A stored address outside 1 to 16, even a negative one, counts as the highest, so the add
        // falls back to the lowest free address, 2, and keeps the stored row, making three rows.
        f.exec("INSERT INTO [QelAu_Qel] ([AdresseQel], [NomQel]) VALUES (" + stored + ", 'Hors bus')");
        QCOMPARE(QelModules::add(), std::optional<int>(2));
        QCOMPARE(f.rows("QelAu_Qel"), 3);
    }

    // Every QEL Audio name from the file is cut where it is read to what a
    // text box takes; a name that fits is read as it stands.
    void namesAreBoundedOnRead_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("read");
        // Holds 1 << 20 = 1,048,576 characters, far more than a box takes.
        const QString huge(1 << 20, QChar('n'));
        QTest::newRow("a megabyte") << huge << huge.left(NameText::TextBoxLength);
        QTest::newRow("as long as a box takes")
            << huge.left(NameText::TextBoxLength) << huge.left(NameText::TextBoxLength);
        // Characters of two UTF-16 units: the cut never leaves half of one.
        const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E");
        // The 65,536 characters are 131,072 units; the read keeps TextBoxLength / 2 whole
        // characters.
        QTest::newRow("characters of two units") << clef.repeated(1 << 16)
                                                 << clef.repeated(NameText::TextBoxLength / 2);
        QTest::newRow("short") << "Salon" << "Salon";
    }
    void namesAreBoundedOnRead()
    {
        QFETCH(QString, stored);
        QFETCH(QString, read);
        QelAudioFixture f({3});
        // The same text goes into every name column of all three tables, so each read path below
        // is checked for the same cut.
        f.exec("UPDATE [QelAu_Qel] SET [NomQel] = ? WHERE [AdresseQel] = 3", {stored});
        f.exec("UPDATE [QelAu_Nom] SET [Nom] = ? WHERE [AdresseQel] = 3", {stored});
        f.exec("UPDATE [QelAu_CommandeAudio] SET [NomCommande] = ? WHERE [AdresseQel] = 3", {stored});
        QCOMPARE(QelModules::read(3).NomQel, read);
        QCOMPARE(QelModules::list().first().NomQel, read);
        // Each type holds four names, all cut alike.
        QCOMPARE(QelNames::read(3, QelNameType::Input), QStringList(4, read));
        QCOMPARE(QelNames::read(3, QelNameType::Output), QStringList(4, read));
        QCOMPARE(AudioCommands::read(3, 100).NomCommande, read);
        const QList<AudioCommandRecord> commands = AudioCommands::readAll(3);
        // readAll returns PerModule commands and cuts every one of them, not only the first.
        QCOMPARE(commands.size(), AudioCommands::PerModule);
        for (const AudioCommandRecord &c : commands)
            QCOMPARE(c.NomCommande, read);
    }

    // Cut or not, a name that is Null cannot be shown: reading it is an error.
    void aNullNameIsStillAnError()
    {
        QelAudioFixture f({3});
        f.exec("UPDATE [QelAu_Nom] SET [Nom] = NULL WHERE [AdresseQel] = 3 AND [Type] = 'Output'");
        // Input names stay readable; only the type holding a Null fails.
        QCOMPARE(QelNames::read(3, QelNameType::Input).size(), 4);
        try {
            QelNames::read(3, QelNameType::Output);
            QFAIL("a Null name was read");
        } catch (const AppError &e) {
            QCOMPARE(e.number(), int(ErrorNumber::InvalidUseOfNull));
        }
    }

    void anAddedModuleHoldsItsDefaultRows()
    {
        QelAudioFixture f({1, 3});
        // With 1 and 3 taken, the new module goes to 4.
        QCOMPARE(QelModules::add(), std::optional<int>(4));

        const QelModule m = QelModules::read(4);
        // A new module is named after its address, set to stereo and not marked modified.
        QCOMPARE(m.NomQel, QString("4"));
        QCOMPARE(m.MonoStereo, QString("Stereo"));
        QCOMPARE(m.QelModifie, 0);
        // Input names are text 303 followed by 1 to 4; output names use text 304 the same way.
        QCOMPARE(QelNames::read(4, QelNameType::Input),
                 QStringList({TexteTraduction(303) + " 1", TexteTraduction(303) + " 2", TexteTraduction(303) + " 3",
                              TexteTraduction(303) + " 4"}));
        QCOMPARE(QelNames::read(4, QelNameType::Output).last(), TexteTraduction(304) + " 4");

        const QList<AudioCommandRecord> commands = AudioCommands::readAll(4);
        QCOMPARE(commands.size(), 100);
        for (int n = 1; n <= 100; ++n) {
            AudioCommandRecord expected;
            expected.AdresseQel = 4;
            expected.NumCommande = n;
            expected.NomCommande = QString::number(n);
            expected.ByteSerialNumber = "FFFFFFFFFFFFFFFF";
            // readAll lists commands in number order. Each is named by its number and holds
            // sixteen F as its push-button serial, and every other field keeps the record's
            // defaults.
            QCOMPARE(commands.at(n - 1), expected);
        }
    }

    void aFailedAddLeavesNoPartOfTheModule()
    {
        QelAudioFixture f({1});
        // A command row that belongs to no module blocks the add half-way.
        f.exec("CREATE TRIGGER block BEFORE INSERT ON [QelAu_CommandeAudio] WHEN NEW.[NumCommande] = 50 "
               "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
        // The trigger aborts an insert part-way through the commands; the add throws, and
        // everything it wrote is rolled back to the fixture's single module with its 8 names and
        // 100 commands.
        QVERIFY_THROWS_EXCEPTION(AppError, QelModules::add());
        QCOMPARE(f.rows("QelAu_Qel"), 1);
        QCOMPARE(f.rows("QelAu_Nom"), 8);
        QCOMPARE(f.rows("QelAu_CommandeAudio"), 100);
    }

    void namesAreReplacedAllOrNone()
    {
        QelAudioFixture f({2});
        // An empty text is a valid name and is stored as given.
        QelNames::replace(2, QelNameType::Output, {"Salon", "Cuisine", "", "Bureau"});
        QCOMPARE(QelNames::read(2, QelNameType::Output), QStringList({"Salon", "Cuisine", "", "Bureau"}));
        // The input names keep the fixture's own texts.
        QCOMPARE(QelNames::read(2, QelNameType::Input).first(), QString("M2 in 1"));

        // A fifth output name and only four texts: nothing is written.
        f.exec("INSERT INTO [QelAu_Nom] ([AdresseQel], [Type], [Nom], [Numero]) VALUES (2, 'Output', 'extra', 5)");
        // Four texts for five rows throw, and the stored names stay as they were, the extra one
        // included.
        QVERIFY_THROWS_EXCEPTION(AppError, QelNames::replace(2, QelNameType::Output, {"a", "b", "c", "d"}));
        QCOMPARE(QelNames::read(2, QelNameType::Output),
                 QStringList({"Salon", "Cuisine", "", "Bureau", "extra"}));
    }

    void defaultNamesOnlyForAModuleWithoutAny()
    {
        QelAudioFixture f({1, 2});
        f.exec("DELETE FROM [QelAu_Nom] WHERE [AdresseQel] = 1");
        f.exec("DELETE FROM [QelAu_Nom] WHERE [AdresseQel] = 2 AND [Type] = 'Output'");

        // Defaults are written only to a module with no names of either type, and the call returns
        // whether it wrote them; module 2 still has its inputs, so its missing outputs stay
        // missing.
        QVERIFY(QelNames::ensureDefaults(1));
        QVERIFY(!QelNames::ensureDefaults(2));
        QCOMPARE(QelNames::read(1, QelNameType::Output).size(), 4);
        QCOMPARE(QelNames::read(1, QelNameType::Input).first(), TexteTraduction(303) + " 1");
        QCOMPARE(QelNames::read(2, QelNameType::Output).size(), 0);
    }

    void commandChangesMarkTheCommandToWrite()
    {
        QelAudioFixture f({3});
        // Every command starts with Twr 0 and a known serial, so each change below shows which
        // fields it sets.
        f.exec("UPDATE [QelAu_CommandeAudio] SET [Twr] = 0, [ByteSerialNumber] = '0102030405060708'");

        // The name is stored trimmed, and the command gets Twr 1.
        AudioCommands::storeName(3, 12, "  Salon  ");
        QCOMPARE(AudioCommands::read(3, 12).NomCommande, QString("Salon"));
        QCOMPARE(AudioCommands::read(3, 12).Twr, 1);

        // Unlinking puts back the sixteen-F serial and also sets Twr.
        AudioCommands::unlinkPushButton(3, 13);
        QCOMPARE(AudioCommands::read(3, 13).ByteSerialNumber, QString("FFFFFFFFFFFFFFFF"));
        QCOMPARE(AudioCommands::read(3, 13).Twr, 1);

        // What a module sends back leaves the name and the flag alone.
        AudioCommandRecord r = AudioCommands::read(3, 14);
        r.NomCommande = "ignored";
        r.ByteSerialNumber = "1122334455667788";
        r.Function = 6;
        r.Data1 = 250;
        r.Data2 = 1;
        r.Data3 = 9;
        r.Output = 34;
        // Every field from the module is stored except the name, which keeps the fixture's, and
        // Twr, which stays 0.
        AudioCommands::storeFromModule(r);
        AudioCommandRecord stored = r;
        stored.NomCommande = "M3 cmd 14";
        stored.Twr = 0;
        QCOMPARE(AudioCommands::read(3, 14), stored);

        // Command 101 lies past the hundred a module holds, and module 4 does not exist, so all
        // three calls throw.
        QVERIFY_THROWS_EXCEPTION(AppError, AudioCommands::storeName(3, 101, "x"));
        QVERIFY_THROWS_EXCEPTION(AppError, AudioCommands::read(4, 1));
        QVERIFY_THROWS_EXCEPTION(AppError, QelModules::markModified(4));
    }

    void cancelUndoesOnlyThisOpening()
    {
        ScriptedPrompter prompter;
        QelAudioFixture f({1});
        // An earlier opening ended without OK or Cancel and left its backups.
        QelAudioTables::makeBackups();
        // The backups from the first makeBackups are left behind, as an opening that reached
        // neither OK nor Cancel would leave them.
        QelModules::rename(1, "Earlier");

        QelAudioTables::makeBackups();
        QelModules::rename(1, "Later");
        // Cancel restores the most recent backups, so the later rename is undone and the earlier
        // one survives. Afterwards no backup of either opening remains, and no message is shown.
        QelAudioTables::undoChanges();

        QCOMPARE(f.moduleName(1), QString("Earlier"));
        QCOMPARE(f.backups(), 0);
        QVERIFY(prompter.messages.isEmpty());
    }

    void cancelAfterAnAddKeepsTheModuleAndLeavesNoBackup()
    {
        ScriptedPrompter prompter;
        QelAudioFixture f({1});
        QelAudioTables::makeBackups();
        QelModules::add();
        QelAudioTables::undoChanges();

        // Cancel after an add shows text 1392 three times, keeps the added module and still clears
        // every backup.
        QCOMPARE(prompter.messageTexts(), QStringList(3, TexteTraduction(1392)));
        QCOMPARE(f.rows("QelAu_Qel"), 2);
        QCOMPARE(f.backups(), 0);
        QVERIFY(!QelAudioTables::backupsExist());
    }
};

QTEST_MAIN(TestQelAudioData)
#include "tst_qelaudiodata.moc"
