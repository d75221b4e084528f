#include "editorstandin.h"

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

void EditorStandIn::openCommandEditor(const CommandEditorRequest &request, EditorHandbackReceiver *r)
{
    command = request;
    receiver = r;
    opened << QStringLiteral("command");
}

void EditorStandIn::openInputTypeEditor(const InputTypeEditorRequest &request, EditorHandbackReceiver *r)
{
    inputType = request;
    receiver = r;
    opened << QStringLiteral("type");
}

void EditorStandIn::openOutputEditor(const OutputEditorRequest &request, EditorHandbackReceiver *r)
{
    output = request;
    receiver = r;
    opened << QStringLiteral("output");
}

void EditorStandIn::closeEditors()
{
    ++closeAllCount;
    receiver = nullptr;
}

void EditorStandIn::confirmCommand(ProgramSteps &steps, const QString &kind, int a, int g, const QString &keypad)
{
    TypeCommandeEnCours &c = CommandeEnCours;
    const QList<qint16> listed = NodeKey::stepsFromDigits(command.PasAssocie);
    QString kindAtOpening;
    if (!listed.isEmpty()) {
        TypeCommandeEnCours loaded = c;
        steps.loadCommand(listed.first(), loaded);
        kindAtOpening = loaded.Remarques;
    }
    ResetCommandeEnCours();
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

    QString mode = QStringLiteral("Création");
    if (command.Fonction == QLatin1String("Modification")) {
        if (!kindAtOpening.isEmpty() && kindAtOpening == kind) {
            steps.rewriteCommand(listed, c);
            TorvikState::NavigationLibre = true;
            mode = QStringLiteral("ModificationParamètre");
        } else {
            mode = QStringLiteral("ModificationCommande");
        }
    }
    EditorHandbackReceiver *to = receiver;
    receiver = nullptr;
    to->applyRetourFonction({command.nodeKey, mode + QStringLiteral(";%1;%2").arg(a).arg(g)});
}

void EditorStandIn::cancelCommand()
{
    TorvikState::NavigationLibre = true;
    receiver = nullptr;
}

void EditorStandIn::confirmType(ProgramSteps &steps, int type)
{
    // The dialog writes the steps before it hands the type back.
    if (type != inputType.TypeZone)
        steps.writeType(NodeKey::stepsFromDigits(inputType.PasAssocie), type);
    EditorHandbackReceiver *to = receiver;
    receiver = nullptr;
    to->applyRetourTypeZone({inputType.nodeKey, type});
}

void EditorStandIn::confirmOutputs(const QString &selection)
{
    EditorHandbackReceiver *to = receiver;
    receiver = nullptr;
    to->applyRetourSortie({output.nodeKey, selection});
}
