/*
 * Holds the shared session values and reset(), which puts every one of them back to the value its
 * declaration starts with.
 */
#include "common/variables.h"

namespace Variables {

void reset()
{
    GlobalMode = ControllerKind::None;
    TypeCentrale = 0;
    Langue = 0;
    AccesBD.clear();
    CheminFichierClient.clear();
    NomFichierClient.clear();
    MessageErreur.clear();
    Reponse.clear();
    KeyNode = 0;
    ModeDebug = 0;
    ShowRS485Buffer = 0;
    TechName.clear();
    NomPC.clear();
    VersionReference = 0;
    TypeCom = LinkKind::Usb;
    PortCom = 0;
    IPEnable = 0;
    RetourCom.clear();
    NomGroupeCondition.clear();
    NomGroupeTelerupteur.clear();
}

} // namespace Variables
