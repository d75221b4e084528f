#include "link/storedport.h"

#include "common/numbers.h"
#include "common/settings.h"

namespace Link {

namespace {

const QString Section = QStringLiteral("Communication");
const QString Key = QStringLiteral("Port");

} // namespace

qint16 readStoredPort(const QString &defaultText)
{
    return Numbers::toInt16(Settings::read(Settings::Sebrin, Section, Key, defaultText));
}

bool hasStoredPort()
{
    return Settings::contains(Settings::Sebrin, Section, Key);
}

void writeStoredPort(qint16 port)
{
    Settings::write(Settings::Sebrin, Section, Key, QString::number(port));
}

} // namespace Link
