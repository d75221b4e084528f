#pragma once

#include <QByteArray>

// The result of the last frame the Helvan and QEL Audio code sent (the
// answer's payload or "NOK"), for the routines that read it back.
namespace Link {
inline QByteArray RetourTrame;
}
