#pragma once

#include <QString>
#include <array>
#include <optional>

// The six kinds of a Torvik command.
enum class CommandKind { Telerupteur1Relais, Tempo, EteindGroupe, TelerupteurMultiRelais, RetourClavier, ActiveCondition };

// Every kind, in the order above (the command editor shows their pictures in
// that order).
inline constexpr std::array<CommandKind, 6> EveryCommandKind{
    CommandKind::Telerupteur1Relais,     CommandKind::Tempo,         CommandKind::EteindGroupe,
    CommandKind::TelerupteurMultiRelais, CommandKind::RetourClavier, CommandKind::ActiveCondition};

// What the Remarques of a command record holds: one of the six kinds,
// nothing (""), "Rien" while a new command has no kind chosen yet, or a word
// this program does not know. Text exists only where the step rows'
// Remarques column is read or written; a text read is written back as it
// was read, whatever its case.
class CommandKindWord
{
public:
    CommandKindWord() = default;
    CommandKindWord(CommandKind kind)
        : m_kind(kind)
    {
    }
    // "Rien": a command whose kind is not chosen yet.
    static CommandKindWord notChosen();
    // The Remarques column's text: a kind word in any case, or any other
    // text.
    static CommandKindWord fromText(const QString &text);

    std::optional<CommandKind> kind() const { return m_kind; }
    // No kind and no text.
    bool isEmpty() const { return !m_kind && m_text.isEmpty(); }
    void clear() { *this = CommandKindWord(); }
    // The text the Remarques column receives.
    QString text() const;

    bool operator==(CommandKind kind) const { return m_kind == kind; }
    // The same kind, or no kind and the same text regardless of case.
    bool operator==(const CommandKindWord &other) const;

private:
    std::optional<CommandKind> m_kind;
    QString m_text; // as read, or "Rien"; empty for a kind: the kind's own word
};

// The kind word of a kind, as the step rows store it.
QString commandKindText(CommandKind kind);

// Command numbers of the link rows (BoucleNumCmdTorvik).
namespace CommandNumber {
// The kind of a command number 1..10, none for any other.
std::optional<CommandKind> kindOf(int numCommande);
// Command numbers whose commands take two steps (on a virtual relay).
inline bool isTwoStep(int numCommande) { return numCommande == 2 || numCommande == 5 || numCommande == 9; }
// Second steps carry this command number; link rows without a main step
// carry it as PasPrgPrincipal.
constexpr qint16 SecondStep = 255;
constexpr qint16 NoMainStep = 255;
} // namespace CommandNumber
