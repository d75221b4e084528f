#pragma once

#include <QString>

// The carrier the controller link uses: the serial line (an RS-485 adapter,
// often on USB) or UDP through the Ostrel IP interface. Kept in the settings
// as "USB" or "IP".
enum class LinkKind { Usb, Ip };

namespace LinkKinds {

// The text kept in the settings and shown in the status bar.
inline QString settingsText(LinkKind kind)
{
    return kind == LinkKind::Ip ? QStringLiteral("IP") : QStringLiteral("USB");
}

// "IP" is the UDP link; every other text is the serial one.
inline LinkKind fromSettingsText(const QString &text)
{
    return text == QLatin1String("IP") ? LinkKind::Ip : LinkKind::Usb;
}

} // namespace LinkKinds
