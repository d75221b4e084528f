#pragma once

#include "helvan/zeflink.h"
#include "helvan/zefmode.h"

#include <QByteArray>
#include <QList>
#include <array>
#include <optional>

// The bus side of the connected Helvan window, without widgets: the mode
// commands of the learning and recording screens, the special-function
// read and write of the chosen input module, and the returns to the use
// mode when a screen is left or the window closes. Modules are those of
// HelvanBus::ListeModuleIn; every command has one try and its result is
// kept in Link::RetourTrame.
class HelvanSession
{
public:
    explicit HelvanSession(FrameSender &sender = TransportSender::instance());

    // The use mode to every listed input module, in list order, each module
    // asked even when one before it did not answer. False when any did not.
    bool useModeToAll();
    // The learning mode to every listed input module (answers not examined).
    void learningMode(bool add, quint8 outputModule, quint8 output);
    // Marks list entry index alone as chosen and makes it ModuleInSelectionne.
    void chooseModule(int index);
    // The use mode or a recording mode to the chosen module (answer not
    // examined).
    void useModeToChosen();
    void recordingMode(ZefMode::SpecialFunction function);

    // What the special-function screen shows of the chosen module.
    struct ConfigRead
    {
        std::optional<quint8> flags;
        std::array<std::optional<quint16>, 3> timers;
        bool complete = false; // all four reads answered
    };
    // Reads the chosen module's configuration and timers, stopping at the
    // first read without an answer. The button indices are kept for the
    // write only when the configuration read answered, and only for that
    // module.
    ConfigRead readConfiguration();
    // Whether the write may go: the last read of the chosen module answered
    // all four reads (its five button indices and its three timers).
    bool configurationWritable() const;
    // Writes the flags (bits 0..4) with the kept indices and the three
    // timers. True only when every answer was good. AppError when the write
    // is not possible.
    bool writeConfiguration(quint8 flags, const std::array<quint16, 3> &timers);

    // IdxButtonConfig: the indices kept and the module they belong to.
    QByteArray IdxButtonConfig() const { return m_idxButtonConfig; }

private:
    QByteArray keepResult(const QByteArray &result);

    ZefLink m_zef;
    QByteArray m_idxButtonConfig;
    int m_moduleIdx = 0; // module whose indices are kept, 0 = none
};
