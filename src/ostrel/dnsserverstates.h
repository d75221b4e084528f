#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>

// What the last DNS test read of the module's two DNS servers; kept by the
// settings window until it closes and listed by the detail window.
struct DnsServerStates
{
    static constexpr int Entries = 5; // the test fills entries 0 and 1
    static constexpr qint16 Resolves = 3;

    std::array<qint16, Entries> EtatServeurDNS{};
    std::array<QString, Entries> NomServeurDNS;
    std::array<QString, Entries> IPServeurDNS;

    // Takes one server's 41-byte state answer: status, 4 unused bytes, the
    // 32-character name, the 4 address bytes.
    void take(int index, const QByteArray &answer);
    bool bothResolve() const;
    // The lines of the detail window, six per server; a line ends at its
    // first NUL character.
    QStringList detailLines() const;
};
