/*
 * Drives the connected window's mode and special-function commands through one ZefLink, with one
 * try per command. Every answer passes through keepResult, which copies it into Link::RetourTrame.
 * The special-function screen reads first. The button indices and the module they belong to are
 * kept in members, and writeConfiguration only accepts them once a full read of the chosen module
 * has been done. chooseModule sets the module that the chosen-module calls use.
 */
#include "helvan/helvansession.h"

#include "common/apperror.h"
#include "helvan/modulestrouves.h"
#include "link/retourtrame.h"

HelvanSession::HelvanSession(FrameSender &sender)
    : m_zef(sender)
{
}

// Returns its argument, so that each command call can be wrapped in place while its answer is
// recorded.
QByteArray HelvanSession::keepResult(const QByteArray &result)
{
    Link::RetourTrame = result;
    return result;
}

bool HelvanSession::useModeToAll()
{
    bool all = true;
    // The loop does not stop on a failure, so every listed module is still sent the use mode.
    for (int n : HelvanBus::moduleNumbers(HelvanBus::ListeModuleIn))
        if (FrameSender::isNok(keepResult(m_zef.Ecrire_ModeZef(n, ZefMode::useMode()))))
            all = false;
    return all;
}

void HelvanSession::learningMode(bool add, quint8 outputModule, quint8 output)
{
    const QByteArray mode =
        add ? ZefMode::learnAdd(outputModule, output) : ZefMode::learnRemove(outputModule, output);
    for (int n : HelvanBus::moduleNumbers(HelvanBus::ListeModuleIn))
        keepResult(m_zef.Ecrire_ModeZef(n, mode));
}

void HelvanSession::chooseModule(int index)
{
    QList<ModuleTrouve> &list = HelvanBus::ListeModuleIn;
    // An index outside the list raises an error before any mark changes, so the previous choice
    // stays.
    if (index < 0 || index >= list.size())
        throw AppError(ErrorNumber::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    for (int i = 0; i < list.size(); ++i)
        list[i].Selectionne = i == index;
    HelvanBus::ModuleInSelectionne = list.at(index).Numero;
}

void HelvanSession::useModeToChosen()
{
    keepResult(m_zef.Ecrire_ModeZef(HelvanBus::ModuleInSelectionne, ZefMode::useMode()));
}

void HelvanSession::recordingMode(ZefMode::SpecialFunction function)
{
    // The first marked module, which is ModuleInSelectionne.
    for (const ModuleTrouve &m : HelvanBus::ListeModuleIn) {
        if (m.Selectionne) {
            keepResult(m_zef.Ecrire_ModeZef(m.Numero, ZefMode::recordFunction(function)));
            return;
        }
    }
    // Raised when no entry is marked, for example before any chooseModule call.
    throw AppError::invalidCall();
}

HelvanSession::ConfigRead HelvanSession::readConfiguration()
{
    ConfigRead read;
    const int module = HelvanBus::ModuleInSelectionne;
    // Indices of another module are never written into this one.
    if (m_moduleIdx != module) {
        m_moduleIdx = 0;
        m_idxButtonConfig.clear();
    }
    const QByteArray config = keepResult(m_zef.Lire_ConfigZef(module, 1));
    if (FrameSender::isNok(config)) {
        m_moduleIdx = 0;
        m_idxButtonConfig.clear();
        return read;
    }
    // Byte 1 of the answer is the flags, and bytes 2 onward are the button indices.
    read.flags = quint8(config.at(1));
    m_idxButtonConfig = config.mid(2, ZefLink::ButtonIndexCount);
    // Stays 0 while the timers are read, so a timer read without an answer keeps the write blocked
    // even though the indices are kept.
    m_moduleIdx = 0;
    for (int k = 0; k < ZefLink::TimerCount; ++k) {
        const QByteArray t = keepResult(m_zef.Lire_TimerZef(module, k, 1));
        if (FrameSender::isNok(t))
            return read;
        read.timers[size_t(k)] = ZefLink::timerDuration(t);
    }
    // The write goes only after a whole read of this module: otherwise the
    // boxes would still show another module's timers.
    m_moduleIdx = module;
    read.complete = true;
    return read;
}

bool HelvanSession::configurationWritable() const
{
    return m_moduleIdx != 0 && m_moduleIdx == HelvanBus::ModuleInSelectionne
           && m_idxButtonConfig.size() == ZefLink::ButtonIndexCount;
}

bool HelvanSession::writeConfiguration(quint8 flags, const std::array<quint16, 3> &timers)
{
    if (!configurationWritable())
        throw AppError::invalidCall();
    const int module = HelvanBus::ModuleInSelectionne;
    // Only bits 0..4 of the flags are sent, for example 0xFF goes out as 0x1F.
    bool all = !FrameSender::isNok(keepResult(m_zef.Ecrire_ConfigZef(module, quint8(flags & 0x1F), m_idxButtonConfig)));
    // The timers are written even when the configuration write got no answer. The return value
    // then reports the failure.
    for (int k = 0; k < ZefLink::TimerCount; ++k)
        if (FrameSender::isNok(keepResult(m_zef.Ecrire_TimerZef(module, k, timers[size_t(k)]))))
            all = false;
    return all;
}
