#pragma once

#include <QString>

// Which controller the program works with: the environment chosen in the
// main window and kept in the settings as "Torvik" or "Helvan". None until
// start-up has read the settings.
enum class ControllerKind { None, Helvan, Torvik };

namespace ControllerKinds {

// The text kept in the settings.
inline QString settingsText(ControllerKind kind)
{
    switch (kind) {
    case ControllerKind::Torvik:
        return QStringLiteral("Torvik");
    case ControllerKind::Helvan:
        return QStringLiteral("Helvan");
    case ControllerKind::None:
        break;
    }
    return QString();
}

// "Torvik" or "Helvan" exactly; anything else is None.
inline ControllerKind fromSettingsText(const QString &text)
{
    if (text == QLatin1String("Torvik"))
        return ControllerKind::Torvik;
    if (text == QLatin1String("Helvan"))
        return ControllerKind::Helvan;
    return ControllerKind::None;
}

} // namespace ControllerKinds
