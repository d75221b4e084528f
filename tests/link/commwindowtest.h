#pragma once

// What the two test programs of the communication settings window share:
// the fixture of the window tests, the simulated stations a test adds, the
// UDP link to a simulated Ostrel interface, and the checks every test ends
// with. Each program derives its test class from CommWindowTest.

#include "tst_commfixture.h"

#include "link/forms/frmcommunicationcentrale.h"
#include "link/lienprg_ostrel.h"

#include "common/conversions.h"
#include "common/database.h"
#include "common/forms/widgetui.h"
#include "link/etatliaison.h"
#include "sim_ostrel_udp.h"
#include "tst_udpfixture.h"
#include "simostrel.h"
#include "simtorvik.h"
#include "simtorvikprogram.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>


// "Shown" as the window sets it: the window itself need not be on screen.
inline bool shown(const QWidget *w)
{
    return !w->isHidden();
}

// Where a click ticks a check box whatever the width of its text.
inline QPoint indicator(const QWidget *box)
{
    return QPoint(6, box->height() / 2);
}

inline const QString UserName = QStringLiteral("installateur");
inline const QString Password = QStringLiteral("Zx9-ligne-privee");

// The wait of every try where nothing on the bus can answer any more: no
// answer can come late there, so the try only has to end.
inline constexpr int SilentWaitMs = 10;

// A ZEF input module at a bus address: it answers its configuration read.
inline void addZef(SimBus &bus, quint8 address)
{
    bus.setHandler(address, '9', [](const SimFrame &) {
        return SimAnswer::withData(QByteArray("9\x00\x01\x02\x03\x04\x05", 7));
    });
}


class CommWindowTest : public QObject
{
    Q_OBJECT

protected:
    std::unique_ptr<CommFixture> f;
    std::unique_ptr<SimTorvik> torvik;
    std::unique_ptr<SimTorvikProgram> program;
    std::unique_ptr<SimOstrel> ostrel;
    std::unique_ptr<SimOstrelUdp> udp;
    std::unique_ptr<SimUdpAnswerClock> udpClock;

    FrmCommunicationCentrale *open()
    {
        FrmCommunicationCentrale *w = FrmCommunicationCentrale::load();
        if (w)
            w->show();
        return w;
    }

    // The UDP link to the simulated interface, logged in; the customer file
    // holds its address and login.
    bool connectUdp()
    {
        udpClock.reset();
        udp = std::make_unique<SimOstrelUdp>(f->bus);
        if (!udp->start())
            return false;
        udpClock = std::make_unique<SimUdpAnswerClock>(*udp);
        udp->setCredentials(UserName, Password);
        // Keeps the short silence limit below from reconnecting in the
        // middle of a long bus search.
        udp->setAlivePeriodMs(200);
        FrmUDP::setTiming({50, 20, 60});
        // Short waits, for the silences: the link's clock stands still while
        // the interface owes an answer, so that none is late on a stall.
        IpCarrier::setTiming({100, {80, 80, 80, 80}});
        {
            DbConnection db(Variables::CheminFichierClient);
            db.exec(QStringLiteral("UPDATE [IPConfig] SET [IP_Address] = ?, [ip_port] = ?, [Ip_PortOffset] = 0, "
                                   "[IP_PortOffset_Helvan] = 0, [IP_UserName] = ?, [IP_Password] = ?"),
                    {QStringLiteral("127.0.0.1"), QString::number(udp->port()), UserName, Password});
        }
        return connectUdpLink();
    }

    QStringList shownTexts() const { return f->prompter.messageTexts(); }

private slots:
    void init()
    {
        WidgetUi::install();
        f = std::make_unique<CommFixture>();
        QVERIFY2(f->started, qPrintable(f->error));
        QVERIFY(f->hostLoaded);
    }

    void cleanup()
    {
        if (FrmCommunicationCentrale *w = FrmCommunicationCentrale::instance())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        udpClock.reset();
        udp.reset();
        f.reset();
        ostrel.reset();
        program.reset();
        torvik.reset();
        QVERIFY(!QGuiApplication::overrideCursor());
    }
};
