#include "torvik/structure/steprow.h"

#include "common/apperror.h"
#include "common/numbers.h"

#include <QSqlRecord>
#include <QStringList>

#include <cmath>
#include <limits>

namespace StepRow {

namespace {

template<typename Int>
Int toWhole(const QVariant &value, Int (*fromText)(const QString &))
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

} // namespace

qint16 toInt16(const QVariant &value)
{
    return toWhole<qint16>(value, Numbers::toInt16);
}

qint32 toInt32(const QVariant &value)
{
    return toWhole<qint32>(value, Numbers::toInt32);
}

QString toText(const QVariant &value)
{
    if (value.isNull())
        throw AppError(ErrorNumber::InvalidUseOfNull, QStringLiteral("Invalid use of Null"));
    return value.toString();
}

namespace {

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
int column(const QStringList &names, const char *name)
{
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

Reader::Reader(const QSqlQuery &query)
{
    const QStringList r = columnNames(query.record());
    m_boucle = column(r, "Boucle");
    m_nom = column(r, "Nom");
    m_type = column(r, "Type");
    m_zoneType = column(r, "ZoneType");
    m_adrEx = column(r, "AdrEx");
    m_zoneEx = column(r, "ZoneEx");
    m_numCommande = column(r, "NumCommande");
    m_fonction = column(r, "Fonction");
    m_delai = column(r, "Delai");
    m_domotique = column(r, "Domotique");
    m_jse = column(r, "JourSireneExt");
    m_jf = column(r, "JourFlash");
    m_jsi = column(r, "JourSireneInt");
    m_nse = column(r, "NuitSireneExt");
    m_nf = column(r, "NuitFlash");
    m_nsi = column(r, "NuitSireneInt");
    m_jsd = column(r, "JourSortieDuree");
    m_jsq = column(r, "JourSortieQel");
    m_jszq = column(r, "JourSortieZoneQel");
    m_nsd = column(r, "NuitSortieDuree");
    m_nsq = column(r, "NuitSortieQel");
    m_nszq = column(r, "NuitSortieZoneQel");
    m_part[0] = -1;
    for (int k = 1; k <= 8; ++k)
        m_part[k] = column(r, QByteArray("ActivePart" + QByteArray::number(k)).constData());
}

qint16 Reader::boucle(const QSqlQuery &query) const
{
    return toInt16(query.value(m_boucle));
}

namespace {

// A whole number read in place when the column holds one in range (nearly
// always): a build reads thousands. Anything else takes the general
// conversion and its errors.
template<typename Int>
Int fastWhole(const QVariant &value, Int (*general)(const QVariant &))
{
    if (const std::optional<qint64> n = storedWhole(value)) {
        if (*n >= std::numeric_limits<Int>::min() && *n <= std::numeric_limits<Int>::max())
            return Int(*n);
    }
    return general(value);
}

} // namespace

void Reader::read(const QSqlQuery &q, TypeCommandeEnCours &row) const
{
    const auto toInt16 = [](const QVariant &value) { return fastWhole<qint16>(value, StepRow::toInt16); };
    const auto toInt32 = [](const QVariant &value) { return fastWhole<qint32>(value, StepRow::toInt32); };
    row.Type = toInt16(q.value(m_type));
    row.ZoneType = toInt16(q.value(m_zoneType));
    row.Nom = toText(q.value(m_nom));
    row.AdrEx = toInt16(q.value(m_adrEx));
    row.ZoneEx = toInt16(q.value(m_zoneEx));
    row.NumCommande = toInt16(q.value(m_numCommande));
    row.Fonction = toInt16(q.value(m_fonction));
    row.Delai = toInt32(q.value(m_delai));
    row.Domotique = toInt16(q.value(m_domotique));
    row.JourSireneExt = toInt16(q.value(m_jse));
    row.JourFlash = toInt16(q.value(m_jf));
    row.JourSireneInt = toInt16(q.value(m_jsi));
    row.NuitSireneExt = toInt16(q.value(m_nse));
    row.NuitFlash = toInt16(q.value(m_nf));
    row.NuitSireneInt = toInt16(q.value(m_nsi));
    row.JourSortieDuree = toInt32(q.value(m_jsd));
    row.JourSortieQel = toInt16(q.value(m_jsq));
    row.JourSortieZoneQel = toInt16(q.value(m_jszq));
    row.NuitSortieDuree = toInt32(q.value(m_nsd));
    row.NuitSortieQel = toInt16(q.value(m_nsq));
    row.NuitSortieZoneQel = toInt16(q.value(m_nszq));
    for (int k = 1; k <= 8; ++k)
        row.ActivePart[k] = toInt16(q.value(m_part[k]));
}

} // namespace StepRow
