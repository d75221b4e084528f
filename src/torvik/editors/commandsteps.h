#pragma once

#include "torvik/editing/editorhandback.h"
#include "torvik/structure/torvikstate.h"

#include <QtGlobal>

class DbConnection;

// The command editor's read of the customer file.
namespace CommandSteps {

// Reads a command's first step into the record: Remarques, Nom, Fonction,
// Delai, Domotique, the two durations, the siren and flash flags and the
// eight flags. The input, Type, NumCommande and the output columns keep
// what the record held.
void readFirstStep(DbConnection &db, qint16 step, TypeCommandeEnCours &record);

// Pending names typed into the lists (see ConditionGroupNames).
using ConditionNames = ConditionGroupNames;
using RemoteSwitchNames = RemoteSwitchGroupNames;

} // namespace CommandSteps
