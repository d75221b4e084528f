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

qint16 toInt16(const QVariant &value)
{
    return int16Of(value);
}

qint32 toInt32(const QVariant &value)
{
    return int32Of(value);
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
    : m_columns(columnNames(query.record()))
{
    const QStringList &r = m_columns;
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

bool Reader::fits(const QSqlQuery &query) const
{
    return columnNames(query.record()) == m_columns;
}

qint16 Reader::boucle(const QSqlQuery &query) const
{
    return int16Of(query.value(m_boucle));
}

void Reader::read(const QSqlQuery &q, TypeCommandeEnCours &row) const
{
    row.Type = int16Of(q.value(m_type));
    row.ZoneType = int16Of(q.value(m_zoneType));
    row.Nom = toText(q.value(m_nom));
    row.AdrEx = int16Of(q.value(m_adrEx));
    row.ZoneEx = int16Of(q.value(m_zoneEx));
    row.NumCommande = int16Of(q.value(m_numCommande));
    row.Fonction = int16Of(q.value(m_fonction));
    row.Delai = int32Of(q.value(m_delai));
    row.Domotique = int16Of(q.value(m_domotique));
    row.JourSireneExt = int16Of(q.value(m_jse));
    row.JourFlash = int16Of(q.value(m_jf));
    row.JourSireneInt = int16Of(q.value(m_jsi));
    row.NuitSireneExt = int16Of(q.value(m_nse));
    row.NuitFlash = int16Of(q.value(m_nf));
    row.NuitSireneInt = int16Of(q.value(m_nsi));
    row.JourSortieDuree = int32Of(q.value(m_jsd));
    row.JourSortieQel = int16Of(q.value(m_jsq));
    row.JourSortieZoneQel = int16Of(q.value(m_jszq));
    row.NuitSortieDuree = int32Of(q.value(m_nsd));
    row.NuitSortieQel = int16Of(q.value(m_nsq));
    row.NuitSortieZoneQel = int16Of(q.value(m_nszq));
    for (int k = 1; k <= 8; ++k)
        row.ActivePart[k] = int16Of(q.value(m_part[k]));
}

} // namespace StepRow
