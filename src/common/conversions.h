#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QObject;

// Conversions between raw bus bytes and the texts kept in the customer
// database. Raw bytes are QByteArray: one byte per character.
namespace Conversions {

// An 8-byte identifier as 16 upper-case hexadecimal digits; any other length gives "".
QString FncTxtHex(const QByteArray &identifier);
// "AB" -> "65,66," (every code followed by a comma).
QString FncTxtAsc(const QByteArray &bytes);
// "65,66," -> "AB"; text after the last comma is ignored. A code outside
// 0..255 is reported through the trap and the whole result is "".
QByteArray FncAscTxt(const QString &codes);
// Decimal code of the byte at a 1-based position; a bad position is
// reported through the trap and gives "".
QString FncTxtAscSelect(const QByteArray &bytes, qint16 position);

// Whether a window of that object name is loaded (case-blind). Windows are
// the top-level windows (see WindowLookup) and the forms marked with markAsForm;
// a form marked unloaded (UnloadedForms) is no longer found.
bool TestFormChargee(const QString &name);
// Forms that live inside the MDI area or are hidden still count: a form
// marks itself so that the test finds it wherever it sits.
void markAsForm(QObject *form);
// The marked forms that are still alive, in the order they were marked.
QList<QObject *> markedForms();

} // namespace Conversions
