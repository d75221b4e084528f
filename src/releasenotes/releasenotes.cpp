/*
 * Keeps the local release-notes file in step with the shipped one and answers the window's queries
 * on it. At start-up ShowNews either copies the shipped file when no local one exists, or merges
 * it in through MAJ_Evo and checks whether any public note is still unseen. The merge appends
 * shipped notes above the local highest number, then fills in NL, EN and AL texts that local notes
 * lack. firstTab, notes, toggleSeen, markAllSeen and seenMarks then read or flip the Visible mark.
 * Routines taking a LocalFile share the caller's one connection, or make their own when given
 * none; toggleSeen, markAllSeen and seenMarks always open a fresh connection on localPath.
 */
#include "releasenotes/releasenotes.h"

#include "common/apperror.h"
#include "common/database.h"
#include "common/errortrap.h"
#include "common/programfolder.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace ReleaseNotes {

namespace {

// Only notes whose Usage equals this text are counted or listed; other notes stay in the file but
// never reach the window.
const QString Public = QStringLiteral("Public");

// Trapped errors of the start-up routines are reported under module MDIPrincipale with the
// routine's name.
ErrorTrap::Where mainWindow(const char *routine)
{
    return {ErrorTrap::Style::Bracketed, QStringLiteral("MDIPrincipale"), QString::fromLatin1(routine)};
}

QString text(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

// Null and an empty string both count as no text; this drops notes lacking the language and picks
// which translations to fill.
bool isEmptyText(const QVariant &value)
{
    return value.isNull() || value.toString().isEmpty();
}

// The three translations that a later version may bring for an older note.
// French is the language notes are written in and is never refreshed.
const QStringList &fillableColumns()
{
    // The order matches positions 1 to 3 of both SELECTs in fillTranslations and of the list
    // stored per note, so index i names value i + 1 of each row.
    static const QStringList columns = {QStringLiteral("NL"), QStringLiteral("EN"), QStringLiteral("AL")};
    return columns;
}

// Copies the shipped notes that the local table lacks, in ascending Numero, with the nine shared
// columns; N° is left out so the local table numbers the new rows itself.
void appendNewNotes(DbConnection &shipped, DbConnection &local, Kind kind)
{
    const QString table = Database::quoteName(tableName(kind));
    const QString columns = QStringLiteral("[Numero], [Release], [DateRelease], [FR], [NL], [EN], [AL], [Usage], [Visible]");

    QSqlQuery source;
    // An empty local table receives every shipped note; otherwise, with local highest 120 and
    // shipped numbers 118 to 125, only 121 to 125 are copied.
    if (local.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong() != 0) {
        // Notes only ever get numbers above those of earlier versions: what
        // lies above the local highest is what this version brought.
        const QVariant highest = local.scalar(QStringLiteral("SELECT MAX([Numero]) FROM ") + table);
        source = shipped.exec(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + table
                                  + QStringLiteral(" WHERE [Numero] > ? ORDER BY [Numero]"),
                              {highest});
    } else {
        source = shipped.exec(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + table
                              + QStringLiteral(" ORDER BY [Numero]"));
    }
    const QString insert = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns
                           + QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    while (source.next()) {
        QVariantList values;
        // The nine values keep the order of columns and are bound positionally to the nine
        // placeholders.
        for (int i = 0; i < 9; ++i)
            values << source.value(i);
        local.exec(insert, values);
    }
}

// Gives local notes the translations they lack, note by note: the shipped
// and the local note are the same when their numbers are.
void fillTranslations(DbConnection &shipped, DbConnection &local, Kind kind)
{
    const QString table = Database::quoteName(tableName(kind));
    const QStringList &langs = fillableColumns();

    // Local texts keyed by Numero are read once, so each shipped note is matched by lookup rather
    // than by a query per note; with repeated numbers the last row read stands for all of them.
    QHash<qint64, QVariantList> localTexts;
    {
        QSqlQuery query = local.exec(QStringLiteral("SELECT [Numero], [NL], [EN], [AL] FROM ") + table
                                     + QStringLiteral(" WHERE [Numero] IS NOT NULL"));
        while (query.next())
            localTexts.insert(query.value(0).toLongLong(), {query.value(1), query.value(2), query.value(3)});
    }

    QSqlQuery source = shipped.exec(QStringLiteral("SELECT [Numero], [NL], [EN], [AL] FROM ") + table
                                    + QStringLiteral(" WHERE [Numero] IS NOT NULL ORDER BY [Numero]"));
    while (source.next()) {
        const auto it = localTexts.constFind(source.value(0).toLongLong());
        // MAJ_Evo runs appendNewNotes first, so new shipped notes already have a local row by the
        // time this lookup runs.
        if (it == localTexts.constEnd())
            continue;
        QStringList assignments;
        QVariantList values;
        for (int i = 0; i < langs.size(); ++i) {
            const QVariant shippedText = source.value(i + 1);
            // An empty shipped text would leave the note as empty as it is.
            if (isEmptyText(it->at(i)) && !isEmptyText(shippedText)) {
                assignments << QLatin1Char('[') + langs.at(i) + QStringLiteral("] = ?");
                values << shippedText;
            }
        }
        // A note with nothing to fill gets no UPDATE.
        if (assignments.isEmpty())
            continue;
        // Numero goes last to match the WHERE placeholder after those of SET.
        values << source.value(0);
        local.exec(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + assignments.join(QStringLiteral(", "))
                       + QStringLiteral(" WHERE [Numero] = ?"),
                   values);
    }
}

} // namespace

QString shippedPath()
{
    return ProgramFolder::shippedFile(QStringLiteral("Sebrin.004"));
}

QString localPath()
{
    return ProgramFolder::writableFile(QStringLiteral("Sebrin.005"));
}

QString tableName(Kind kind)
{
    return kind == Kind::New ? QStringLiteral("SebrinEvoNew") : QStringLiteral("SebrinEvoBug");
}

// On false the output is left untouched.
bool parseKind(const QString &text, Kind *kind)
{
    if (text == QLatin1String("New"))
        *kind = Kind::New;
    else if (text == QLatin1String("Bug"))
        *kind = Kind::Bug;
    else
        return false;
    return true;
}

bool parseMode(const QString &text, Mode *mode)
{
    if (text == QLatin1String("Initial"))
        *mode = Mode::Initial;
    else if (text == QLatin1String("Tout"))
        *mode = Mode::Tout;
    else if (text == QLatin1String("Recherche"))
        *mode = Mode::Recherche;
    else
        return false;
    return true;
}

// Any other value throws before a query is built, so notes() raises instead of querying an unknown
// column.
QString languageColumn(qint16 langue)
{
    switch (langue) {
    case 1: return QStringLiteral("FR");
    case 2: return QStringLiteral("EN");
    case 3: return QStringLiteral("AL");
    case 4: return QStringLiteral("NL");
    case 5: return QStringLiteral("PL");
    default: throw AppError::invalidCall();
    }
}

// Each '\', '%' and '_' gets a backslash before it and the result is wrapped in '%'. For example,
// "50%_off" becomes "%50\%\_off%", matched with ESCAPE '\' in notes(). An empty text gives "%%",
// which matches any non-Null text.
QString containsPattern(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

void createTable(DbConnection &connection, Kind kind)
{
    // The columns and their order are those of the shipped file; N° is the
    // row number each file gives its own rows.
    connection.exec(QStringLiteral("CREATE TABLE ") + Database::quoteName(tableName(kind))
                    + QStringLiteral(" ([N°] INTEGER PRIMARY KEY AUTOINCREMENT,"
                                     " [Numero] INTEGER, [Release] VARCHAR(255), [DateRelease] VARCHAR(255),"
                                     " [FR] LONGTEXT, [NL] LONGTEXT, [EN] LONGTEXT, [AL] LONGTEXT, [PL] LONGTEXT,"
                                     " [Usage] VARCHAR(255), [Visible] TINYINT)"));
}

// Counts rows with Visible = 1 and the public Usage; Null Visible is not counted.
qint64 countUnseenPublic(DbConnection &connection, Kind kind)
{
    return connection
        .scalar(QStringLiteral("SELECT COUNT(*) FROM ") + Database::quoteName(tableName(kind))
                    + QStringLiteral(" WHERE [Visible] = ? AND [Usage] = ?"),
                {1, Public})
        .toLongLong();
}

LocalFile::LocalFile()
    : LazyDbConnection(localPath())
{
}

// Whatever fails, including opening the shipped file read-only, is caught by the guard and
// reported; the caller learns nothing of it.
void MAJ_Evo(LocalFile *given)
{
    LocalFile own;
    LocalFile &localFile = given ? *given : own;
    ErrorTrap::guard(mainWindow("MAJ_Evo"), [&] {
        DbConnection shipped(shippedPath(), DbConnection::Mode::ReadOnly);
        DbConnection &local = localFile.connection();
        // Each list is written in one transaction, not note by note: a list
        // whose merge fails is left as it was, a list merged before it stays.
        for (const Kind kind : {Kind::New, Kind::Bug}) {
            local.inTransaction([&] {
                // A local file without the table gets an empty one, so appendNewNotes copies every
                // shipped note into it.
                if (!local.hasTable(tableName(kind)))
                    createTable(local, kind);
                appendNewNotes(shipped, local, kind);
                fillTranslations(shipped, local, kind);
            });
        }
    });
}

// Returns false when an error was trapped before show was set. Because MAJ_Evo traps its own
// errors, a failed merge still lets the counts run on the unmerged file.
bool ShowNews(LocalFile *given)
{
    LocalFile own;
    LocalFile &localFile = given ? *given : own;
    bool show = false;
    ErrorTrap::guard(mainWindow("ShowNews"), [&] {
        const QString local = localPath();
        // The Bug list is counted only when no public feature is unseen; either count being
        // non-zero shows the window.
        if (QFileInfo::exists(local)) {
            MAJ_Evo(&localFile);
            DbConnection &connection = localFile.connection();
            if (countUnseenPublic(connection, Kind::New) != 0)
                show = true;
            else if (countUnseenPublic(connection, Kind::Bug) != 0)
                show = true;
        } else {
            const QString shipped = shippedPath();
            if (!QFileInfo::exists(shipped))
                throw AppError::fileNotFound(shipped);
            // The destination was just found absent, so a failing copy means it could not be
            // written; the error is trapped and false is returned.
            if (!QFile::copy(shipped, local))
                throw AppError(ErrorNumber::PermissionDenied, QStringLiteral("Permission denied"));
            // The first start shows the window whatever the notes hold.
            show = true;
        }
    });
    return show;
}

// Reads the counts without merging and traps nothing, so a database error reaches the caller.
int firstTab(LocalFile *given)
{
    LocalFile own;
    DbConnection &connection = (given ? *given : own).connection();
    if (countUnseenPublic(connection, Kind::New) != 0)
        return 0;
    return countUnseenPublic(connection, Kind::Bug) != 0 ? 1 : 0;
}

// Builds one SELECT whose filter depends on mode. For example, Recherche with langue 2 and "ab"
// gives "... WHERE [EN] LIKE ? ESCAPE '\' AND [Usage] = ? ORDER BY [Numero] DESC", bound to "%ab%"
// and "Public".
QList<Note> notes(Mode mode, Kind kind, qint16 langue, const QString &search, LocalFile *given)
{
    LocalFile own;
    LocalFile &local = given ? *given : own;
    const QString column = Database::quoteName(languageColumn(langue));
    QString sql = QStringLiteral("SELECT [Release], [DateRelease], ") + column
                  + QStringLiteral(", [Visible], [Numero] FROM ") + Database::quoteName(tableName(kind))
                  + QStringLiteral(" WHERE ");
    QVariantList values;
    switch (mode) {
    case Mode::Initial:
        sql += QStringLiteral("[Visible] = ? AND ");
        // Null Visible counts as seen, so such notes are left out of Initial.
        values << 1;
        break;
    case Mode::Tout:
        break;
    case Mode::Recherche:
        sql += column + QStringLiteral(" LIKE ? ESCAPE '\\' AND ");
        values << containsPattern(search);
        break;
    }
    sql += QStringLiteral("[Usage] = ? ORDER BY [Numero] DESC");
    values << Public;

    QSqlQuery query = local.connection().exec(sql, values);
    QList<Note> result;
    while (query.next()) {
        const QVariant noteText = query.value(2);
        // Rows without text in the language are dropped after the query, so in every mode such
        // notes are left out.
        if (isEmptyText(noteText))
            continue;
        const QVariant visible = query.value(3);
        result.append({text(query.value(0)), text(query.value(1)), noteText.toString(),
                       !visible.isNull() && visible.toLongLong() != 0, text(query.value(4))});
    }
    return result;
}

// Flips only the first row with that number, addressed by rowid, so other rows sharing the number
// stay as they are. Null or 0 becomes 1; any other value becomes 0.
bool toggleSeen(Kind kind, qint32 numero)
{
    const QString table = Database::quoteName(tableName(kind));
    DbConnection connection(localPath());
    QSqlQuery query = connection.exec(QStringLiteral("SELECT rowid, [Visible] FROM ") + table
                                          + QStringLiteral(" WHERE [Numero] = ? LIMIT 1"),
                                      {numero});
    if (!query.next())
        throw AppError(3021,
                       QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                                      "Requested operation requires a current record."),
                       QStringLiteral("Quarnel database"));
    const QVariant rowid = query.value(0);
    const QVariant visible = query.value(1);
    // Finishes the SELECT before the UPDATE runs on the same connection.
    query = QSqlQuery();
    const bool unseen = visible.isNull() || visible.toLongLong() == 0;
    connection.exec(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET [Visible] = ? WHERE rowid = ?"),
                    {unseen ? 1 : 0, rowid});
    return unseen;
}

// Only rows with Visible 1 become 0; rows holding Null or another value are not touched.
void markAllSeen()
{
    DbConnection connection(localPath());
    for (const Kind kind : {Kind::New, Kind::Bug})
        connection.exec(QStringLiteral("UPDATE ") + Database::quoteName(tableName(kind))
                            + QStringLiteral(" SET [Visible] = ? WHERE [Visible] = ?"),
                        {0, 1});
}

// Not filtered by Usage, so non-public notes are included; Null Visible maps to false, and with
// repeated numbers the last row read wins.
QHash<qint64, bool> seenMarks(Kind kind)
{
    QHash<qint64, bool> marks;
    DbConnection connection(localPath(), DbConnection::Mode::ReadOnly);
    QSqlQuery query = connection.exec(QStringLiteral("SELECT [Numero], [Visible] FROM ")
                                      + Database::quoteName(tableName(kind))
                                      + QStringLiteral(" WHERE [Numero] IS NOT NULL"));
    while (query.next()) {
        const QVariant visible = query.value(1);
        marks.insert(query.value(0).toLongLong(), !visible.isNull() && visible.toLongLong() != 0);
    }
    return marks;
}

} // namespace ReleaseNotes
