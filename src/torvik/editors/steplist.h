#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// The step lists the structure window gives the editors (PasAssocie): each
// step number as three decimal digits, one after the other. A piece that is
// not a number raises the type-mismatch error; a last piece shorter than
// three digits is read as it stands.
QList<qint16> parseStepList(const QString &pasAssocie);
