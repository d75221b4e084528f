#include "link/etatliaison.h"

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
    TexteEtatLiaison = {TexteTraduction(1525), TexteTraduction(1526), TexteTraduction(1527), TexteTraduction(1528)};
}

void AfficheEtatLiaison(const QString &TypeLiaison, const QString &Etat)
{
    if (TypeLiaison == QLatin1String("USB")) {
        UiHooks::setStatusPanel(3, mot(0) + QStringLiteral(" USB"));
        return;
    }
    if (TypeLiaison != QLatin1String("IP"))
        return;
    const bool connecte = Etat == QLatin1String("IP-Connect");
    if (!connecte && Etat != QLatin1String("IP-NoConnect"))
        return;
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
