// Panel 3 of the status bar and the UDP pictures of the communication
// window.

#include "link/etatliaison.h"

#include "common/conversions.h"
#include "testenvironment.h"
#include "common/translation.h"
#include "common/uihooks.h"
#include "common/variables.h"

#include <QtTest>

// Checks AfficheEtatLiaison, which writes the link state into status panel 3 and, for IP links,
// tells the current IpLinkStateView whether the link is connected. init sets language 2, clears
// the translation cache and calls ChargeTexteEtatLiaison, so the panel words are loaded once in
// that start-up language. It also puts "before" in panel 3 so that each write shows. Expected
// panel texts are built from pieces split on '|', with numeric pieces translated through
// TexteTraduction, so the checks follow the translation tables and not fixed text. A recorder view
// and a window-loading check show that the state reaches a loaded window without loading one.
class TestEtatLiaison : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        Variables::Langue = 2;
        Translation::clearCache();
        // Loads the panel words now, in language 2; wordsStayInTheStartUpLanguage relies on this
        // order.
        ChargeTexteEtatLiaison();
        UiHooks::setStatusPanel(3, QStringLiteral("before"));
    }
    void cleanup() { m_env.reset(); }

    void panel_data()
    {
        QTest::addColumn<LinkKind>("type");
        QTest::addColumn<IpLinkState>("state");
        QTest::addColumn<QString>("panel"); // words by number: 1525 " USB" ...

        // USB shows only word 1525 followed by " USB". IP adds " IP - ", word 1528, a space, then
        // 1526 when connected or 1527 when not.
        QTest::newRow("USB") << LinkKind::Usb << IpLinkState::NotConnected << "1525| USB";
        QTest::newRow("USB ignores the state") << LinkKind::Usb << IpLinkState::Connected << "1525| USB";
        QTest::newRow("IP connected") << LinkKind::Ip << IpLinkState::Connected << "1525| IP - |1528| |1526";
        QTest::newRow("IP not connected") << LinkKind::Ip << IpLinkState::NotConnected << "1525| IP - |1528| |1527";
    }
    void panel()
    {
        QFETCH(LinkKind, type);
        QFETCH(IpLinkState, state);
        QFETCH(QString, panel);
        QString expected;
        // A piece that fails toInt, such as " IP - " or " ", is kept as literal text.
        for (const QString &piece : panel.split(QLatin1Char('|'))) {
            bool number = false;
            const int n = piece.toInt(&number);
            expected += number ? TexteTraduction(n) : piece;
        }
        // Guards against both sides being built from empty words, which would let the comparison
        // pass whatever the panel shows.
        QVERIFY(!TexteTraduction(1525).isEmpty());
        AfficheEtatLiaison(type, state);
        QCOMPARE(UiHooks::statusPanel(3), expected);
    }

    void wordsStayInTheStartUpLanguage()
    {
        const QString english = TexteTraduction(1526);
        // After the language switch TexteTraduction returns other words, but the panel still ends
        // with the word loaded at init.
        Variables::Langue = 3;
        Translation::clearCache();
        QVERIFY(TexteTraduction(1526) != english);
        AfficheEtatLiaison(LinkKind::Ip, IpLinkState::Connected);
        QVERIFY(UiHooks::statusPanel(3).endsWith(english));
    }

    void communicationWindow_data()
    {
        QTest::addColumn<IpLinkState>("state");
        QTest::addColumn<bool>("ipOk");
        QTest::newRow("connected") << IpLinkState::Connected << true;
        QTest::newRow("lost") << IpLinkState::NotConnected << false;
    }
    void communicationWindow()
    {
        QFETCH(IpLinkState, state);
        QFETCH(bool, ipOk);

        // The loaded communication window is told the state; the window's
        // own test checks its pictures.
        struct Recorder : IpLinkStateView
        {
            QList<bool> shown;
            void showIpLinkState(bool connected) override { shown << connected; }
        } view;
        IpLinkStateView::setCurrent(&view);
        AfficheEtatLiaison(LinkKind::Ip, state);
        // The USB call after the IP one must not notify the view: only one entry is expected.
        AfficheEtatLiaison(LinkKind::Usb, state);
        // Cleared so that no later code reaches the local recorder after it goes out of scope.
        IpLinkStateView::setCurrent(nullptr);
        QCOMPARE(view.shown, QList<bool>{ipOk});
    }

    void closedWindowIsNotLoaded()
    {
        AfficheEtatLiaison(LinkKind::Ip, IpLinkState::Connected);
        // Showing the IP state while no window is open must not load FrmCommunicationCentrale as a
        // side effect.
        QVERIFY(!Conversions::TestFormChargee(QStringLiteral("FrmCommunicationCentrale")));
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
};

QTEST_MAIN(TestEtatLiaison)
#include "tst_etatliaison.moc"
