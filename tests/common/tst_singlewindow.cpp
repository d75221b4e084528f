/*
 * Checks that a SingleWindow slot lets only one window live through it: open() takes a factory and
 * a set-up step, returns the held window again instead of calling the factory, and drops the
 * window once it is closed, destroyed or marked unloaded. Opener counts factory calls, so each
 * test can tell a reused window from a new one. Windows delete themselves on close, so the tests
 * follow their end through QPointer and QTRY_* waits, which spin the event loop until the deferred
 * deletion runs.
 */
#include "common/unloadedforms.h"
#include "common/forms/singlewindow.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <QtTest>

namespace {

class Window : public QWidget
{
public:
    // With this attribute, close() schedules the window's deletion. Closing a window is how the
    // tests below make its slot become empty.
    Window() { setAttribute(Qt::WA_DeleteOnClose); }
};

// Opens the window the way the program's windows do: made, then shown.
struct Opener
{
    // Holds a reference, so an Opener must not outlive the slot it opens through.
    SingleWindow<Window> &slot;
    // Counts only factory calls. It stays at 1 when open() hands back the window it already holds.
    int made = 0;

    Window *open()
    {
        // The first lambda is run only when a new window has to be made, and the second shows the
        // window. The result is whichever window the slot ends up holding.
        return slot.open(
            [this] {
                ++made;
                return new Window;
            },
            [](Window *window) { window->show(); });
    }
};

} // namespace

class TestSingleWindow : public QObject
{
    Q_OBJECT

private slots:
    // The held window is hidden and another window is active. A second open() must hand back the
    // same window without calling the factory, make it visible again and make it the active
    // window.
    void secondOpeningBringsTheFirstForward()
    {
        SingleWindow<Window> slot;
        Opener opener{slot};
        Window *first = opener.open();
        QVERIFY(first);
        QWidget other;
        other.show();
        other.activateWindow();
        // Activation goes through the window system and is not immediate, so QTRY_COMPARE waits
        // for it.
        QTRY_COMPARE(QApplication::activeWindow(), &other);
        // Hiding the window checks that open() shows it again, not just that it raises it.
        first->hide();
        QCOMPARE(opener.open(), first);
        QCOMPARE(opener.made, 1);
        QVERIFY(first->isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), first);
        // Never closed, so it is never deleted automatically and the test deletes it itself.
        delete first;
    }

    void afterItsCloseANewOneIsMade()
    {
        SingleWindow<Window> slot;
        Opener opener{slot};
        QPointer<Window> first = opener.open();
        first->close();
        // close() only schedules the deletion. The wait ends once the QPointer has been cleared by
        // the window's destruction.
        QTRY_VERIFY(!first);
        // The slot must have dropped its pointer to the destroyed window rather than keep it.
        QCOMPARE(slot.current(), nullptr);
        Window *second = opener.open();
        QVERIFY(second);
        QCOMPARE(opener.made, 2);
        QCOMPARE(slot.current(), second);
        delete second;
    }

    void unloadedWindowAwaitingDeletionIsNotReused()
    {
        SingleWindow<Window> slot;
        Opener opener{slot};
        QPointer<Window> first = opener.open();
        UnloadedForms::markUnloaded(first);
        // Deletion is deferred, so the window still exists when the next open() runs.
        first->deleteLater(); // not yet run
        Window *second = opener.open();
        QVERIFY(first);
        QVERIFY(second != first.data());
        QCOMPARE(slot.current(), second);
        QTRY_VERIFY(!first);
        // When the first window is finally destroyed, the slot must not clear the second window it
        // now holds.
        QCOMPARE(slot.current(), second);
        delete second;
    }

    // open() called again from inside the set-up step must return the window being set up. It must
    // not run the factory a second time.
    void openingAskedDuringTheSetUpFindsTheWindowBeingSetUp()
    {
        SingleWindow<Window> slot;
        int made = 0;
        Window *again = nullptr;
        Window *window = slot.open(
            [&] {
                ++made;
                return new Window;
            },
            [&](Window *w) {
                // The comma expression bumps made before returning a window. If this factory ran,
                // made would read 2.
                again = slot.open([&] { return ++made, new Window; }, [](Window *) {});
                w->show();
            });
        QCOMPARE(made, 1);
        QCOMPARE(again, window);
        delete window;
    }

    void windowDeletedWhileItsSetUpWaits()
    {
        // The set-up waits (as a load that talks to the bus does) and the
        // window is closed meanwhile: no window comes back, none is held, and
        // the next opening makes a new one.
        SingleWindow<Window> slot;
        // The set-up step blocks in a nested event loop that the window's destroyed signal ends.
        // open() only returns after the window is already gone.
        Window *window = slot.open([] { return new Window; },
                                   [](Window *w) {
                                       w->show();
                                       QEventLoop wait;
                                       QObject::connect(w, &QObject::destroyed, &wait, &QEventLoop::quit);
                                       // With w as the context object, the queued close is dropped
                                       // if w dies first.
                                       QTimer::singleShot(0, w, &QWidget::close);
                                       wait.exec();
                                   });
        // open() must notice the death during set-up and return null.
        QCOMPARE(window, nullptr);
        QCOMPARE(slot.current(), nullptr);
        Opener opener{slot};
        Window *next = opener.open();
        QVERIFY(next);
        QCOMPARE(opener.made, 1);
        delete next;
    }

    // release() with a window the slot does not hold is ignored. Only the held pointer clears it.
    void releaseForgetsOnlyItsOwnWindow()
    {
        SingleWindow<Window> slot;
        Window held, stranger;
        slot.hold(&held);
        slot.release(&stranger);
        QCOMPARE(slot.current(), &held);
        slot.release(&held);
        QCOMPARE(slot.current(), nullptr);
    }
};

// QTEST_MAIN builds a QApplication, which the real widgets and window activation need.
QTEST_MAIN(TestSingleWindow)
#include "tst_singlewindow.moc"
