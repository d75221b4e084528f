#pragma once

class DbConnection;

// The names of the switch-off groups and conditions ([Parts] rows above 1)
// and of the remote-switch groups ([GroupeConfig] rows above 7), loaded from
// the open customer file into Variables::NomGroupeCondition (entries 1..8)
// and Variables::NomGroupeTelerupteur (entries 1..3) after each create and
// open. Each list is emptied first, so a file that cannot be read never
// shows the names of the file opened before. Errors are reported by each
// routine's own trap.
void InitialiseNomGroupeCondition();
void InitialiseNomGroupeTelerupteur();
// Both, in that order, over one connection: the given one to a file that
// holds the same data as the open customer file, else one of their own.
void loadGroupNames(DbConnection *connection = nullptr);
