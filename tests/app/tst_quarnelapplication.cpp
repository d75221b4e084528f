/*
 * Checks the application object that main builds before the tests run. An exception that escapes
 * an event handler is reported through the prompter and written into the shared error message, and
 * event delivery keeps working afterwards. The program icon is present at every usual size, and
 * both top-level windows and MDI sub-windows take it on.
 */
#include "common/apperror.h"
#include "app/forms/quarnelapplication.h"
#include "scriptedprompter.h"
#include "testenvironment.h"
#include "common/variables.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

namespace {
// An object whose event handler fails the way an untrapped handler can.
class Thrower : public QObject
{
public:
    // Throws only for User events, so every other event goes through QObject's normal handling.
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User)
            throw AppError(53, QStringLiteral("File not found"));
        return QObject::event(e);
    }
};
} // namespace

class TestQuarnelApplication : public QObject
{
    Q_OBJECT

private slots:
    void escapedErrorIsReportedAndTheProgramGoesOn()
    {
        TestEnvironment env(TestEnvironment::Shipped::None);
        ScriptedPrompter prompter;
        Thrower thrower;
        // The report gives this object name as the module name, which is checked below.
        thrower.setObjectName(QStringLiteral("FrmTorvikStructure"));
        QEvent event(QEvent::User);
        // sendEvent returns false because the handler never returned true: the application caught
        // the exception during delivery and showed one message.
        QVERIFY(!QCoreApplication::sendEvent(&thrower, &event));
        QCOMPARE(prompter.messages.size(), 1);
        QVERIFY(Variables::MessageErreur.contains("Error (53) (0x00000035)  : File not found"));
        QVERIFY(Variables::MessageErreur.contains("Module Name : FrmTorvikStructure"));
        // The application still delivers events afterwards.
        QEvent again(QEvent::User);
        // A second failure is reported too, one more message, so the first exception did not stop
        // later deliveries.
        QVERIFY(!QCoreApplication::sendEvent(&thrower, &again));
        QCOMPARE(prompter.messages.size(), 2);
    }

    // Every window of the program carries its icon, drawn for each usual
    // size rather than one small picture blown up.
    void windowsCarryTheProgramIcon()
    {
        const QIcon icon = QApplication::windowIcon();
        QVERIFY(!icon.isNull());
        const QList<QSize> sizes = icon.availableSizes();
        for (int side : {16, 24, 32, 48, 64, 128, 256})
            QVERIFY2(sizes.contains(QSize(side, side)), qPrintable(QString::number(side)));

        QMdiArea area;
        QMdiSubWindow *inner = area.addSubWindow(new QWidget);
        QCOMPARE(inner->windowIcon().pixmap(16).toImage(), icon.pixmap(16).toImage());
        QWidget window;
        QCOMPARE(window.windowIcon().pixmap(32).toImage(), icon.pixmap(32).toImage());
    }
};

int main(int argc, char *argv[])
{
    // The application object must exist before qExec so that its event handling and icon apply in
    // every test slot.
    QuarnelApplication app(argc, argv);
    TestQuarnelApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_quarnelapplication.moc"
