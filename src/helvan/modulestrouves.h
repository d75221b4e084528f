#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// One module that answered the last presence probe of the Helvan bus.
struct ModuleTrouve
{
    qint16 Numero = 0;   // 1..16
    QString Libelle;     // message 33, a blank, the number on two digits
    bool Selectionne = false;
};

// What the last presence probe found, in the one place every screen of the
// connected mode reads it from. The lists hold the modules only, in
// ascending number (no trailing empty record); they stay as the probe left
// them until the next probe, apart from the marks the screens set.
namespace HelvanBus {

inline QList<ModuleTrouve> ListeModuleIn;  // ZEF input modules
inline QList<ModuleTrouve> ListeModuleOut; // QEL output modules
inline bool AdresseSup8 = false;           // a module numbered above 8 answered
inline qint16 ModuleInSelectionne = 0;     // input module of the special-function screens

// Back to the state of a program that has just started.
inline void reset()
{
    ListeModuleIn.clear();
    ListeModuleOut.clear();
    AdresseSup8 = false;
    ModuleInSelectionne = 0;
}

// Module numbers of a list, in list order.
inline QList<int> moduleNumbers(const QList<ModuleTrouve> &list)
{
    QList<int> n;
    for (const ModuleTrouve &m : list)
        n.append(m.Numero);
    return n;
}

} // namespace HelvanBus
