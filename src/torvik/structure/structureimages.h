#pragma once

// The 24 pictures of the structure tree by number; the window draws them
// (torvik/structure/forms/structureimagelist.h).
namespace StructureImages {

enum Picture {
    Terminal = 1,
    TypeNormallyClosed = 2,
    TypeNormallyOpen = 3,
    Telerupteur1Relais = 4,
    Tempo = 5,
    ModuleOrGroup = 6,
    OutputUsed = 7,
    OutputFree = 8,
    Type5k = 9,
    Type10k = 10,
    Type10kParallel = 11,
    Condition = 12,
    RetourClavier = 13,
    ActiveCondition = 14,
    EteindGroupe = 15,
    TerminalsRoot = 16,
    VirtualRelaysRoot = 17,
    VirtualRelay = 18,
    Unused19 = 19,
    TelerupteurMultiRelais = 20,
    PushButtonsRoot = 21,
    PushButton = 22,
    PushButtonIdentified = 23,
    PushButtonFound = 24,
};

constexpr int Count = 24;

} // namespace StructureImages
