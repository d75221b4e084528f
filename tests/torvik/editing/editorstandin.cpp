/*
 * Stands in for the editors and installs itself as the launcher for its lifetime. Each open call
 * records the request, its handback and its session as open. Confirm and cancel build what an
 * editor returns and give it to the handback only while that session is open, then close the
 * session. handTo gives out the receiver once, so a second confirmation without a new open reaches
 * no one.
 */
#include "editorstandin.h"

#include "common/database.h"
#include "torvik/editors/commandencoding.h"
#include "torvik/editors/commandsteps.h"
#include "torvik/structure/torvikstate.h"
#include "torvik/structure/nodekey.h"
#include "torvik/structure/programsteps.h"

EditorStandIn::EditorStandIn()
{
    EditorLaunchers::install(this);
}

EditorStandIn::~EditorStandIn()
{
    EditorLaunchers::install(nullptr);
}

void EditorStandIn::openCommandEditor(const CommandEditorInput &request, EditorHandback *r)
{
    command = request;
    receiver = r;
    m_open.insert(request.session);
    opened << QStringLiteral("command");
}

void EditorStandIn::openInputTypeEditor(const InputTypeInput &request, EditorHandback *r)
{
    inputType = request;
    receiver = r;
    m_open.insert(request.session);
    opened << QStringLiteral("type");
}

void EditorStandIn::openOutputEditor(const RelaySelectionInput &request, EditorHandback *r)
{
    output = request;
    receiver = r;
    m_open.insert(request.session);
    opened << QStringLiteral("output");
}

void EditorStandIn::closeEditors()
{
    ++closeAllCount;
    receiver = nullptr;
    m_open.clear();
}

EditorHandback *EditorStandIn::handTo(int session)
{
    EditorHandback *to = receiver;
    receiver = nullptr;
    return m_open.contains(session) ? to : nullptr;
}

void EditorStandIn::confirmCommand(ProgramSteps &steps, const QString &kindWord, int a, int g, const QString &keypad)
{
    const std::optional<CommandKind> kind = CommandKindWord::fromText(kindWord).kind();
    // An unknown kind word stops the test program at once.
    if (!kind)
        qFatal("unknown command kind %s", qPrintable(kindWord));
    // The editor works on the record it was opened with.
    TypeCommandeEnCours c = command.command;
    const QList<qint16> listed = NodeKey::stepsFromDigits(command.PasAssocie);
    CommandKindWord kindAtOpening;
    bool conditionAtOpening = false;
    // When the node lists steps, the record is read from the first one, giving the kind and
    // whether a condition was set at opening. Otherwise the record starts reset.
    if (!listed.isEmpty()) {
        DbConnection db(steps.path(), DbConnection::Mode::ReadOnly);
        CommandSteps::readFirstStep(db, listed.first(), c);
        kindAtOpening = c.Remarques;
        conditionAtOpening = c.hasCondition();
    } else {
        ResetCommandeEnCours(c);
    }

    // What the editor shows when it is confirmed: a timer keeps its
    // duration, a is the list entry of the chosen kind.
    CommandChoice choice;
    choice.kind = *kind;
    // a goes to the field of the chosen kind: conditionChoix for ActiveCondition, groupeExtinction
    // for EteindGroupe, and condition for the others. RetourClavier ignores it.
    switch (*kind) {
    case CommandKind::ActiveCondition: choice.conditionChoix = a; break;
    case CommandKind::EteindGroupe: choice.groupeExtinction = a; break;
    case CommandKind::RetourClavier: break;
    default: choice.condition = a; break;
    }
    choice.groupeTelerupteur = g;
    // The timer keeps the longer of its day and night durations.
    choice.duree = qMax(c.JourSortieDuree, c.NuitSortieDuree);
    choice.texte = keypad;
    CommandEncoding::encode(choice, c);

    CommandEditorMode mode = CommandEditorMode::Creation;
    QList<qint16> rewritten;
    // The mode is Creation unless the editor was opened to modify. In that case an unchanged kind
    // word makes it a parameter change that rewrites the listed steps, and a new kind makes it a
    // command change with no steps.
    if (command.Fonction == CommandEditorMode::Modification) {
        if (kindAtOpening == c.Remarques) {
            rewritten = listed;
            mode = CommandEditorMode::ModificationParametre;
        } else {
            mode = CommandEditorMode::ModificationCommande;
        }
    }
    CommandEditorResult result;
    result.mode = mode;
    result.condition = a;
    result.group = g;
    result.P_CleNoeud = command.P_CleNoeud;
    result.command = c;
    result.session = command.session;
    result.steps = rewritten;
    // True when the encoded record gains or loses a condition compared with the one read at
    // opening.
    result.swapOutputs = conditionAtOpening != c.hasCondition();
    if (EditorHandback *to = handTo(command.session))
        to->RetourFonction(result);
    m_open.remove(command.session);
}

void EditorStandIn::cancelCommand()
{
    if (EditorHandback *to = handTo(command.session))
        to->commandEditorClosed(command.session);
    m_open.remove(command.session);
}

void EditorStandIn::confirmType(ProgramSteps &, int type)
{
    // The dialog hands the type back with the steps it goes into.
    InputTypeResult result;
    result.type = qint16(type);
    result.P_CleNoeud = inputType.P_CleNoeud;
    result.session = inputType.session;
    result.steps = NodeKey::stepsFromDigits(inputType.PasAssocie);
    // A missing opening type counts as 0, and a node without steps never reports a change. For
    // example, type 3 on steps {5} gives true over no type and false over type 3.
    result.typeChanged = type != inputType.TypeZone.value_or(0) && !result.steps.isEmpty();
    result.zone = inputType.Zone;
    result.debounce = inputType.DebouceTime;
    if (EditorHandback *to = handTo(inputType.session))
        to->RetourTypeZone(result);
    m_open.remove(inputType.session);
}

void EditorStandIn::confirmOutputs(const QString &selection)
{
    if (EditorHandback *to = handTo(output.session))
        to->RetourSortie({selection, output.P_CleNoeud, output.session});
    m_open.remove(output.session);
}
