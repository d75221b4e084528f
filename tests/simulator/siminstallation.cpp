/*
 * Builds a whole simulated installation on one bus and lets typed commands act on it. The
 * constructor clamps the module counts, creates the Torvik, its program memory, the Ostrel, the
 * QEL Audio and the Helvan simulators, and adds the requested modules. It then fills the Torvik
 * memory so its scan and relay answers match those modules. command() parses a typed line into
 * press() or setTerminal(), which write that memory. On a Helvan bus, press() also plays the press
 * on a ZEF module.
 */
#include "siminstallation.h"

#include <QStringList>

namespace {

constexpr int ModuleLimit = 16;
constexpr int TerminalCount = 14;

// What the Torvik answers to its bus scan for each address: a type byte and
// the module's number (2 keypad, 6 ZEF input module).
constexpr char KeypadType = 0x02;
constexpr char ZefType = 0x06;
constexpr int KeypadAddress = 2;
constexpr int FirstZefAddress = 20;

// The Torvik's answer about QEL module n: byte 16 says it is there, bytes
// 18 to 25 are its relays (every other one on).
QByteArray qelModuleAnswer()
{
    // The answer is 26 bytes long. Relays 0, 2, 4 and 6 sit at indices 18, 20, 22 and 24 and are
    // switched on: four of the eight.
    QByteArray answer(26, '\0');
    answer[16] = 1;
    for (int relay = 0; relay < 8; relay += 2)
        answer[18 + relay] = 1;
    return answer;
}

} // namespace

SimInstallation::SimInstallation(SimBus &bus, const Options &options)
    : m_bus(bus)
    , m_options(options)
{
    // The counts are clamped to 0..16, so the module loops here and in the program memory run at
    // most 16 times.
    m_options.zefModules = qBound(0, options.zefModules, ModuleLimit);
    m_options.qelModules = qBound(0, options.qelModules, ModuleLimit);
    m_options.audioModules = qBound(0, options.audioModules, ModuleLimit);
    // A Helvan environment gets poll period 0, which the header calls "no polls".
    m_torvik = std::make_unique<SimTorvik>(bus, options.helvan ? 0 : options.pollPeriodMs);
    m_program = std::make_unique<SimTorvikProgram>(bus);
    m_ostrel = std::make_unique<SimOstrel>(bus);
    m_audio = std::make_unique<SimQelAudio>(bus);
    m_helvan = std::make_unique<SimHelvan>(bus);
    for (int n = 1; n <= m_options.audioModules; ++n)
        m_audio->addModule(n);
    for (int n = 1; n <= m_options.zefModules; ++n)
        m_helvan->addZef(n);
    for (int n = 1; n <= m_options.qelModules; ++n)
        m_helvan->addQel(n);
    if (m_options.absentModulesAcknowledge)
        m_helvan->acknowledgeAbsentModules();

    const int zefCount = m_options.zefModules, qelCount = m_options.qelModules;
    m_program->change([zefCount, qelCount](SimTorvikProgram::Memory &m) {
        // moduleTypes is indexed by bus address. The keypad at 2 is type 2, number 1. ZEF module n
        // sits at 19 + n with type 6 and number n, so module 2 is at 21.
        m.moduleTypes[KeypadAddress] = QByteArray(1, KeypadType) + char(1);
        for (int n = 1; n <= zefCount; ++n)
            m.moduleTypes[FirstZefAddress + n - 1] = QByteArray(1, ZefType) + char(n);
        for (int n = 1; n <= qelCount; ++n)
            m.qelModules[n - 1] = qelModuleAnswer();
        // Terminals 1 to 4 show each state once, the others 10k.
        for (int terminal = 1; terminal <= TerminalCount; ++terminal)
            m.terminals[4 * (terminal - 1)] = char(terminal <= 4 ? terminal : 1);
    });
}

void SimInstallation::press(const QByteArray &identifier, int zefModule)
{
    // The register then holds nine bytes: the identifier followed by 0xFF.
    m_program->change([&](SimTorvikProgram::Memory &m) { m.buttonRegister = identifier + '\xFF'; });
    // With the default options (not Helvan), only the register changes. An out-of-range module
    // number leaves the Helvan side untouched.
    if (m_options.helvan && zefModule >= 1 && zefModule <= m_options.zefModules)
        m_helvan->press(zefModule, identifier);
}

void SimInstallation::setTerminal(int terminal, int code)
{
    // Each terminal takes four bytes, and its state code is the first, so terminal 3 is byte 8.
    // There is no range check here; command() limits the terminal to 1..14 and the code to 0..255
    // before calling.
    m_program->change([&](SimTorvikProgram::Memory &m) { m.terminals[4 * (terminal - 1)] = char(code); });
}

QString SimInstallation::commandHelp()
{
    return QStringLiteral(
        "commands:\n"
        "  press <16 hex digits> [zef module]  a push-button pressed (default A102030405060708 on ZEF module 1)\n"
        "  terminal <1-14> <state>             a Torvik terminal's state: 0 none, 1 10k, 2 5k, 3 cut, 4 short\n"
        "  help                                this list");
}

QString SimInstallation::command(const QString &line)
{
    const QStringList words = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A blank line returns an empty string, not the help.
    if (words.isEmpty())
        return QString();
    const QString &verb = words.first();
    if (verb == QLatin1String("press") && words.size() <= 3) {
        const QString hex = words.value(1, QStringLiteral("A102030405060708"));
        const QByteArray identifier = QByteArray::fromHex(hex.toLatin1());
        bool moduleOk = true;
        const int module = words.size() == 3 ? words.at(2).toInt(&moduleOk) : 1;
        // fromHex skips characters that are not hex digits, so both checks are needed: exactly 16
        // characters that decode to 8 bytes. A module word that is not a number falls through to
        // the help.
        if (identifier.size() == 8 && hex.size() == 16 && moduleOk) {
            press(identifier, module);
            return QStringLiteral("pressed %1").arg(hex.toUpper());
        }
    } else if (verb == QLatin1String("terminal") && words.size() == 3) {
        bool terminalOk = false, codeOk = false;
        const int terminal = words.at(1).toInt(&terminalOk);
        const int code = words.at(2).toInt(&codeOk);
        if (terminalOk && codeOk && terminal >= 1 && terminal <= TerminalCount && code >= 0 && code <= 255) {
            setTerminal(terminal, code);
            return QStringLiteral("terminal %1: %2").arg(terminal).arg(code);
        }
    }
    return commandHelp();
}
