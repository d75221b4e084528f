/*
 * Builds the text of status-bar panel 3 from the four loaded words and, for the UDP link, also
 * passes the connected state to the one IpLinkStateView installed at that moment. That view is a
 * single function-local pointer: setCurrent overwrites it, current reads it, and it stays null
 * until a window installs itself.
 */
#include "link/etatliaison.h"
#include "link/linkmessages.h"

#include "common/translation.h"
#include "common/uihooks.h"

namespace {

QString word(int index)
{
    // A word asked for before ChargeTexteEtatLiaison has run, or past its four entries, comes out
    // as an empty string instead of failing.
    return index < TexteEtatLiaison.size() ? TexteEtatLiaison.at(index) : QString();
}

IpLinkStateView *&installedView()
{
    static IpLinkStateView *view = nullptr;
    return view;
}

} // namespace

void ChargeTexteEtatLiaison()
{
    TexteEtatLiaison = {TexteTraduction(LinkMessage::LinkCaption), TexteTraduction(LinkMessage::LinkConnected), TexteTraduction(LinkMessage::LinkNotConnected), TexteTraduction(LinkMessage::LinkStateWord)};
}

void AfficheEtatLiaison(LinkKind TypeLiaison, IpLinkState Etat)
{
    if (TypeLiaison == LinkKind::Usb) {
        UiHooks::setStatusPanel(3, word(0) + QStringLiteral(" USB"));
        return;
    }
    const bool connected = Etat == IpLinkState::Connected;
    // Example: connected gives word 0, " IP - ", word 3, a space, then word 1; not connected puts
    // word 2 last.
    UiHooks::setStatusPanel(3, word(0) + QStringLiteral(" IP - ") + word(3) + QLatin1Char(' ') + word(connected ? 1 : 2));

    if (IpLinkStateView *view = IpLinkStateView::current())
        view->showIpLinkState(connected);
}

IpLinkStateView *IpLinkStateView::current()
{
    return installedView();
}

void IpLinkStateView::setCurrent(IpLinkStateView *view)
{
    installedView() = view;
}
