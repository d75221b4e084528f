#pragma once

#include "torvik/editing/editorhandback.h"

#include <QList>
#include <QtGlobal>

class DbConnection;

// What the editors' results change in the customer file, written on the
// caller's connection (the structure editing's one transaction, after its
// ownership check). Every value goes in as a bound parameter; names are
// stored exactly as typed.
namespace EditorResults {

// A command editor's result: the new parameters on its main steps (second
// steps, command number 255, keep the values they were given when taken)
// and the typed group names. Returns the steps written.
QList<qint16> write(DbConnection &db, const CommandEditorResult &result);
// An input-type result: Type on the terminal's steps, Debounce on its
// ZoneSurPCB row, each when it changed. A row that is not there raises
// AppError 3021.
void write(DbConnection &db, const InputTypeResult &result);
// The group names of a written command result, in the program's lists of
// names.
void shareNames(const CommandEditorResult &result);

// Rewrites the command's parameters on each listed main step (a step listed
// twice is written twice); with swapOutputs each step's day and night QEL
// module and relay change places. Returns the steps written.
QList<qint16> rewriteMainSteps(DbConnection &db, const QList<qint16> &steps, const TypeCommandeEnCours &record,
                               bool swapOutputs);
void writeConditionNames(DbConnection &db, const ConditionGroupNames &names);
void writeRemoteSwitchNames(DbConnection &db, const RemoteSwitchGroupNames &names);

} // namespace EditorResults
