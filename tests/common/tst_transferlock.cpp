// The windows locked while a transfer runs: no input, paused timers, and
// their own state back afterwards.

#include "common/transferrunning.h"
#include "common/forms/transferlock.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QWidget>
#include <QtTest>
#include <memory>
#include <optional>

namespace {

// A window with a button and a bus-poll timer that counts its ticks.
struct PollingWindow
{
    // The button and timer have the window as parent, so they are its children when the lock looks
    // at what the window holds.
    PollingWindow()
        : button(new QPushButton(QStringLiteral("Ok"), &window))
        , timer(new QTimer(&window))
    {
        // A 5 ms interval lets the QTRY waits see ticks quickly.
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, [this] { ++ticks; });
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        // Called last, so the window's button and timer already exist when it is tracked.
        TransferLock::track(&window);
    }
    // Must stay declared before button and timer. Members are initialised in declaration order,
    // and both are created with &window as their parent.
    QWidget window;
    QPushButton *button;
    QTimer *timer;
    int ticks = 0;
    // Counts the clicks that got through. It stays at 0 while the window is locked.
    int clicks = 0;
};

} // namespace

class TestTransferLock : public QObject
{
    Q_OBJECT

private slots:
    void windowTakesNoInputAndGetsItsStateBack()
    {
        PollingWindow polling;
        QWidget disabledBefore;
        disabledBefore.setEnabled(false);
        TransferLock::track(&disabledBefore);
        // Records each change of the transfer state, so the test can count the changes and read
        // their values.
        QSignalSpy changes(&TransferRunning::instance(), &TransferRunning::changed);
        {
            // Constructs the scope in place right away. It ends when the enclosing block closes.
            std::optional<TransferRunning::Scope> transfer(std::in_place);
            {
                const TransferRunning::Scope nested; // an inner scope changes nothing
            }
            // The nested scope has already ended, yet the outer scope keeps the transfer running.
            QVERIFY(TransferRunning::active());
            QVERIFY(TransferLock::isLocked(&polling.window));
            QVERIFY(!polling.button->isEnabled());
            // Both a simulated mouse click and a programmatic click() are tried. A disabled button
            // ignores both.
            QTest::mouseClick(polling.button, Qt::LeftButton);
            polling.button->click();
            QCOMPARE(polling.clicks, 0);
        }
        // Exactly two changes, true then false: the nested scope caused neither.
        QCOMPARE(changes.size(), 2);
        QCOMPARE(changes.at(0).at(0).toBool(), true);
        QCOMPARE(changes.at(1).at(0).toBool(), false);
        QVERIFY(!TransferLock::isLocked(&polling.window));
        QVERIFY(polling.window.isEnabled());
        QVERIFY(!disabledBefore.isEnabled()); // disabled by its own code, it stays so
        polling.button->click();
        QCOMPARE(polling.clicks, 1);
    }

    // A running timer is stopped when the transfer starts and restarted when it ends.
    void timersPauseAndRunAgain()
    {
        PollingWindow polling;
        polling.timer->start();
        QTRY_VERIFY(polling.ticks > 0);
        auto transfer = std::make_unique<TransferRunning::Scope>();
        QVERIFY(!polling.timer->isActive());
        const int ticks = polling.ticks;
        // Started again by the window's own code: paused at its first tick.
        polling.timer->start();
        QTRY_VERIFY(!polling.timer->isActive());
        QCOMPARE(polling.ticks, ticks);
        transfer.reset();
        QVERIFY(polling.timer->isActive());
        QTRY_VERIFY(polling.ticks > ticks);
    }

    // A single-shot timer still pending at the start is paused. It then fires exactly once after
    // the transfer.
    void singleShotTimerFiresAfterTheTransfer()
    {
        PollingWindow polling;
        polling.timer->setSingleShot(true);
        polling.timer->start(1);
        auto transfer = std::make_unique<TransferRunning::Scope>();
        QVERIFY(!polling.timer->isActive());
        transfer.reset();
        QTRY_COMPARE(polling.ticks, 1);
        QVERIFY(!polling.timer->isActive());
    }

    // A window built while a transfer runs is disabled as soon as it is tracked, and its timer is
    // held back until the end.
    void windowOpenedDuringTheTransferIsLockedAtOnce()
    {
        auto transfer = std::make_unique<TransferRunning::Scope>();
        PollingWindow polling;
        QVERIFY(!polling.window.isEnabled());
        polling.timer->start();
        QTRY_VERIFY(!polling.timer->isActive());
        QCOMPARE(polling.ticks, 0);
        transfer.reset();
        QVERIFY(polling.window.isEnabled());
        QTRY_VERIFY(polling.ticks > 0);
    }

    // A child with the Qt::Window flag is a separate top-level window but still a QObject child of
    // the tracked widget. The lock reaches it and its timer.
    void childWindowsAndTheirTimersAreLockedWithTheirHolder()
    {
        QWidget area;
        TransferLock::track(&area);
        auto *child = new QWidget(&area, Qt::Window); // a dialog of a window of the area
        auto *timer = new QTimer(child);
        int ticks = 0;
        connect(timer, &QTimer::timeout, [&ticks] { ++ticks; });
        timer->start(5);
        {
            const TransferRunning::Scope transfer;
            QVERIFY(!child->isEnabled());
            QVERIFY(!timer->isActive());
        }
        QVERIFY(child->isEnabled());
        QVERIFY(timer->isActive());
        QTRY_VERIFY(ticks > 0);
    }

    // A window destroyed while locked must be dropped by the lock. Ending the scope touches
    // nothing and leaves no transfer active.
    void destroyedWindowIsForgotten()
    {
        auto polling = std::make_unique<PollingWindow>();
        polling->timer->start();
        auto transfer = std::make_unique<TransferRunning::Scope>();
        polling.reset();
        transfer.reset(); // gives back nothing to a window that is gone
        QVERIFY(!TransferRunning::active());
    }
};

// QTEST_MAIN creates the application object that the widgets need.
QTEST_MAIN(TestTransferLock)
#include "tst_transferlock.moc"
