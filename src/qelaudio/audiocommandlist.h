#pragma once

#include "qelaudio/qelmodule.h"

#include <QList>
#include <QString>

// The command list of the QEL Audio window and the functions it offers.
namespace AudioCommandList {

// "Salon (12)": a command's entry in the command list.
QString entryText(const QString &nomCommande, int numCommande);

struct FunctionEntry
{
    int message;   // text of the entry
    int code;      // the command's Function
};
// The functions a module offers, in list order: codes 0 to 5, and 7 on a
// mono module. Code 6 is never offered.
QList<FunctionEntry> functionEntries(QelConfiguration configuration);

} // namespace AudioCommandList
