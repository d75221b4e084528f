// Keypad users and display messages (full transfer only). A user's keypad
// code goes to the controller and nowhere else: no report, trace or
// message of this file carries it.

#include "torvik/transfer/programmingsteps.h"

#include "common/database.h"
#include "common/variables.h"
#include "link/lienprg_rs485.h"
#include "torvik/transfer/rowvalue.h"
#include "torvik/transfer/transfermessages.h"

namespace {

// Copies one [user] row into a BlocUser: columns Part1 to Part8 fill Part[0] to Part[7], the text
// columns pass through RowValue::text and the rest through RowValue::int16.
BlocUser userRecord(const QSqlRecord &r)
{
    using RowValue::int16;
    BlocUser u;
    u.Active = int16(r.value(QStringLiteral("Active")));
    u.Nom = RowValue::text(r.value(QStringLiteral("Nom")));
    for (int k = 0; k < 8; ++k)
        u.Part[k] = int16(r.value(QStringLiteral("Part%1").arg(k + 1)));
    u.Attribut = int16(r.value(QStringLiteral("Attribut")));
    u.MAttribut = int16(r.value(QStringLiteral("MAttribut")));
    u.Password = RowValue::text(r.value(QStringLiteral("Password")));
    u.Up_Dl_Nr = int16(r.value(QStringLiteral("Up_Dl_Nr")));
    u.KeyboardAccess = int16(r.value(QStringLiteral("KeyboardAccess")));
    return u;
}

} // namespace

bool ProgrammingSteps::Ecrire_Users()
{
    return trapped("Ecrire_Users", false, [&] {
        DbConnection db(m_path);
        LienPrgRS485 link(m_sender);
        // Only users numbered below 10 are sent, in user order; each row goes out with the ordinal
        // sendRows hands to the callback.
        return sendRows(db, QStringLiteral("SELECT * FROM [user] WHERE user < 10 ORDER BY user"),
                        TransferMessage::StepGroupsAndUsers, QStringLiteral("user"), QStringLiteral("user"),
                        [&](const QSqlRecord &row, int ordinal) { return link.Ecrire_User(ordinal, userRecord(row)); });
    });
}

bool ProgrammingSteps::Ecrire_Message()
{
    return trapped("Ecrire_Message", false, [&] {
        // The message table is chosen from the current Variables::Langue, so the texts sent follow
        // the program's language.
        const QString table = messageTable(Variables::Langue);
        DbConnection db(m_path);
        LienPrgRS485 link(m_sender);
        // The table name is built into the SQL text, so it is quoted with Database::quoteName
        // first.
        return sendRows(db, QStringLiteral("SELECT * FROM %1 ORDER BY numero").arg(Database::quoteName(table)),
                        TransferMessage::StepMessages, QString(), QString(), [&](const QSqlRecord &row, int ordinal) {
                            const QVariant text = row.value(QStringLiteral("Description"));
                            // A null Description goes out as 16 blanks; any other value is sent as
                            // its text, whatever its length.
                            return link.Ecrire_TexteMessage(ordinal, text.isNull() ? QString(16, QLatin1Char(' '))
                                                                                   : text.toString());
                        });
    });
}
