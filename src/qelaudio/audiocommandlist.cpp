/*
 * Builds the command list's entry texts and function choices. Each choice pairs a message number
 * with the Function code stored for a command; codes 0 to 5 are always offered, and code 7 is
 * appended last only for a mono configuration.
 */
#include "qelaudio/audiocommandlist.h"

#include "qelaudio/qelaudiomessages.h"

namespace AudioCommandList {

QString entryText(const QString &nomCommande, int numCommande)
{
    return QStringLiteral("%1 (%2)").arg(nomCommande).arg(numCommande);
}

QList<FunctionEntry> functionEntries(QelConfiguration configuration)
{
    using namespace QelAudioMessage;
    QList<FunctionEntry> entries = {{None, 0},          {FunctionVolume, 1},  {FunctionTreble, 2},
                                    {FunctionBass, 3},  {FunctionSources, 4}, {FunctionPresetVolume, 5}};
    if (configuration == QelConfiguration::Mono)
        entries.append({FunctionSource, 7});
    return entries;
}

} // namespace AudioCommandList
