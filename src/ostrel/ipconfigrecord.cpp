/*
 * Maps the single IPConfig row of the open customer file to IPConfigRecord and back. load()
 * selects the first row and converts each column, turning Nulls into empty texts or defaults.
 * save() finds that same first row by its rowid and rewrites it with one parameterized UPDATE.
 * Both open their own DbConnection on the customer file path, and both go through offsetColumn(),
 * so only the current controller environment's port offset column is touched.
 */
#include "ostrel/ipconfigrecord.h"

#include "common/apperror.h"
#include "common/database.h"
#include "common/variables.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

const QString Table = QStringLiteral("[IPConfig]");

// Throws fileNotFound when no customer file path is set, before any connection is attempted.
QString connectionPath()
{
    if (Variables::CheminFichierClient.isEmpty())
        throw AppError::fileNotFound(Variables::CheminFichierClient);
    return Variables::CheminFichierClient;
}

// Reads a text column; Null, or a column missing from the row (an invalid variant), comes back as
// an empty QString.
QString text(const QSqlRecord &row, const char *column)
{
    const QVariant value = row.value(QLatin1String(column));
    return value.isNull() ? QString() : value.toString();
}

} // namespace

namespace IPConfigStore {

QString offsetColumn()
{
    return Variables::isTorvik() ? QStringLiteral("Ip_PortOffset") : QStringLiteral("IP_PortOffset_Helvan");
}

IPConfigRecord load()
{
    DbConnection db(connectionPath());
    QSqlQuery query = db.exec(QStringLiteral("SELECT * FROM ") + Table + QStringLiteral(" LIMIT 1"));
    if (!query.next())
        throw AppError::noCurrentRecord();
    const QSqlRecord row = query.record();
    IPConfigRecord r;
    r.IP_Address = text(row, "IP_Address");
    r.IP_LocalAddress = text(row, "IP_LocalAddress");
    r.IP_LocalMask = text(row, "IP_LocalMask");
    r.IP_LocalGateway = text(row, "IP_LocalGateway");
    r.ip_port = text(row, "ip_port");
    // Example: a stored "123456" has six characters, more than PortDigits, and is cleared; "8080"
    // is kept.
    if (r.ip_port.size() > PortDigits) // no port: the window asks for one
        r.ip_port.clear();
    const QVariant offset = row.value(offsetColumn());
    // Collapses any non-zero value to 1, so a stored 2 loads as 1.
    r.portOffset = offset.isNull() || offset.toInt() == 0 ? 0 : 1;
    r.IP_UserName = text(row, "IP_UserName");
    r.IP_Password = text(row, "IP_Password");
    const QVariant actif = row.value(QStringLiteral("DDNS_Actif"));
    // Null counts as active, so a row that never set DDNS_Actif loads with DDNS enabled.
    r.DDNS_Actif = actif.isNull() || actif.toInt() != 0;
    r.DDNS_IPAdressDNSServer = text(row, "DDNS_IPAdressDNSServer");
    r.DDNS_User = text(row, "DDNS_User");
    r.DDNS_Pwd = text(row, "DDNS_Pwd");
    r.DDNS_SiteName = text(row, "DDNS_SiteName");
    return r;
}

void save(const IPConfigRecord &r)
{
    DbConnection db(connectionPath());
    const QVariant rowid = db.scalar(QStringLiteral("SELECT rowid FROM ") + Table + QStringLiteral(" LIMIT 1"));
    if (!rowid.isValid())
        throw AppError::noCurrentRecord();
    // Placeholders bind in the order of the list below: the sixth value goes to the environment's
    // offset column, and the fourteenth is the rowid found above.
    const QString sql = QStringLiteral("UPDATE ") + Table
        + QStringLiteral(" SET [IP_Address] = ?, [IP_LocalAddress] = ?, [IP_LocalMask] = ?, [IP_LocalGateway] = ?, "
                         "[ip_port] = ?, ")
        + Database::quoteName(offsetColumn())
        + QStringLiteral(" = ?, [IP_UserName] = ?, [IP_Password] = ?, [DDNS_Actif] = ?, "
                         "[DDNS_IPAdressDNSServer] = ?, [DDNS_User] = ?, [DDNS_Pwd] = ?, [DDNS_SiteName] = ? "
                         "WHERE rowid = ?");
    // Only the contact address and the DDNS user, password and site are trimmed; the other texts
    // are stored exactly as given.
    db.exec(sql, {r.IP_Address.trimmed(), r.IP_LocalAddress, r.IP_LocalMask, r.IP_LocalGateway, r.ip_port,
                  r.portOffset, r.IP_UserName, r.IP_Password, r.DDNS_Actif ? 1 : 0, r.DDNS_IPAdressDNSServer,
                  r.DDNS_User.trimmed(), r.DDNS_Pwd.trimmed(), r.DDNS_SiteName.trimmed(), rowid});
}

} // namespace IPConfigStore
