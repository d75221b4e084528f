/*
 * Drives the connected session with the listed ZEF input modules: mode changes, choosing one
 * module, recording a special function, and reading then writing the chosen module's configuration
 * and timers. Every answer goes through garde, so Link::RetourTrame always holds the latest one.
 * lectureConfig and ecritureConfig share m_moduleIdx and m_idxButtonConfig. A complete read of
 * HelvanBus::ModuleInSelectionne stores that module's number and button indices. The write is
 * allowed only while that same module is still selected.
 */
#include "helvan/sessionhelvan.h"

#include "common/apperror.h"
#include "helvan/modulestrouves.h"
#include "link/retourtrame.h"

SessionHelvan::SessionHelvan(FrameSender &sender)
    : m_zef(sender)
{
}

// Stores each answer in Link::RetourTrame before returning it, so the shared value follows the
// last exchange while the caller still tests the answer itself.
QByteArray SessionHelvan::garde(const QByteArray &resultat)
{
    Link::RetourTrame = resultat;
    return resultat;
}

bool SessionHelvan::utilisationTous()
{
    bool tous = true;
    // Does not stop at a failure: every listed module gets the use mode, and one NOK answer makes
    // the result false. An empty list gives true.
    for (int n : HelvanBus::numeros(HelvanBus::ListeModuleIn))
        if (FrameSender::isNok(garde(m_zef.Ecrire_ModeZef(n, ModeZef::utilisation()))))
            tous = false;
    return tous;
}

void SessionHelvan::apprentissage(bool ajout, quint8 moduleSortie, quint8 sortie)
{
    const QByteArray mode =
        ajout ? ModeZef::apprendAjout(moduleSortie, sortie) : ModeZef::apprendRetrait(moduleSortie, sortie);
    for (int n : HelvanBus::numeros(HelvanBus::ListeModuleIn))
        garde(m_zef.Ecrire_ModeZef(n, mode));
}

void SessionHelvan::choisitModule(int index)
{
    QList<ModuleTrouve> &liste = HelvanBus::ListeModuleIn;
    // The range is checked before any mark changes. Afterwards exactly one module is marked, and
    // its number becomes the selected module.
    if (index < 0 || index >= liste.size())
        throw AppError(ErrorNumber::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    for (int i = 0; i < liste.size(); ++i)
        liste[i].Selectionne = i == index;
    HelvanBus::ModuleInSelectionne = liste.at(index).Numero;
}

void SessionHelvan::utilisationModuleChoisi()
{
    garde(m_zef.Ecrire_ModeZef(HelvanBus::ModuleInSelectionne, ModeZef::utilisation()));
}

void SessionHelvan::enregistrement(ModeZef::FonctionSpeciale fonction)
{
    // The first marked module, which is ModuleInSelectionne.
    for (const ModuleTrouve &m : HelvanBus::ListeModuleIn) {
        if (m.Selectionne) {
            garde(m_zef.Ecrire_ModeZef(m.Numero, ModeZef::enregistre(fonction)));
            return;
        }
    }
    throw AppError::invalidCall();
}

SessionHelvan::ConfigLue SessionHelvan::lectureConfig()
{
    ConfigLue lu;
    const int module = HelvanBus::ModuleInSelectionne;
    // Indices of another module are never written into this one.
    if (m_moduleIdx != module) {
        m_moduleIdx = 0;
        m_idxButtonConfig.clear();
    }
    // A single try. On NOK the stored indices are dropped, so ecritureConfigPossible stays false
    // until a later complete read.
    const QByteArray config = garde(m_zef.Lire_ConfigZef(module, 1));
    if (FrameSender::isNok(config)) {
        m_moduleIdx = 0;
        m_idxButtonConfig.clear();
        return lu;
    }
    // Byte 2 of the answer holds the flags, and bytes 3 to 7 hold the button indices that
    // ecritureConfig later sends back unchanged.
    lu.flags = quint8(config.at(1));
    m_idxButtonConfig = config.mid(2, LienZef::NbIndexBoutons);
    // Held at 0 until all three timers are read, so a timer that answers NOK leaves the read
    // incomplete and the write refused.
    m_moduleIdx = 0;
    for (int k = 0; k < LienZef::NbTimers; ++k) {
        const QByteArray t = garde(m_zef.Lire_TimerZef(module, k, 1));
        if (FrameSender::isNok(t))
            return lu;
        lu.timers[size_t(k)] = LienZef::dureeTimer(t);
    }
    // The write goes only after a whole read of this module: otherwise the
    // boxes would still show another module's timers.
    m_moduleIdx = module;
    lu.complete = true;
    return lu;
}

bool SessionHelvan::ecritureConfigPossible() const
{
    return m_moduleIdx != 0 && m_moduleIdx == HelvanBus::ModuleInSelectionne
           && m_idxButtonConfig.size() == LienZef::NbIndexBoutons;
}

bool SessionHelvan::ecritureConfig(quint8 flags, const std::array<quint16, 3> &timers)
{
    if (!ecritureConfigPossible())
        throw AppError::invalidCall();
    const int module = HelvanBus::ModuleInSelectionne;
    // Only the five low bits of the flags are sent, so 0xFF goes as 0x1F. The configuration and
    // every timer are written even after a failure, and any NOK makes the result false.
    bool tous = !FrameSender::isNok(garde(m_zef.Ecrire_ConfigZef(module, quint8(flags & 0x1F), m_idxButtonConfig)));
    for (int k = 0; k < LienZef::NbTimers; ++k)
        if (FrameSender::isNok(garde(m_zef.Ecrire_TimerZef(module, k, timers[size_t(k)]))))
            tous = false;
    return tous;
}
