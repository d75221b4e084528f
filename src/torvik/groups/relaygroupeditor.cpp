/*
 * Keeps one relay group editor's state between its window and the database. load fills the group
 * names, the GroupeConfig keys of the kind's groups and the first group's relay string. The user's
 * actions then change m_names and m_working in memory only, and the two changed flags record what
 * is pending. A pending relay string is written when another group is selected or on Ok, always
 * before the next string replaces m_working. Names reach the database and the kind's shared name
 * list only in ok. Each public action runs inside an ErrorTrap guard named after the window
 * routine it stands for.
 */
#include "torvik/groups/relaygroupeditor.h"

#include "common/apperror.h"
#include "common/database.h"
#include "common/errortrap.h"
#include "common/nametext.h"
#include "common/translation.h"
#include "torvik/groups/groupsmessages.h"
#include "torvik/groups/namefield.h"
#include "torvik/groups/namerows.h"
#include "torvik/structure/steprow.h"

#include <QSqlQuery>

namespace {

AppError outOfRange(const QString &what)
{
    // Every range error in this file carries this number; the message names what overflowed.
    return AppError(ErrorNumber::SubscriptOutOfRange, QStringLiteral("Subscript out of range: ") + what);
}

// A relay string the editor can show and write: at least the 64 characters
// it shows, digits there.
QString checkedRelayString(const QVariant &value)
{
    // Only the first ShownLength characters are checked, so characters 65 to 128 may hold
    // anything.
    const QString text = StepRow::toText(value);
    if (text.size() < RelayGroupEditor::ShownLength)
        throw AppError(ErrorNumber::InvalidProcedureCall,
                       QStringLiteral("Invalid procedure call: relay string of %1 characters").arg(text.size()));
    for (int i = 0; i < RelayGroupEditor::ShownLength; ++i) {
        // isDigit alone would also accept digits of other scripts; the upper bound leaves only '0'
        // to '9'.
        if (!text[i].isDigit() || text[i].unicode() > '9')
            throw AppError::typeMismatch();
    }
    return text;
}

} // namespace

RelayGroupEditor::RelayGroupEditor(RelayGroupKind kind, QString databasePath)
    : m_kind(kind)
    , m_path(std::move(databasePath))
    , m_relayNames(RelayNameSlots)
    , m_names(RelayGroups::groupCount(kind))
{
}

void RelayGroupEditor::load(std::optional<int> commandListPosition)
{
    const ErrorTrap::Where where{ErrorTrap::Style::Plain, RelayGroups::moduleName(m_kind), QStringLiteral("Form_Load")};
    ErrorTrap::guard(where, [&] {
        m_relayWord = TexteTraduction(GroupText::RelayWord);
        readRelayNames();

        // Keys come first: readRelayString below can only address groups whose N° is in m_rowKeys.
        DbConnection db(m_path, DbConnection::Mode::ReadOnly);
        QSqlQuery keys = db.exec(RelayGroups::relayRowsSql(m_kind));
        while (keys.next())
            m_rowKeys.append(keys.value(0));

        QSqlQuery rows = db.exec(RelayGroups::nameRowsSql(m_kind));
        for (int i = 0; rows.next(); ++i) {
            // A file with five name rows for four boxes stops the load here, and the names already
            // read stay in m_names.
            if (i >= groupCount())
                throw outOfRange(QStringLiteral("more group names than name boxes"));
            // Column 0 is the row key; only the Nom in column 1 is kept.
            m_names[i] = NameText::bounded(StepRow::toText(rows.value(1)));
        }
        m_namesChanged = false;
        m_module = 0;

        int start = 0;
        // With the command editor open, its shared list overrides the names just read, and every
        // difference counts as a change that Ok will write.
        if (commandListPosition) {
            const QStringList &shared = RelayGroups::sharedNames(m_kind);
            for (int i = 0; i < groupCount(); ++i) {
                // Shared entry 0 is unused, so box i is compared with entry i + 1; a shared list
                // too short gives an empty name.
                if (m_names[i] != shared.value(i + 1)) {
                    m_names[i] = shared.value(i + 1);
                    m_namesChanged = true;
                }
            }
            // The list position is 1-based and -1 means nothing chosen: position 3 opens group 2,
            // while -1, 0 and 1 all open group 0.
            start = qMax(*commandListPosition - 1, 0);
        }
        m_group = start;
        // If this read fails, m_group already points at start while m_working stays unread.
        m_working = readRelayString(start);
        m_relaysChanged = false;
    });
}

void RelayGroupEditor::readRelayNames()
{
    DbConnection db(m_path, DbConnection::Mode::ReadOnly);
    NameRows(db, QStringLiteral("RelaisHelvan"), QStringLiteral("NumRelais")).read(m_relayNames);
}

QString RelayGroupEditor::readRelayString(int group)
{
    // A group index beyond the keys read in load is reported as having no current record, just
    // like a key with no row.
    if (group < 0 || group >= m_rowKeys.size())
        throw AppError::noCurrentRecord();
    DbConnection db(m_path, DbConnection::Mode::ReadOnly);
    QSqlQuery row = db.exec(QStringLiteral("SELECT [SortieActivee] FROM [GroupeConfig] WHERE [N°] = ?"),
                            {m_rowKeys[group]});
    if (!row.next())
        throw AppError::noCurrentRecord();
    return checkedRelayString(row.value(0));
}

void RelayGroupEditor::writeRelayString()
{
    const ErrorTrap::Where where{ErrorTrap::Style::Sebrin, RelayGroups::moduleName(m_kind),
                                QStringLiteral("EnregistreLstSortieDansBase")};
    ErrorTrap::guard(where, [&] {
        if (m_group < 0 || m_group >= m_rowKeys.size())
            throw AppError::noCurrentRecord();
        // The string is checked again before the UPDATE, so a string that is too short or has a
        // non-digit is never written.
        checkedRelayString(m_working);
        DbConnection db(m_path);
        // Twr = 1 is the to-write flag, set together with the new relays.
        db.exec(QStringLiteral("UPDATE [GroupeConfig] SET [SortieActivee] = ?, [Twr] = 1 WHERE [N°] = ?"),
                {m_working, m_rowKeys[m_group]});
    });
}

bool RelayGroupEditor::ticked(int relay) const
{
    // Relay r of module m sits at character m * 8 + r: module 2, relay 3 is character 19.
    const int at = m_module * RelaysPerModule + relay;
    return relay >= 0 && relay < RelaysPerModule && at < m_working.size() && m_working[at] == QLatin1Char('1');
}

bool RelayGroupEditor::moduleMarked(int module) const
{
    const QString relays = m_working.mid(module * RelaysPerModule, RelaysPerModule);
    for (QChar c : relays) {
        // Any digit other than '0' marks the module, so a '2' that ticked shows as cleared still
        // marks it.
        if (c.isDigit() && c != QLatin1Char('0'))
            return true;
    }
    return false;
}

QString RelayGroupEditor::relayItem(int relay) const
{
    // The number is 1-based within the shown module, while the name comes from the full list:
    // relay 2 of module 1 shows number 3 with m_relayNames[10]; a missing name is empty.
    return QStringLiteral("%1 %2 (%3)").arg(m_relayWord).arg(relay + 1).arg(
        m_relayNames.value(m_module * RelaysPerModule + relay));
}

bool RelayGroupEditor::typeName(int box, const QString &text)
{
    // A box outside the name boxes or a name that does not fit leaves the names and the flag
    // untouched.
    if (box < 0 || box >= groupCount() || !NameField::fits(text))
        return false;
    m_names[box] = text;
    m_namesChanged = true;
    return true;
}

void RelayGroupEditor::selectGroup(int group, GroupSelector by)
{
    const ErrorTrap::Where where{ErrorTrap::Style::Plain, RelayGroups::moduleName(m_kind),
                                by == GroupSelector::NameBox ? QStringLiteral("TxtNomGroupe_MouseDown")
                                                             : QStringLiteral("ImgGroupe_Click")};
    ErrorTrap::guard(where, [&] {
        // The pending string must be written before m_working is replaced by the new group's, or
        // the edits would be lost.
        if (m_relaysChanged) {
            writeRelayString();
            m_relaysChanged = false;
        }
        // Both members change only after the read succeeds, so a failed read keeps the current
        // group shown.
        m_working = readRelayString(group);
        m_group = group;
    });
}

void RelayGroupEditor::selectModule(int module)
{
    const ErrorTrap::Where where{ErrorTrap::Style::Sebrin, RelayGroups::moduleName(m_kind), QStringLiteral("CmdQEL_Click")};
    ErrorTrap::guard(where, [&] {
        // The error names the module 1-based: index 8 reports "QEL module 9".
        if (module < 0 || module >= Modules)
            throw outOfRange(QStringLiteral("QEL module %1").arg(module + 1));
        m_module = module;
    });
}

void RelayGroupEditor::markRelaysChanged()
{
    // Only sets the flag: the next group selection or Ok rewrites the string even if no tick
    // changed.
    m_relaysChanged = true;
}

void RelayGroupEditor::setTick(int relay, bool ticked)
{
    const ErrorTrap::Where where{ErrorTrap::Style::Plain, RelayGroups::moduleName(m_kind),
                                QStringLiteral("ActualiseStringSortie")};
    ErrorTrap::guard(where, [&] {
        const int at = m_module * RelaysPerModule + relay;
        // Both conditions are checked: a relay of 0..7 whose character lies past the string's end
        // is rejected too.
        if (relay < 0 || relay >= RelaysPerModule || at >= m_working.size())
            throw outOfRange(QStringLiteral("relay %1").arg(relay + 1));
        m_working[at] = ticked ? QLatin1Char('1') : QLatin1Char('0');
        m_relaysChanged = true;
    });
}

void RelayGroupEditor::setModuleTicks(bool ticked)
{
    const int first = m_module * RelaysPerModule;
    // No trap here: the error goes to the guard of selectAll or selectNone. The whole module must
    // lie inside the string, so module 7 needs at least 64 characters.
    if (first + RelaysPerModule > m_working.size())
        throw outOfRange(QStringLiteral("QEL module %1").arg(m_module + 1));
    for (int r = 0; r < RelaysPerModule; ++r)
        m_working[first + r] = ticked ? QLatin1Char('1') : QLatin1Char('0');
    m_relaysChanged = true;
}

void RelayGroupEditor::selectAll()
{
    const ErrorTrap::Where where{ErrorTrap::Style::Sebrin, RelayGroups::moduleName(m_kind),
                                QStringLiteral("CmdToutSelectionner_Click")};
    ErrorTrap::guard(where, [&] { setModuleTicks(true); });
}

void RelayGroupEditor::selectNone()
{
    const ErrorTrap::Where where{ErrorTrap::Style::Sebrin, RelayGroups::moduleName(m_kind),
                                QStringLiteral("CmdToutDeselectionner_Click")};
    ErrorTrap::guard(where, [&] { setModuleTicks(false); });
}

bool RelayGroupEditor::ok(const ListRebuild &rebuildCommandList)
{
    const ErrorTrap::Where where{ErrorTrap::Style::Sebrin, RelayGroups::moduleName(m_kind), QStringLiteral("CmdOk_Click")};
    return ErrorTrap::guard(where, [&] {
        if (m_relaysChanged) {
            writeRelayString();
            m_relaysChanged = false;
        }
        // A reference to the program-wide list, so the names written here are also seen by later
        // editors and by the command editor.
        QStringList &shared = RelayGroups::sharedNames(m_kind);
        if (m_namesChanged) {
            DbConnection db(m_path);
            QList<QVariant> keys;
            // The keys are read again in the same connection that does the writes.
            QSqlQuery rows = db.exec(RelayGroups::nameRowsSql(m_kind));
            while (rows.next())
                keys.append(rows.value(0));
            // Checked before the first write: a file with more name rows
            // than boxes gets no name at all rather than some of them.
            if (keys.size() > groupCount())
                throw outOfRange(QStringLiteral("more group names than name boxes"));
            // Padded to groupCount + 1 entries so that shared[i + 1] exists for each group.
            while (shared.size() <= groupCount())
                shared.append(QString());
            // Only groups that have a name row are written; with fewer rows than boxes, the last
            // names stay unwritten and out of the shared list.
            for (int i = 0; i < keys.size(); ++i) {
                db.exec(RelayGroups::nameWriteSql(m_kind), {m_names[i], keys[i]});
                shared[i + 1] = m_names[i];
            }
        }
        // The list is rebuilt from shared entries 1..groupCount, so it also picks up names that
        // were not changed here.
        if (rebuildCommandList) {
            QStringList names;
            for (int k = 1; k <= groupCount(); ++k)
                names << shared.value(k);
            rebuildCommandList(names);
        }
    });
}
