#pragma once

#include "common/linkkind.h"

#include <QString>
#include <QStringList>

// Panel 3 of the status bar: which carrier the link uses and, on the UDP
// link, whether it is connected. The words are loaded once at start-up in
// the language of that moment and kept until the program ends.
inline QStringList TexteEtatLiaison; // 4 words once loaded

void ChargeTexteEtatLiaison();

// Whether the UDP link is connected to the IP interface.
enum class IpLinkState { NotConnected, Connected };

// The serial link (Etat not looked at), or the UDP link and its state. While
// the communication settings window is open it also shows the UDP state
// there.
void AfficheEtatLiaison(LinkKind TypeLiaison, IpLinkState Etat = IpLinkState::NotConnected);

// The window that shows the UDP link's state beside the status bar (the
// communication settings window): it installs itself while it is loaded.
class IpLinkStateView
{
public:
    virtual ~IpLinkStateView() = default;
    virtual void showIpLinkState(bool connected) = 0;

    static IpLinkStateView *current();
    static void setCurrent(IpLinkStateView *view); // nullptr: none loaded
};
