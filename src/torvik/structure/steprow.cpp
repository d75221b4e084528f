/*
 * Maps the program-step rows of Boucles and their BoucleNumCmdTorvik link rows to
 * TypeCommandeEnCours and back. Column values go through checked conversions that turn a null, a
 * non-number or an out-of-range value into an AppError. The Columns table ties each column to its
 * name, table and field reader. Reader finds the positions of one query's columns once, then reads
 * any number of rows by position. The other functions build the construction and transfer queries,
 * answer small counts and look-ups, and write rows; each writer sets Twr = 1 and returns the rows
 * affected.
 */
#include "torvik/structure/steprow.h"

#include "common/apperror.h"
#include "common/database.h"
#include "common/numbers.h"

#include <QSqlRecord>
#include <QStringList>

#include <cmath>
#include <iterator>
#include <limits>
#include <type_traits>

namespace StepRow {

namespace {

// Slow path for values the fast path in toWhole does not take. Null is an error, text goes to
// fromText with whatever it throws, floating values are rounded and then range-checked, and
// anything else must convert to a 64-bit integer. Example for qint16: an integer 40000 is above
// 32767 and throws overflow.
template<typename Int>
[[gnu::noinline]] Int generalWhole(const QVariant &value, Int (*fromText)(const QString &))
{
    constexpr qlonglong low = std::numeric_limits<Int>::min();
    constexpr qlonglong high = std::numeric_limits<Int>::max();
    if (value.isNull())
        throw AppError(ErrorNumber::InvalidUseOfNull, QStringLiteral("Invalid use of Null"));
    switch (value.typeId()) {
    case QMetaType::QString:
        return fromText(value.toString());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double rounded = Numbers::roundHalfEven(value.toDouble());
        // NaN compares false both ways, so the range tests alone would let it through; the finite
        // check refuses it.
        if (!std::isfinite(rounded) || rounded < double(low) || rounded > double(high))
            throw AppError::overflow();
        return Int(rounded);
    }
    default: {
        bool ok = false;
        const qlonglong n = value.toLongLong(&ok);
        if (!ok)
            throw AppError::typeMismatch();
        if (n < low || n > high)
            throw AppError::overflow();
        return Int(n);
    }
    }
}

// A whole number in range, as the file's number columns hold, is read in
// place (a build reads thousands); anything else takes the general
// conversion and its errors.
template<typename Int>
Int toWhole(const QVariant &value, Int (*fromText)(const QString &))
{
    // A value that is out of range for Int is not cut down here. It goes to generalWhole and its
    // checks; for qint16, 70000 falls through this way.
    if (const std::optional<qint64> n = storedWhole(value);
        n && *n >= std::numeric_limits<Int>::min() && *n <= std::numeric_limits<Int>::max())
        return Int(*n);
    return generalWhole(value, fromText);
}

// The step reader's conversions, which the compiler can build into it; the
// exported ones below are the same.
qint16 int16Of(const QVariant &value)
{
    return toWhole<qint16>(value, Numbers::toInt16);
}

qint32 int32Of(const QVariant &value)
{
    return toWhole<qint32>(value, Numbers::toInt32);
}

} // namespace

// Exported forms of int16Of and int32Of for the other files.
qint16 toInt16(const QVariant &value)
{
    return int16Of(value);
}

qint32 toInt32(const QVariant &value)
{
    return int32Of(value);
}

// Only Null is refused; an empty string reads as empty text.
QString toText(const QVariant &value)
{
    if (value.isNull())
        throw AppError(ErrorNumber::InvalidUseOfNull, QStringLiteral("Invalid use of Null"));
    return value.toString();
}


// --- The columns -------------------------------------------------------------

namespace {

using Record = TypeCommandeEnCours;

// Every column of a step row, in the table's order, then the link row's
// command number.
enum class C {
    // Each enumerator indexes Columns, so the two must stay in the same order. Count is the number
    // of columns, not a column.
    Boucle, Nom, Type, Fonction, Remarques, AdrEx, ZoneEx, ZoneType, Delai, Analyse, Confirm, Eject, Rearm,
    Domotique, JourSireneExt, JourFlash, JourSireneInt, Jourteleph, JourCodeurBuzzer, JourSortieQel,
    JourSortieZoneQel, JourSortieDuree, JourRelClav, JourRelClavDuree, NuitSireneExt, NuitFlash, NuitSireneInt,
    nuitteleph, NuitCodeurBuzzer, NuitSortieQel, NuitSortieZoneQel, NuitSortieDuree, NuitRelClav, NuitRelClavDuree,
    ActivePart1, ActivePart2, ActivePart3, ActivePart4, ActivePart5, ActivePart6, ActivePart7, ActivePart8,
    SuppDef, SuppTemp, ordreaffichage, Twr, NumCommande, Count
};

// Reads one column's value into its field of the record.
template<auto Field>
void readField(Record &record, const QVariant &value)
{
    using T = std::remove_cvref_t<decltype(record.*Field)>;
    // The conversion is chosen at compile time from the field's type. A field that is neither
    // integer size nor QString is read as text and parsed into a CommandKindWord.
    if constexpr (std::is_same_v<T, qint16>)
        record.*Field = int16Of(value);
    else if constexpr (std::is_same_v<T, qint32>)
        record.*Field = int32Of(value);
    else if constexpr (std::is_same_v<T, QString>)
        record.*Field = toText(value);
    else
        record.*Field = CommandKindWord::fromText(toText(value));
}

// One instance per ActivePart column; the array is indexed 1 to 8.
template<int K>
void readPart(Record &record, const QVariant &value)
{
    record.ActivePart[K] = int16Of(value);
}

// One entry of Columns: the column's name, its table, and the function that converts a value and
// stores it in the matching field.
struct Column
{
    const char *name;
    const char *table; // the link row's column: its own table
    // Throws the conversion's AppError on a bad value, which stops the row being read.
    void (*read)(Record &, const QVariant &);
};

// Table of every column except the link row's NumCommande.
constexpr const char *Steps = "Boucles";

// Indexed by int(C); an entry out of place would read its value into the wrong field.
constexpr Column Columns[] = {
    {"Boucle", Steps, readField<&Record::Boucle>},
    {"Nom", Steps, readField<&Record::Nom>},
    {"Type", Steps, readField<&Record::Type>},
    {"Fonction", Steps, readField<&Record::Fonction>},
    {"Remarques", Steps, readField<&Record::Remarques>},
    {"AdrEx", Steps, readField<&Record::AdrEx>},
    {"ZoneEx", Steps, readField<&Record::ZoneEx>},
    {"ZoneType", Steps, readField<&Record::ZoneType>},
    {"Delai", Steps, readField<&Record::Delai>},
    {"Analyse", Steps, readField<&Record::Analyse>},
    {"Confirm", Steps, readField<&Record::Confirm>},
    {"Eject", Steps, readField<&Record::Eject>},
    {"Rearm", Steps, readField<&Record::Rearm>},
    {"Domotique", Steps, readField<&Record::Domotique>},
    {"JourSireneExt", Steps, readField<&Record::JourSireneExt>},
    {"JourFlash", Steps, readField<&Record::JourFlash>},
    {"JourSireneInt", Steps, readField<&Record::JourSireneInt>},
    {"Jourteleph", Steps, readField<&Record::Jourteleph>},
    {"JourCodeurBuzzer", Steps, readField<&Record::JourCodeurBuzzer>},
    {"JourSortieQel", Steps, readField<&Record::JourSortieQel>},
    {"JourSortieZoneQel", Steps, readField<&Record::JourSortieZoneQel>},
    {"JourSortieDuree", Steps, readField<&Record::JourSortieDuree>},
    {"JourRelClav", Steps, readField<&Record::JourRelClav>},
    {"JourRelClavDuree", Steps, readField<&Record::JourRelClavDuree>},
    {"NuitSireneExt", Steps, readField<&Record::NuitSireneExt>},
    {"NuitFlash", Steps, readField<&Record::NuitFlash>},
    {"NuitSireneInt", Steps, readField<&Record::NuitSireneInt>},
    {"nuitteleph", Steps, readField<&Record::nuitteleph>},
    {"NuitCodeurBuzzer", Steps, readField<&Record::NuitCodeurBuzzer>},
    {"NuitSortieQel", Steps, readField<&Record::NuitSortieQel>},
    {"NuitSortieZoneQel", Steps, readField<&Record::NuitSortieZoneQel>},
    {"NuitSortieDuree", Steps, readField<&Record::NuitSortieDuree>},
    {"NuitRelClav", Steps, readField<&Record::NuitRelClav>},
    {"NuitRelClavDuree", Steps, readField<&Record::NuitRelClavDuree>},
    {"ActivePart1", Steps, readPart<1>},
    {"ActivePart2", Steps, readPart<2>},
    {"ActivePart3", Steps, readPart<3>},
    {"ActivePart4", Steps, readPart<4>},
    {"ActivePart5", Steps, readPart<5>},
    {"ActivePart6", Steps, readPart<6>},
    {"ActivePart7", Steps, readPart<7>},
    {"ActivePart8", Steps, readPart<8>},
    {"SuppDef", Steps, readField<&Record::SuppDef>},
    {"SuppTemp", Steps, readField<&Record::SuppTemp>},
    {"ordreaffichage", Steps, readField<&Record::ordreaffichage>},
    {"Twr", Steps, readField<&Record::Twr>},
    {"NumCommande", "BoucleNumCmdTorvik", readField<&Record::NumCommande>},
};
// Catches an entry added or dropped without the enum, not two entries swapped.
static_assert(std::size(Columns) == std::size_t(C::Count));

const Column &column(C c)
{
    return Columns[int(c)];
}

// The columns of each use, in the order they are read (a row with several
// faults reports the first).
const QList<C> &columnsOf(Use use)
{
    // Built once, on the first call. Only construction reads NumCommande, so its queries must join
    // the link table; the other two uses read Boucles alone.
    static const QList<C> construction{
        C::Type, C::ZoneType, C::Nom, C::AdrEx, C::ZoneEx, C::NumCommande, C::Fonction, C::Delai, C::Domotique,
        C::JourSireneExt, C::JourFlash, C::JourSireneInt, C::NuitSireneExt, C::NuitFlash, C::NuitSireneInt,
        C::JourSortieDuree, C::JourSortieQel, C::JourSortieZoneQel, C::NuitSortieDuree, C::NuitSortieQel,
        C::NuitSortieZoneQel, C::ActivePart1, C::ActivePart2, C::ActivePart3, C::ActivePart4, C::ActivePart5,
        C::ActivePart6, C::ActivePart7, C::ActivePart8};
    static const QList<C> parameters{
        C::Remarques, C::Nom, C::Fonction, C::Delai, C::Domotique, C::JourSortieDuree, C::NuitSortieDuree,
        C::JourSireneExt, C::NuitSireneExt, C::JourFlash, C::NuitFlash, C::JourSireneInt, C::NuitSireneInt,
        C::ActivePart1, C::ActivePart2, C::ActivePart3, C::ActivePart4, C::ActivePart5, C::ActivePart6,
        C::ActivePart7, C::ActivePart8};
    static const QList<C> transfer{
        C::Type, C::Fonction, C::Nom, C::AdrEx, C::ZoneEx, C::ZoneType, C::Delai, C::Analyse, C::Confirm, C::Eject,
        C::Rearm, C::Domotique, C::JourSireneExt, C::JourFlash, C::JourSireneInt, C::Jourteleph,
        C::JourCodeurBuzzer, C::JourSortieQel, C::JourSortieZoneQel, C::JourSortieDuree, C::JourRelClav,
        C::JourRelClavDuree, C::NuitSireneExt, C::NuitFlash, C::NuitSireneInt, C::nuitteleph, C::NuitCodeurBuzzer,
        C::NuitSortieQel, C::NuitSortieZoneQel, C::NuitSortieDuree, C::NuitRelClav, C::NuitRelClavDuree,
        C::ActivePart1, C::ActivePart2, C::ActivePart3, C::ActivePart4, C::ActivePart5, C::ActivePart6,
        C::ActivePart7, C::ActivePart8, C::SuppDef, C::SuppTemp};
    switch (use) {
    case Use::Construction: return construction;
    case Use::CommandParameters: return parameters;
    case Use::Transfer: return transfer;
    }
    // Reached only for a value outside the three uses, which then gets the construction columns.
    return construction;
}

// Whether a use reads the step number (through Reader::boucle).
bool readsBoucle(Use use)
{
    // For the parameters use, Reader leaves record.Boucle as it is.
    return use != Use::CommandParameters;
}

// Example: C::NumCommande gives "BoucleNumCmdTorvik.NumCommande" and C::Fonction gives
// "Boucles.Fonction".
QString qualified(C c)
{
    return QLatin1String(column(c).table) + QLatin1Char('.') + QLatin1String(column(c).name);
}

QString qualifiedList(std::initializer_list<C> columns)
{
    QStringList names;
    for (C c : columns)
        names << qualified(c);
    return names.join(QLatin1String(", "));
}

// The record's column names, read once: the record's own look-up copies
// each of its fields at every call.
QStringList columnNames(const QSqlRecord &record)
{
    QStringList names;
    names.reserve(record.count());
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
    return names;
}

// The first column of that name, without regard to case, as the record's
// own look-up finds it.
int position(const QStringList &names, const char *name)
{
    // The first match wins when names repeat. Example: names {"boucle", "Nom"} looking for
    // "Boucle" give 0. A name absent from the record throws with the column's name in the text.
    const QLatin1String wanted(name);
    int at = -1;
    for (int i = 0; i < names.size() && at < 0; ++i) {
        // Equal without regard to case means equal lengths: most columns are
        // passed over without comparing a character.
        if (names.at(i).size() == wanted.size() && names.at(i).compare(wanted, Qt::CaseInsensitive) == 0)
            at = i;
    }
    if (at < 0)
        throw AppError(3265, QStringLiteral("Item cannot be found in the collection corresponding to the requested "
                                            "name or ordinal. (%1)")
                                 .arg(QLatin1String(name)),
                       QStringLiteral("Quarnel database"));
    return at;
}

} // namespace

// --- Reading -------------------------------------------------------------------

Reader::Reader(const QSqlRecord &record, Use use)
    : m_columns(columnNames(record))
{
    // Every position is found here, so a query lacking a column fails when the Reader is built,
    // before any row is read.
    if (readsBoucle(use))
        m_boucle = position(m_columns, column(C::Boucle).name);
    const QList<C> &columns = columnsOf(use);
    m_reads.reserve(columns.size());
    // m_reads pairs each position in the row with its Columns index, in the use's reading order.
    for (C c : columns)
        m_reads.append({position(m_columns, column(c).name), int(c)});
}

bool Reader::fits(const QSqlQuery &query) const
{
    // Same names in the same order mean the positions found for one query hold for this one, so
    // the Reader can read it.
    return columnNames(query.record()) == m_columns;
}

template<typename Row>
void Reader::readRow(const Row &row, TypeCommandeEnCours &record) const
{
    // Works on QSqlQuery and QSqlRecord alike through value(int). Boucle is read first when its
    // position was found, then the use's columns in order; the first bad column throws and the
    // rest are not read.
    if (m_boucle >= 0)
        record.Boucle = int16Of(row.value(m_boucle));
    for (const auto &[at, c] : m_reads)
        Columns[c].read(record, row.value(at));
}

void Reader::read(const QSqlQuery &query, TypeCommandeEnCours &row) const
{
    readRow(query, row);
}

void Reader::read(const QSqlRecord &record, TypeCommandeEnCours &row) const
{
    readRow(record, row);
}

QString selectList(Use use)
{
    // SELECT list of qualified names: Boucle first when the use reads it, then the use's columns.
    // The construction list includes NumCommande, so it needs the link join.
    QStringList names;
    if (readsBoucle(use))
        names << qualified(C::Boucle);
    for (C c : columnsOf(use))
        names << qualified(c);
    return names.join(QLatin1String(", "));
}

// --- Queries of the construction ---------------------------------------------

namespace {

// The link row of a step.
const QString LinkJoin = QStringLiteral(
    "INNER JOIN [BoucleNumCmdTorvik] ON Boucles.Boucle = BoucleNumCmdTorvik.NumBoucle ");

} // namespace

QString passCountQuery()
{
    // Counts in-use steps of one zone type without the link join, so second steps and steps
    // without a link row count too, unlike passQuery.
    return QStringLiteral("SELECT COUNT(*) FROM [Boucles] WHERE Fonction <> 0 AND ZoneType = ?");
}

QString passQuery(bool sortsOnAdrEx, bool everyColumn)
{
    // The columns on which the construction compares two steps of an input
    // to tell whether they belong to one command. The rows are sorted on
    // all of them (after the input), so that the steps of one command
    // always arrive one after another; the output columns come last.
    static const QString commandOrder = qualifiedList(
        {C::Fonction, C::Delai, C::Domotique, C::JourSireneExt, C::JourFlash, C::JourSireneInt, C::NuitSireneExt,
         C::NuitFlash, C::NuitSireneInt, C::JourSortieDuree, C::NuitSortieDuree, C::ActivePart1, C::ActivePart2,
         C::ActivePart3, C::ActivePart4, C::ActivePart5, C::ActivePart6, C::ActivePart7, C::ActivePart8,
         C::JourSortieQel, C::JourSortieZoneQel, C::NuitSortieQel, C::NuitSortieZoneQel, C::Boucle});
    // everyColumn selects every step column plus the link row's command number; otherwise only the
    // construction columns are selected.
    const QString select = everyColumn ? QStringLiteral("Boucles.*, BoucleNumCmdTorvik.NumCommande")
                                       : selectList(Use::Construction);
    // Free steps and second steps (link command 255) are filtered out, and the zone type is bound
    // to the placeholder. Example with sortsOnAdrEx: ORDER BY Boucles.AdrEx, Boucles.ZoneEx,
    // Boucles.Fonction, …, Boucles.Boucle.
    return QStringLiteral("SELECT ") + select + QStringLiteral(" FROM [Boucles] ") + LinkJoin
           + QStringLiteral("WHERE Boucles.Fonction <> 0 AND BoucleNumCmdTorvik.NumCommande <> 255 "
                            "AND Boucles.ZoneType = ? ORDER BY ")
           + (sortsOnAdrEx ? QStringLiteral("Boucles.AdrEx, ") : QString()) + QStringLiteral("Boucles.ZoneEx, ")
           + commandOrder;
}

QString outputStepsQuery()
{
    // The kind words compare without regard to case, as the customer
    // files' original engine did.
    return QStringLiteral(
        "SELECT Boucle, ZoneType, AdrEx, ZoneEx, Domotique, JourSortieDuree, NuitSortieDuree, "
        "ActivePart1, ActivePart2, ActivePart3, ActivePart4, ActivePart5, ActivePart6, ActivePart7, "
        "ActivePart8, JourSortieQel, NuitSortieQel, JourSortieZoneQel, NuitSortieZoneQel "
        "FROM [Boucles] WHERE Remarques = ? COLLATE NOCASE OR Remarques = ? COLLATE NOCASE");
}

// Bound in this order to the two placeholders of outputStepsQuery.
QVariantList outputStepsValues()
{
    return {commandKindText(CommandKind::Telerupteur1Relais), commandKindText(CommandKind::Tempo)};
}

// --- The transfer ------------------------------------------------------------

QString transferQuery(bool changedOnly)
{
    // Every writer in this file sets Twr = 1, so changedOnly returns the rows they have written,
    // in step order.
    return changedOnly ? QStringLiteral("SELECT * FROM [Boucles] WHERE [Twr] = 1 ORDER BY [Boucle]")
                       : QStringLiteral("SELECT * FROM [Boucles] ORDER BY [Boucle]");
}

QString tableName()
{
    // Same name the column table uses for the step table.
    return QLatin1String(Steps);
}

QString keyColumn()
{
    // Same name the column table uses for the step key.
    return QLatin1String(column(C::Boucle).name);
}

// --- Small reads ---------------------------------------------------------------

QList<Owner> owners(DbConnection &db, const QList<qint16> &steps)
{
    // One query per step, in the order given. The LEFT JOIN keeps a step without a link row, whose
    // numCommande reads -1; a step with no row at all appends a default Owner. Values go through
    // toInt and toLongLong, so a null reads as 0 instead of raising an error.
    QList<Owner> found;
    found.reserve(steps.size());
    for (qint16 step : steps) {
        QSqlQuery q = db.exec(QStringLiteral("SELECT Boucles.Fonction, Boucles.ZoneType, Boucles.ZoneEx, Boucles.AdrEx, "
                                             "BoucleNumCmdTorvik.NumCommande FROM [Boucles] LEFT JOIN "
                                             "[BoucleNumCmdTorvik] ON BoucleNumCmdTorvik.NumBoucle = Boucles.Boucle "
                                             "WHERE Boucles.Boucle = ?"),
                              {step});
        Owner owner;
        if (q.next()) {
            // Example: Fonction 3 gives inUse true, and Fonction 0 gives false.
            owner.inUse = q.value(0).toLongLong() != 0;
            owner.zoneType = qint16(q.value(1).toInt());
            owner.zoneEx = qint16(q.value(2).toInt());
            owner.adrEx = qint16(q.value(3).toInt());
            owner.numCommande = q.value(4).isNull() ? -1 : q.value(4).toLongLong();
        }
        found.append(owner);
    }
    return found;
}

std::optional<Outputs> outputs(DbConnection &db, qint16 step)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT Boucles.JourSortieQel, Boucles.NuitSortieQel, "
                                         "Boucles.JourSortieZoneQel, Boucles.NuitSortieZoneQel, "
                                         "BoucleNumCmdTorvik.NumCommande FROM [Boucles] LEFT JOIN "
                                         "[BoucleNumCmdTorvik] ON BoucleNumCmdTorvik.NumBoucle = Boucles.Boucle "
                                         "WHERE Boucles.Boucle = ?"),
                          {step});
    if (!q.next())
        return std::nullopt;
    // The four outputs stay raw values so writeParameters can write them back as read; a missing
    // link row gives command number -1.
    return Outputs{q.value(0), q.value(1), q.value(2), q.value(3), q.value(4).isNull() ? -1 : q.value(4).toLongLong()};
}

namespace {

// A free step has Fonction 0 and also has a link row; rows without a link row are never offered.
const QString FreeSteps = QStringLiteral("FROM [Boucles] ") + LinkJoin + QStringLiteral("WHERE Boucles.Fonction = 0");

} // namespace

qint16 countFree(DbConnection &db)
{
    // Read through int16Of, so a count beyond the qint16 range throws overflow.
    return int16Of(db.scalar(QStringLiteral("SELECT COUNT(*) ") + FreeSteps));
}

QVariant lowestFree(DbConnection &db)
{
    // Lowest free step number; allocate treats an invalid result as no free step left.
    return db.scalar(QStringLiteral("SELECT Boucles.Boucle ") + FreeSteps + QStringLiteral(" ORDER BY Boucles.Boucle LIMIT 1"));
}

bool isLinked(DbConnection &db, qint16 step)
{
    // True when the step has a link row; Fonction is not checked, so a free but linked step
    // counts.
    return int16Of(db.scalar(QStringLiteral("SELECT COUNT(*) FROM [Boucles] ") + LinkJoin
                                 + QStringLiteral("WHERE Boucles.Boucle = ?"),
                             {step}))
           != 0;
}

qint16 countInUse(DbConnection &db)
{
    // No link join: steps without a link row, and second steps, count when their Fonction is
    // nonzero.
    return int16Of(db.scalar(QStringLiteral("SELECT COUNT(*) FROM [Boucles] WHERE Fonction <> 0")));
}

std::optional<QString> buttonIdentifier(DbConnection &db, int button)
{
    // Lowest zone type 12 step on this button whose Nom has 16 characters. Rows freed by writeFree
    // have zone type 0, so they never match.
    const QVariant nom = db.scalar(QStringLiteral("SELECT Nom FROM [Boucles] WHERE ZoneType = 12 AND "
                                                  "length(Nom) = 16 AND ZoneEx = ? ORDER BY Boucle LIMIT 1"),
                                   {button});
    if (!nom.isValid())
        return std::nullopt;
    return toText(nom);
}

qint16 countOnButton(DbConnection &db, int button)
{
    // Rows freed by writeFree have zone type 0, so only rows still on the button count.
    return int16Of(db.scalar(QStringLiteral("SELECT COUNT(*) FROM [Boucles] WHERE ZoneType = 12 AND ZoneEx = ?"), {button}));
}

std::optional<int> buttonWithIdentifier(DbConnection &db, const QString &identifier)
{
    // In-use rows only; returns the lowest such step's ZoneEx, converted to 16 bits.
    const QVariant zone = db.scalar(QStringLiteral("SELECT ZoneEx FROM [Boucles] WHERE Nom = ? AND ZoneType = 12 "
                                                   "AND Fonction <> 0 ORDER BY Boucle LIMIT 1"),
                                    {identifier});
    if (!zone.isValid())
        return std::nullopt;
    return int16Of(zone);
}

bool readMainStep(DbConnection &db, qint16 step, TypeCommandeEnCours &row)
{
    // Selects every column so that Reader finds the construction columns by name. A second step, a
    // free step or a step without a link row gives false.
    QSqlQuery q = db.exec(QStringLiteral("SELECT Boucles.*, BoucleNumCmdTorvik.NumCommande FROM [Boucles] ") + LinkJoin
                              + QStringLiteral("WHERE BoucleNumCmdTorvik.NumCommande <> 255 AND Boucles.Fonction <> 0 "
                                               "AND Boucles.Boucle = ?"),
                          {step});
    if (!q.next())
        return false;
    // The Reader is built from this query's own columns, for its single row.
    Reader(q, Use::Construction).read(q, row);
    return true;
}

void readCommandParameters(DbConnection &db, qint16 step, TypeCommandeEnCours &row)
{
    // No link join, since the parameters use reads no NumCommande. A missing step throws instead
    // of returning false.
    QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM [Boucles] WHERE Boucle = ?"), {step});
    if (!q.next())
        throw AppError::noCurrentRecord();
    Reader(q, Use::CommandParameters).read(q, row);
}

// --- Writing -------------------------------------------------------------------

int writeFree(DbConnection &db, qint16 step)
{
    // Clears every column a command writes, sets Nom to the step number as text (step 7 gets "7")
    // and marks the row for transfer. Columns not listed, such as Analyse and SuppDef, keep their
    // values. Returns 0 when the step has no row.
    return db.exec(QStringLiteral("UPDATE [Boucles] SET Remarques = '', Type = 0, Fonction = 0, Nom = ?, AdrEx = 0, "
                                  "ZoneEx = 0, ZoneType = 0, Delai = 0, Domotique = 0, JourSireneExt = 0, "
                                  "JourFlash = 0, JourSireneInt = 0, NuitSireneExt = 0, NuitFlash = 0, "
                                  "NuitSireneInt = 0, JourSortieQel = 0, JourSortieZoneQel = 0, JourSortieDuree = 0, "
                                  "NuitSortieQel = 0, NuitSortieZoneQel = 0, NuitSortieDuree = 0, Twr = 1, "
                                  "ActivePart1 = 0, ActivePart2 = 0, ActivePart3 = 0, ActivePart4 = 0, "
                                  "ActivePart5 = 0, ActivePart6 = 0, ActivePart7 = 0, ActivePart8 = 0 "
                                  "WHERE Boucle = ?"),
                   {QString::number(step), step})
        .numRowsAffected();
}

int writeTaken(DbConnection &db, qint16 step, const TypeCommandeEnCours &r, bool withNom)
{
    // Placeholders and values are built side by side; a column added to one must be added to the
    // other at the same place.
    QString sql = QStringLiteral("UPDATE [Boucles] SET Remarques = ?, ");
    QVariantList values{r.Remarques.text()};
    // Without withNom the row keeps its Nom, such as the step number left by writeFree.
    if (withNom) {
        sql += QStringLiteral("Nom = ?, ");
        values << r.Nom;
    }
    sql += QStringLiteral(
        "Type = ?, Fonction = ?, AdrEx = ?, ZoneEx = ?, ZoneType = ?, Delai = ?, Domotique = ?, "
        "ActivePart1 = ?, ActivePart2 = ?, ActivePart3 = ?, ActivePart4 = ?, "
        "ActivePart5 = ?, ActivePart6 = ?, ActivePart7 = ?, ActivePart8 = ?, "
        "JourSortieQel = ?, JourSortieZoneQel = ?, JourSortieDuree = ?, JourSireneExt = ?, JourFlash = ?, "
        "JourSireneInt = ?, NuitSortieQel = ?, NuitSortieZoneQel = ?, NuitSortieDuree = ?, NuitSireneExt = ?, "
        "NuitFlash = ?, NuitSireneInt = ?, Twr = 1 WHERE Boucle = ?");
    // Fills the placeholders from Type to Domotique, then ActivePart1 to 8, then the day and night
    // outputs, and last the step for the WHERE clause.
    values << r.Type << r.Fonction << r.AdrEx << r.ZoneEx << r.ZoneType << r.Delai << r.Domotique;
    for (int k = 1; k <= 8; ++k)
        values << r.ActivePart[k];
    values << r.JourSortieQel << r.JourSortieZoneQel << r.JourSortieDuree << r.JourSireneExt << r.JourFlash
           << r.JourSireneInt << r.NuitSortieQel << r.NuitSortieZoneQel << r.NuitSortieDuree << r.NuitSireneExt
           << r.NuitFlash << r.NuitSireneInt << step;
    return db.exec(sql, values).numRowsAffected();
}

int writeParameters(DbConnection &db, qint16 step, const TypeCommandeEnCours &r, const Outputs *outputs)
{
    // Writes the parameters and Nom but never Type, the input columns or ZoneType; the output
    // columns are written only when outputs is given.
    QString sql = QStringLiteral(
        "UPDATE [Boucles] SET Remarques = ?, Nom = ?, Fonction = ?, Delai = ?, Domotique = ?, JourSireneExt = ?, "
        "JourFlash = ?, JourSireneInt = ?, NuitSireneExt = ?, NuitFlash = ?, NuitSireneInt = ?, "
        "JourSortieDuree = ?, NuitSortieDuree = ?, ActivePart1 = ?, ActivePart2 = ?, ActivePart3 = ?, "
        "ActivePart4 = ?, ActivePart5 = ?, ActivePart6 = ?, ActivePart7 = ?, ActivePart8 = ?, Twr = 1");
    QVariantList values{r.Remarques.text(), r.Nom,           r.Fonction,      r.Delai,
                        r.Domotique,        r.JourSireneExt, r.JourFlash,     r.JourSireneInt,
                        r.NuitSireneExt,    r.NuitFlash,     r.NuitSireneInt, r.JourSortieDuree,
                        r.NuitSortieDuree};
    for (int k = 1; k <= 8; ++k)
        values << r.ActivePart[k];
    // With outputs null, the four output columns stay as stored.
    if (outputs) {
        sql += QStringLiteral(", JourSortieQel = ?, NuitSortieQel = ?, JourSortieZoneQel = ?, NuitSortieZoneQel = ?");
        values << outputs->jourSortieQel << outputs->nuitSortieQel << outputs->jourSortieZoneQel
               << outputs->nuitSortieZoneQel;
    }
    // The WHERE clause follows the optional outputs, so its value is appended last.
    sql += QStringLiteral(" WHERE Boucle = ?");
    values << step;
    return db.exec(sql, values).numRowsAffected();
}

int writeType(DbConnection &db, qint16 step, int type)
{
    // Returns 0 when the step has no row.
    return db.exec(QStringLiteral("UPDATE [Boucles] SET Type = ?, Twr = 1 WHERE Boucle = ?"), {type, step})
        .numRowsAffected();
}

int writeButtonIdentifier(DbConnection &db, int button, const QString &identifier)
{
    // Every zone type 12 row with this ZoneEx gets the identifier; the number of rows changed is
    // returned.
    return db.exec(QStringLiteral("UPDATE [Boucles] SET Nom = ?, Twr = 1 WHERE ZoneEx = ? AND ZoneType = 12"),
                   {identifier, button})
        .numRowsAffected();
}

} // namespace StepRow
