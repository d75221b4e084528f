#pragma once

#include "torvik/structure/typecommandeencours.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// Values of program step rows as the Torvik code holds them: every number
// a 16-bit signed integer, Nom a text. A Null raises AppError 94, a value
// out of range AppError 6, a text that is no number AppError 13: the numbers
// the step editors' error reports show.
namespace StepRow {

// The value of a column that holds a whole number as one (what the file's
// number columns hold), read in place; nothing for anything else (Null, a
// text, a fraction), which takes the general conversions.
inline std::optional<qint64> storedWhole(const QVariant &value)
{
    // The variant's own fields, read in place: its type and null functions
    // are calls into Qt that cost more than the number itself.
    const QVariant::Private &stored = value.data_ptr();
    if (stored.is_null || stored.type() != QMetaType::fromType<qlonglong>())
        return std::nullopt;
    return stored.get<qlonglong>();
}

qint16 toInt16(const QVariant &value);
qint32 toInt32(const QVariant &value); // the long columns
QString toText(const QVariant &value);


// Copies one row of a query that selected the Boucles columns by name and
// the link row's NumCommande into a record. Remarques is not read.
class Reader
{
public:
    explicit Reader(const QSqlQuery &query); // resolves column positions once
    // Whether the query has the very columns this reader was made for, so
    // that it reads that query's rows as well.
    bool fits(const QSqlQuery &query) const;
    qint16 boucle(const QSqlQuery &query) const;
    void read(const QSqlQuery &query, TypeCommandeEnCours &row) const;

private:
    QStringList m_columns;
    int m_boucle, m_nom, m_type, m_zoneType, m_adrEx, m_zoneEx, m_numCommande, m_fonction, m_delai, m_domotique;
    int m_jse, m_jf, m_jsi, m_nse, m_nf, m_nsi, m_jsd, m_jsq, m_jszq, m_nsd, m_nsq, m_nszq;
    int m_part[9];
};

} // namespace StepRow
