#include "editorstandin.h"

#include "common/database.h"
#include "torvik/editors/commandsteps.h"
#include "torvik/structure/torvikstate.h"
#include "torvik/structure/nodekey.h"
#include "torvik/structure/programsteps.h"

namespace {

struct KindNumbers
{
    const char *word;
    int fonction;
    int terminal, relay, button;
};

const KindNumbers Kinds[] = {
    {"Telerupteur1Relais", 15, 1, 2, 1}, {"TelerupteurMultiRelais", 15, 3, 3, 3},
    {"Tempo", 15, 4, 5, 4},              {"RetourClavier", 8, 6, 6, 6},
    {"ActiveCondition", 16, 7, 7, 7},    {"EteindGroupe", 16, 8, 9, 10},
};

} // namespace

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

void EditorStandIn::confirmCommand(ProgramSteps &steps, const QString &kind, int a, int g, const QString &keypad)
{
    // The editor works on the record it was opened with.
    TypeCommandeEnCours c = command.command;
    const QList<qint16> listed = NodeKey::stepsFromDigits(command.PasAssocie);
    QString kindAtOpening;
    bool conditionAtOpening = false;
    if (!listed.isEmpty()) {
        DbConnection db(steps.path(), DbConnection::Mode::ReadOnly);
        CommandSteps::readFirstStep(db, listed.first(), c);
        kindAtOpening = c.Remarques;
        conditionAtOpening = c.hasCondition();
    }
    // A timer keeps its duration; a changed command keeps what the editor
    // does not set (its Nom, but for a keypad text).
    const qint32 duration = qMax(c.JourSortieDuree, c.NuitSortieDuree);
    if (listed.isEmpty()) {
        ResetCommandeEnCours(c);
    } else {
        for (int k = 1; k <= 8; ++k)
            c.ActivePart[k] = 0;
        c.Delai = 0;
        c.JourSireneExt = c.JourFlash = c.JourSireneInt = 0;
        c.NuitSireneExt = c.NuitFlash = c.NuitSireneInt = 0;
        c.JourSortieDuree = c.NuitSortieDuree = 0;
    }
    for (const KindNumbers &k : Kinds) {
        if (kind == QLatin1String(k.word)) {
            c.Fonction = qint16(k.fonction);
            c.NumCommande = qint16(c.ZoneType == 9 ? k.terminal : c.ZoneType == 11 ? k.relay : k.button);
        }
    }
    c.Remarques = kind;
    if (kind == QLatin1String("RetourClavier")) {
        c.Nom = keypad;
        for (int k = 1; k <= 8; ++k)
            c.ActivePart[k] = 1;
    } else if (a >= 1 && a <= 8) {
        c.ActivePart[a] = 1;
    }
    const bool night = c.hasCondition();
    if (g == 1)
        (night ? c.NuitSireneExt : c.JourSireneExt) = 1;
    if (g == 2)
        (night ? c.NuitFlash : c.JourFlash) = 1;
    if (g == 3)
        (night ? c.NuitSireneInt : c.JourSireneInt) = 1;
    if (kind == QLatin1String("Tempo"))
        (night ? c.NuitSortieDuree : c.JourSortieDuree) = duration;

    CommandEditorMode mode = CommandEditorMode::Creation;
    if (command.Fonction == CommandEditorMode::Modification) {
        if (!kindAtOpening.isEmpty() && kindAtOpening == kind) {
            DbConnection db(steps.path());
            db.inTransaction(
                [&] { CommandSteps::rewriteMainSteps(db, listed, c, conditionAtOpening != c.hasCondition()); });
            TorvikState::NavigationLibre = true;
            mode = CommandEditorMode::ModificationParametre;
        } else {
            mode = CommandEditorMode::ModificationCommande;
        }
    }
    if (EditorHandback *to = handTo(command.session))
        to->RetourFonction({mode, a, g, command.P_CleNoeud, c, command.session});
    m_open.remove(command.session);
}

void EditorStandIn::cancelCommand()
{
    TorvikState::NavigationLibre = true;
    receiver = nullptr;
    m_open.remove(command.session);
}

void EditorStandIn::confirmType(ProgramSteps &steps, int type)
{
    // The dialog writes the steps before it hands the type back.
    if (type != inputType.TypeZone.value_or(-1))
        steps.writeType(NodeKey::stepsFromDigits(inputType.PasAssocie), type);
    if (EditorHandback *to = handTo(inputType.session))
        to->RetourTypeZone({qint16(type), inputType.P_CleNoeud, inputType.session});
    m_open.remove(inputType.session);
}

void EditorStandIn::confirmOutputs(const QString &selection)
{
    if (EditorHandback *to = handTo(output.session))
        to->RetourSortie({selection, output.P_CleNoeud, output.session});
    m_open.remove(output.session);
}
