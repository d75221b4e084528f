#pragma once

#include "torvik/structure/typecommandeencours.h"

#include <QList>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <utility>

class DbConnection;

// The program step rows (Boucles) of a customer file: the one place that
// names their columns, reads them into a step record (TypeCommandeEnCours)
// and writes them. Nothing else states SQL on that table.
//
// Values as the Torvik code holds them: every number a 16-bit signed
// integer (the long columns 32-bit), Nom a text. A Null raises AppError 94,
// a value out of range AppError 6, a text that is no number AppError 13:
// the numbers the step editors' error reports show.
namespace StepRow {

// The value of a column that holds a whole number as one (what the file's
// number columns hold); nothing for anything else (Null, a text, a
// fraction), which takes the general conversions.
inline std::optional<qint64> storedWhole(const QVariant &value)
{
    if (value.typeId() != QMetaType::LongLong || value.isNull())
        return std::nullopt;
    return value.toLongLong();
}

qint16 toInt16(const QVariant &value);
qint32 toInt32(const QVariant &value); // the long columns
QString toText(const QVariant &value);

// --- Reading ---------------------------------------------------------------

// The columns a reader takes from a row, by what it is read for.
enum class Use {
    // The construction of the tree: the step number, its input, Nom, Type,
    // the command's parameters and outputs, and the link row's NumCommande.
    // Remarques is not read.
    Construction,
    // A command's first step as the command editor loads it: Remarques,
    // Nom and the command's parameters; the input, Type, NumCommande and
    // the outputs are not read.
    CommandParameters,
    // What the transfer sends of a step: the step number and every column
    // the controller receives (not Remarques, ordreaffichage, Twr).
    Transfer,
};

// Copies the columns of a use from the rows of a query (or the records of
// one) into a record, each column found by its name, without regard to
// case. The columns outside the use keep what the record held.
class Reader
{
public:
    // Resolves the column positions once; AppError 3265 names a column of
    // the use that the rows lack.
    Reader(const QSqlRecord &record, Use use);
    Reader(const QSqlQuery &query, Use use)
        : Reader(query.record(), use)
    {
    }
    // Whether the query has the very columns this reader was made for, so
    // that it reads that query's rows as well.
    bool fits(const QSqlQuery &query) const;
    // Reads the step number first when the use reads it (Boucle).
    void read(const QSqlQuery &query, TypeCommandeEnCours &row) const;
    void read(const QSqlRecord &record, TypeCommandeEnCours &row) const;

private:
    template<typename Row>
    void readRow(const Row &row, TypeCommandeEnCours &record) const;

    QStringList m_columns;
    int m_boucle = -1;
    QList<std::pair<int, int>> m_reads; // position in the row, column of the table
};

// The select list of a use's columns, each qualified by the table
// ("Boucles.Boucle, Boucles.Nom, ..."); NumCommande is the link row's.
QString selectList(Use use);

// --- Queries of the construction ------------------------------------------

// The steps in use on inputs of a zone type (the value bound).
QString passCountQuery();
// The main steps in use on inputs of a zone type (the value bound), with
// the construction's columns, those of one input together and in the order
// of their commands: by AdrEx (sortsOnAdrEx), ZoneEx, then the command's
// columns. everyColumn selects the whole row instead of the construction's
// columns (a file that lacks one is read whole, so that the reader names
// the missing column).
QString passQuery(bool sortsOnAdrEx, bool everyColumn = false);
// The steps an output node may show: Boucle, then the 16 columns a command
// is matched on (ZoneType, AdrEx, ZoneEx, Domotique, the two durations,
// the eight flags, the two modules), then the day and night relays; the
// two kind words are bound (outputStepsValues).
QString outputStepsQuery();
QVariantList outputStepsValues();

// --- The transfer --------------------------------------------------------

// The whole rows of every step, or of the steps marked to be written, in
// step order.
QString transferQuery(bool changedOnly);
// The table and its key column, for the flags the transfer clears.
QString tableName();
QString keyColumn();

// --- Small reads ---------------------------------------------------------

// Who a program step belongs to: whether it is in use, the input it is
// programmed on and its command number.
struct Owner
{
    bool inUse = false; // Fonction is not 0
    qint16 zoneType = 0;
    qint16 zoneEx = 0;
    qint16 adrEx = 0;
    qint64 numCommande = -1; // -1: no link row

    bool operator==(const Owner &) const = default;
};
// The owners of the steps, in the order given (a missing row reads as a
// step not in use).
QList<Owner> owners(DbConnection &db, const QList<qint16> &steps);

// The output columns of a step and its command number (-1: no link row);
// nothing when the step has no row.
struct Outputs
{
    QVariant jourSortieQel, nuitSortieQel, jourSortieZoneQel, nuitSortieZoneQel; // as stored
    qint64 numCommande = -1;
};
std::optional<Outputs> outputs(DbConnection &db, qint16 step);

// The free steps that an allocation may take (those with a link row), and
// the lowest of them (invalid when none).
qint16 countFree(DbConnection &db);
QVariant lowestFree(DbConnection &db);
// Whether the step has a link row.
bool isLinked(DbConnection &db, qint16 step);
// The steps in use.
qint16 countInUse(DbConnection &db);
// The first identifier (16 characters) stored on a push-button's steps.
std::optional<QString> buttonIdentifier(DbConnection &db, int button);
// The step rows (second steps included) of a push-button.
qint16 countOnButton(DbConnection &db, int button);
// The push-button whose steps in use carry this identifier (the lowest step's).
std::optional<int> buttonWithIdentifier(DbConnection &db, const QString &identifier);
// A main step in use with its link row's command number (Construction
// columns); false when the step is no main step in use.
bool readMainStep(DbConnection &db, qint16 step, TypeCommandeEnCours &row);
// A step's row with the CommandParameters columns; AppError 3021 when the
// step has no row.
void readCommandParameters(DbConnection &db, qint16 step, TypeCommandeEnCours &row);

// --- Writing ---------------------------------------------------------------
// Every write sets the to-write flag (Twr) of the rows it changes and
// answers how many rows it changed.

// The free state (Nom: the step number).
int writeFree(DbConnection &db, qint16 step);
// A step that a command takes: Remarques, Nom (unless withNom is false),
// Type, the input, the parameters, both output pairs and the flags, as the
// record holds them.
int writeTaken(DbConnection &db, qint16 step, const TypeCommandeEnCours &record, bool withNom);
// A command's changed parameters: Remarques, Nom, Fonction, Delai,
// Domotique, the siren and flash flags, the durations and the condition
// flags; with outputs also both output pairs, as given.
int writeParameters(DbConnection &db, qint16 step, const TypeCommandeEnCours &record,
                    const Outputs *outputs = nullptr);
int writeType(DbConnection &db, qint16 step, int type);
// The identifier on every step of a push-button.
int writeButtonIdentifier(DbConnection &db, int button, const QString &identifier);

} // namespace StepRow
