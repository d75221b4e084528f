#include "torvik/editors/commandkinds.h"

#include "torvik/structure/torvikstate.h"

EditorControl controlOf(EditorList list)
{
    switch (list) {
    case EditorList::Condition: return EditorControl::CmbCondition;
    case EditorList::ConditionChoix: return EditorControl::CmbConditionChoix;
    case EditorList::GroupeExtinction: return EditorControl::CmbGroupeExtinction;
    case EditorList::GroupeTelerupteur: return EditorControl::CmbGroupeTelerupteur;
    }
    return EditorControl::None;
}

namespace Kinds {

QString word(Kind kind)
{
    switch (kind) {
    case Kind::Telerupteur1Relais: return CommandKind::Telerupteur1Relais;
    case Kind::Tempo: return CommandKind::Tempo;
    case Kind::EteindGroupe: return CommandKind::EteindGroupe;
    case Kind::TelerupteurMultiRelais: return CommandKind::TelerupteurMultiRelais;
    case Kind::RetourClavier: return CommandKind::RetourClavier;
    case Kind::ActiveCondition: return CommandKind::ActiveCondition;
    }
    return QString();
}

std::optional<Kind> fromWord(const QString &w)
{
    for (Kind kind : AllKinds) {
        if (word(kind).compare(w, Qt::CaseInsensitive) == 0)
            return kind;
    }
    return std::nullopt;
}

int captionNumber(Kind kind)
{
    switch (kind) {
    case Kind::Telerupteur1Relais: return 115;
    case Kind::Tempo: return 116;
    case Kind::EteindGroupe: return 63;
    case Kind::TelerupteurMultiRelais: return 152;
    case Kind::RetourClavier: return 61;
    case Kind::ActiveCondition: return 62;
    }
    return 0;
}

bool offeredFor(Kind kind, int zoneType)
{
    if (zoneType != StepZone::PushButton)
        return true;
    return kind == Kind::Tempo || kind == Kind::EteindGroupe || kind == Kind::TelerupteurMultiRelais;
}

Kind initialKind(int zoneType)
{
    return zoneType == StepZone::PushButton ? Kind::Tempo : Kind::Telerupteur1Relais;
}

bool uses(Kind kind, EditorControl control)
{
    switch (kind) {
    case Kind::Telerupteur1Relais: return control == EditorControl::CmbCondition;
    case Kind::Tempo: return control == EditorControl::TxtTempo || control == EditorControl::CmbCondition;
    case Kind::EteindGroupe: return control == EditorControl::CmbGroupeExtinction;
    case Kind::TelerupteurMultiRelais:
        return control == EditorControl::CmbGroupeTelerupteur || control == EditorControl::CmbCondition;
    case Kind::RetourClavier: return control == EditorControl::TxtRetourClavier;
    case Kind::ActiveCondition: return control == EditorControl::CmbConditionChoix;
    }
    return false;
}

GroupEditor groupEditor(Kind kind)
{
    switch (kind) {
    case Kind::EteindGroupe: return GroupEditor::Extinction;
    case Kind::TelerupteurMultiRelais: return GroupEditor::Telerupteur;
    default: return GroupEditor::None;
    }
}

EditorControl focusAfterSelection(Kind kind)
{
    switch (kind) {
    case Kind::Tempo: return EditorControl::TxtTempo;
    case Kind::EteindGroupe: return EditorControl::CmbGroupeExtinction;
    case Kind::RetourClavier: return EditorControl::TxtRetourClavier;
    case Kind::ActiveCondition: return EditorControl::CmbConditionChoix;
    default: return EditorControl::None;
    }
}

int fonction(Kind kind)
{
    switch (kind) {
    case Kind::RetourClavier: return 8;
    case Kind::ActiveCondition:
    case Kind::EteindGroupe: return 16;
    default: return 15;
    }
}

int numCommande(Kind kind, int zoneType)
{
    const int slot = zoneType == StepZone::VirtualRelay ? 1 : zoneType == StepZone::PushButton ? 2 : 0;
    switch (kind) {
    case Kind::Telerupteur1Relais: return std::array{1, 2, 1}[slot];
    case Kind::TelerupteurMultiRelais: return 3;
    case Kind::Tempo: return std::array{4, 5, 4}[slot];
    case Kind::RetourClavier: return 6;
    case Kind::ActiveCondition: return 7;
    case Kind::EteindGroupe: return std::array{8, 9, 10}[slot];
    }
    return 0;
}

int domotique(Kind kind, int zoneType)
{
    return kind == Kind::TelerupteurMultiRelais && zoneType == StepZone::VirtualRelay ? 1 : 0;
}

} // namespace Kinds
