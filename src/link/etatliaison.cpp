#include "link/etatliaison.h"
#include "link/linkmessages.h"

#include "common/translation.h"
#include "common/uihooks.h"

namespace {

QString mot(int index)
{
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
    TexteEtatLiaison = {TexteTraduction(LinkMessage::LiaisonEtat), TexteTraduction(LinkMessage::LiaisonConnectee), TexteTraduction(LinkMessage::LiaisonNonConnectee), TexteTraduction(LinkMessage::LiaisonEtatMot)};
}

void AfficheEtatLiaison(LinkKind TypeLiaison, IpLinkState Etat)
{
    if (TypeLiaison == LinkKind::Usb) {
        UiHooks::setStatusPanel(3, mot(0) + QStringLiteral(" USB"));
        return;
    }
    const bool connecte = Etat == IpLinkState::Connected;
    UiHooks::setStatusPanel(3, mot(0) + QStringLiteral(" IP - ") + mot(3) + QLatin1Char(' ') + mot(connecte ? 1 : 2));

    if (IpLinkStateView *view = IpLinkStateView::current())
        view->showIpLinkState(connecte);
}

IpLinkStateView *IpLinkStateView::current()
{
    return installedView();
}

void IpLinkStateView::setCurrent(IpLinkStateView *view)
{
    installedView() = view;
}
