/*
 * Checks and stores the customer-file rows of ZEF input modules for the Helvan transfers.
 * HelvanConfig1 holds one row per slot, taken in Slot order, and HelvanConfig2 holds one row per
 * module. The readers check every cell and raise AppError on the first bad one, before anything is
 * sent. slotKeys supplies the Slot keys that writeSlot needs to address each row. decodeIdentifier
 * is the strict parser behind the identifier check.
 */
#include "helvan/helvanconfig.h"

#include "common/apperror.h"
#include "common/conversions.h"
#include "common/database.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace HelvanConfig {

namespace {

// Read in this order into ZefSlot::associations, so byte i of the array comes from column i here.
const char *const AssociationColumns[] = {"QelAssocie1", "RelaisAssocie1", "QelAssocie2",
                                           "RelaisAssocie2", "QelAssocie3", "RelaisAssocie3"};
// Read in this order into ZefModuleConfig::buttonIndices: the two cut-all indices first, then the
// three timer indices.
const char *const IndexColumns[] = {"IdxButtonCT1", "IdxButtonCT2", "IdxButtonTmr1", "IdxButtonTmr2",
                                     "IdxButtonTmr3"};

// Module-row cells pass slot -1, so the message names only the module, for example "module 3". A
// Null cell is shown as the word Null.
[[noreturn]] void badCell(int module, int slot, const QString &column, const QVariant &value)
{
    const QString where = slot >= 0 ? QStringLiteral("module %1, slot %2").arg(module).arg(slot)
                                 : QStringLiteral("module %1").arg(module);
    throw AppError(ErrorNumber::TypeMismatch,
                   QStringLiteral("Helvan data of %1: column %2 holds \"%3\", which cannot be sent.")
                       .arg(where, column, value.isNull() ? QStringLiteral("Null") : value.toString()));
}

// A whole number 0..max, written as digits (a stored integer or its text).
int wholeNumber(const QSqlQuery &q, const char *column, int max, int module, int slot)
{
    // A stored integer and its text go through the same path, because both become a string here.
    const QVariant v = q.value(QString::fromLatin1(column));
    bool ok = false;
    // Surrounding blanks are dropped, so " 12 " passes as 12. A value such as "3.5" fails toInt
    // and is rejected.
    const QString text = v.toString().trimmed();
    const int n = text.toInt(&ok);
    // With max 255, for example, the value 256 or -1 raises badCell, and so does a Null or an
    // empty cell.
    if (v.isNull() || !ok || n < 0 || n > max)
        badCell(module, slot, QString::fromLatin1(column), v);
    return n;
}

} // namespace

bool decodeIdentifier(const QString &text, QByteArray *bytes)
{
    // A well-formed cell such as "1,2,3,4,5,6,7,8," splits into nine pieces whose last piece is
    // empty. The ninth piece being empty is what requires the trailing comma.
    const QStringList pieces = text.split(QLatin1Char(','));
    if (pieces.size() != 9 || !pieces.last().isEmpty())
        return false;
    QByteArray decoded;
    for (int i = 0; i < 8; ++i) {
        const QString &p = pieces.at(i);
        bool ok = false;
        const int code = p.toInt(&ok);
        // A piece with blanks around it, for example " 7", is refused here, unlike the cells read
        // by wholeNumber. An empty piece is refused as well.
        if (!ok || p.isEmpty() || p.trimmed() != p || code < 0 || code > 255)
            return false;
        decoded.append(static_cast<char>(code));
    }
    *bytes = decoded;
    return true;
}

QList<int> slotKeys(DbConnection &db, int module)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT [Slot] FROM [HelvanConfig1] WHERE [ZefCent] = ? ORDER BY [Slot]"),
                          {module});
    QList<int> keys;
    // Any rows beyond the first SlotCount are ignored. The keys come from the table, so slot j may
    // have a key other than j.
    while (keys.size() < SlotCount && q.next())
        keys.append(q.value(0).toInt());
    if (keys.size() < SlotCount)
        throw AppError(3021, QStringLiteral("HelvanConfig1 holds %1 slot rows for module %2 instead of %3.")
                                 .arg(keys.size())
                                 .arg(module)
                                 .arg(SlotCount));
    return keys;
}

QList<ZefSlot> readSlots(DbConnection &db, int module)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM [HelvanConfig1] WHERE [ZefCent] = ? ORDER BY [Slot]"), {module});
    QList<ZefSlot> rows;
    // Same query order as slotKeys, so slot j read here matches keys.at(j) there.
    while (rows.size() < SlotCount && q.next()) {
        const int j = int(rows.size());
        ZefSlot slot;
        const QVariant id = q.value(QStringLiteral("IdTouchValue"));
        if (id.isNull() || !decodeIdentifier(id.toString(), &slot.identifier))
            badCell(module, j, QStringLiteral("IdTouchValue"), id);
        for (const char *column : AssociationColumns)
            slot.associations.append(static_cast<char>(wholeNumber(q, column, 255, module, j)));
        rows.append(slot);
    }
    if (rows.size() < SlotCount)
        throw AppError(3021, QStringLiteral("HelvanConfig1 holds %1 slot rows for module %2 instead of %3.")
                                 .arg(rows.size())
                                 .arg(module)
                                 .arg(SlotCount));
    return rows;
}

ZefModuleConfig readConfig(DbConnection &db, int module)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM [HelvanConfig2] WHERE [ZefCent] = ?"), {module});
    if (!q.next())
        throw AppError(3021, QStringLiteral("HelvanConfig2 holds no row for module %1.").arg(module));
    ZefModuleConfig c;
    // Each timer must fit 0..65535, so it takes its two bytes on the wire.
    c.timers = {quint16(wholeNumber(q, "Timer1", 65535, module, -1)), quint16(wholeNumber(q, "Timer2", 65535, module, -1)),
                quint16(wholeNumber(q, "Timer3", 65535, module, -1))};
    c.config = quint8(wholeNumber(q, "Config", 255, module, -1));
    for (const char *column : IndexColumns)
        c.buttonIndices.append(static_cast<char>(wholeNumber(q, column, 255, module, -1)));
    return c;
}

void writeSlot(DbConnection &db, int module, int slotKey, const ZefSlot &slot)
{
    QVariantList values{Conversions::FncTxtAsc(slot.identifier)};
    // Needs at least six bytes in associations. The quint8 cast stores byte 0xC8 as 200 instead of
    // -56.
    for (int i = 0; i < 6; ++i)
        values.append(int(quint8(slot.associations.at(i))));
    values << module << slotKey;
    QSqlQuery q = db.exec(QStringLiteral("UPDATE [HelvanConfig1] SET [IdTouchValue] = ?, [QelAssocie1] = ?, "
                                         "[RelaisAssocie1] = ?, [QelAssocie2] = ?, [RelaisAssocie2] = ?, "
                                         "[QelAssocie3] = ?, [RelaisAssocie3] = ? WHERE [ZefCent] = ? AND [Slot] = ?"),
                          values);
    // Exactly one row must match. Zero rows, or several rows sharing module and key, raise
    // AppError 3021.
    if (q.numRowsAffected() != 1)
        throw AppError(3021, QStringLiteral("HelvanConfig1 has no slot %1 for module %2.").arg(slotKey).arg(module));
}

void writeConfig(DbConnection &db, int module, const ZefModuleConfig &config)
{
    QVariantList values{int(config.timers[0]), int(config.timers[1]), int(config.timers[2]), int(config.config)};
    for (int i = 0; i < 5; ++i)
        values.append(int(quint8(config.buttonIndices.at(i))));
    values << module;
    QSqlQuery q = db.exec(QStringLiteral("UPDATE [HelvanConfig2] SET [Timer1] = ?, [Timer2] = ?, [Timer3] = ?, "
                                         "[Config] = ?, [IdxButtonCT1] = ?, [IdxButtonCT2] = ?, [IdxButtonTmr1] = ?, "
                                         "[IdxButtonTmr2] = ?, [IdxButtonTmr3] = ? WHERE [ZefCent] = ?"),
                          values);
    // Unlike writeSlot, several matching module rows are all updated and accepted. Only zero rows
    // is an error.
    if (q.numRowsAffected() < 1)
        throw AppError(3021, QStringLiteral("HelvanConfig2 holds no row for module %1.").arg(module));
}

} // namespace HelvanConfig
