// The serial port number kept in the settings store: what a missing, an
// empty or a stale entry reads as, and what a stored port reads back as.

#include "link/storedport.h"

#include "common/apperror.h"
#include "common/settings.h"
#include "testenvironment.h"

#include <QtTest>
#include <memory>

namespace {

QString storedText()
{
    return Settings::read(Settings::Sebrin, QStringLiteral("Communication"), QStringLiteral("Port"),
                          QStringLiteral("<missing>"));
}

void storeText(const QString &text)
{
    Settings::write(Settings::Sebrin, QStringLiteral("Communication"), QStringLiteral("Port"), text);
}

} // namespace

class TestStoredPort : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_env = std::make_unique<TestEnvironment>(TestEnvironment::Shipped::None); }
    void cleanup() { m_env.reset(); }

    // A missing entry reads as the caller's default; a present one is read
    // as it stands, even when empty or when it is no number (the caller's
    // error handling then decides, as for any number read from the store).
    void read_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("defaultText");
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("error"); // 0: no error

        QTest::newRow("missing, default 15") << false << QString() << QStringLiteral("15") << 15 << 0;
        QTest::newRow("missing, no default") << false << QString() << QString() << 0 << 13;
        QTest::newRow("stored port wins over the default") << true << QStringLiteral("7") << QStringLiteral("15") << 7 << 0;
        QTest::newRow("stored port without default") << true << QStringLiteral("12") << QString() << 12 << 0;
        QTest::newRow("empty entry is no number") << true << QString() << QStringLiteral("15") << 0 << 13;
        QTest::newRow("stale text") << true << QStringLiteral("COM3") << QStringLiteral("15") << 0 << 13;
        QTest::newRow("beyond 16 bits") << true << QStringLiteral("70000") << QStringLiteral("15") << 0 << 6;
        QTest::newRow("out of 1..16 is still read") << true << QStringLiteral("0") << QStringLiteral("15") << 0 << 0;
    }
    void read()
    {
        QFETCH(bool, present);
        QFETCH(QString, stored);
        QFETCH(QString, defaultText);
        QFETCH(int, port);
        QFETCH(int, error);

        if (present)
            storeText(stored);
        QCOMPARE(Link::hasStoredPort(), present);
        try {
            const qint16 read = Link::readStoredPort(defaultText);
            QCOMPARE(error, 0);
            QCOMPARE(int(read), port);
        } catch (const AppError &e) {
            QCOMPARE(e.number(), error);
        }
        // Reading never writes: a missing entry stays missing.
        QCOMPARE(storedText(), present ? stored : QStringLiteral("<missing>"));
    }

    void writtenPortReadsBack()
    {
        storeText(QStringLiteral("COM3"));
        Link::writeStoredPort(9);
        QVERIFY(Link::hasStoredPort());
        QCOMPARE(storedText(), QStringLiteral("9"));
        QCOMPARE(Link::readStoredPort(QStringLiteral("15")), qint16(9));
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
};

QTEST_GUILESS_MAIN(TestStoredPort)
#include "tst_storedport.moc"
