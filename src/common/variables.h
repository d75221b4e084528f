#pragma once

#include "common/controllerkind.h"
#include "common/linkkind.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Session state that several subsystems read: the controller kind, the
// language, the open customer file and the link settings. Everything is
// empty or zero until start-up fills it. Subsystems keep state of their own
// next to their code; only what is shared across subsystems lives here.
namespace Variables {

inline ControllerKind GlobalMode = ControllerKind::None;
inline quint8 TypeCentrale = 0;     // 0 Helvan, 1 Torvik
inline qint16 Langue = 0;           // 0 not chosen, 1 French, 2 English, 3 German, 4 Dutch
inline QString AccesBD;             // connection prefix kept for compatibility
inline QString CheminFichierClient; // working database of the open customer file, "" = none
inline QString NomFichierClient;    // its name without folder and extension
inline QString MessageErreur;       // last error report
inline QString Reponse;             // scratch
inline quint8 KeyNode = 0;          // 1: the structure tree shows node keys
inline quint8 ModeDebug = 0;        // link retry traces to the debug window
inline quint8 ShowRS485Buffer = 0;  // receive-buffer length in status panel 3
inline QString TechName;
inline QString NomPC;
inline qint16 VersionReference = 0;

// Link settings and state.
inline LinkKind TypeCom = LinkKind::Usb;
inline qint16 PortCom = 0;          // serial port number 1..16
inline qint16 IPEnable = 0;
inline QString RetourCom;

// Group names, loaded with each customer file: Parts rows 2..9, then the
// three remote-switch groups.
inline QStringList NomGroupeCondition;
inline QStringList NomGroupeTelerupteur;

constexpr qint16 ReferenceVersion = 301;

// Puts everything back to the state of a program that has just started.
void reset();

inline bool isTorvik() { return GlobalMode == ControllerKind::Torvik; }

} // namespace Variables
