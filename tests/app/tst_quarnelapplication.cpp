#include "common/apperror.h"
#include "app/forms/quarnelapplication.h"
#include "scriptedprompter.h"
#include "testenvironment.h"
#include "common/variables.h"

#include <QtTest>

namespace {
// An object whose event handler fails the way an untrapped handler can.
class Thrower : public QObject
{
public:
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
        thrower.setObjectName(QStringLiteral("FrmTorvikStructure"));
        QEvent event(QEvent::User);
        QVERIFY(!QCoreApplication::sendEvent(&thrower, &event));
        QCOMPARE(prompter.messages.size(), 1);
        QVERIFY(Variables::MessageErreur.contains("Error (53) (0x00000035)  : File not found"));
        QVERIFY(Variables::MessageErreur.contains("Module Name : FrmTorvikStructure"));
        // The application still delivers events afterwards.
        QEvent again(QEvent::User);
        QVERIFY(!QCoreApplication::sendEvent(&thrower, &again));
        QCOMPARE(prompter.messages.size(), 2);
    }
};

int main(int argc, char *argv[])
{
    QuarnelApplication app(argc, argv);
    TestQuarnelApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_quarnelapplication.moc"
