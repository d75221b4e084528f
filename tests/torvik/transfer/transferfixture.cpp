/*
 * Implements the shared transfer-test helpers: globals for a Torvik session, a fresh customer
 * database copied from the shipped template, a fill with distinct values and to-write flags, small
 * query helpers, and the scripted controller. Each database helper opens its own DbConnection per
 * call, so they share nothing but the file. ScriptedController::send records each frame and lets
 * onSend see it. It then answers from the failure rules set by failAt, and otherwise acknowledges
 * writes and answers reads by command byte.
 */
#include "transferfixture.h"

#include "common/database.h"
#include "common/variables.h"
#include "link/lienprg_rs485.h"
#include "torvik/transfer/transfersequence.h"
#include "testenvironment.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

namespace TransferFixture {

// Empties the clock type and serial number held by the link and programming globals, so each test
// starts with neither known.
void startTorvikSession()
{
    Variables::Langue = 1;
    Variables::GlobalMode = ControllerKind::Torvik;
    Variables::TypeCentrale = 1;
    LienPrgRS485::TypeHorloge().clear();
    Programmation::NumSerieCentrale.clear();
}

QString createCustomerFile(const TestEnvironment &env, const QString &name)
{
    QDir(env.programFolder()).mkpath(QStringLiteral("ApplicationFiles"));
    const QString path = env.path(QStringLiteral("ApplicationFiles/%1.mmi").arg(name));
    // Any file left by an earlier test is removed first, because QFile::copy does not overwrite an
    // existing target.
    QFile::remove(path);
    if (!QFile::copy(TestEnvironment::shippedFolder() + QStringLiteral("/Reference.min"), path))
        qFatal("the shipped template Reference.min is missing");
    // The copy is made writable by its owner whatever permissions the template had, since the
    // tests write to it.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

void fillFullInstallation(const QString &database)
{
    DbConnection c(database);
    const QStringList words = {"Delai", "Analyse", "Eject", "JourSortieDuree", "JourRelClavDuree", "NuitSortieDuree",
                               "NuitRelClavDuree"};
    QStringList bytes;
    {
        QSqlQuery q = c.exec(QStringLiteral("PRAGMA table_info([Boucles])"));
        while (q.next()) {
            const QString column = q.value(1).toString();
            if (!words.contains(column)
                && !QStringList{"Boucle", "Nom", "Remarques", "ordreaffichage", "Twr"}.contains(column))
                bytes << column;
        }
    }
    const QStringList kinds = {"Telerupteur1Relais", "TelerupteurMultiRelais", "Tempo", "RetourClavier",
                               "ActiveCondition", "EteindGroupe"};
    c.inTransaction([&] {
        // These are UPDATEs only, so steps 1 to 254 must already exist in the template; a missing
        // row is skipped without error.
        for (int b = 1; b <= 254; ++b) {
            QStringList sets = {QStringLiteral("[Nom] = ?"), QStringLiteral("[Remarques] = ?"), QStringLiteral("[Twr] = 1")};
            // Nom gets 16 upper-case hex digits, e.g. b = 1 gives 1122334455660001 and b = 254
            // gives 11223344556600FE; Remarques cycles by b % 6, so b = 1 gets
            // TelerupteurMultiRelais.
            QVariantList values = {QStringLiteral("%1").arg(0x1122334455660000ull + quint64(b), 16, 16, QLatin1Char('0')).toUpper(),
                                   kinds.at(b % kinds.size())};
            // k runs on across byte and word columns, so each column of a row gets its own offset:
            // for b = 1 the first byte column gets 7, and the first word column gets (251 +
            // 1009·n) % 65536, where n is the number of byte columns.
            int k = 0;
            for (const QString &column : bytes) {
                sets << QStringLiteral("%1 = ?").arg(Database::quoteName(column));
                values << (b * 7 + 13 * k++) % 256;
            }
            for (const QString &column : words) {
                sets << QStringLiteral("%1 = ?").arg(Database::quoteName(column));
                values << (b * 251 + 1009 * k++) % 65536;
            }
            // The last bound value fills the WHERE [Boucle] placeholder, after all the SET values.
            values << b;
            c.exec(QStringLiteral("UPDATE [Boucles] SET %1 WHERE [Boucle] = ?").arg(sets.join(QStringLiteral(", "))), values);
            // Every seventh step gets NumCommande 255 and points to the previous step, e.g. b = 7
            // gives 255 and 6; the others get b % 10 + 1 and 255, e.g. b = 8 gives 9 and 255.
            const bool second = b % 7 == 0;
            c.exec(QStringLiteral("UPDATE [BoucleNumCmdTorvik] SET [NumCommande] = ?, [PasPrgPrincipal] = ? WHERE [NumBoucle] = ?"),
                   {second ? 255 : b % 10 + 1, second ? b - 1 : 255, b});
        }
        // Parts 2 to 5 become Groupe 1 to 4 and parts 6 to 9 Condition 1 to 4; part 4 gets a Null
        // zone, the others Z followed by p·11, e.g. Z22 for p = 2.
        for (int p = 2; p <= 9; ++p)
            c.exec(QStringLiteral("UPDATE [Parts] SET [Nom] = ?, [P_Zone] = ?, [P_TempsSortie] = ?, [Prog] = ?, [Twr] = 1 "
                                  "WHERE [Parts] = ?"),
                   {p <= 5 ? QStringLiteral("Groupe %1").arg(p - 1) : QStringLiteral("Condition %1").arg(p - 5),
                    p == 4 ? QVariant() : QVariant(QStringLiteral("Z%1").arg(p * 11)), p * 1000 + 7, p * 20, p});
        for (int n : {1, 2, 3, 4, 8, 9, 10}) {
            QString selection;
            for (int i = 0; i < 128; ++i)
                selection.append((i * n + n) % 3 == 0 ? QLatin1Char('1') : QLatin1Char('0'));
            c.exec(QStringLiteral("UPDATE [GroupeConfig] SET [SortieActivee] = ?, [Twr] = 1 WHERE [N°] = ?"), {selection, n});
        }
        int ordinal = 0;
        for (int s : {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17}) {
            c.exec(QStringLiteral("INSERT INTO [Sorties] ([sortie], [Delai], [Duree], [FAlarme], [Confirm], [Twr]) "
                                  "VALUES (?, ?, ?, ?, ?, 1)"),
                   {s, s * 300 + ordinal, s * 60, s % 2, s % 3});
            ++ordinal;
        }
        for (int u = 1; u <= 12; ++u) {
            c.exec(QStringLiteral("INSERT INTO [user] ([user], [Active], [Nom], [Part1], [Part2], [Part3], [Part4], [Part5], "
                                  "[Part6], [Part7], [Part8], [Attribut], [MAttribut], [Password], [Up_Dl_Nr], "
                                  "[KeyboardAccess], [Twr]) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"),
                   {u, u % 2, QStringLiteral("Utilisateur %1").arg(u), u % 2, (u + 1) % 2, u % 3, 1, 0, u % 2, 1, u % 4, u,
                    u * 2, QString::number(1000 + u * 111), u, u % 3});
        }
        const QStringList tables = {"Messages", "Messages_E", "Messages_D", "Messages_NL"};
        // This list holds the message words, one per table, and hides the Boucles column list
        // inside the lambda.
        const QStringList words = {"Alarme", "Alarm", "Meldung", "Melding"};
        for (int t = 0; t < tables.size(); ++t) {
            for (int m = 1; m <= 40; ++m) {
                // Messages 5 and 17 of each language stay Null; numero runs 10 to 400.
                const QVariant text = m == 5 || m == 17 ? QVariant() : QVariant(QStringLiteral("%1 %2").arg(words.at(t)).arg(m));
                c.exec(QStringLiteral("INSERT INTO %1 ([numero], [Description]) VALUES (?, ?)").arg(Database::quoteName(tables.at(t))),
                       {m * 10, text});
            }
        }
        // With no WHERE clause, every Divers row gets these values.
        c.exec(QStringLiteral("UPDATE [Divers] SET [NomCentrale] = ?, [Ref_Client] = ?, [Version] = ?, [Language] = ?, [Twr] = 1"),
               {QStringLiteral("Maison Dupont"), QStringLiteral("DUP042"), QStringLiteral("3.2"), 2});
        for (int z = 1; z <= 14; ++z)
            c.exec(QStringLiteral("UPDATE [ZoneSurPCB] SET [Debounce] = ?, [Twr] = 1 WHERE [Zone] = ?"), {z % 2 ? 22 : 4, z});
    });
}

void clearAllFlags(const QString &database)
{
    DbConnection c(database);
    // These are the same seven tables whose flags fillFullInstallation sets to 1.
    for (const char *table : {"Boucles", "Parts", "GroupeConfig", "Sorties", "Divers", "user", "ZoneSurPCB"})
        c.exec(QStringLiteral("UPDATE [%1] SET [Twr] = 0").arg(QLatin1String(table)));
}

QVariant scalar(const QString &database, const QString &sql, const QVariantList &values)
{
    DbConnection c(database);
    return c.scalar(sql, values);
}

void exec(const QString &database, const QString &sql, const QVariantList &values)
{
    DbConnection c(database);
    c.exec(sql, values);
}

QList<QMap<QString, QVariant>> rows(const QString &database, const QString &sql)
{
    DbConnection c(database);
    QSqlQuery q = c.exec(sql);
    QList<QMap<QString, QVariant>> result;
    while (q.next()) {
        QMap<QString, QVariant> row;
        // QMap orders columns by name, so the query's column order is lost, and a name used twice
        // keeps its last value.
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            row.insert(r.fieldName(i), r.value(i));
        result.append(row);
    }
    return result;
}

QList<int> flagged(const QString &database, const QString &table, const QString &key)
{
    DbConnection c(database);
    // Ordering by the key makes the list ascending; toInt turns a Null or non-numeric key into 0.
    QSqlQuery q = c.exec(QStringLiteral("SELECT %1 FROM %2 WHERE [Twr] = 1 ORDER BY %1")
                             .arg(Database::quoteName(key), Database::quoteName(table)));
    QList<int> keys;
    while (q.next())
        keys << q.value(0).toInt();
    return keys;
}

} // namespace TransferFixture

QByteArray ScriptedController::send(quint8 destination, quint8, const QByteArray &payload, int, int)
{
    const Sent frame{destination, payload};
    // The frame is recorded and shown to onSend before it is counted, so a throwing onSend leaves
    // it in sent but out of the count.
    sent.append(frame);
    if (onSend)
        onSend(frame);
    // Counts run from 1 per destination and command, and a rule matches only its exact count, so
    // failAt(1, 0x3C, 2) fails just the second such frame.
    const int count = ++m_counts[{destination, frame.command()}];
    for (const Failure &f : m_failures) {
        if (f.destination == destination && f.command == frame.command() && f.n == count)
            return QByteArrayLiteral("NOK");
    }
    // A frame is a read when its second byte is 1; writes and frames shorter than two bytes get
    // OK.
    const bool read = payload.size() >= 2 && payload.at(1) == 1;
    if (!read)
        return QByteArrayLiteral("OK");
    switch (frame.command()) {
    case 0x3C: return QByteArray(1, char(jumper));
    case 0x2C: return serialNumber;
    case 0x10: return identity;
    case 0x41: return QByteArray(1, char(state));
    case 0x38: return QByteArray::fromHex("6385");
    case 0x30: return QByteArray(56, '\0'); // the 14 board terminals, four bytes each
    // Any other read command gets the single byte 0x01.
    default: return QByteArray(1, '\x01');
    }
}

void ScriptedController::failAt(quint8 destination, quint8 command, int n)
{
    // Rules are never removed, and each fires once, since its count only grows past n.
    m_failures.append({destination, command, n});
}

QList<quint8> ScriptedController::commands(quint8 destination) const
{
    QList<quint8> list;
    // Commands come back in sending order, repeats included.
    for (const Sent &s : sent) {
        if (s.destination == destination)
            list << s.command();
    }
    return list;
}

QList<ScriptedController::Sent> ScriptedController::withCommand(quint8 destination, quint8 command) const
{
    QList<Sent> list;
    for (const Sent &s : sent) {
        if (s.destination == destination && s.command() == command)
            list << s;
    }
    return list;
}
