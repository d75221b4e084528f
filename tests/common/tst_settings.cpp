/*
 * Tests the settings store and the start-up readers built on it, each test inside a
 * TestEnvironment. Values are written and read as text by application, section and key, or through
 * a SettingsKey table entry that names the INI file and its "Section/Key" path. The Startup
 * readers load each setting into Variables, write the default for a missing key, and replace a
 * value out of range. Each replacement is recorded once, and takeRepairs hands the records over
 * and clears them. Passing Missing as the read default tells an absent key from an empty one.
 */
#include "common/apperror.h"
#include "common/settings.h"
#include "testenvironment.h"
#include "common/variables.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QtTest>

using namespace Settings;

// The table entries pass as pointers, so each row needs an entry that outlives the data function.
// That is why the port entries further down are static.
Q_DECLARE_METATYPE(const SettingsKey *)

class TestSettings : public QObject
{
    Q_OBJECT

    static void readAll()
    {
        // Every start-up reader in a fixed order. Port has no reader here: writePortDefault is
        // what gives it a value when missing.
        Startup::readAccesBD();
        Startup::readGlobalMode();
        Startup::readLanguage();
        Startup::writePortDefault();
        Startup::readTypeCom();
        Startup::readIpEnable();
        Startup::readShowRS485Buffer();
        Startup::readTechName();
        Startup::readKeyNode();
        Startup::readDebug();
    }

private slots:
    void valuesComeBackExactly_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("General section") << "General" << "GlobalMode" << "Torvik";
        // Commas, semicolons and equals signs, outer blanks, the empty string, quotes, accented
        // letters and a leading zero must all come back as the same text.
        QTest::newRow("comma list") << "Communication" << "Table1" << "12,34,56,";
        QTest::newRow("semicolons and equals") << "General" << "AccesBD" << Startup::DefaultAccesBD;
        QTest::newRow("blanks kept") << "Tech" << "TechName" << "  Jan de Vries ";
        QTest::newRow("empty") << "Tech" << "TechName" << "";
        QTest::newRow("accents and quotes") << "Tech" << "TechName" << "Zoë \"le chef\" Müller";
        QTest::newRow("looks like a number") << "Communication" << "Port" << "007";
    }
    void valuesComeBackExactly()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        TestEnvironment env(TestEnvironment::Shipped::None);
        write(Sebrin, section, key, value);
        // With Missing as the default, the empty row proves the key was stored as empty rather
        // than absent.
        QCOMPARE(read(Sebrin, section, key, Missing), value);
        // A fresh reader (another run) sees the same.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, env.settingsFolder());
        QCOMPARE(read(Sebrin, section, key), value);
    }

    void missingKeys()
    {
        TestEnvironment env(TestEnvironment::Shipped::None);
        QCOMPARE(read(Sebrin, "General", "Nothing", Missing), Missing);
        // Without a default, a missing key reads as an empty string.
        QCOMPARE(read(Sebrin, "General", "Nothing"), QString());
        QVERIFY(!contains(Sebrin, "General", "Nothing"));
    }

    void emptyStoreGetsTheTenDefaults()
    {
        TestEnvironment env(TestEnvironment::Shipped::None);
        // On an empty store, every reader writes its default.
        readAll();
        QCOMPARE(read(Sebrin, "General", "AccesBD"), Startup::DefaultAccesBD);
        QCOMPARE(read(Sebrin, "General", "GlobalMode"), QStringLiteral("Helvan"));
        QCOMPARE(read(Sebrin, "General", "Language"), QStringLiteral("0"));
        QCOMPARE(read(Sebrin, "General", "KeyNode"), QStringLiteral("0"));
        QCOMPARE(read(Sebrin, "Communication", "Port"), QStringLiteral("1"));
        QCOMPARE(read(Sebrin, "Communication", "TypeCom"), QStringLiteral("USB"));
        QCOMPARE(read(Sebrin, "Communication", "IP-Enable"), QStringLiteral("0"));
        QCOMPARE(read(Sebrin, "Communication", "ShowRS485Buffer"), QStringLiteral("0"));
        // TechName is written as an empty value: the key exists, and it reads as empty rather than
        // Missing.
        QVERIFY(contains(Sebrin, "Tech", "TechName"));
        QCOMPARE(read(Sebrin, "Tech", "TechName", Missing), QString());
        // Debug is kept in the other application's store, not with the rest.
        QCOMPARE(read(Wrenta, "Tech", "Debug"), QStringLiteral("0"));
        QCOMPARE(Variables::GlobalMode, ControllerKind::Helvan);
        QCOMPARE(int(Variables::TypeCentrale), 0);
        QCOMPARE(int(Variables::Langue), 0);
        QCOMPARE(Variables::TypeCom, LinkKind::Usb);
        QCOMPARE(Variables::TechName, QString());
        QCOMPARE(int(Variables::KeyNode), 0);
    }

    void storedValues_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("expected");
        QTest::newRow("trace on with 2") << "Communication" << "ShowRS485Buffer" << "2" << "ShowRS485Buffer" << "2";
        // A trailing blank keeps the text from matching any mode, so the default mode is used. The
        // stored text itself is left as it was, which the check below confirms.
        QTest::newRow("mode with a blank") << "General" << "GlobalMode" << "Torvik " << "GlobalMode" << "Helvan";
        QTest::newRow("Torvik") << "General" << "GlobalMode" << "Torvik" << "GlobalMode" << "Torvik";
        QTest::newRow("TypeCom IP") << "Communication" << "TypeCom" << "IP" << "TypeCom" << "IP";
        // Any KeyNode text other than the default's gives 1 here, as "yes" shows.
        QTest::newRow("KeyNode anything else") << "General" << "KeyNode" << "yes" << "KeyNode" << "1";
        QTest::newRow("marker is missing") << "General" << "GlobalMode" << "PasDeCle" << "GlobalMode" << "Helvan";
        // The language number lands in Variables::Langue, a name different from its key.
        QTest::newRow("language") << "General" << "Language" << "3" << "Langue" << "3";
    }
    void storedValues()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(QString, variable);
        QFETCH(QString, expected);
        TestEnvironment env(TestEnvironment::Shipped::None);
        write(Sebrin, section, key, stored);
        readAll();
        // Each variable is turned into its settings text, so the variable column picks which one
        // to compare.
        const QMap<QString, QString> vars = {
            {"ShowRS485Buffer", QString::number(Variables::ShowRS485Buffer)},
            {"GlobalMode", ControllerKinds::settingsText(Variables::GlobalMode)},
            {"TypeCom", LinkKinds::settingsText(Variables::TypeCom)},
            {"KeyNode", QString::number(Variables::KeyNode)},
            {"Langue", QString::number(Variables::Langue)},
        };
        QCOMPARE(vars.value(variable), expected);
        if (stored == "Torvik ")
            QCOMPARE(read(Sebrin, section, key), stored); // not rewritten
        // If the stored text is the Missing marker itself, it is treated as absent, and the
        // default mode is written over it.
        if (stored == Missing)
            QCOMPARE(read(Sebrin, section, key), QStringLiteral("Helvan"));
    }

    // A number the program cannot use comes back as the default, which
    // replaces it in the store, and is noted once for the start-up report.
    void badValuesFallBackToTheirDefault_data()
    {
        QTest::addColumn<QString>("application");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("replacement");
        // Language accepts 0 to 4: empty, 5 and 999 fall back to 0, while valuesInRangeAreKept
        // keeps 4.
        QTest::newRow("empty language") << Sebrin << "General" << "Language" << "" << "0";
        QTest::newRow("language 999") << Sebrin << "General" << "Language" << "999" << "0";
        QTest::newRow("language 5") << Sebrin << "General" << "Language" << "5" << "0";
        QTest::newRow("port abc") << Sebrin << "Communication" << "Port" << "abc" << "1";
        QTest::newRow("IP-Enable not a number") << Sebrin << "Communication" << "IP-Enable" << "yes" << "0";
        QTest::newRow("buffer display 300") << Sebrin << "Communication" << "ShowRS485Buffer" << "300" << "0";
        // Debug accepts up to 255 and falls back to 0 at 256.
        QTest::newRow("debug 256") << Wrenta << "Tech" << "Debug" << "256" << "0";
    }
    void badValuesFallBackToTheirDefault()
    {
        QFETCH(QString, application);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(QString, replacement);
        TestEnvironment env(TestEnvironment::Shipped::None);
        // Clears any repairs left over from earlier tests, so exactly this test's repairs are
        // counted.
        Startup::takeRepairs();
        write(application, section, key, stored);
        readAll();
        // The replacement is written back to the store, not only used in memory.
        QCOMPARE(read(application, section, key), replacement);
        const QList<Startup::Repair> repairs = Startup::takeRepairs();
        QCOMPARE(repairs.size(), 1);
        QCOMPARE(repairs.first().key, key);
        QCOMPARE(repairs.first().stored, stored);
        QCOMPARE(repairs.first().replacement, replacement);
        // Each row leaves these variables at their default 0, whether repaired or never written.
        QCOMPARE(Variables::Langue, 0);
        QCOMPARE(Variables::IPEnable, 0);
        QCOMPARE(Variables::ModeDebug, 0);
        // Read again: nothing more to say.
        readAll();
        // The store now holds the replacement, so a second pass finds nothing to repair.
        QVERIFY(Startup::takeRepairs().isEmpty());
    }

    // Each entry of the table reads and writes what the program stored
    // under its written-out key before the table existed (settings of
    // existing users), and stands for that key's value when it is missing.
    void tableEntriesKeepTheStoredKeys_data()
    {
        QTest::addColumn<const SettingsKey *>("entry");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("whenMissing");
        const auto row = [](const char *name, const SettingsKey &entry, const char *file, const char *path,
                            const QString &whenMissing) {
            QTest::newRow(name) << &entry << QString::fromLatin1(file) << QString::fromLatin1(path) << whenMissing;
        };
        // The default for this key is a long fixed string, compared as it stands.
        row("AccesBD", SettingsKeys::AccesBD, "Sebrin.ini", "General/AccesBD",
            QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False;Jet OLEDB:"));
        row("GlobalMode", SettingsKeys::GlobalMode, "Sebrin.ini", "General/GlobalMode", "Helvan");
        row("Language", SettingsKeys::Language, "Sebrin.ini", "General/Language", "0");
        row("KeyNode", SettingsKeys::KeyNode, "Sebrin.ini", "General/KeyNode", "0");
        row("Port", SettingsKeys::Port, "Sebrin.ini", "Communication/Port", "1");
        row("TypeCom", SettingsKeys::TypeCom, "Sebrin.ini", "Communication/TypeCom", "USB");
        row("IP-Enable", SettingsKeys::IpEnable, "Sebrin.ini", "Communication/IP-Enable", "0");
        row("ShowRS485Buffer", SettingsKeys::ShowRS485Buffer, "Sebrin.ini", "Communication/ShowRS485Buffer", "0");
        row("TableSession", SettingsKeys::TableSession, "Sebrin.ini", "Communication/TableSession", "");
        row("TableMode1", SettingsKeys::TableMode1, "Sebrin.ini", "Communication/TableMode1", "");
        row("TableMode0", SettingsKeys::TableMode0, "Sebrin.ini", "Communication/TableMode0", "");
        row("TechName", SettingsKeys::TechName, "Sebrin.ini", "Tech/TechName", "");
        row("Debug", SettingsKeys::Debug, "Wrenta.ini", "Tech/Debug", "0");
        // portDevice(n) builds the entry for the PortDevice key numbered n. Both ends of 1 and 16
        // are checked.
        static const SettingsKey port1 = SettingsKeys::portDevice(1);
        static const SettingsKey port16 = SettingsKeys::portDevice(16);
        row("PortDevice1", port1, "Sebrin.ini", "Communication/PortDevice1", "");
        row("PortDevice16", port16, "Sebrin.ini", "Communication/PortDevice16", "");
    }
    void tableEntriesKeepTheStoredKeys()
    {
        QFETCH(const SettingsKey *, entry);
        QFETCH(QString, file);
        QFETCH(QString, path);
        QFETCH(QString, whenMissing);
        TestEnvironment env(TestEnvironment::Shipped::None);
        QVERIFY(!contains(*entry));
        // Before anything is stored, the entry reads as its default and reports the key absent.
        QCOMPARE(read(*entry), whenMissing);
        {
            // A plain QSettings on the INI file writes the old key. The enclosing block ends its
            // life, so it is written out before the entry reads.
            QSettings old(env.settingsFolder() + QLatin1Char('/') + file, QSettings::IniFormat);
            old.setValue(path, QStringLiteral("stored before, ") + path);
        }
        QVERIFY(contains(*entry));
        QCOMPARE(read(*entry), QStringLiteral("stored before, ") + path);
        // Writing through the entry must land on the same path.
        write(*entry, QStringLiteral("written now"));
        QSettings old(env.settingsFolder() + QLatin1Char('/') + file, QSettings::IniFormat);
        QCOMPARE(old.value(path).toString(), QStringLiteral("written now"));
        // The file holds only that key afterward, so the entry writes nothing else.
        QCOMPARE(old.allKeys(), QStringList{path});
    }

    void valuesInRangeAreKept()
    {
        TestEnvironment env(TestEnvironment::Shipped::None);
        write(Sebrin, "General", "Language", "4");
        write(Wrenta, "Tech", "Debug", "255");
        // IP-Enable keeps -1, so negative values are in its range.
        write(Sebrin, "Communication", "IP-Enable", "-1");
        readAll();
        // Values at the ends of their ranges are kept and give no repair.
        QVERIFY(Startup::takeRepairs().isEmpty());
        QCOMPARE(Variables::Langue, 4);
        QCOMPARE(Variables::ModeDebug, 255);
        QCOMPARE(Variables::IPEnable, -1);
    }
};

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
