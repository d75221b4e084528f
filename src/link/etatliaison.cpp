#include "link/etatliaison.h"

#include "common/conversions.h"
#include "common/translation.h"
#include "common/uihooks.h"

#include <QApplication>
#include <QWidget>

namespace {

QString mot(int index)
{
    return index < TexteEtatLiaison.size() ? TexteEtatLiaison.at(index) : QString();
}

// The communication settings window, when it is loaded; its controls are
// found by their names.
QWidget *fenetreCommunication()
{
    const QString nom = QStringLiteral("FrmCommunicationCentrale");
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()) || !Conversions::TestFormChargee(nom))
        return nullptr;
    for (QWidget *w : QApplication::allWidgets()) {
        if (w->objectName().compare(nom, Qt::CaseInsensitive) == 0)
            return w;
    }
    return nullptr;
}

void montre(QWidget *fenetre, const char *controle, bool visible)
{
    if (auto *w = fenetre->findChild<QWidget *>(QLatin1String(controle)))
        w->setVisible(visible);
}

void active(QWidget *fenetre, const char *controle, bool enabled)
{
    if (auto *w = fenetre->findChild<QWidget *>(QLatin1String(controle)))
        w->setEnabled(enabled);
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

    QWidget *fenetre = fenetreCommunication();
    if (!fenetre)
        return;
    montre(fenetre, "ImgIPOk", connecte);
    montre(fenetre, "ImgIPPasOk", !connecte);
    active(fenetre, "CmdTestOstrelCentrale", connecte);
    if (!connecte) {
        // The controller test over UDP is only reset on a lost link; a
        // regained link leaves its pictures as the last test set them.
        montre(fenetre, "ImgOstrelCentraleOk", false);
        montre(fenetre, "ImgOstrelCentralePasOk", true);
    }
}
