/*
 * Adapts the program's RS485 frame routine to the FrameSender interface, checking that answer
 * length and tries each fit in a byte, and keeps one shared sender.
 */
#include "link/framesender.h"

#include "common/apperror.h"
#include "link/envoitrame.h"

QByteArray TransportSender::send(quint8 destination, quint8 source, const QByteArray &payload, int answerLength,
                                 int tries)
{
    if (answerLength < 0 || answerLength > 255 || tries < 0 || tries > 255)
        throw AppError::invalidCall();
    return EnvoiTrameRS485(destination, source, payload, quint8(answerLength), quint8(tries));
}

TransportSender &TransportSender::instance()
{
    static TransportSender sender;
    return sender;
}
