// The template database that ships beside the program: every table and
// column the program reads or writes, the fixed rows it relies on, and the
// writes it makes on a customer file copied from it.

#include "common/apperror.h"
#include "common/database.h"
#include "testenvironment.h"

#include <QFile>
#include <QSet>
#include <QSqlRecord>
#include <QtTest>

#include <memory>

namespace {

// One column the program expects: the table it sits in, its exact spelling and its declared type,
// compared against what the template file declares.
struct Column
{
    const char *table;
    // Column name, checked with its exact case, because declaredColumns keys its hash by the
    // stored spelling and QHash lookups are case-sensitive.
    const char *column;
    // Upper-case form, compared against the declared type after declaredColumns upper-cases it, so
    // a column declared "integer" still matches "INTEGER".
    const char *type; // declared type, which decides how SQLite stores a value
};

// Names exactly as the program spells them; the engine compares names
// case-blind, but record fields come back with the stored spelling.
const Column kColumns[] = {
    {"Password", "VersionReference", "INTEGER"},

    {"Boucles", "Boucle", "INTEGER"}, {"Boucles", "Nom", "TEXT"}, {"Boucles", "Type", "INTEGER"},
    {"Boucles", "Fonction", "INTEGER"}, {"Boucles", "Remarques", "TEXT"}, {"Boucles", "AdrEx", "INTEGER"},
    {"Boucles", "ZoneEx", "INTEGER"}, {"Boucles", "ZoneType", "INTEGER"}, {"Boucles", "Delai", "INTEGER"},
    {"Boucles", "Analyse", "INTEGER"}, {"Boucles", "Confirm", "INTEGER"}, {"Boucles", "Eject", "INTEGER"},
    {"Boucles", "Rearm", "INTEGER"}, {"Boucles", "Domotique", "INTEGER"},
    {"Boucles", "JourSireneExt", "INTEGER"}, {"Boucles", "JourFlash", "INTEGER"},
    {"Boucles", "JourSireneInt", "INTEGER"}, {"Boucles", "Jourteleph", "INTEGER"},
    {"Boucles", "JourCodeurBuzzer", "INTEGER"}, {"Boucles", "JourSortieQel", "INTEGER"},
    {"Boucles", "JourSortieZoneQel", "INTEGER"}, {"Boucles", "JourSortieDuree", "INTEGER"},
    {"Boucles", "JourRelClav", "INTEGER"}, {"Boucles", "JourRelClavDuree", "INTEGER"},
    {"Boucles", "NuitSireneExt", "INTEGER"}, {"Boucles", "NuitFlash", "INTEGER"},
    {"Boucles", "NuitSireneInt", "INTEGER"}, {"Boucles", "nuitteleph", "INTEGER"},
    {"Boucles", "NuitCodeurBuzzer", "INTEGER"}, {"Boucles", "NuitSortieQel", "INTEGER"},
    {"Boucles", "NuitSortieZoneQel", "INTEGER"}, {"Boucles", "NuitSortieDuree", "INTEGER"},
    {"Boucles", "NuitRelClav", "INTEGER"}, {"Boucles", "NuitRelClavDuree", "INTEGER"},
    {"Boucles", "ActivePart1", "INTEGER"}, {"Boucles", "ActivePart2", "INTEGER"},
    {"Boucles", "ActivePart3", "INTEGER"}, {"Boucles", "ActivePart4", "INTEGER"},
    {"Boucles", "ActivePart5", "INTEGER"}, {"Boucles", "ActivePart6", "INTEGER"},
    {"Boucles", "ActivePart7", "INTEGER"}, {"Boucles", "ActivePart8", "INTEGER"},
    {"Boucles", "SuppDef", "INTEGER"}, {"Boucles", "SuppTemp", "INTEGER"},
    {"Boucles", "ordreaffichage", "INTEGER"}, {"Boucles", "Twr", "INTEGER"},

    {"BoucleNumCmdTorvik", "NumBoucle", "INTEGER"}, {"BoucleNumCmdTorvik", "NumCommande", "INTEGER"},
    {"BoucleNumCmdTorvik", "PasPrgPrincipal", "INTEGER"},

    {"ZoneSurPCB", "Zone", "INTEGER"}, {"ZoneSurPCB", "Debounce", "INTEGER"}, {"ZoneSurPCB", "Twr", "INTEGER"},
    {"BorneSurCarte", "NumBorne", "INTEGER"}, {"BorneSurCarte", "Nom", "TEXT"},

    {"Parts", "Parts", "INTEGER"}, {"Parts", "Nom", "TEXT"}, {"Parts", "P_Zone", "TEXT"},
    {"Parts", "P_TempsSortie", "INTEGER"}, {"Parts", "Prog", "INTEGER"}, {"Parts", "Twr", "INTEGER"},
    {"GroupeConfig", "N°", "INTEGER"}, {"GroupeConfig", "Nom", "TEXT"},
    {"GroupeConfig", "SortieActivee", "TEXT"}, {"GroupeConfig", "Twr", "INTEGER"},
    {"RelaisHelvan", "NumRelais", "INTEGER"}, {"RelaisHelvan", "Nom", "TEXT"},

    {"Sorties", "sortie", "INTEGER"}, {"Sorties", "Delai", "INTEGER"}, {"Sorties", "Duree", "INTEGER"},
    {"Sorties", "FAlarme", "INTEGER"}, {"Sorties", "Confirm", "INTEGER"}, {"Sorties", "Twr", "INTEGER"},
    {"Divers", "NomCentrale", "TEXT"}, {"Divers", "Ref_Client", "TEXT"}, {"Divers", "Version", "TEXT"},
    {"Divers", "Language", "INTEGER"}, {"Divers", "Twr", "INTEGER"},
    {"user", "user", "INTEGER"}, {"user", "Active", "INTEGER"}, {"user", "Nom", "TEXT"},
    {"user", "Part1", "INTEGER"}, {"user", "Part2", "INTEGER"}, {"user", "Part3", "INTEGER"},
    {"user", "Part4", "INTEGER"}, {"user", "Part5", "INTEGER"}, {"user", "Part6", "INTEGER"},
    {"user", "Part7", "INTEGER"}, {"user", "Part8", "INTEGER"}, {"user", "Attribut", "INTEGER"},
    {"user", "MAttribut", "INTEGER"}, {"user", "Password", "TEXT"}, {"user", "Up_Dl_Nr", "INTEGER"},
    {"user", "KeyboardAccess", "INTEGER"}, {"user", "Twr", "INTEGER"},
    {"Messages", "numero", "INTEGER"}, {"Messages", "Description", "TEXT"},
    {"Messages_E", "numero", "INTEGER"}, {"Messages_E", "Description", "TEXT"},
    {"Messages_D", "numero", "INTEGER"}, {"Messages_D", "Description", "TEXT"},
    {"Messages_NL", "numero", "INTEGER"}, {"Messages_NL", "Description", "TEXT"},

    {"HelvanConfig1", "ZefCent", "INTEGER"}, {"HelvanConfig1", "IdTouchValue", "TEXT"},
    {"HelvanConfig1", "QelAssocie1", "INTEGER"}, {"HelvanConfig1", "RelaisAssocie1", "INTEGER"},
    {"HelvanConfig1", "QelAssocie2", "INTEGER"}, {"HelvanConfig1", "RelaisAssocie2", "INTEGER"},
    {"HelvanConfig1", "QelAssocie3", "INTEGER"}, {"HelvanConfig1", "RelaisAssocie3", "INTEGER"},
    {"HelvanConfig1", "Present", "INTEGER"}, {"HelvanConfig1", "Slot", "INTEGER"},
    {"HelvanConfig2", "ZefCent", "INTEGER"}, {"HelvanConfig2", "Timer1", "INTEGER"},
    {"HelvanConfig2", "Timer2", "INTEGER"}, {"HelvanConfig2", "Timer3", "INTEGER"},
    {"HelvanConfig2", "Config", "INTEGER"}, {"HelvanConfig2", "IdxButtonCT1", "INTEGER"},
    {"HelvanConfig2", "IdxButtonCT2", "INTEGER"}, {"HelvanConfig2", "IdxButtonTmr1", "INTEGER"},
    {"HelvanConfig2", "IdxButtonTmr2", "INTEGER"}, {"HelvanConfig2", "IdxButtonTmr3", "INTEGER"},
    {"HelvanConfig2", "Present", "INTEGER"},

    {"QelAu_Qel", "AdresseQel", "INTEGER"}, {"QelAu_Qel", "NomQel", "TEXT"},
    {"QelAu_Qel", "MonoStereo", "TEXT"}, {"QelAu_Qel", "QelModifie", "INTEGER"},
    {"QelAu_Nom", "AdresseQel", "INTEGER"}, {"QelAu_Nom", "Type", "TEXT"}, {"QelAu_Nom", "Nom", "TEXT"},
    {"QelAu_Nom", "Numero", "INTEGER"},
    {"QelAu_CommandeAudio", "AdresseQel", "INTEGER"}, {"QelAu_CommandeAudio", "NumCommande", "INTEGER"},
    {"QelAu_CommandeAudio", "NomCommande", "TEXT"}, {"QelAu_CommandeAudio", "ByteSerialNumber", "TEXT"},
    {"QelAu_CommandeAudio", "Function", "INTEGER"}, {"QelAu_CommandeAudio", "Data1", "INTEGER"},
    {"QelAu_CommandeAudio", "Data2", "INTEGER"}, {"QelAu_CommandeAudio", "Data3", "INTEGER"},
    {"QelAu_CommandeAudio", "Output", "INTEGER"}, {"QelAu_CommandeAudio", "Twr", "INTEGER"},

    {"IPConfig", "IP_Address", "TEXT"}, {"IPConfig", "IP_LocalAddress", "TEXT"},
    {"IPConfig", "IP_LocalMask", "TEXT"}, {"IPConfig", "IP_LocalGateway", "TEXT"},
    {"IPConfig", "ip_port", "TEXT"}, {"IPConfig", "IP_PortOffset_Helvan", "INTEGER"},
    {"IPConfig", "Ip_PortOffset", "INTEGER"}, {"IPConfig", "IP_UserName", "TEXT"},
    {"IPConfig", "IP_Password", "TEXT"}, {"IPConfig", "DDNS_Actif", "INTEGER"},
    {"IPConfig", "DDNS_IPAdressDNSServer", "TEXT"}, {"IPConfig", "DDNS_User", "TEXT"},
    {"IPConfig", "DDNS_Pwd", "TEXT"}, {"IPConfig", "DDNS_SiteName", "TEXT"},
};

// IdTouchValue of a slot after a reset: eight entries of 255, each followed by a comma, the same
// text the "slots as after a reset" row checks for.
const QString kNoButtonSlot = QStringLiteral("255,255,255,255,255,255,255,255,");

// Column name -> declared type, as stored in the file.
QHash<QString, QString> declaredColumns(DbConnection &db, const QString &table)
{
    QHash<QString, QString> columns;
    QSqlQuery q = db.exec(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {table});
    while (q.next())
        columns.insert(q.value(0).toString(), q.value(1).toString().toUpper());
    // Keys keep the spelling stored in the file; values are upper-cased, so the type comparison
    // ignores case while the name comparison does not.
    return columns;
}

// True only when exec throws AppError, the sign that the engine refused the statement; any other
// exception is not caught here and reaches the caller.
bool raises(DbConnection &db, const QString &sql, const QVariantList &values = {})
{
    try {
        // The query object returned by exec is dropped; only whether the call throws matters.
        db.exec(sql, values);
    } catch (const AppError &) {
        return true;
    }
    // Reached when the statement ran without error, for example an insert that a missing key let
    // through.
    return false;
}

} // namespace

// Read-only checks share one environment opened in initTestCase; every check that writes makes its
// own TestEnvironment and copy of the template, so a write in one data row never shows up in
// another row or in the shared template.
class TestTemplate : public QObject
{
    Q_OBJECT

    // A new customer file is a plain copy of the template.
    static QString newCustomerFile(const TestEnvironment &env, const QString &name = QStringLiteral("client.mmi"))
    {
        // Path of the copy inside the given environment, so it goes away with that environment.
        const QString path = env.path(name);
        // Any earlier file of that name is removed first, because QFile::copy does not overwrite
        // an existing destination and would fail.
        QFile::remove(path);
        // An empty path is returned when the copy fails.
        if (!QFile::copy(env.path(QStringLiteral("Reference.min")), path))
            return {};
        // The copy gets owner read and write rights whatever permissions the template file
        // carries, so the tests can write to it.
        QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return path;
    }

    // The read-only checks share one copy of the template.
    std::unique_ptr<TestEnvironment> m_env;
    // Valid only between initTestCase and cleanupTestCase, while m_env holds an environment.
    QString templatePath() const { return m_env->path(QStringLiteral("Reference.min")); }

private slots:
    // Runs once before every check; the template is only read here, never written.
    void initTestCase()
    {
        // One environment serves all read-only checks, so the template is opened from the same
        // place each time.
        m_env = std::make_unique<TestEnvironment>();
        // Stops the whole class early when the build left no template, instead of failing every
        // row separately.
        QVERIFY2(QFile::exists(templatePath()), "the build did not generate Reference.min");
    }
    // Releases the shared environment after the last check.
    void cleanupTestCase() { m_env.reset(); }

    // One data row per entry of kColumns, named "table.column", so a failure names the exact
    // column at fault.
    void columnsExistWithTheirTypes_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("type");
        for (const Column &c : kColumns)
            QTest::addRow("%s.%s", c.table, c.column) << QString::fromUtf8(c.table) << QString::fromUtf8(c.column)
                                                      << QString::fromUtf8(c.type);
    }
    // Runs once for each data row of columnsExistWithTheirTypes_data.
    void columnsExistWithTheirTypes()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, type);
        // Read-only connection to the shared template, opened anew for each row.
        DbConnection db(templatePath(), DbConnection::Mode::ReadOnly);
        const QHash<QString, QString> columns = declaredColumns(db, table);
        QVERIFY2(!columns.isEmpty(), qPrintable(QStringLiteral("no table %1").arg(table)));
        // The lookup is case-sensitive, stricter than the engine, so "nuitteleph" stored as
        // "NuitTeleph" fails here.
        QVERIFY2(columns.contains(column), qPrintable(QStringLiteral("no column %1.%2 (spelled exactly)").arg(table, column)));
        // Both sides are upper-case; "TEXT" against a declared "INTEGER" fails with both values
        // shown.
        QCOMPARE(columns.value(column), type);
    }

    // "SELECT *" hands the fields to the program by name: a record holding
    // the same name twice would make the program read the wrong one.
    void selectAllRecordsHaveDistinctFieldNames_data()
    {
        // Each row is a SELECT * whose record the program reads field by field by name.
        QTest::addColumn<QString>("sql");
        // The same join the step allocation uses: a row of Boucles together with its link row.
        QTest::newRow("step allocation join")
            << "SELECT * FROM [Boucles] INNER JOIN [BoucleNumCmdTorvik] ON Boucles.Boucle = BoucleNumCmdTorvik.NumBoucle "
               "WHERE fonction = 0 ORDER BY boucle LIMIT 1";
        QTest::newRow("Boucles") << "SELECT * FROM [Boucles] LIMIT 1";
        QTest::newRow("IPConfig") << "SELECT * FROM [IPConfig]";
    }
    // Fields are compared lower-cased, matching the engine's case-blind names.
    void selectAllRecordsHaveDistinctFieldNames()
    {
        QFETCH(QString, sql);
        DbConnection db(templatePath(), DbConnection::Mode::ReadOnly);
        // A query that cannot run ends the check through exec.
        QSqlQuery q = db.exec(sql);
        // The query must return a row, or there is no record to inspect.
        QVERIFY(q.next());
        const QSqlRecord record = q.record();
        QSet<QString> seen;
        for (int i = 0; i < record.count(); ++i) {
            // If both tables of the join held a column "Twr", the record would list it twice and
            // this check would stop at the second one.
            const QString name = record.fieldName(i).toLower();
            QVERIFY2(!seen.contains(name), qPrintable(QStringLiteral("field %1 twice").arg(name)));
            seen.insert(name);
        }
    }

    // Facts of the template rows that the program relies on; each query
    // answers one value.
    void templateRows_data()
    {
        // Each query returns one value, compared as text; a count of zero rows breaking a rule is
        // written "0".
        QTest::addColumn<QString>("sql");
        // Expected text of that single value.
        QTest::addColumn<QString>("expected");

        // Lower-case "[password]" still finds the table "Password", since the engine matches table
        // names case-blind.
        QTest::newRow("data version") << "SELECT VersionReference FROM [password]" << "301";
        QTest::newRow("one version row") << "SELECT COUNT(*) FROM [Password]" << "1";

        // The step number must fit a byte, with 255 kept free to mean "no main step".
        QTest::newRow("step numbers within 1..254 (byte, 255 is no main step)")
            << "SELECT COUNT(*) FROM [Boucles] WHERE Boucle < 1 OR Boucle > 254" << "0";
        // Together with the range check above and the key on Boucle, 254 rows means each number
        // from 1 to 254 is present once.
        QTest::newRow("all 254 steps") << "SELECT COUNT(*) FROM [Boucles]" << "254";
        // In the template every step is free, that is Fonction is 0.
        QTest::newRow("every step free") << "SELECT COUNT(*) FROM [Boucles] WHERE Fonction <> 0" << "0";
        // A released step has empty remarks, zero types and addresses, and its own number as name;
        // step 7 is named "7".
        QTest::newRow("free steps look released")
            << "SELECT COUNT(*) FROM [Boucles] WHERE NOT (Remarques = '' AND Type = 0 AND ZoneType = 0 AND AdrEx = 0 "
               "AND ZoneEx = 0 AND Nom = CAST(Boucle AS TEXT))"
            << "0";
        // Each duration must fit an unsigned 16-bit word, 0..65535.
        QTest::newRow("durations fit a word")
            << "SELECT COUNT(*) FROM [Boucles] WHERE Delai NOT BETWEEN 0 AND 65535 OR Analyse NOT BETWEEN 0 AND 65535 "
               "OR Eject NOT BETWEEN 0 AND 65535 OR JourRelClavDuree NOT BETWEEN 0 AND 65535 "
               "OR NuitRelClavDuree NOT BETWEEN 0 AND 65535"
            << "0";
        // Every step carries Twr 1.
        QTest::newRow("steps marked for the first transfer") << "SELECT COUNT(*) FROM [Boucles] WHERE Twr <> 1" << "0";
        // Left join from steps to links; a step with no link row shows NumBoucle NULL and is
        // counted.
        QTest::newRow("every step has its link row")
            << "SELECT COUNT(*) FROM [Boucles] LEFT JOIN [BoucleNumCmdTorvik] ON Boucle = NumBoucle "
               "WHERE NumBoucle IS NULL"
            << "0";
        // The reverse join: a link row whose step is missing shows Boucle NULL.
        QTest::newRow("no link row without its step")
            << "SELECT COUNT(*) FROM [BoucleNumCmdTorvik] LEFT JOIN [Boucles] ON Boucle = NumBoucle "
               "WHERE Boucle IS NULL"
            << "0";
        // A free link row has no command and PasPrgPrincipal 255.
        QTest::newRow("link rows free, no main step")
            << "SELECT COUNT(*) FROM [BoucleNumCmdTorvik] WHERE NumCommande <> 0 OR PasPrgPrincipal <> 255" << "0";
        // The allocation query must pick step 1 first in a fresh file.
        QTest::newRow("first step allocated")
            << "SELECT Boucle FROM [Boucles] INNER JOIN [BoucleNumCmdTorvik] ON Boucles.Boucle = "
               "BoucleNumCmdTorvik.NumBoucle WHERE fonction = 0 ORDER BY boucle LIMIT 1"
            << "1";
        // Link rows run from 1 to 254, so the block 250..259 holds only 250, 251, 252, 253 and
        // 254: five rows.
        QTest::newRow("last link block 250..259")
            << "SELECT COUNT(*) FROM [BoucleNumCmdTorvik] WHERE [NumBoucle] >= 250 AND [NumBoucle] < 260" << "5";

        // The inner ORDER BY fixes the order in which group_concat joins the terminal numbers.
        QTest::newRow("terminals 1..14")
            << "SELECT group_concat(Zone) FROM (SELECT Zone FROM [ZoneSurPCB] ORDER BY [Zone])"
            << "1,2,3,4,5,6,7,8,9,10,11,12,13,14";
        // Debounce holds only the two values 4 and 22.
        QTest::newRow("debounce is sensor or push-button")
            << "SELECT COUNT(*) FROM [ZoneSurPCB] WHERE Debounce NOT IN (4, 22)" << "0";
        // One name per terminal, 1 to 14.
        QTest::newRow("14 terminal names") << "SELECT COUNT(*) FROM [BorneSurCarte]" << "14";
        // OFFSET 4 skips four rows, so the fifth terminal by NumBorne must be named "Borne 5".
        QTest::newRow("terminal 5 by position")
            << "SELECT Nom FROM [BorneSurCarte] ORDER BY NumBorne LIMIT 1 OFFSET 4" << "Borne 5";
        // Sixty-four relay names in all.
        QTest::newRow("64 relay names") << "SELECT COUNT(*) FROM [RelaisHelvan]" << "64";
        // OFFSET 13 skips thirteen rows, so the 14th relay by NumRelais must carry this name.
        QTest::newRow("relay 6 of module 2 by position")
            << "SELECT Nom FROM [RelaisHelvan] ORDER BY NumRelais LIMIT 1 OFFSET 13" << "QEL 2 - Relais 6";
        // Sum of four counts of names over 16 characters; a Parts row with an empty name also
        // counts, so a single bad row anywhere shows as a non-zero total.
        QTest::newRow("names fit their 16-character boxes")
            << "SELECT (SELECT COUNT(*) FROM [RelaisHelvan] WHERE length(Nom) > 16) "
               "+ (SELECT COUNT(*) FROM [BorneSurCarte] WHERE length(Nom) > 16) "
               "+ (SELECT COUNT(*) FROM [Parts] WHERE length(Nom) > 16 OR Nom = '') "
               "+ (SELECT COUNT(*) FROM [GroupeConfig] WHERE length(Nom) > 16)"
            << "0";

        // Rows numbered above 1 must be exactly 2 through 9.
        QTest::newRow("groups and conditions are rows 2..9")
            << "SELECT group_concat(Parts) FROM (SELECT Parts FROM [Parts] WHERE parts > 1 ORDER BY parts)"
            << "2,3,4,5,6,7,8,9";
        // Row 2 opens the switch-off groups.
        QTest::newRow("first switch-off group") << "SELECT Nom FROM [Parts] WHERE Parts = 2" << "Extinction 1";
        // Row 6 opens the conditions.
        QTest::newRow("first condition") << "SELECT Nom FROM [Parts] WHERE Parts = 6" << "Condition 1";
        // P_TempsSortie must fit a 16-bit word and Prog a byte.
        QTest::newRow("group settings fit their bytes")
            << "SELECT COUNT(*) FROM [Parts] WHERE P_TempsSortie NOT BETWEEN 0 AND 65535 OR Prog NOT BETWEEN 0 AND 255"
            << "0";
        // The four lowest mask numbers, in order, must be 1 to 4.
        QTest::newRow("first four masks are the switch-off groups")
            << "SELECT group_concat(n) FROM (SELECT [N°] AS n FROM [GroupeConfig] ORDER BY [N°] LIMIT 4)" << "1,2,3,4";
        // "n°" finds the column "N°", since the engine matches column names case-blind; the three
        // names are joined with "|" in number order.
        QTest::newRow("three remote-switch groups above 7")
            << "SELECT group_concat(Nom, '|') FROM (SELECT Nom FROM [GroupeConfig] WHERE n° > 7 ORDER BY n°)"
            << "Télérupteur 1|Télérupteur 2|Télérupteur 3";
        // Removing every "0" and "1" must leave an empty text, and the text must be exactly 128
        // characters; "0102" would fail both tests.
        QTest::newRow("masks of 128 zeros and ones")
            << "SELECT COUNT(*) FROM [Groupeconfig] WHERE length(SortieActivee) <> 128 "
               "OR replace(replace(SortieActivee, '0', ''), '1', '') <> ''"
            << "0";

        // A module qualifies with exactly 32 slots running from 0 to 31; the count of qualifying
        // modules must reach 16, one for each number 1..16.
        QTest::newRow("16 input modules of 32 slots 0..31")
            << "SELECT COUNT(*) FROM (SELECT ZefCent FROM [HelvanConfig1] GROUP BY ZefCent "
               "HAVING COUNT(*) = 32 AND MIN(Slot) = 0 AND MAX(Slot) = 31 AND ZefCent BETWEEN 1 AND 16)"
            << "16";
        // Each slot holds the reset identifier text and no associated module or relay, so the sum
        // of the six associations is 0.
        QTest::newRow("slots as after a reset")
            << "SELECT COUNT(*) FROM [HelvanConfig1] WHERE IdTouchValue <> '255,255,255,255,255,255,255,255,' "
               "OR QelAssocie1 + RelaisAssocie1 + QelAssocie2 + RelaisAssocie2 + QelAssocie3 + RelaisAssocie3 <> 0"
            << "0";
        // Distinct modules and rows are joined as "distinct/rows"; "16/16" means sixteen modules
        // with no module repeated.
        QTest::newRow("one row per input module")
            << "SELECT COUNT(DISTINCT ZefCent) || '/' || COUNT(*) FROM [HelvanConfig2] WHERE ZefCent BETWEEN 1 AND 16"
            << "16/16";
        // No configuration, every button index 255 and all three timers 0.
        QTest::newRow("special functions as after a reset")
            << "SELECT COUNT(*) FROM [HelvanConfig2] WHERE Config <> 0 OR IdxButtonCT1 <> 255 OR IdxButtonCT2 <> 255 "
               "OR IdxButtonTmr1 <> 255 OR IdxButtonTmr2 <> 255 OR IdxButtonTmr3 <> 255 "
               "OR Timer1 + Timer2 + Timer3 <> 0"
            << "0";

        // Exactly one identity row.
        QTest::newRow("one identity row") << "SELECT COUNT(*) FROM [Divers]" << "1";
        // The language code must fit a byte.
        QTest::newRow("identity language fits a byte")
            << "SELECT COUNT(*) FROM [Divers] WHERE Language NOT BETWEEN 0 AND 255" << "0";
        // Exactly one IP settings row.
        QTest::newRow("one IP settings row") << "SELECT COUNT(*) FROM [IPConfig]" << "1";
        // In SQLite, || with a NULL gives NULL, so "|||" proves all four texts are empty strings
        // and none is NULL.
        QTest::newRow("IP link texts empty, not null")
            << "SELECT IP_Address || '|' || ip_port || '|' || IP_UserName || '|' || IP_Password FROM [IPConfig]"
            << "|||";
        // Three values joined as text; "000" means both offsets and the dynamic DNS flag are 0.
        QTest::newRow("port 1 in both environments, dynamic DNS off")
            << "SELECT IP_PortOffset_Helvan || Ip_PortOffset || DDNS_Actif FROM [IPConfig]" << "000";

        // The three audio tables start empty.
        QTest::newRow("no audio module") << "SELECT (SELECT COUNT(*) FROM [QelAu_Qel]) + (SELECT COUNT(*) FROM [QelAu_Nom]) "
                                            "+ (SELECT COUNT(*) FROM [QelAu_CommandeAudio])"
                                         << "0";
        // A comparison in SQLite yields 1 or 0, so "1" means the largest of the six counts is at
        // most 256; users are counted only below number 10.
        QTest::newRow("row indexes fit a byte")
            << "SELECT MAX((SELECT COUNT(*) FROM [Sorties]), (SELECT COUNT(*) FROM [user] WHERE user < 10), "
               "(SELECT COUNT(*) FROM [Messages]), (SELECT COUNT(*) FROM [Messages_E]), "
               "(SELECT COUNT(*) FROM [Messages_D]), (SELECT COUNT(*) FROM [Messages_NL])) <= 256"
            << "1";
    }
    // Runs each query of templateRows_data on the shared template.
    void templateRows()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        DbConnection db(templatePath(), DbConnection::Mode::ReadOnly);
        // The value is compared as text, so an integer 254 must match "254".
        QCOMPARE(db.scalar(sql).toString(), expected);
    }

    // The readers take every field as a number or a text; a NULL in a
    // template row would end them in a conversion error.
    void templateRowsHoldNoNull()
    {
        // Checks every table the file holds, not only those listed in kColumns.
        DbConnection db(templatePath(), DbConnection::Mode::ReadOnly);
        const QStringList tables = db.tables();
        // A file holding fewer than 20 tables is taken as the wrong file rather than passing with
        // little to check.
        QVERIFY(tables.size() >= 20);
        for (const QString &table : tables) {
            for (const QString &column : declaredColumns(db, table).keys()) {
                // Table and column names go through quoteName, so names like "N°" or "user" can be
                // placed in the statement.
                const int nulls = db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 IS NULL")
                                                .arg(Database::quoteName(table), Database::quoteName(column)))
                                      .toInt();
                // The message names the table, the column and how many NULLs it holds.
                QVERIFY2(nulls == 0, qPrintable(QStringLiteral("%1.%2 has %3 NULL").arg(table, column).arg(nulls)));
            }
        }
    }

    // Code that reads a row and then updates it finds it again by rowid,
    // also in the tables without a key of their own (Divers, IPConfig).
    void everyTableKeepsItsRowid()
    {
        // Read-only access is enough; the check only selects.
        DbConnection db(templatePath(), DbConnection::Mode::ReadOnly);
        // Each table of the file must answer a rowid query.
        for (const QString &table : db.tables()) {
            try {
                // A table declared WITHOUT ROWID has no rowid column, so this select fails on it.
                db.exec(QStringLiteral("SELECT rowid FROM %1 LIMIT 1").arg(Database::quoteName(table)));
            } catch (const AppError &e) {
                // The failing table is named together with the engine's message.
                QFAIL(qPrintable(QStringLiteral("%1: %2").arg(table, e.description())));
            }
        }
    }

    // The engine the program was written for compares texts case-blind;
    // these comparisons must find the row whatever the case of either side.
    void textComparisonsIgnoreCase_data()
    {
        // Statement that writes one row into a fresh copy.
        QTest::addColumn<QString>("write");
        // Count that must find exactly that row through a comparison in another case.
        QTest::addColumn<QString>("count");
        // Stored in lower case, searched in upper case; under SQLite's default BINARY comparison
        // the count would be 0 rather than 1.
        QTest::newRow("push-button identifier")
            << "UPDATE [Boucles] SET Nom = '00a1b2c3d4e5f607', ZoneType = 12, Fonction = 15 WHERE Boucle = 7"
            << "SELECT COUNT (*) FROM [Boucles] WHERE Nom = '00A1B2C3D4E5F607'";
        // Only step 3 gets remarks "Tempo", so the count is 1 only if "TEMPO" matches it; the
        // second alternative matches nothing.
        QTest::newRow("command kind")
            << "UPDATE [Boucles] SET Remarques = 'Tempo', Fonction = 15 WHERE Boucle = 3"
            << "SELECT COUNT(*) FROM [Boucles] WHERE (Remarques = 'TEMPO' OR Remarques = 'telerupteur1relais')";
        // Inserted as "Input", searched as "input".
        QTest::newRow("audio input name")
            << "INSERT INTO [QelAu_Nom] (AdresseQel, Type, Nom, Numero) VALUES (1, 'Input', 'Entrée 1', 1)"
            << "SELECT COUNT(*) FROM [QelAu_Nom] WHERE [Type] = 'input' AND [AdresseQel] = 1";
    }
    // Each data row works in its own copy, so the writes of one row never reach the next.
    void textComparisonsIgnoreCase()
    {
        QFETCH(QString, write);
        QFETCH(QString, count);
        TestEnvironment env;
        DbConnection db(newCustomerFile(env));
        db.exec(write);
        // Exactly one matching row; 0 means the comparison kept case.
        QCOMPARE(db.scalar(count).toInt(), 1);
    }

    // A step taken for a two-step command, written the way the allocation
    // writes it: numbers arrive as the editors hold them (some as text).
    void stepRowsTakeAndGiveBackTheProgramValues()
    {
        // A fresh copy of the template for this check.
        TestEnvironment env;
        DbConnection db(newCustomerFile(env));
        // The value list follows the placeholders in order: step 1 gets remarks "Tempo", name "12"
        // as text, Fonction 15, JourSortieQel "4" as text and JourSortieDuree 65000.
        db.exec(QStringLiteral("UPDATE [Boucles] SET Remarques = ?, Nom = ?, Type = ?, Fonction = ?, AdrEx = ?, ZoneEx = ?, "
                               "ZoneType = ?, Delai = ?, Domotique = ?, JourSortieQel = ?, JourSortieZoneQel = ?, "
                               "JourSortieDuree = ?, ActivePart3 = ?, Twr = ? WHERE Boucle = ?"),
                {QStringLiteral("Tempo"), QStringLiteral("12"), 3, 15, 2, 5, 11, 0, 0, QStringLiteral("4"), 7, 65000,
                 0, 1, 1});
        // Step 1's link row gets command 5.
        db.exec(QStringLiteral("UPDATE [BoucleNumCmdTorvik] SET NumCommande = ? WHERE NumBoucle = ?"), {5, 1});
        // Step 2's link row gets command 255 and main step 1; its row in Boucles keeps Fonction 0.
        db.exec(QStringLiteral("UPDATE [BoucleNumCmdTorvik] SET NumCommande = ?, PasPrgPrincipal = ? WHERE NumBoucle = ?"),
                {255, 1, 2});

        // typeof shows the storage class the engine chose for each value.
        QSqlQuery q = db.exec(QStringLiteral("SELECT typeof(JourSortieQel), JourSortieDuree, Nom, typeof(Nom) "
                                             "FROM [Boucles] WHERE boucle = 1"));
        // Step 1 must still be there to read.
        QVERIFY(q.next());
        // The text "4" went into an INTEGER column and was stored as the integer 4.
        QCOMPARE(q.value(0).toString(), QStringLiteral("integer")); // sent as a byte, not as text
        // 65000 still fits the word range checked on the template.
        QCOMPARE(q.value(1).toInt(), 65000);
        // "12" went into a TEXT column and kept its text form.
        QCOMPARE(q.value(2).toString(), QStringLiteral("12")); // a keypad text stays text
        // Storage class of Nom is "text", not "integer".
        QCOMPARE(q.value(3).toString(), QStringLiteral("text"));

        // Only step 2's link row points to main step 1.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM [BoucleNumCmdTorvik] WHERE PasPrgPrincipal = 1")).toInt(), 1);
        // Step 1 now has Fonction 15, so the allocation query moves on to step 2.
        QCOMPARE(db.scalar(QStringLiteral("SELECT Boucle FROM [Boucles] INNER JOIN [BoucleNumCmdTorvik] ON Boucles.Boucle = "
                                          "BoucleNumCmdTorvik.NumBoucle WHERE fonction = 0 ORDER BY boucle LIMIT 1"))
                     .toInt(),
                 2); // the second step is the next free one once the first was written
    }

    // Each insert repeats a key already present in the template.
    void keysRefuseASecondRow_data()
    {
        QTest::addColumn<QString>("sql");
        // Step 1 exists among 1..254.
        QTest::newRow("step") << "INSERT INTO [Boucles] (Boucle) VALUES (1)";
        // Link row 1 exists.
        QTest::newRow("step link") << "INSERT INTO [BoucleNumCmdTorvik] (NumBoucle) VALUES (1)";
        // Terminal 14 is the last of 1..14.
        QTest::newRow("terminal") << "INSERT INTO [ZoneSurPCB] (Zone) VALUES (14)";
        // Group 2 is the first switch-off group.
        QTest::newRow("group") << "INSERT INTO [Parts] (Parts) VALUES (2)";
        // Mask 8 is one of the rows above 7.
        QTest::newRow("relay mask") << "INSERT INTO [GroupeConfig] ([N°]) VALUES (8)";
        // Module 3 already has slot 31; the key is the pair (module, slot).
        QTest::newRow("input module slot") << "INSERT INTO [HelvanConfig1] (ZefCent, Slot) VALUES (3, 31)";
        // Module 16 already has its row.
        QTest::newRow("input module") << "INSERT INTO [HelvanConfig2] (ZefCent) VALUES (16)";
    }
    // Each refusal is tried on its own fresh copy.
    void keysRefuseASecondRow()
    {
        QFETCH(QString, sql);
        TestEnvironment env;
        DbConnection db(newCustomerFile(env));
        // raises must see the engine reject the duplicate.
        QVERIFY(raises(db, sql));
    }

    // Adding a QEL Audio module as the window does: rows that name only the
    // module and the numbers get the values of a new module.
    void newAudioModuleRowsTakeTheirCreationValues()
    {
        // A fresh copy of the template for this check.
        TestEnvironment env;
        DbConnection db(newCustomerFile(env));
        // Module 4 is named only by its address and name; the remaining columns are left to the
        // table.
        db.exec(QStringLiteral("INSERT INTO [QelAu_Qel] (AdresseQel, NomQel) VALUES (?, ?)"), {4, QStringLiteral("4")});
        // Commands 1 to 100, each named by its own number.
        for (int n = 1; n <= 100; ++n)
            db.exec(QStringLiteral("INSERT INTO [QelAu_CommandeAudio] (AdresseQel, NumCommande, NomCommande) VALUES (?, ?, ?)"),
                    {4, n, QString::number(n)});

        // A new module must read "Stereo" and 0 without the window writing them.
        QCOMPARE(db.scalar(QStringLiteral("SELECT MonoStereo || '/' || QelModifie FROM [QelAu_Qel] WHERE AdresseQel = 4"))
                     .toString(),
                 QStringLiteral("Stereo/0"));
        // All 100 command rows must carry the values of a new command; 99 would mean one row did
        // not.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM [QelAu_CommandeAudio] WHERE AdresseQel = 4 "
                                          "AND ByteSerialNumber = 'FFFFFFFFFFFFFFFF' AND Function = 0 AND Data1 = 0 "
                                          "AND Data2 = 0 AND Data3 = 0 AND Output = 0 AND Twr = 0"))
                     .toInt(),
                 100);
        // A second module at address 4 must be refused.
        QVERIFY(raises(db, QStringLiteral("INSERT INTO [QelAu_Qel] (AdresseQel, NomQel) VALUES (4, 'x')")));
        // Command 100 of module 4 exists already, so this insert must be refused.
        QVERIFY(raises(db, QStringLiteral("INSERT INTO [QelAu_CommandeAudio] (AdresseQel, NumCommande) VALUES (4, 100)")));
    }

    // The window's Cancel restores an audio table from its backup copy; the
    // upgrade carries the audio tables of an older file column by column.
    void audioTablesSurviveBackupAndUpgradeCopies()
    {
        // Both files are copies of the same template, so their columns stand in the same order.
        TestEnvironment env;
        // The older file is a separate copy in the same environment.
        const QString oldFile = newCustomerFile(env, QStringLiteral("old.mmi"));
        {
            // The inner scope closes this connection before the file is attached below.
            DbConnection old(oldFile);
            // Module 2 with values other than the creation values, so the copy must carry them
            // over.
            old.exec(QStringLiteral("INSERT INTO [QelAu_Qel] (AdresseQel, NomQel, MonoStereo, QelModifie) VALUES (2, 'Salon', 'Mono', 1)"));
            // One named output of module 2.
            old.exec(QStringLiteral("INSERT INTO [QelAu_Nom] (AdresseQel, Type, Nom, Numero) VALUES (2, 'Output', 'Cuisine', 3)"));
            // Every column of the command is set to a value that differs from a new command.
            old.exec(QStringLiteral("INSERT INTO [QelAu_CommandeAudio] (AdresseQel, NumCommande, NomCommande, "
                                    "ByteSerialNumber, Function, Data1, Data2, Data3, Output, Twr) "
                                    "VALUES (2, 7, 'Radio', '0011223344556677', 3, 10, 20, 30, 5, 1)"));
        }
        // The newer file, into which the audio tables are carried.
        DbConnection db(newCustomerFile(env));
        // The older file's path is bound as a parameter.
        db.exec(QStringLiteral("ATTACH DATABASE ? AS old"), {oldFile});
        // Each table is emptied and refilled from the older file.
        for (const char *table : {"QelAu_CommandeAudio", "QelAu_Qel", "QelAu_Nom"}) {
            const QString t = QString::fromLatin1(table);
            db.exec(QStringLiteral("DELETE FROM [%1]").arg(t));
            // SELECT * matches columns by position, which holds because both tables have the same
            // columns in the same order.
            db.exec(QStringLiteral("INSERT INTO [%1] SELECT * FROM old.[%1]").arg(t));
        }
        // The older file is detached once all three tables are copied.
        db.exec(QStringLiteral("DETACH DATABASE old"));
        // The module row arrived with its name, mode and modified flag.
        QCOMPARE(db.scalar(QStringLiteral("SELECT NomQel || '|' || MonoStereo || '|' || QelModifie FROM [QelAu_Qel] WHERE AdresseQel = 2"))
                     .toString(),
                 QStringLiteral("Salon|Mono|1"));
        // Numbers and texts both come back as written: "Radio|0011223344556677|3|30|5|1".
        QCOMPARE(db.scalar(QStringLiteral("SELECT NomCommande || '|' || ByteSerialNumber || '|' || Function || '|' || Data3 || '|' "
                                          "|| Output || '|' || Twr "
                                          "FROM [QelAu_CommandeAudio] WHERE AdresseQel = 2 AND NumCommande = 7"))
                     .toString(),
                 QStringLiteral("Radio|0011223344556677|3|30|5|1"));

        // Backup copy taken before the window's edits.
        db.exec(QStringLiteral("CREATE TABLE [QelAu_Qel_Tempo] AS SELECT * FROM [QelAu_Qel]"));
        // An edit the Cancel must undo.
        db.exec(QStringLiteral("UPDATE [QelAu_Qel] SET NomQel = 'Bureau' WHERE AdresseQel = 2"));
        db.exec(QStringLiteral("DROP TABLE [QelAu_Qel]"));
        // The table is rebuilt from the backup, so the edit "Bureau" is gone.
        db.exec(QStringLiteral("CREATE TABLE [QelAu_Qel] AS SELECT * FROM [QelAu_Qel_Tempo]"));
        // The backup table is dropped after the restore.
        db.exec(QStringLiteral("DROP TABLE [QelAu_Qel_Tempo]"));
        // The name from before the edit, "Salon", must come back.
        QCOMPARE(db.scalar(QStringLiteral("SELECT NomQel FROM [QelAu_Qel] WHERE AdresseQel = 2")).toString(),
                 QStringLiteral("Salon"));
    }

    // The Helvan transfers walk a module's rows without a sort clause and
    // take the n-th row as slot n - 1, so the rows must keep coming back in
    // slot order, also after the read transfer rewrote them.
    void helvanSlotsComeBackInSlotOrder_data()
    {
        // Module number whose 32 slots get rewritten.
        QTest::addColumn<int>("module");
        // Lowest module number.
        QTest::newRow("first module") << 1;
        // A module in the middle of 1..16.
        QTest::newRow("middle module") << 7;
        // Highest module number.
        QTest::newRow("last module") << 16;
    }
    // One module per data row, each on a fresh copy.
    void helvanSlotsComeBackInSlotOrder()
    {
        QFETCH(int, module);
        TestEnvironment env;
        DbConnection db(newCustomerFile(env));
        // Slots are written from 31 down to 0, so the write order is the reverse of slot order.
        for (int slot = 31; slot >= 0; --slot)
            db.exec(QStringLiteral("UPDATE [HelvanConfig1] SET IdTouchValue = ?, QelAssocie1 = ?, RelaisAssocie1 = ? "
                                   "WHERE ZefCent = ? AND Slot = ?"),
                    {QStringLiteral("1,2,3,4,5,6,7,%1,").arg(slot), QString::number(slot % 8 + 1), QStringLiteral("255"),
                     module, slot});

        // No ORDER BY, just as the transfers read it; row order comes from the file alone.
        QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM [HelvanConfig1] WHERE [ZefCent] = ") + QString::number(module));
        int expected = 0;
        while (q.next()) {
            // The n-th row must be slot n − 1.
            QCOMPARE(q.value(QStringLiteral("Slot")).toInt(), expected);
            QCOMPARE(q.value(QStringLiteral("IdTouchValue")).toString(), QStringLiteral("1,2,3,4,5,6,7,%1,").arg(expected));
            // Written as text slot % 8 + 1; slot 9 gives "2".
            QCOMPARE(q.value(QStringLiteral("QelAssocie1")).toString(), QString::number(expected % 8 + 1));
            // The text "255" must read back as the number 255.
            QCOMPARE(q.value(QStringLiteral("RelaisAssocie1")).toInt(), 255);
            ++expected;
        }
        // All 32 slots came back.
        QCOMPARE(expected, 32);
        // The other modules still hold the reset identifier, so the rewrite touched only the
        // chosen module.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM [HelvanConfig1] WHERE ZefCent <> ? AND IdTouchValue <> ?"),
                           {module, kNoButtonSlot})
                     .toInt(),
                 0);
    }

    // Decimal text written by the Helvan read transfer and the IP window
    // comes back as the same digits.
    void numbersWrittenAsTextComeBackAsTheSameDigits()
    {
        // A fresh copy of the template for this check.
        TestEnvironment env;
        DbConnection db(newCustomerFile(env));
        // Three numbers for module 5, all sent as decimal text.
        db.exec(QStringLiteral("UPDATE [HelvanConfig2] SET Timer1 = ?, Timer2 = ?, Config = ? WHERE [ZefCent] = 5"),
                {QStringLiteral("65535"), QStringLiteral("0"), QStringLiteral("31")});
        // The port goes in with a leading zero; the offset is set to NULL on purpose.
        db.exec(QStringLiteral("UPDATE [IPConfig] SET ip_port = ?, IP_PortOffset_Helvan = NULL"), {QStringLiteral("08000")});
        // "65535/0/31" shows the same digits that were written.
        QCOMPARE(db.scalar(QStringLiteral("SELECT Timer1 || '/' || Timer2 || '/' || Config FROM [HelvanConfig2] WHERE ZefCent = 5"))
                     .toString(),
                 QStringLiteral("65535/0/31"));
        // ip_port is a TEXT column, so "08000" keeps its zero; stored as an integer it would read
        // 8000.
        QCOMPARE(db.scalar(QStringLiteral("SELECT ip_port FROM [IPConfig]")).toString(), QStringLiteral("08000"));
        // The offset written as NULL reads back as null.
        QVERIFY(db.scalar(QStringLiteral("SELECT IP_PortOffset_Helvan FROM [IPConfig]")).isNull());
    }
};

// The checks need no widgets, so no GUI application is created.
QTEST_GUILESS_MAIN(TestTemplate)
#include "tst_template.moc"
