#pragma once

#include <QByteArray>
#include <QString>

// The one single-byte code page of the program (Windows-1252): texts sent to
// the bus, padded record fields and the error log are written through here.
namespace Codepage {

QByteArray fromUnicode(const QString &text);   // unmappable characters become '?'
QString toUnicode(const QByteArray &bytes);
char fromUnicode(QChar c);                      // one character
QChar toUnicode(char byte);

// "One character per byte" strings: Latin-1 view, byte b <-> U+00b.
// Bus answers are kept in QByteArray; these exist for the few places that
// carry raw bytes inside a QString.
inline QByteArray rawBytes(const QString &raw) { return raw.toLatin1(); }
inline QString rawString(const QByteArray &bytes) { return QString::fromLatin1(bytes); }

} // namespace Codepage
