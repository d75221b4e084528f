#pragma once

#include <QByteArray>
#include <QString>

class FrameSender;

// The frame of one relay mask to the relay-group unit (bus address 5):
// payload 01, 00, the group's row number, the 16 mask bytes; acknowledged,
// 3 tries; then one second of pause on the link's clock whatever the
// answer, during which the windows go on painting (user input waits). Returns "ComRS232NOK" when the unit did not acknowledge and ""
// when it did.
//
// An error while sending (a closed port, a refused value) is reported with
// the standard error report and returns "ComRS232NOK" as well: a mask that
// did not reach the unit never counts as accepted.
namespace RelayGroupSender {

constexpr int PauseMs = 1000;

QString Ecrire_Helvan(FrameSender &sender, int Numero, const QByteArray &Donnees);

} // namespace RelayGroupSender
