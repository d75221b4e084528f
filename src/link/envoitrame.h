#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The bus frame and the transport that sends one frame and waits for its
// answer.
//
// Frame: "#", destination, source, N = payload length + 1, payload, check
// (XOR of the payload bytes). Nothing is escaped.

// Frame bytes for a payload of at most 254 bytes; a longer payload raises
// AppError overflow.
QByteArray TrameRS485(quint8 destination, quint8 source, const QByteArray &payload);
// XOR of the bytes, from 0.
quint8 controlByte(const QByteArray &payload);

// Sends one frame over the carrier that Variables::TypeCom selects and
// waits for its answer. NbOctetsReponse 0: an acknowledgement is awaited
// (source 0) or nothing at all (any other source: "OK" at once). Result:
// the answer's payload, "OK" or "NOK". Errors of the carrier (a write to a
// closed port, an oversized payload) raise AppError to the caller.
QByteArray EnvoiTrameRS485(quint8 Destination, quint8 Source, const QByteArray &Donnees, quint8 NbOctetsReponse,
                           quint8 NbEssais);
