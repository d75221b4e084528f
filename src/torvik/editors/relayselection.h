#pragma once

#include "torvik/editing/editorhandback.h"

#include <QString>
#include <QStringList>
#include <array>

// The relay selection dialog without its window: the 64-character
// selection (character 8(m-1)+r is relay r of QEL module m), the module
// shown, its eight ticks, and the single-relay rule of a remote switch for
// one relay.
class RelaySelection
{
public:
    static constexpr int Modules = 8;
    static constexpr int RelaysPerModule = 8;
    static constexpr int Length = Modules * RelaysPerModule;

    // Reads the relay names and takes the opener's selection and mode.
    // Anything but "1" in the selection counts as "0"; it is cut or filled
    // with "0" to 64 characters.
    void open(const QString &databasePath, const RelaySelectionInput &input);

    bool singleRelay() const { return m_single; }
    const QString &selection() const { return m_selection; }
    int module() const { return m_module; } // 0..7, the module shown
    bool hadRelayAtOpening(int module) const { return m_opened[module]; }
    QString relayName(int module, int relay) const; // relay 0..7
    // The ticks of the module shown.
    const std::array<bool, RelaysPerModule> &ticks() const { return m_ticks; }

    // A module button: shows module k with the ticks the selection holds.
    void showModule(int module);
    // A tick changed in the list (by the user or by code).
    void setTick(int relay, bool ticked) { m_ticks[relay] = ticked; }
    // The list's click after a mouse press: in single-relay mode only the
    // clicked relay stays ticked.
    void userClicked(int relay);
    // Writes the ticks of the module shown into the selection; in
    // single-relay mode every other module becomes "0".
    void MemoriseSelection();
    void selectAll();   // tick the eight relays, then store
    void selectNone();  // untick them, then store

    RelaySelectionResult result() const { return {m_selection, m_key, m_session}; }

private:
    QStringList m_names;
    QString m_selection;
    QString m_key;
    int m_session = 0;
    bool m_single = false;
    int m_module = 0;
    std::array<bool, RelaysPerModule> m_ticks{};
    std::array<bool, Modules> m_opened{};
};
