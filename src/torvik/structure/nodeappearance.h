#pragma once

#include "torvik/structure/commandkind.h"

#include <QString>
#include <functional>
#include <optional>

// The text and picture of each kind of node of the structure tree, in one
// place for the construction and for every edit: what a node shows depends
// only on what it stands for, never on how it came into the tree.
namespace NodeAppearance {

// Message text by number (the translation, or a test's stand-in).
using MessageText = std::function<QString(int)>;

struct Look
{
    QString text;
    int picture = 0;
};

// A command node by its kind (none: an empty look); a the condition or
// switch-off group 0..8, g the remote-switch group 0..3, nom the keypad
// text of a RetourClavier. AppError 9 when a or g is outside its list.
Look command(std::optional<CommandKind> kind, int a, int g, const QString &nom, const MessageText &text);
// Telerupteur1Relais and Tempo carry no step in their key: their outputs do.
bool hasOutputs(std::optional<CommandKind> kind);
// Whether a command of this kind shows its condition a as a child node.
bool showsConditionNode(std::optional<CommandKind> kind, int a);
// The condition node of condition a (5..8).
Look condition(int a, const MessageText &text);
// A terminal's type node for wiring type 0..4 (empty look otherwise).
Look terminalType(int type, const MessageText &text);
// A QEL module node.
Look module(int moduleNumber, const MessageText &text);
// A push-button node: its number with three digits when built from the
// steps, as typed when added by hand.
Look pushButton(int number, bool identified, bool threeDigits, const MessageText &text);

// The text with the node's key behind it when keys are shown.
QString withKey(const QString &text, const QString &key, bool keyNode);

} // namespace NodeAppearance
