/*
 * Builds the text and picture that each kind of structure node shows, from message numbers read
 * through the caller's MessageText and from names in the condition and remote-switch lists in
 * Variables. A group number outside its list throws AppError SubscriptOutOfRange rather than
 * producing a blank name.
 */
#include "torvik/structure/nodeappearance.h"

#include "common/apperror.h"
#include "common/nametext.h"
#include "torvik/structure/torvikstate.h"
#include "torvik/structure/nodekey.h"
#include "torvik/structure/structureimages.h"
#include "common/variables.h"

#include <QStringBuilder>

namespace Img = StructureImages;

namespace NodeAppearance {

namespace {

AppError subscriptOutOfRange()
{
    return AppError(ErrorNumber::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
}

QString conditionName(int a)
{
    if (a < 0 || a > 8)
        throw subscriptOutOfRange();
    return Variables::NomGroupeCondition.value(a);
}

QString remoteSwitchName(int g)
{
    if (g < 0 || g > 3)
        throw subscriptOutOfRange();
    return Variables::NomGroupeTelerupteur.value(g);
}

QString joined(const QString &head, const QString &tail)
{
    return head % QLatin1Char(' ') % tail;
}

} // namespace

// An empty optional compares unequal to every kind, so no kind means no outputs.
bool hasOutputs(std::optional<CommandKind> kind)
{
    return kind == CommandKind::Telerupteur1Relais || kind == CommandKind::Tempo;
}

bool showsConditionNode(std::optional<CommandKind> kind, int a)
{
    // Example: a = 6 with TelerupteurMultiRelais gives true; a = 6 with RetourClavier gives false;
    // a below 5 never gives a node.
    return a >= 5
           && (hasOutputs(kind) || kind == CommandKind::TelerupteurMultiRelais || kind == CommandKind::EteindGroupe);
}

Look command(std::optional<CommandKind> kind, int a, int g, const QString &nom, const MessageText &text)
{
    // An empty look has picture 0, and the tree model shows no icon for it because pictures start
    // at 1.
    if (!kind)
        return {};
    // Only the kinds that name a group read it, so a bad g throws only for TelerupteurMultiRelais,
    // and a bad a throws only for ActiveCondition and EteindGroupe.
    switch (*kind) {
    case CommandKind::Telerupteur1Relais: return {text(115), Img::Telerupteur1Relais};
    case CommandKind::Tempo: return {text(116), Img::Tempo};
    case CommandKind::TelerupteurMultiRelais:
        return {joined(text(156), remoteSwitchName(g)), Img::TelerupteurMultiRelais};
    // The keypad text is the step's Nom, which the file may hold at any
    // length: the node shows what the editor's box takes.
    case CommandKind::RetourClavier: return {joined(text(61), NameText::bounded(nom)), Img::RetourClavier};
    case CommandKind::ActiveCondition: return {joined(text(113), conditionName(a)), Img::ActiveCondition};
    case CommandKind::EteindGroupe: return {joined(text(114), conditionName(a)), Img::EteindGroupe};
    }
    return {};
}

Look condition(int a, const MessageText &text)
{
    return {joined(text(96), conditionName(a)), Img::Condition};
}

Look terminalType(int type, const MessageText &text)
{
    static const struct
    {
        int picture;
        int message;
    } byType[] = {
        {Img::Type5k, 100}, {Img::Type10k, 92}, {Img::Type10kParallel, 93},
        {Img::TypeNormallyOpen, 94}, {Img::TypeNormallyClosed, 95},
    };
    // Types outside 0..4 give an empty look rather than reading past the table; type 2, for
    // example, shows message 93 with Type10kParallel.
    if (type < 0 || type > 4)
        return {};
    return {text(byType[type].message), byType[type].picture};
}

Look module(int moduleNumber, const MessageText &text)
{
    return {joined(text(99), QString::number(moduleNumber)), Img::ModuleOrGroup};
}

Look pushButton(int number, bool identified, bool threeDigits, const MessageText &text)
{
    // Example: number 7 shows "007" when threeDigits is set and "7" otherwise.
    return {joined(text(166), threeDigits ? NodeKey::field(number) : QString::number(number)),
            identified ? Img::PushButtonIdentified : Img::PushButton};
}

QString withKey(const QString &text, const QString &key, bool keyNode)
{
    return keyNode ? text + QLatin1Char(' ') + key : text;
}

} // namespace NodeAppearance
