/*
 * Converts command kinds to and from the words that step rows store in Remarques, and maps
 * link-row command numbers to kinds. CommandKindWord keeps the text as it was read, so unknown
 * words and words in any case can be written back unchanged.
 */
#include "torvik/structure/commandkind.h"

QString commandKindText(CommandKind kind)
{
    switch (kind) {
    case CommandKind::Telerupteur1Relais: return QStringLiteral("Telerupteur1Relais");
    case CommandKind::Tempo: return QStringLiteral("Tempo");
    case CommandKind::EteindGroupe: return QStringLiteral("EteindGroupe");
    case CommandKind::TelerupteurMultiRelais: return QStringLiteral("TelerupteurMultiRelais");
    case CommandKind::RetourClavier: return QStringLiteral("RetourClavier");
    case CommandKind::ActiveCondition: return QStringLiteral("ActiveCondition");
    }
    // Reached only for a value outside the six enumerators, which gives an empty word.
    return QString();
}

CommandKindWord CommandKindWord::notChosen()
{
    CommandKindWord word;
    word.m_text = QStringLiteral("Rien");
    return word;
}

CommandKindWord CommandKindWord::fromText(const QString &text)
{
    CommandKindWord word;
    word.m_text = text;
    for (CommandKind kind : EveryCommandKind) {
        // Matching ignores case, while m_text keeps the spelling: "tempo" gives Tempo and is
        // written back as "tempo". Text that matches no kind word keeps no kind.
        if (commandKindText(kind).compare(text, Qt::CaseInsensitive) == 0)
            word.m_kind = kind;
    }
    return word;
}

QString CommandKindWord::text() const
{
    // A word built from a kind alone has empty text and writes the kind's own word.
    return m_kind && m_text.isEmpty() ? commandKindText(*m_kind) : m_text;
}

bool CommandKindWord::operator==(const CommandKindWord &other) const
{
    // As soon as either side has a kind, only the kinds are compared, so a kind never equals an
    // unknown word. Two words without a kind compare by text ignoring case, so "rien" equals
    // notChosen().
    if (m_kind || other.m_kind)
        return m_kind == other.m_kind;
    return m_text.compare(other.m_text, Qt::CaseInsensitive) == 0;
}

namespace CommandNumber {

std::optional<CommandKind> kindOf(int numCommande)
{
    // Several numbers share a kind: 1 and 2 are both single-relay remote switches, and 8 to 10 are
    // all EteindGroupe. Zero, negatives and numbers above 10 have no kind.
    switch (numCommande) {
    case 1:
    case 2: return CommandKind::Telerupteur1Relais;
    case 3: return CommandKind::TelerupteurMultiRelais;
    case 4:
    case 5: return CommandKind::Tempo;
    case 6: return CommandKind::RetourClavier;
    case 7: return CommandKind::ActiveCondition;
    case 8:
    case 9:
    case 10: return CommandKind::EteindGroupe;
    default: return std::nullopt;
    }
}

} // namespace CommandNumber
