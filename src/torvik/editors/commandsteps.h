#pragma once

#include "torvik/structure/torvikstate.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

class DbConnection;

// The command editor's reads and writes of the customer file. Every value
// goes in as a bound parameter; names are stored exactly as typed.
namespace CommandSteps {

// Reads a command's first step into the record: Remarques, Nom, Fonction,
// Delai, Domotique, the two durations, the siren and flash flags and the
// eight flags. The input, Type, NumCommande and the output columns keep
// what the record held.
void readFirstStep(DbConnection &db, qint16 step, TypeCommandeEnCours &record);

// Rewrites the command's parameters on each listed main step (a step listed
// twice is written twice). Second steps (command number 255) are left as
// they are: their values are fixed when they are taken. When swapOutputs
// is set, each step's day and night QEL module and relay change places.
// Sets Twr on every row written. Returns the steps written.
QList<qint16> rewriteMainSteps(DbConnection &db, const QList<qint16> &steps, const TypeCommandeEnCours &record,
                               bool swapOutputs);

// Pending names typed into the lists: entry k (1..8) names Parts row k + 1,
// entry k (1..3) of the remote-switch groups the k-th GroupeConfig row
// above 7. "" leaves a name alone. Rows are walked by position.
using ConditionNames = std::array<QString, 9>;
using RemoteSwitchNames = std::array<QString, 4>;
void writeConditionNames(DbConnection &db, const ConditionNames &names);
void writeRemoteSwitchNames(DbConnection &db, const RemoteSwitchNames &names);

} // namespace CommandSteps
