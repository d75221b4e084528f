/*
 * Tests the translation lookup TexteTraduction and TraduitForm, which replaces the texts of a
 * form's widgets with database entries chosen by tag numbers. Each test builds a TestEnvironment,
 * seeds or removes message numbers with the fixture helpers, sets Variables::Langue, and then
 * checks the returned or displayed text. The expected values show that a seeded number n reads as
 * a language letter followed by n: F for language 1, E for 2, D for 3 and N for 4, so language 4
 * gives N14 for number 14.
 */
#include "messagesfixture.h"
#include "scriptedprompter.h"
#include "testenvironment.h"
#include "common/database.h"
#include "common/forms/traduitform.h"
#include "common/forms/widgetui.h"
#include "common/translation.h"
#include "common/variables.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

using namespace Translation;

// Each private slot is one Qt Test case, and a slot ending in _data supplies the rows for the slot
// of the same name.
class TestTranslation : public QObject
{
    Q_OBJECT

    static QWidget *makeControl(const QString &kind, QWidget *parent)
    {
        // An unknown kind returns nullptr; every kind listed in controlsByKind_data is handled.
        // Each control starts with "built-in", so an untranslated control can be told apart from a
        // translated one.
        QWidget *w = nullptr;
        if (kind == "label")
            w = new QLabel("built-in", parent);
        else if (kind == "button")
            w = new QPushButton("built-in", parent);
        else if (kind == "check box")
            w = new QCheckBox("built-in", parent);
        else if (kind == "group box")
            w = new QGroupBox("built-in", parent);
        else if (kind == "line edit")
            w = new QLineEdit("built-in", parent);
        else if (kind == "text edit")
            w = new QTextEdit("built-in", parent);
        return w;
    }

    // Reads the text where each kind displays it: the group box title, the plain text of a
    // multi-line box, and otherwise the "text" property, which covers labels, buttons, check boxes
    // and line edits.
    static QString caption(QWidget *w)
    {
        if (auto *g = qobject_cast<QGroupBox *>(w))
            return g->title();
        if (auto *t = qobject_cast<QTextEdit *>(w))
            return t->toPlainText();
        return w->property("text").toString();
    }

private slots:
    // Every test runs with a language chosen, so that a check that a message
    // was shown compares the text of the translation database: a check such
    // as startsWith(TexteTraduction(1805)) can no longer pass on "".
    void everyTestRunsWithALanguageChosen()
    {
        TestEnvironment env;
        QCOMPARE(Variables::Langue, TestEnvironment::Language);
        QString shipped;
        {
            // The expected text is read straight from the file in an inner scope, so the read-only
            // connection is closed before releaseFile is called.
            DbConnection db(env.path(QStringLiteral("Sebrin.001")), DbConnection::Mode::ReadOnly);
            shipped = db.scalar(QStringLiteral("SELECT [Anglais] FROM [traduction] WHERE [index] = 1805")).toString();
        }
        Database::releaseFile(env.path(QStringLiteral("Sebrin.001")));
        QVERIFY(!shipped.isEmpty());
        // This holds only because TestEnvironment::Language selects the Anglais column.
        QCOMPARE(TexteTraduction(1805), shipped);
    }

    void textOfTheCurrentLanguageColumn_data()
    {
        QTest::addColumn<int>("langue");
        QTest::addColumn<QString>("expected");
        QTest::newRow("French") << 1 << "F14";
        QTest::newRow("English") << 2 << "E14";
        QTest::newRow("German") << 3 << "D14";
        QTest::newRow("Dutch") << 4 << "N14";
        // Values outside columns 1 to 4 give an empty text rather than an error.
        QTest::newRow("not chosen") << 0 << "";
        QTest::newRow("above the columns") << 5 << "";
    }
    void textOfTheCurrentLanguageColumn()
    {
        QFETCH(int, langue);
        QFETCH(QString, expected);
        TestEnvironment env;
        setMessage(env, 14);
        Variables::Langue = qint16(langue);
        QCOMPARE(TexteTraduction(14), expected);
        // The string overload parses "14" and must give the same result as the integer overload.
        QCOMPARE(TexteTraduction(QStringLiteral("14")), expected);
    }

    void missingNumbersAndDatabaseGiveEmptyTexts()
    {
        TestEnvironment env;
        setMessage(env, 14);
        Variables::Langue = 1;
        removeMessage(env, 15);
        QCOMPARE(TexteTraduction(15), QString());
        // A string with no number falls back to empty, the same as a number that is missing.
        QCOMPARE(TexteTraduction(QStringLiteral("not a number")), QString());
        QFile::remove(env.path("Sebrin.001"));
        // The cache is cleared so that texts already read cannot hide the deleted file.
        Translation::clearCache();
        QCOMPARE(TexteTraduction(14), QString());
    }

    void failedLookupRestoresThePointer()
    {
        WidgetUi::install(); // the wait pointer is the screen's
        TestEnvironment env;
        Variables::Langue = 1;
        removeMessage(env, 16001);
        // The override cursor is pushed twice so the check proves that a failed lookup clears the
        // whole stack, not just one level.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        TexteTraduction(16001);
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void languageSwitchShowsTheNewTextsAtOnce()
    {
        TestEnvironment env;
        setMessage(env, 9);
        Variables::Langue = 1;
        QCOMPARE(TexteTraduction(9), QStringLiteral("F9"));
        // No cache is cleared between the two calls, so a language change must take effect on the
        // very next lookup.
        Variables::Langue = 4;
        QCOMPARE(TexteTraduction(9), QStringLiteral("N9"));
    }

    // A form checks the database once for all its texts; the next form
    // sees a file that changed in between (a reinstalled program).
    void nextFormSeesAChangedDatabase()
    {
        TestEnvironment env;
        setMessage(env, 14);
        Variables::Langue = 2;
        QWidget form;
        auto *label = new QLabel(&form);
        label->setProperty(TagProperty, 14);
        TraduitForm(&form);
        QCOMPARE(label->text(), QStringLiteral("E14"));

        const QString path = env.path(QStringLiteral("Sebrin.001"));
        {
            DbConnection db(path);
            db.exec(QStringLiteral("UPDATE [traduction] SET [Anglais] = ? WHERE [index] = ?"), {"new E14", 14});
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // The modification time is moved a minute ahead so the file reads as changed even if the
        // UPDATE lands within the same clock second as the first form.
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        file.close();
        TraduitForm(&form);
        QCOMPARE(label->text(), QStringLiteral("new E14"));
    }

    void controlsByKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariant>("tag");
        QTest::addColumn<QVariant>("toolTipTag");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("toolTip");
        QTest::newRow("label") << "label" << QVariant("12") << QVariant() << "D12" << "";
        // Only the leading digits count, so "12abc" gives 12.
        QTest::newRow("label, number then letters") << "label" << QVariant("12abc") << QVariant() << "D12" << "";
        // "11.6" rounds to 12 rather than truncating to 11.
        QTest::newRow("label, rounded number") << "label" << QVariant("11.6") << QVariant() << "D12" << "";
        QTest::newRow("label, tag 0") << "label" << QVariant("0") << QVariant() << "built-in" << "";
        QTest::newRow("label, no number in tag") << "label" << QVariant("abc") << QVariant() << "built-in" << "";
        QTest::newRow("label, integer property") << "label" << QVariant(12) << QVariant() << "D12" << "";
        QTest::newRow("button with tooltip") << "button" << QVariant("12") << QVariant("13") << "D12" << "D13";
        // The tooltip number may be lower than the caption's; each property is looked up on its
        // own.
        QTest::newRow("tooltip number below the caption's")
            << "button" << QVariant("13") << QVariant("12") << "D13" << "D12";
        QTest::newRow("tooltip only") << "check box" << QVariant() << QVariant("13") << "built-in" << "D13";
        // A tag naming a missing number empties the caption and tooltip instead of keeping the
        // built-in text.
        QTest::newRow("number without text empties") << "button" << QVariant("777") << QVariant("778") << "" << "";
        QTest::newRow("group box title") << "group box" << QVariant("12") << QVariant() << "D12" << "";
        QTest::newRow("text box") << "line edit" << QVariant("12") << QVariant() << "D12" << "";
        QTest::newRow("text box, tag 0") << "line edit" << QVariant("0") << QVariant() << "built-in" << "";
        QTest::newRow("text box, no tag") << "line edit" << QVariant() << QVariant() << "built-in" << "";
        // A line edit ignores a tooltip tag, so its tooltip stays empty.
        QTest::newRow("text box takes no tooltip") << "line edit" << QVariant() << QVariant("13") << "built-in" << "";
        QTest::newRow("multi-line text box") << "text edit" << QVariant("12x") << QVariant() << "D12" << "";
    }
    void controlsByKind()
    {
        QFETCH(QString, kind);
        QFETCH(QVariant, tag);
        QFETCH(QVariant, toolTipTag);
        QFETCH(QString, text);
        QFETCH(QString, toolTip);
        TestEnvironment env;
        // Numbers 777 and 778 are removed so the "number without text" row is sure to miss.
        setMessages(env, {12, 13});
        removeMessage(env, 777);
        removeMessage(env, 778);
        Variables::Langue = 3;
        QWidget form;
        QWidget *control = makeControl(kind, &form);
        // An invalid QVariant means no tag is set at all, which differs from the tag "0" case.
        if (tag.isValid())
            control->setProperty(TagProperty, tag);
        if (toolTipTag.isValid())
            control->setProperty(ToolTipTagProperty, toolTipTag);
        TraduitForm(&form);
        QCOMPARE(caption(control), text);
        QCOMPARE(control->toolTip(), toolTip);
    }

    void formCaption_data()
    {
        QTest::addColumn<QVariant>("tag");
        QTest::addColumn<QString>("caption");
        QTest::newRow("number") << QVariant("9") << "E9";
        // Unlike a control's tag, the form caption needs a whole number: "9abc" keeps the caption,
        // while a label tagged "12abc" reads D12.
        QTest::newRow("zero keeps the caption") << QVariant("0") << "built-in";
        QTest::newRow("not a whole number keeps the caption") << QVariant("9abc") << "built-in";
        QTest::newRow("no tag") << QVariant() << "built-in";
    }
    void formCaption()
    {
        QFETCH(QVariant, tag);
        QFETCH(QString, caption);
        TestEnvironment env;
        setMessage(env, 9);
        Variables::Langue = 2;
        QWidget form;
        form.setWindowTitle("built-in");
        form.setProperty(TagProperty, tag);
        TraduitForm(&form);
        QCOMPARE(form.windowTitle(), caption);
    }

    void tabsHeadersAndActions()
    {
        TestEnvironment env;
        setMessages(env, {20, 21, 22, 23, 30, 31, 40, 41, 42});
        Variables::Langue = 4;
        QWidget form;
        auto *tabs = new QTabWidget(&form);
        tabs->addTab(new QWidget, "one");
        tabs->addTab(new QWidget, "two");
        tabs->addTab(new QWidget, "three");
        // A tab tag of 0 leaves "two" unchanged.
        setTabTags(tabs, {20, 0, 22});
        // Only two tooltip tags are given, so only the first two tabs are checked for tooltips.
        setTabToolTipTags(tabs, {21, 23});
        auto *tree = new QTreeWidget(&form);
        tree->setHeaderLabels({"a", "b", "c"});
        // As with tabs, header tag 0 keeps the column text "b".
        setHeaderTags(tree, {30, 0, 31});
        auto *menu = new QMenu("menu", &form);
        // A menu's title and an action's text come from their help context ids, while the toolbar
        // button takes its tooltip from a tooltip tag.
        setHelpContextId(menu->menuAction(), 40);
        QAction *entry = menu->addAction("entry");
        setHelpContextId(entry, 41);
        auto *toolbar = new QToolBar(&form);
        QAction *button = toolbar->addAction("button");
        setToolTipTag(button, 42);

        TraduitForm(&form);

        QCOMPARE(tabs->tabText(0), QStringLiteral("N20"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("two"));
        QCOMPARE(tabs->tabText(2), QStringLiteral("N22"));
        QCOMPARE(tabs->tabToolTip(0), QStringLiteral("N21"));
        QCOMPARE(tabs->tabToolTip(1), QStringLiteral("N23"));
        QCOMPARE(tree->headerItem()->text(0), QStringLiteral("N30"));
        QCOMPARE(tree->headerItem()->text(1), QStringLiteral("b"));
        QCOMPARE(tree->headerItem()->text(2), QStringLiteral("N31"));
        QCOMPARE(menu->title(), QStringLiteral("N40"));
        QCOMPARE(entry->text(), QStringLiteral("N41"));
        QCOMPARE(button->toolTip(), QStringLiteral("N42"));
    }

    void windowsHostedByTheFormAreLeftAlone()
    {
        TestEnvironment env;
        setMessages(env, {50, 51, 52});
        Variables::Langue = 1;
        QWidget form;
        auto *area = new QMdiArea(&form);
        // The label is created without a parent, and addSubWindow then places it inside the MDI
        // area of the form.
        auto *child = new QLabel("child");
        child->setProperty(TagProperty, "50");
        area->addSubWindow(child);
        auto *dialog = new QDialog(&form);
        auto *inDialog = new QLabel("dialog", dialog);
        inDialog->setProperty(TagProperty, "51");
        auto *own = new QLabel("own", &form);
        own->setProperty(TagProperty, "52");

        // Only the form's own label should change; the MDI subwindow and the child dialog must
        // keep their texts.
        TraduitForm(&form);

        QCOMPARE(own->text(), QStringLiteral("F52"));
        QCOMPARE(child->text(), QStringLiteral("child"));
        QCOMPARE(inDialog->text(), QStringLiteral("dialog"));
    }
};

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class is defined in
// this .cpp file.
QTEST_MAIN(TestTranslation)
#include "tst_translation.moc"
