#include "common/prompter.h"
#include "common/translation.h"
#include "common/variables.h"
#include "scriptedprompter.h"
#include "testenvironment.h"

#include <QtTest>

// Run by ctest as a test that must fail: a program without a language shows
// a message whose text is empty, and the check below would pass on it. The
// scripted prompter fails the test at the empty message, and ctest passes
// only when the output says so.
class TestEmptyMessageCheck : public QObject
{
    Q_OBJECT

private slots:
    void aCheckOnAnEmptyTextFails()
    {
        TestEnvironment env;
        Variables::Langue = 0;
        ScriptedPrompter prompter;
        Prompter::show(TexteTraduction(1805), QStringLiteral("Sebrin"), Prompter::Ok, Prompter::Icon::Information);
        QVERIFY(prompter.messages.first().text.startsWith(TexteTraduction(1805)));
    }
};

QTEST_MAIN(TestEmptyMessageCheck)
#include "tst_emptymessagecheck.moc"
