// Panel 3 of the status bar and the UDP pictures of the communication
// window.

#include "link/etatliaison.h"

#include "common/conversions.h"
#include "testenvironment.h"
#include "common/translation.h"
#include "common/uihooks.h"
#include "common/variables.h"

#include <QPushButton>
#include <QLabel>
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
        QTest::addColumn<bool>("testEnabled");
        QTest::addColumn<bool>("controllerOk");
        QTest::addColumn<bool>("controllerNotOk");
        // A regained link leaves the controller test's pictures as they were.
        QTest::newRow("connected") << "IP-Connect" << true << true << true << false;
        QTest::newRow("lost") << "IP-NoConnect" << false << false << false << true;
    }
    void communicationWindow()
    {
        QFETCH(QString, etat);
        QFETCH(bool, ipOk);
        QFETCH(bool, testEnabled);
        QFETCH(bool, controllerOk);
        QFETCH(bool, controllerNotOk);

        QWidget window;
        window.setObjectName(QStringLiteral("FrmCommunicationCentrale"));
        auto child = [&](const char *name) {
            auto *w = new QLabel(&window);
            w->setObjectName(QLatin1String(name));
            return w;
        };
        QLabel *imgIpOk = child("ImgIPOk");
        QLabel *imgIpPasOk = child("ImgIPPasOk");
        QLabel *imgCentraleOk = child("ImgOstrelCentraleOk");
        QLabel *imgCentralePasOk = child("ImgOstrelCentralePasOk");
        auto *test = new QPushButton(&window);
        test->setObjectName(QStringLiteral("CmdTestOstrelCentrale"));
        imgCentraleOk->setVisible(true);
        imgCentralePasOk->setVisible(false);
        window.show();

        AfficheEtatLiaison(QStringLiteral("IP"), etat);
        QCOMPARE(imgIpOk->isVisible(), ipOk);
        QCOMPARE(imgIpPasOk->isVisible(), !ipOk);
        QCOMPARE(test->isEnabled(), testEnabled);
        QCOMPARE(imgCentraleOk->isVisible(), controllerOk);
        QCOMPARE(imgCentralePasOk->isVisible(), controllerNotOk);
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
