/*
 * Maps each command kind to its caption number, to whether an input's zone type offers it, to the
 * controls and group-editor button it enables, and to where the focus goes after selection. It
 * also gives the Fonction, NumCommande and Domotique numbers that the encoder writes into a step.
 * Every function is a switch over CommandKind or EditorList. A value outside the enum falls
 * through to 0, None or false.
 */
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

int captionNumber(CommandKind kind)
{
    switch (kind) {
    case CommandKind::Telerupteur1Relais: return 115;
    case CommandKind::Tempo: return 116;
    case CommandKind::EteindGroupe: return 63;
    case CommandKind::TelerupteurMultiRelais: return 152;
    case CommandKind::RetourClavier: return 61;
    case CommandKind::ActiveCondition: return 62;
    }
    return 0;
}

bool offeredFor(CommandKind kind, int zoneType)
{
    // Only push-button zones restrict the choice, to three kinds; every other zone type offers all
    // six.
    if (zoneType != StepZone::PushButton)
        return true;
    return kind == CommandKind::Tempo || kind == CommandKind::EteindGroupe
           || kind == CommandKind::TelerupteurMultiRelais;
}

CommandKind initialKind(int zoneType)
{
    return zoneType == StepZone::PushButton ? CommandKind::Tempo : CommandKind::Telerupteur1Relais;
}

bool uses(CommandKind kind, EditorControl control)
{
    switch (kind) {
    case CommandKind::Telerupteur1Relais: return control == EditorControl::CmbCondition;
    // Tempo and TelerupteurMultiRelais both use CmbCondition besides their own control.
    case CommandKind::Tempo: return control == EditorControl::TxtTempo || control == EditorControl::CmbCondition;
    case CommandKind::EteindGroupe: return control == EditorControl::CmbGroupeExtinction;
    case CommandKind::TelerupteurMultiRelais:
        return control == EditorControl::CmbGroupeTelerupteur || control == EditorControl::CmbCondition;
    case CommandKind::RetourClavier: return control == EditorControl::TxtRetourClavier;
    case CommandKind::ActiveCondition: return control == EditorControl::CmbConditionChoix;
    }
    return false;
}

GroupEditor groupEditor(CommandKind kind)
{
    switch (kind) {
    case CommandKind::EteindGroupe: return GroupEditor::Extinction;
    case CommandKind::TelerupteurMultiRelais: return GroupEditor::Telerupteur;
    // Telerupteur1Relais, Tempo, RetourClavier and ActiveCondition have no group editor.
    default: return GroupEditor::None;
    }
}

EditorControl focusAfterSelection(CommandKind kind)
{
    switch (kind) {
    case CommandKind::Tempo: return EditorControl::TxtTempo;
    case CommandKind::EteindGroupe: return EditorControl::CmbGroupeExtinction;
    case CommandKind::RetourClavier: return EditorControl::TxtRetourClavier;
    case CommandKind::ActiveCondition: return EditorControl::CmbConditionChoix;
    // The two remote-switch kinds fall here, leaving the focus where it was.
    default: return EditorControl::None;
    }
}

int fonction(CommandKind kind)
{
    switch (kind) {
    // These are the values decode tests: 16 covers both flag ranges, 15 the condition of the
    // remaining kinds.
    case CommandKind::RetourClavier: return 8;
    case CommandKind::ActiveCondition:
    case CommandKind::EteindGroupe: return 16;
    default: return 15;
    }
}

int numCommande(CommandKind kind, int zoneType)
{
    // Slot 1 is a virtual relay, 2 a push button and 0 any other zone. For example, Tempo on a
    // virtual relay gives 5, and EteindGroupe on a push button gives 10.
    const int slot = zoneType == StepZone::VirtualRelay ? 1 : zoneType == StepZone::PushButton ? 2 : 0;
    switch (kind) {
    case CommandKind::Telerupteur1Relais: return std::array{1, 2, 1}[slot];
    case CommandKind::TelerupteurMultiRelais: return 3;
    case CommandKind::Tempo: return std::array{4, 5, 4}[slot];
    case CommandKind::RetourClavier: return 6;
    case CommandKind::ActiveCondition: return 7;
    case CommandKind::EteindGroupe: return std::array{8, 9, 10}[slot];
    }
    return 0;
}

int domotique(CommandKind kind, int zoneType)
{
    // 1 only for a multi-relay remote switch on a virtual relay.
    return kind == CommandKind::TelerupteurMultiRelais && zoneType == StepZone::VirtualRelay ? 1 : 0;
}

} // namespace Kinds
