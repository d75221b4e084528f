#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// Keys of the nodes of the Torvik structure tree. A key is "N" followed by
// three-digit fields separated by "-":
//
//   N kkk - sss - zzz - 000 - ccc - mmm - ooo - step - step ...
//   1 2-4   6-8   10-12 13-16 18-20 22-24 26-28 30-32  34-36
//
//   kkk  kind field: the command's Fonction in a command key, 001 a
//        condition, 000 roots/terminals/groups/modules/outputs, 003 a
//        virtual relay, 004 a push-button, the wiring type on a terminal's
//        type node
//   sss  section: 000 board terminals, 001 virtual relays, 002 push-buttons
//   zzz  terminal, relay index (group-1)*8 + relay-1, or button number;
//        900 + terminal or group in the 12-character keys
//   ccc  ordinal of a command among the commands of its input
//   mmm, ooo  QEL module and output in module and output keys
//   step program step numbers (Boucles.Boucle) the node stands for
//
// The key is the only link between a node and its program steps, and it is
// what the structure window, the editors and the programming read back. All
// reading and writing of keys goes through this one place.
namespace NodeKey {

enum class Section { Terminals = 0, VirtualRelays = 1, PushButtons = 2 };

// Kind field values that are not a command's Fonction.
constexpr int KindPlain = 0;      // roots, terminals, groups, modules, outputs
constexpr int KindCondition = 1;
constexpr int KindVirtualRelay = 3;
constexpr int KindPushButton = 4;
// Kind field values of command keys (the command's Fonction).
constexpr int KindRetourClavier = 8;
constexpr int KindTelerupteur = 15;
constexpr int KindCondGroupe = 16;

// Where the step numbers start and how far apart they stand.
constexpr int FirstStepPosition = 30;
constexpr int StepStride = 4;

// A number in the "000" format: at least three digits, leading zeros, a
// minus sign in front of negative numbers ("-005").
QString field(int value);
// "-" + field(step) for each step: what the allocation returns and what
// keys carry behind their fixed fields.
QString stepSuffix(const QList<qint16> &steps);
// Appends "-" + field(step) to a key or a suffix.
void appendStep(QString &key, int step);

// --- Building keys -------------------------------------------------------

QString root(Section section);                    // N000-000, N000-001, N000-002
QString terminal(int terminalNumber);             // N000-000-9tt
QString relayGroup(int group);                    // N000-001-9gg
QString terminalType(int type, int terminalNumber); // N00t-000-zzz-000
QString virtualRelay(int relayIndex);             // N003-001-kkk-000
QString pushButton(int button);                   // N004-002-bbb-000
// Key of the input node of a step row (ZoneType 9, 11 or 12; AdrEx, ZoneEx
// as stored). The terminal type node is given with the wiring type.
QString inputOfStep(int zoneType, int adrEx, int zoneEx, int terminalTypeValue = 4);

// "N" + kind + inputKey from its fifth character + "-" + ordinal (20 chars).
QString command(int kind, const QString &inputKey, int ordinal);
// The 20-character command key followed by "-000-000" and the step list
// (the steps as stepSuffix gives them). Without steps the key stays at 28
// characters, which tells a command whose steps could not be taken.
QString commandWithSteps(int kind, const QString &inputKey, int ordinal, const QString &steps);
QString condition(const QString &commandKey);     // "N001" + command key from 5 + "-000"
QString module(const QString &commandKey, int moduleNumber);
// With room for as many steps as will be appended to it.
QString output(const QString &moduleKey, int outputNumber, int stepsToFollow = 0);
// The key with its kind field (characters 2 to 4) replaced.
QString withKind(const QString &key, int kind);
// The key cut back to its fixed fields (no step numbers).
QString withoutSteps(const QString &key);
// The 20-character key of a command node (with or without its steps), with
// its kind field replaced: the command's key before its steps are added.
QString commandWithKind(const QString &commandKey, int kind);

// --- Reading keys --------------------------------------------------------
// Numeric fields raise AppError 13 when they do not hold a number, and
// AppError 5 when the key is too short to hold them.

int kind(const QString &key);       // characters 2-4
int section(const QString &key);    // characters 6-8
int zone(const QString &key);       // characters 10-12
// Terminal or group of a 12-character key: the zone field minus 900.
int terminalOrGroup(const QString &key);
int ordinal(const QString &key);    // characters 18-20
int moduleNumber(const QString &key); // characters 22-24
int outputNumber(const QString &key); // characters 26-28
// Index in the relay-name list of an output key: (module-1)*8 + output-1.
int relayNameIndex(const QString &key);
int relayNameIndex(int moduleNumber, int outputNumber);
// Characters 6 to 20: what the command node and all nodes below it share.
QString commandIdentity(const QString &key);

// Relay group (1..8) and relay within it (1..8) of a relay index 0..63.
inline int groupOfRelay(int relayIndex) { return relayIndex / 8 + 1; }
inline int relayInGroup(int relayIndex) { return (relayIndex & 7) + 1; }
inline int relayIndex(int group, int relay) { return (group - 1) * 8 + relay - 1; }

// The program steps a node stands for, in key order. This is the only
// reader of step numbers: a condition node repeats its command's steps and
// closes with a "-000" that is no step, which is left out here, so that no
// caller takes it for step 0.
QList<qint16> steps(const QString &key);
// The same steps as three digits each without separator (the step list
// handed to the command editor and the input-type dialog).
QString stepDigits(const QString &key);
// Reads a step list of three digits per step (no separator).
QList<qint16> stepsFromDigits(const QString &digits);

// What a node is, told from its key alone: by section, length and kind field.
enum class NodeKind {
    SectionRoot,        // 8 characters
    TerminalOrGroup,    // 12: a terminal or a relay group
    Input,              // 16: terminal type node, virtual relay, push-button
    CommandWithoutSteps, // 20: Telerupteur1Relais or Tempo
    ModuleOrCondition,  // 24: a QEL module, or the condition of a 20-character command
    OutputNotConnected, // 28
    CommandWithSteps,   // 31+: kind field 8, 15 or 16
    ConnectedOutput,    // 31+: kind field 0
    Condition,          // 31+: kind field 1 (below a command that carries steps)
    Other,
};
NodeKind kindOf(const QString &key);
bool isCommandKind(int kind); // 8, 15 or 16

} // namespace NodeKey
