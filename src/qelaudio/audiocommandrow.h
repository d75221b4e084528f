#pragma once

// What the function and parameter controls write into the row of one audio
// command: one column or the function with its parameters, always with
// Twr = 1. A missing row raises AppError (no current record) and nothing is
// written.
namespace AudioCommandRow {

// column: Function, Data1, Data2 or Output.
void store(int adresseQel, int numCommande, const char *column, int value);
void storeFunction(int adresseQel, int numCommande, int function, int data1, int data2, int output);

} // namespace AudioCommandRow
