/*
 * Keeps the 64-character relay selection and the ticks of the one module shown. open normalises
 * the opener's string, notes which modules had a relay ticked, and reads up to 65 names.
 * showModule copies a module's slice into the ticks and MemoriseSelection writes them back, so
 * ticks changed by setTick or userClicked reach the selection only after that call.
 */
#include "torvik/editors/relayselection.h"

#include "common/database.h"
#include "common/nametext.h"
#include "torvik/structure/torvikstate.h"
#include "torvik/structure/steprow.h"

#include <QSqlQuery>

void RelaySelection::open(const QString &databasePath, const RelaySelectionInput &input)
{
    m_key = input.P_CleNoeud;
    m_session = input.session;
    // Without an explicit mode, single-relay follows whether CommandeEnCours is a one-relay remote
    // switch.
    m_single = input.singleRelay.value_or(CommandeEnCours.Remarques == CommandKind::Telerupteur1Relais);
    m_selection.clear();
    for (int at = 0; at < Length; ++at)
        m_selection += input.InputSortieActivee.mid(at, 1) == QLatin1String("1") ? QLatin1Char('1') : QLatin1Char('0');
    for (int m = 0; m < Modules; ++m)
        m_opened[m] = m_selection.mid(m * RelaysPerModule, RelaysPerModule).contains(QLatin1Char('1'));

    m_names.clear();
    DbConnection db(databasePath, DbConnection::Mode::ReadOnly);
    QSqlQuery rows = db.exec(QStringLiteral("SELECT [Nom] FROM [RelaisHelvan] ORDER BY [NumRelais]"));
    // At most 65 names are kept; relayName gives an empty name for any index past the list.
    while (rows.next() && m_names.size() < Length + 1)
        m_names.append(NameText::bounded(StepRow::toText(rows.value(0))));
    showModule(0);
}

QString RelaySelection::relayName(int module, int relay) const
{
    return m_names.value(module * RelaysPerModule + relay);
}

void RelaySelection::showModule(int module)
{
    m_module = module;
    for (int r = 0; r < RelaysPerModule; ++r)
        m_ticks[r] = m_selection.at(module * RelaysPerModule + r) == QLatin1Char('1');
}

void RelaySelection::userClicked(int relay)
{
    if (!m_single || relay < 0 || relay >= RelaysPerModule)
        return;
    for (int r = 0; r < RelaysPerModule; ++r)
        m_ticks[r] = r == relay;
}

void RelaySelection::MemoriseSelection()
{
    // In single-relay mode the whole selection is cleared first, so only the shown module's ticks
    // survive.
    if (m_single)
        m_selection.fill(QLatin1Char('0'), Length);
    for (int r = 0; r < RelaysPerModule; ++r)
        m_selection[m_module * RelaysPerModule + r] = m_ticks[r] ? QLatin1Char('1') : QLatin1Char('0');
}

void RelaySelection::selectAll()
{
    m_ticks.fill(true);
    MemoriseSelection();
}

void RelaySelection::selectNone()
{
    m_ticks.fill(false);
    MemoriseSelection();
}
