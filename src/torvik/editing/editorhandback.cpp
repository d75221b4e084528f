/*
 * Spells the command editor's mode and its result as "mode;c;g". For example, Modification with
 * condition 5 and group 0 gives "Modification;5;0".
 */
#include "torvik/editing/editorhandback.h"

QString modeWord(CommandEditorMode mode)
{
    switch (mode) {
    case CommandEditorMode::Creation: return QStringLiteral("Création");
    case CommandEditorMode::Modification: return QStringLiteral("Modification");
    case CommandEditorMode::ModificationCommande: return QStringLiteral("ModificationCommande");
    case CommandEditorMode::ModificationParametre: return QStringLiteral("ModificationParamètre");
    }
    return QString();
}

QString CommandEditorResult::text() const
{
    return modeWord(mode) + QLatin1Char(';') + QString::number(condition) + QLatin1Char(';') + QString::number(group);
}
