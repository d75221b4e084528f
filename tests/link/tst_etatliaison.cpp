// Panel 3 of the status bar and the UDP pictures of the communication
// window.

#include "link/etatliaison.h"

#include "common/conversions.h"
#include "testenvironment.h"
#include "common/translation.h"
#include "common/uihooks.h"
#include "common/variables.h"

#include <QtTest>

class TestEtatLiaison : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        Variables::Langue = 2;
        Translation::clearCache();
        ChargeTexteEtatLiaison();
        UiHooks::setStatusPanel(3, QStringLiteral("before"));
    }
    void cleanup() { m_env.reset(); }

    void panel_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("etat");
        QTest::addColumn<QString>("panel"); // words by number: 1525 " USB" ...

        QTest::newRow("USB") << "USB" << "" << "1525| USB";
        QTest::newRow("USB ignores the state") << "USB" << "IP-Connect" << "1525| USB";
        QTest::newRow("IP connected") << "IP" << "IP-Connect" << "1525| IP - |1528| |1526";
        QTest::newRow("IP not connected") << "IP" << "IP-NoConnect" << "1525| IP - |1528| |1527";
        QTest::newRow("IP without a state: nothing") << "IP" << "" << "before";
        QTest::newRow("IP with USB as state: nothing") << "IP" << "USB" << "before";
        QTest::newRow("other kind: nothing") << "COM" << "IP-Connect" << "before";
    }
    void panel()
    {
        QFETCH(QString, type);
        QFETCH(QString, etat);
        QFETCH(QString, panel);
        QString expected;
        for (const QString &piece : panel.split(QLatin1Char('|'))) {
            bool number = false;
            const int n = piece.toInt(&number);
            expected += number ? TexteTraduction(n) : piece;
        }
        QVERIFY(!TexteTraduction(1525).isEmpty());
        AfficheEtatLiaison(type, etat);
        QCOMPARE(UiHooks::statusPanel(3), expected);
    }

    void wordsStayInTheStartUpLanguage()
    {
        const QString english = TexteTraduction(1526);
        Variables::Langue = 3;
        Translation::clearCache();
        QVERIFY(TexteTraduction(1526) != english);
        AfficheEtatLiaison(QStringLiteral("IP"), QStringLiteral("IP-Connect"));
        QVERIFY(UiHooks::statusPanel(3).endsWith(english));
    }

    void communicationWindow_data()
    {
        QTest::addColumn<QString>("etat");
        QTest::addColumn<bool>("ipOk");
        QTest::newRow("connected") << "IP-Connect" << true;
        QTest::newRow("lost") << "IP-NoConnect" << false;
    }
    void communicationWindow()
    {
        QFETCH(QString, etat);
        QFETCH(bool, ipOk);

        // The loaded communication window is told the state; the window's
        // own test checks its pictures.
        struct Recorder : IpLinkStateView
        {
            QList<bool> shown;
            void showIpLinkState(bool connected) override { shown << connected; }
        } view;
        IpLinkStateView::setCurrent(&view);
        AfficheEtatLiaison(QStringLiteral("IP"), etat);
        AfficheEtatLiaison(QStringLiteral("USB"), etat);
        IpLinkStateView::setCurrent(nullptr);
        QCOMPARE(view.shown, QList<bool>{ipOk});
    }

    void closedWindowIsNotLoaded()
    {
        AfficheEtatLiaison(QStringLiteral("IP"), QStringLiteral("IP-Connect"));
        QVERIFY(!Conversions::TestFormChargee(QStringLiteral("FrmCommunicationCentrale")));
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
};

QTEST_MAIN(TestEtatLiaison)
#include "tst_etatliaison.moc"
