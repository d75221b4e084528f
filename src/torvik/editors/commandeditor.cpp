/*
 * A command editor for one node: open() fills the four lists from the database, reads the command
 * held by the node's first step (or a reset record), and shows it as a kind, list choices, a
 * duration and a keypad text. The user's actions then change this state: kind clicks, typing in
 * and leaving the lists and boxes, where a typed name renames the entry that is current for
 * renaming. confirm() settles the box and lists being edited, checks that the chosen kind has its
 * parameters and encodes them into the command record. It then hands the result back through
 * RetourFonction; cancel and the close box only report the session closed. Focus changes are
 * queued as a single request that the window takes once.
 */
#include "torvik/editors/commandeditor.h"

#include "common/apperror.h"
#include "common/database.h"
#include "common/errortrap.h"
#include "common/nametext.h"
#include "common/numbers.h"
#include "common/prompter.h"
#include "common/translation.h"
#include "common/variables.h"
#include "torvik/editors/editortexts.h"
#include "torvik/editors/steplist.h"
#include "torvik/structure/steprow.h"

#include <QSqlQuery>

#include <utility>

namespace {

const QString ModuleName = QStringLiteral("FrmTorvikEditionCommande");

// Every routine's errors are reported in the plain style under this module's name and the routine
// given.
ErrorTrap::Where trap(const QString &routine)
{
    return {ErrorTrap::Style::Plain, ModuleName, routine};
}

// The routine name reported when a kind's picture click fails; a value outside the switch gets an
// empty name.
QString pictureRoutine(CommandKind kind)
{
    switch (kind) {
    case CommandKind::Telerupteur1Relais: return QStringLiteral("ImgTelerupteur1Relais_Click");
    case CommandKind::Tempo: return QStringLiteral("ImgTempo_Click");
    case CommandKind::EteindGroupe: return QStringLiteral("ImgEteindreGroupe_Click");
    case CommandKind::TelerupteurMultiRelais: return QStringLiteral("ImgTelerupteurMultiRelais_Click");
    case CommandKind::RetourClavier: return QStringLiteral("ImgRetourClavier_Click");
    case CommandKind::ActiveCondition: return QStringLiteral("ImgActiveCondition_Click");
    }
    return QString();
}

bool isConditionList(EditorList which)
{
    return which == EditorList::Condition || which == EditorList::ConditionChoix;
}

// Lists that rename the same things: the two condition lists.
bool sameNames(EditorList a, EditorList b)
{
    return a == b || (isConditionList(a) && isConditionList(b));
}

// Shows a translated message with an OK button; a title number of 0 shows no title.
void information(int text, int title = 0)
{
    Prompter::show(TexteTraduction(text), title ? TexteTraduction(title) : QString(), Prompter::Ok,
                   Prompter::Icon::Information);
}

// Pads the shared name list with empty strings up to size entries before writing the name at
// position number.
void setSharedName(QStringList &names, int number, const QString &text, int size)
{
    if (names.size() < size)
        names.resize(size);
    names[number] = text;
}

} // namespace

// Gives 0 when nothing is selected (−1 while a name is being typed) or the position is past the
// entries, the same data as the none entry.
int EditorListState::selectedItemData() const
{
    return selected >= 0 && selected < entries.size() ? entries[selected].itemData : 0;
}

// Returns the first position carrying the data, or −1. Position 0 is the none entry with data 0,
// so callers test for a position above 0 to mean a real entry.
int EditorListState::positionOf(int itemData) const
{
    for (int at = 0; at < entries.size(); ++at) {
        if (entries[at].itemData == itemData)
            return at;
    }
    return -1;
}

CommandEditor::CommandEditor(QString databasePath)
    : m_path(std::move(databasePath))
{
}

bool CommandEditor::controlEnabled(EditorControl control) const
{
    switch (control) {
    case EditorControl::None: return false;
    case EditorControl::TxtTempo: return m_tempoEnabled;
    case EditorControl::TxtRetourClavier: return m_retourEnabled;
    case EditorControl::CmbCondition: return list(EditorList::Condition).enabled;
    case EditorControl::CmbConditionChoix: return list(EditorList::ConditionChoix).enabled;
    case EditorControl::CmbGroupeExtinction: return list(EditorList::GroupeExtinction).enabled;
    case EditorControl::CmbGroupeTelerupteur: return list(EditorList::GroupeTelerupteur).enabled;
    }
    return false;
}

// Hands out the pending focus request and leaves None behind, so each request is acted on once.
EditorControl CommandEditor::takeFocusRequest()
{
    return std::exchange(m_focusRequest, EditorControl::None);
}

void CommandEditor::requestFocus(EditorControl control)
{
    if (control == EditorControl::None)
        return;
    m_focusRequest = control;
    m_lastFocus = control;
}

// Any mode other than Creation opens as Modification. The lists are filled before
// InitialiseAffichage, because showing the command looks up positions among their entries.
void CommandEditor::open(const CommandEditorInput &input)
{
    m_opening = input.Fonction;
    P_CleNoeud = input.P_CleNoeud;
    PasAssocie = input.PasAssocie;
    m_session = input.session;
    m_command = input.command;
    if (input.Fonction == CommandEditorMode::Creation) {
        ModeFonction = modeWord(CommandEditorMode::Creation);
        m_command.Remarques = CommandKindWord::notChosen();
    } else {
        m_opening = CommandEditorMode::Modification;
        ModeFonction = modeWord(CommandEditorMode::Modification);
    }
    ErrorTrap::guard(trap(QStringLiteral("Form_Load")), [&] {
        fillLists();
        NouveauNomGroupeCondition.fill(QString());
        NouveauNomGroupeTelerupteur.fill(QString());
        FocusGroupe = false;
        InitialiseAffichage();
    });
}

// Each list starts with its none entry (data 0) selected; each row then adds its name with the
// row's number less the offset. For example, Parts row 6 gives condition data 5, Parts row 2 gives
// group data 1, and GroupeConfig row 8 gives remote-switch data 1. Both condition lists get the
// same rows.
void CommandEditor::fillLists()
{
    DbConnection db(m_path, DbConnection::Mode::ReadOnly);
    const auto fill = [&](std::initializer_list<EditorList> lists, int none, const QString &sql, int offset) {
        for (EditorList which : lists) {
            mut(which).entries = {ListEntry{TexteTraduction(none), 0}};
            mut(which).selected = 0;
            mut(which).editText = mut(which).entries.first().text;
        }
        QSqlQuery rows = db.exec(sql);
        while (rows.next()) {
            const ListEntry entry{NameText::bounded(StepRow::toText(rows.value(1))),
                                  int(StepRow::toInt16(rows.value(0))) - offset};
            for (EditorList which : lists)
                mut(which).entries.append(entry);
        }
    };
    fill({EditorList::Condition, EditorList::ConditionChoix}, EditorText::NoCondition,
         QStringLiteral("SELECT [Parts], [Nom] FROM [Parts] WHERE [Parts] > 5 ORDER BY [Parts]"), 1);
    fill({EditorList::GroupeExtinction}, EditorText::NoGroup,
         QStringLiteral("SELECT [Parts], [Nom] FROM [Parts] WHERE [Parts] > 1 AND [Parts] < 6 ORDER BY [Parts]"), 1);
    fill({EditorList::GroupeTelerupteur}, EditorText::NoGroup,
         QStringLiteral("SELECT [N°], [Nom] FROM [GroupeConfig] WHERE [N°] > 7 ORDER BY [N°]"), 7);
}

// All lists are put back on their none entry before the decoded command is shown. The decode
// callback tells it whether a value is a real entry of a list.
void CommandEditor::InitialiseAffichage()
{
    ErrorTrap::guard(trap(QStringLiteral("InitialiseAffichage")), [&] {
        DbConnection db(m_path, DbConnection::Mode::ReadOnly);
        ConditionTrouvee = false;
        for (EditorList which : AllLists)
            chooseEntry(which, 0);
        TypeCommandeEnCours &record = m_command;
        const QList<qint16> steps = parseStepList(PasAssocie);
        if (!steps.isEmpty()) {
            CommandSteps::readFirstStep(db, steps.first(), record);
        } else {
            ResetCommandeEnCours(record);
        }

        const CommandEncoding::Shown shown = CommandEncoding::decode(
            record, [&](EditorList which, int k) { return list(which).positionOf(k) > 0; });
        if (shown.condition != 0) {
            selectItemData(EditorList::Condition, shown.condition);
            ConditionTrouvee = shown.conditionTrouvee;
        }
        if (shown.groupeExtinction != 0)
            selectItemData(EditorList::GroupeExtinction, shown.groupeExtinction);
        if (shown.conditionChoix != 0)
            selectItemData(EditorList::ConditionChoix, shown.conditionChoix);
        // The remote-switch group is chosen by position, not by data, and only when that position
        // exists in the list.
        if (shown.groupeTelerupteur != 0 && shown.groupeTelerupteur < list(EditorList::GroupeTelerupteur).entries.size())
            chooseEntry(EditorList::GroupeTelerupteur, shown.groupeTelerupteur);
        DureeAction = shown.duree;

        // Which kinds can be clicked depends only on the zone type of the loaded record.
        for (CommandKind kind : AllKinds) {
            const bool offered = Kinds::offeredFor(kind, record.ZoneType);
            m_kindEnabled[index(kind)] = offered;
            m_notAvailable[index(kind)] = !offered;
        }

        // A new command gets the zone type's initial kind and a zero duration. A command with no
        // steps and no kind word gets the single-relay switch. Otherwise the stored kind is shown,
        // with its duration except for the two relay-switch kinds.
        if (m_opening == CommandEditorMode::Creation) {
            record.Remarques.clear();
            applyKindState(Kinds::initialKind(record.ZoneType));
            m_tempoText = QStringLiteral("0");
            chooseEntry(EditorList::Condition, 0);
        } else if (PasAssocie.isEmpty() && record.Remarques.isEmpty()) {
            record.Remarques = CommandKindWord::notChosen();
            applyKindState(CommandKind::Telerupteur1Relais);
            m_tempoText = QStringLiteral("0");
        } else if (const std::optional<CommandKind> kind = record.Remarques.kind()) {
            applyKindState(*kind);
            const bool showsDuration =
                *kind != CommandKind::Telerupteur1Relais && *kind != CommandKind::TelerupteurMultiRelais;
            m_tempoText = showsDuration ? QString::number(DureeAction) : QStringLiteral("0");
            if (*kind == CommandKind::RetourClavier)
                m_retourText = record.Nom.left(NameLength);
        }
        // The loaded kind word; store() compares the new one against it to tell a parameter change
        // from a change of kind.
        TypeCommandeChargee = record.Remarques;
    });
}

// Every control and list is enabled exactly when the kind uses it.
void CommandEditor::applyKindState(CommandKind kind)
{
    m_kind = kind;
    m_tempoEnabled = Kinds::uses(kind, EditorControl::TxtTempo);
    m_retourEnabled = Kinds::uses(kind, EditorControl::TxtRetourClavier);
    for (EditorList which : AllLists)
        mut(which).enabled = Kinds::uses(kind, controlOf(which));
    m_groupEditor = Kinds::groupEditor(kind);
}

// A disabled kind does nothing. Texts of boxes the new kind does not use are reset.
void CommandEditor::clickKind(CommandKind kind)
{
    if (!kindEnabled(kind))
        return;
    ErrorTrap::guard(trap(pictureRoutine(kind)), [&] {
        applyKindState(kind);
        if (!m_tempoEnabled)
            m_tempoText = QStringLiteral("0");
        if (!m_retourEnabled)
            m_retourText.clear();
        requestFocus(Kinds::focusAfterSelection(kind));
        // The condition list keeps its choice for the kinds that use it and,
        // disabled, for a switch-off group; the other lists keep only their own.
        if (kind == CommandKind::RetourClavier || kind == CommandKind::ActiveCondition)
            chooseEntry(EditorList::Condition, 0);
        chooseEntry(EditorList::GroupeExtinction, 0);
        chooseEntry(EditorList::ConditionChoix, 0);
        if (kind != CommandKind::TelerupteurMultiRelais)
            chooseEntry(EditorList::GroupeTelerupteur, 0);
        // Reset after the list choices, which may have made an entry current, so that no rename
        // stays tied to an entry chosen under the previous kind.
        IndexGroupeEnCours = 0;
        m_indexList.reset();
    });
}

void CommandEditor::selectItemData(EditorList which, int itemData)
{
    const int at = list(which).positionOf(itemData);
    if (at >= 0)
        chooseEntry(which, at);
}

// Positions out of range are ignored. A condition list always makes the chosen entry the one a
// typed name renames; a group list does so only once after focusList, since FocusGroupe is cleared
// here.
void CommandEditor::chooseEntry(EditorList which, int position)
{
    EditorListState &l = mut(which);
    if (position < 0 || position >= l.entries.size())
        return;
    l.selected = position;
    l.editText = l.entries[position].text;
    if (isConditionList(which)) {
        IndexGroupeEnCours = l.entries[position].itemData;
        m_indexList = which;
    } else if (FocusGroupe) {
        FocusGroupe = false;
        IndexGroupeEnCours = l.entries[position].itemData;
        m_indexList = which;
    }
}

void CommandEditor::focusList(EditorList which)
{
    if (!isConditionList(which))
        FocusGroupe = true;
}

// True when the current entry is a real entry of this list and was made current by a list that
// names the same things. For example, condition 5 chosen in Condition can be renamed by typing in
// ConditionChoix.
bool CommandEditor::entryIsCurrentFor(EditorList which) const
{
    return IndexGroupeEnCours != 0 && m_indexList && sameNames(*m_indexList, which)
        && list(which).positionOf(IndexGroupeEnCours) > 0;
}

// The selection before typing is remembered only from a real selection, so later keystrokes, with
// the selection already −1, keep the first one for leaveList.
void CommandEditor::typeInList(EditorList which, const QString &text)
{
    if (text.size() > NameLength)
        return; // the box takes no 17th character
    EditorListState &l = mut(which);
    if (l.selected >= 0)
        l.beforeTyping = l.selected;
    l.selected = -1;
    l.editText = text;
    if (!entryIsCurrentFor(which)) {
        // A name typed with no entry of this list chosen renames nothing.
        information(isConditionList(which) ? EditorText::ChooseConditionFirst : EditorText::ChooseGroupFirst);
        return;
    }
    // Remote-switch names go to their own table and the shared list of 4. Both condition and
    // switch-off group names go to NouveauNomGroupeCondition, but only switch-off group names
    // reach the shared list of 9.
    const int k = IndexGroupeEnCours;
    if (which == EditorList::GroupeTelerupteur) {
        NouveauNomGroupeTelerupteur[k] = text;
        setSharedName(Variables::NomGroupeTelerupteur, k, text, 4);
    } else {
        NouveauNomGroupeCondition[k] = text;
        if (which == EditorList::GroupeExtinction)
            setSharedName(Variables::NomGroupeCondition, k, text, 9);
    }
}

// Acts only on a list left while being typed in. It falls back to the none entry when nothing is
// current, to the current entry when this list renames it, and otherwise to the selection from
// before the typing.
void CommandEditor::leaveList(EditorList which)
{
    const EditorListState &l = list(which);
    if (l.selected >= 0)
        return;
    if (IndexGroupeEnCours == 0)
        chooseEntry(which, 0);
    else if (entryIsCurrentFor(which))
        selectItemData(which, IndexGroupeEnCours);
    else
        chooseEntry(which, l.beforeTyping); // the current entry belongs to another list
}

// Drops every non-digit, so "1a2" becomes "12".
QString CommandEditor::durationDigits(const QString &typed)
{
    QString digits;
    for (QChar ch : typed) {
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
            digits += ch;
    }
    return digits;
}

void CommandEditor::typeDuration(const QString &text)
{
    m_tempoText = durationDigits(text);
}

// An empty duration is accepted here. A number too long to parse fails like one above
// LongestDuration: the user is told, the box is emptied and focus is asked back for it.
void CommandEditor::leaveDuration()
{
    if (m_tempoText.isEmpty())
        return;
    bool ok = false;
    const qulonglong value = m_tempoText.toULongLong(&ok);
    if (ok && value <= qulonglong(LongestDuration))
        return;
    information(EditorText::DurationTooLong);
    m_tempoText.clear();
    requestFocus(EditorControl::TxtTempo);
}

void CommandEditor::typeKeypadText(const QString &text)
{
    m_retourText = text.left(NameLength);
}

// Each kind requires one control filled: a non-zero duration, a chosen switch group, a keypad
// text, a chosen condition to activate or a chosen switch-off group. A failure sends focus to that
// control.
bool CommandEditor::TestDeSortie()
{
    bool result = true;
    ErrorTrap::guard(trap(QStringLiteral("TestDeSortie")), [&] {
        const auto fails = [&](EditorControl control) {
            result = false;
            requestFocus(control);
        };
        if (m_kind == CommandKind::Tempo && (m_tempoText == QLatin1String("0") || m_tempoText.isEmpty()))
            fails(EditorControl::TxtTempo);
        if (m_kind == CommandKind::TelerupteurMultiRelais && list(EditorList::GroupeTelerupteur).selected <= 0)
            fails(EditorControl::CmbGroupeTelerupteur);
        if (m_kind == CommandKind::RetourClavier && m_retourText.isEmpty())
            fails(EditorControl::TxtRetourClavier);
        if (m_kind == CommandKind::ActiveCondition && list(EditorList::ConditionChoix).selected <= 0)
            fails(EditorControl::CmbConditionChoix);
        if (m_kind == CommandKind::EteindGroupe && list(EditorList::GroupeExtinction).selected <= 0)
            fails(EditorControl::CmbGroupeExtinction);
    });
    return result;
}

// Needs a chosen kind, which confirm checks. The duration is read only for Tempo; a value outside
// 0..LongestDuration throws, and the trap in confirm catches it.
CommandChoice CommandEditor::choice() const
{
    CommandChoice c;
    c.kind = *m_kind;
    c.condition = list(EditorList::Condition).selectedItemData();
    c.conditionChoix = list(EditorList::ConditionChoix).selectedItemData();
    c.groupeExtinction = list(EditorList::GroupeExtinction).selectedItemData();
    c.groupeTelerupteur = list(EditorList::GroupeTelerupteur).selectedItemData();
    if (c.kind == CommandKind::Tempo) {
        const qint32 seconds = Numbers::toInt32(m_tempoText);
        if (seconds < 0 || seconds > LongestDuration)
            throw AppError::overflow();
        c.duree = seconds;
    }
    c.texte = m_retourText;
    return c;
}

// Leaving the box and lists first settles a duration or name being edited before the completeness
// check. The result is false when incomplete, otherwise the trap's outcome for storing.
bool CommandEditor::confirm(EditorHandback *handback)
{
    // What leaving the box or list being edited does comes first.
    leaveDuration();
    for (EditorList which : AllLists)
        leaveList(which);
    if (!m_kind || !TestDeSortie()) {
        information(EditorText::CompleteParameters, EditorText::InformationTitle);
        return false;
    }
    return ErrorTrap::guard(trap(QStringLiteral("CmdOk_Click")), [&] { store(choice(), handback); });
}

// The parameters are encoded into m_command before the kind words are compared. In modification,
// an unchanged kind becomes ModificationParametre and a changed one ModificationCommande. Without
// a handback only the mode word is updated.
void CommandEditor::store(const CommandChoice &chosen, EditorHandback *handback)
{
    DureeAction = chosen.duree;
    const int c = CommandEncoding::conditionPart(chosen);
    const int g = chosen.groupeTelerupteur;
    CommandEncoding::encode(chosen, m_command);

    // The same kind keeps the command's steps, which take its new
    // parameters; another kind is a new command for the structure window.
    const bool sameKind = m_command.Remarques == TypeCommandeChargee;
    CommandEditorMode mode = m_opening;
    if (m_opening == CommandEditorMode::Modification)
        mode = sameKind ? CommandEditorMode::ModificationParametre : CommandEditorMode::ModificationCommande;
    ModeFonction = modeWord(mode);
    if (!handback)
        return;
    CommandEditorResult result;
    result.mode = mode;
    result.condition = c;
    result.group = g;
    result.P_CleNoeud = P_CleNoeud;
    result.command = m_command;
    result.session = m_session;
    if (sameKind) {
        result.steps = parseStepList(PasAssocie);
        // For example, a command loaded with a condition that now has none (c is 0), or one loaded
        // without that now has one, sets swapOutputs.
        result.swapOutputs = ConditionTrouvee ? c == 0 : c > 0; // the condition came or went
    }
    result.conditionNames = NouveauNomGroupeCondition;
    result.remoteSwitchNames = NouveauNomGroupeTelerupteur;
    handback->RetourFonction(result);
}

// Cancelling writes nothing: the handback only learns that this session's editor closed.
void CommandEditor::cancel(EditorHandback *handback)
{
    if (handback)
        handback->commandEditorClosed(m_session);
}

// The close box ends the session the same way as cancel.
void CommandEditor::closedByCloseBox(EditorHandback *handback)
{
    if (handback)
        handback->commandEditorClosed(m_session);
}

// The new entries keep, by position, the data of the old entries; names beyond the old entries get
// data 0. For example, a list of the none entry and three groups can take three or more names, but
// not two.
void CommandEditor::rebuildGroupList(EditorList which, const QStringList &names)
{
    EditorListState &l = mut(which);
    // The entries after the none entry keep their numbers by position; a
    // list with more of them than there are names cannot be rebuilt.
    if (l.entries.size() - 1 > names.size())
        throw AppError(ErrorNumber::SubscriptOutOfRange,
                       QStringLiteral("Subscript out of range: the group list holds %1 entries").arg(l.entries.size()));
    const int selected = l.selected;
    QList<ListEntry> entries{ListEntry{TexteTraduction(EditorText::NoGroup), 0}};
    for (int at = 0; at < names.size(); ++at)
        entries.append(ListEntry{names[at], at + 1 < l.entries.size() ? l.entries[at + 1].itemData : 0});
    l.entries = entries;
    // A kept selection of −1 (a name being typed) stays −1 and keeps the typed text; a selection
    // past the new entries falls back to the none entry.
    l.selected = selected < l.entries.size() ? selected : 0;
    if (l.selected >= 0)
        l.editText = l.entries[l.selected].text;
}
