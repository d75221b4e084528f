/*
 * Reads, checks for and writes the port kept under SettingsKeys::Port, converting between the
 * decimal text in the store and a 16-bit number.
 */
#include "link/storedport.h"

#include "common/numbers.h"
#include "common/settings.h"
#include "common/settingskeys.h"

namespace Link {

qint16 readStoredPort(const QString &defaultText)
{
    return Numbers::toInt16(Settings::read(SettingsKeys::Port, defaultText));
}

bool hasStoredPort()
{
    return Settings::contains(SettingsKeys::Port);
}

void writeStoredPort(qint16 port)
{
    Settings::write(SettingsKeys::Port, QString::number(port));
}

} // namespace Link
