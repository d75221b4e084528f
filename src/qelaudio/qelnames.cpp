/*
 * Stores and reads the input and output names of a QEL Audio module in QelAu_Nom, one row per
 * name, keyed by address, the Type text and Numero. Reads order rows by Numero, and replace pairs
 * the given texts with the stored rows in that same order through their rowids, so writing names
 * never changes their numbers. insertDefaults works inside a caller's connection, while
 * ensureDefaults, replaceWithDefaults and replace each open their own writable connection and work
 * in one transaction.
 */
#include "qelaudio/qelnames.h"

#include "common/apperror.h"
#include "common/database.h"
#include "common/nametext.h"
#include "common/translation.h"
#include "common/variables.h"
#include "qelaudio/qelaudiomessages.h"

#include <QSqlQuery>

namespace QelNames {

namespace {

// The rowids come in Numero order, the same order read gives the names, so text k of a read
// matches row k here.
QList<qint64> rowIds(DbConnection &db, int adresseQel, QelNameType type)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT rowid FROM [QelAu_Nom] WHERE [Type] = ? AND [AdresseQel] = ? "
                                         "ORDER BY [Numero]"),
                          {typeText(type), adresseQel});
    QList<qint64> rows;
    while (q.next())
        rows << q.value(0).toLongLong();
    return rows;
}
} // namespace

QString typeText(QelNameType type)
{
    // Any type other than Input is written and matched as "Output".
    return type == QelNameType::Input ? QStringLiteral("Input") : QStringLiteral("Output");
}

QString defaultName(QelNameType type, int numero)
{
    const int message = type == QelNameType::Input ? QelAudioMessage::DefaultInputName
                                                   : QelAudioMessage::DefaultOutputName;
    // Input 3 gets the text of message 303, a blank and "3".
    return TexteTraduction(message) + QLatin1Char(' ') + QString::number(numero);
}

QStringList read(int adresseQel, QelNameType type)
{
    DbConnection db(Variables::CheminFichierClient, DbConnection::Mode::ReadOnly);
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM [QelAu_Nom] WHERE [Type] = ? AND [AdresseQel] = ? "
                                         "ORDER BY [Numero]")
                              .arg(NameText::selected(QStringLiteral("[Nom]"), NameText::TextBoxLength)),
                          {typeText(type), adresseQel});
    QStringList names;
    while (q.next()) {
        // A NULL name throws InvalidUseOfNull rather than becoming an empty name, and the names
        // read before it are not returned.
        if (q.value(0).isNull())
            throw AppError(ErrorNumber::InvalidUseOfNull, QStringLiteral("Invalid use of Null"));
        names << NameText::bounded(q.value(0).toString(), NameText::TextBoxLength);
    }
    return names;
}

void insertDefaults(DbConnection &db, int adresseQel, int count)
{
    // All inputs first, then all outputs, each numbered 1 to count.
    for (QelNameType type : {QelNameType::Input, QelNameType::Output}) {
        for (int n = 1; n <= count; ++n) {
            db.exec(QStringLiteral("INSERT INTO [QelAu_Nom] ([AdresseQel], [Type], [Nom], [Numero]) "
                                   "VALUES (?, ?, ?, ?)"),
                    {adresseQel, typeText(type), defaultName(type, n), n});
        }
    }
}

bool ensureDefaults(int adresseQel)
{
    DbConnection db(Variables::CheminFichierClient);
    bool added = false;
    db.inTransaction([&] {
        // A module holding any name, of either type, is left untouched, so a half-filled module is
        // not completed.
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM [QelAu_Nom] WHERE [AdresseQel] = ?"), {adresseQel}).toInt()
            > 0)
            return;
        insertDefaults(db, adresseQel);
        added = true;
    });
    return added;
}

void replaceWithDefaults(int adresseQel, QelConfiguration configuration)
{
    DbConnection db(Variables::CheminFichierClient);
    db.inTransaction([&] {
        // The delete and the inserts share one transaction, so the old names stay unless the whole
        // set is written.
        db.exec(QStringLiteral("DELETE FROM [QelAu_Nom] WHERE [AdresseQel] = ?"), {adresseQel});
        insertDefaults(db, adresseQel, configuration == QelConfiguration::Stereo ? StereoCount : MonoCount);
    });
}

void replace(int adresseQel, QelNameType type, const QStringList &names)
{
    DbConnection db(Variables::CheminFichierClient);
    db.inTransaction([&] {
        // The rows are read inside the transaction, so the count checked is the count updated.
        const QList<qint64> rows = rowIds(db, adresseQel, type);
        for (int k = 0; k < rows.size(); ++k) {
            // More stored rows than texts throws at the first missing text, and the transaction
            // takes back the updates already made; texts beyond the stored rows are ignored.
            if (k >= names.size())
                throw AppError(ErrorNumber::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
            db.exec(QStringLiteral("UPDATE [QelAu_Nom] SET [Nom] = ? WHERE rowid = ?"), {names.at(k), rows.at(k)});
        }
    });
}

} // namespace QelNames
