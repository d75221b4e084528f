#pragma once

#include <QtGlobal>

// Bus addresses.
namespace BusAddress {
constexpr quint8 AdresseTorvik = 1;
constexpr quint8 ButtonIdentifier = 3; // push-button identifier reports
constexpr quint8 AdresseUniteGroupes = 5;
constexpr quint8 AdresseOstrel = 6;
constexpr quint8 ButtonPress = 11;     // push-button press reports
constexpr quint8 DecalageAdresseZef = 19;      // ZEF module n at n + 19
constexpr quint8 DecalageAdresseQel = 59;      // QEL module n at n + 59
constexpr quint8 DecalageAdresseQelAudio = 79; // QEL Audio module n at n + 79
} // namespace BusAddress

// The PC's own address (0): the source byte of the command builders' frames
// and the destination of the answers the receive parser takes.
inline quint8 AdressePC = 0;
