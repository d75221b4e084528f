#pragma once

#include "link/framesender.h"

#include <QString>

// The link test of the Helvan environment: asks the ZEF input-module
// addresses 20 to 35 in turn (payload "9", one try) until one answers,
// with its own waiting window. "ZefCentPresent" at the first answer,
// "ZefCentNotPresent" when none answers or an error stopped the search
// (the error is reported).
QString TestConnectionZefCent(FrameSender &sender = TransportSender::instance());

namespace ZefCent {
inline const QString Present = QStringLiteral("ZefCentPresent");
inline const QString NotPresent = QStringLiteral("ZefCentNotPresent");
constexpr int FirstAddress = 20;
constexpr int LastAddress = 35;
} // namespace ZefCent
