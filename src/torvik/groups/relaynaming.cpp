/*
 * Holds the names of the RelaisHelvan rows and a changed flag for each slot, and shows one QEL
 * module of eight names at a time. InitialiseFromBase fills the names through NameRows, typeInBox
 * edits the shown module, and SaveToBase writes back only the entries marked changed.
 */
#include "torvik/groups/relaynaming.h"

#include "common/apperror.h"
#include "common/database.h"
#include "common/errortrap.h"
#include "torvik/groups/namefield.h"
#include "torvik/groups/namerows.h"

namespace {

ErrorTrap::Where trap(const char *routine)
{
    // Every routine of this window reports through the plain trap style under the window's name.
    return {ErrorTrap::Style::Plain, QStringLiteral("FrmNommerRelais"), QLatin1String(routine)};
}

const QString Table = QStringLiteral("RelaisHelvan");
const QString Key = QStringLiteral("NumRelais");

} // namespace

RelayNaming::RelayNaming(QString databasePath)
    : m_path(std::move(databasePath))
    , m_names(Slots)
    , m_changed(Slots, false)
{
}

void RelayNaming::InitialiseFromBase()
{
    ErrorTrap::guard(trap("InitialiseFromBase"), [&] {
        DbConnection db(m_path, DbConnection::Mode::ReadOnly);
        NameRows(db, Table, Key).read(m_names);
    });
}

void RelayNaming::SaveToBase()
{
    ErrorTrap::guard(trap("SaveToBase"), [&] {
        DbConnection db(m_path);
        // The accept callback limits the writes to the edited entries. Slot 64 is never typed
        // into, so it is never written.
        NameRows(db, Table, Key).write(m_names, [this](qsizetype k) { return m_changed[k]; });
    });
}

void RelayNaming::showModule(int module)
{
    ErrorTrap::guard(trap("CmdQEL_Click"), [&] {
        // A rejected module leaves the module shown unchanged.
        if (module < 0 || module >= Modules)
            throw AppError(ErrorNumber::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
        m_module = module;
    });
}

bool RelayNaming::typeInBox(int box, const QString &text)
{
    if (box < 0 || box >= Boxes || !NameField::fits(text))
        return false;
    // The box index is offset by the module: box 5 of module 2 is entry 21.
    const int entry = m_module * Boxes + box;
    m_names[entry] = text;
    m_changed[entry] = true;
    return true;
}
