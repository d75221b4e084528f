/*
 * Holds the names of the 14 BorneSurCarte rows, read and written through NameRows. m_known records
 * which rows were read or typed, and SaveToBase writes only those rows. The extra slot lets
 * InitialiseFromBase see a 15th row and report it.
 */
#include "torvik/groups/terminalnaming.h"

#include "common/apperror.h"
#include "common/database.h"
#include "common/errortrap.h"
#include "torvik/groups/namefield.h"
#include "torvik/groups/namerows.h"

namespace {

ErrorTrap::Where trap(const char *routine)
{
    return {ErrorTrap::Style::Plain, QStringLiteral("FrmNommerBorneTorvik"), QLatin1String(routine)};
}

const QString Table = QStringLiteral("BorneSurCarte");
const QString Key = QStringLiteral("NumBorne");

// One slot beyond the boxes: a 15th row is read back and written back as it
// is, a 16th stops both with an error.
constexpr int Slots = TerminalNaming::Terminals + 1;

} // namespace

TerminalNaming::TerminalNaming(QString databasePath)
    : m_path(std::move(databasePath))
    , m_names(Slots)
    , m_known(Slots, false)
{
}

void TerminalNaming::InitialiseFromBase()
{
    ErrorTrap::guard(trap("InitialiseFromBase"), [&] {
        DbConnection db(m_path, DbConnection::Mode::ReadOnly);
        NameRows rows(db, Table, Key);
        // The read comes first, so the names of a file that holds too many rows are still shown. A
        // 16th row stops the read itself, and the count check below is then not reached.
        rows.read(m_names, &m_known);
        // With 15 rows every name is kept, yet the load is still reported as a failure.
        if (rows.count() > Terminals)
            throw AppError(ErrorNumber::SubscriptOutOfRange,
                           QStringLiteral("Subscript out of range: BorneSurCarte holds more than %1 rows").arg(Terminals));
    });
}

void TerminalNaming::SaveToBase()
{
    ErrorTrap::guard(trap("SaveToBase"), [&] {
        DbConnection db(m_path);
        // A 15th row that was read is written back unchanged, and a 16th row stops the writing
        // with AppError.
        NameRows(db, Table, Key).write(m_names, [this](qsizetype k) { return m_known[k]; });
    });
}

bool TerminalNaming::typeInBox(int box, const QString &text)
{
    if (box < 0 || box >= Terminals || !NameField::fits(text))
        return false;
    m_names[box] = text;
    // Typing also marks the row as known, so a box the read never reached is still written.
    m_known[box] = true;
    return true;
}
