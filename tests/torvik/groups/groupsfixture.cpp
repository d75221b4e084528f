/*
 * Helpers shared by the group tests. Through a StepFixture they read GroupeConfig, Parts and the
 * name tables as short strings that tests compare whole. They also fill the shared group-name
 * lists and drive widgets with real clicks and keys, as a user would. The read helpers only query.
 * clearWriteFlags resets Twr in both tables so that a later read shows only the rows a test caused
 * to be written.
 */
#include "groupsfixture.h"

#include "common/variables.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QWidget>

namespace GroupsFixture {

QString relayString(std::initializer_list<int> ones)
{
    // Positions are 1-based over 128 characters, so {3, 100} puts '1' at indexes 2 and 99. A
    // position outside 1..128 has no character to set.
    QString text(128, QLatin1Char('0'));
    for (int at : ones)
        text[at - 1] = QLatin1Char('1');
    return text;
}

QString relayRow(const StepFixture &fixture, int number)
{
    const QString text =
        fixture.scalar(QStringLiteral("SELECT SortieActivee FROM GroupeConfig WHERE [N°] = ?"), {number}).toString();
    QStringList ones;
    // This turns the stored string back into 1-based positions: "0101" gives "2,4".
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('1'))
            ones << QString::number(i + 1);
    }
    const QString twr = fixture.scalar(QStringLiteral("SELECT Twr FROM GroupeConfig WHERE [N°] = ?"), {number}).toString();
    // For example, relays 3 and 100 with Twr 0 give "3,100|0", and no relay set gives "-|0".
    return (ones.isEmpty() ? QStringLiteral("-") : ones.join(QLatin1Char(','))) + QLatin1Char('|') + twr;
}

QString names(const StepFixture &fixture, const QString &table, const QString &key)
{
    // The table and key go in with arg() as bracketed identifiers, because bound parameters cannot
    // name a table. The ordered subquery makes group_concat join in key order, and it leaves Null
    // names out.
    return fixture.scalar(QStringLiteral("SELECT group_concat(Nom, '|') FROM (SELECT Nom FROM [%1] ORDER BY [%2])").arg(table, key))
        .toString();
}

QString switchOffNames(const StepFixture &fixture)
{
    // Parts values 2 to 5 select four rows.
    return fixture
        .scalar(QStringLiteral("SELECT group_concat(Nom || ':' || Twr, '|') FROM (SELECT Nom, Twr FROM Parts "
                               "WHERE Parts > 1 AND Parts < 6 ORDER BY Parts)"))
        .toString();
}

QString remoteSwitchNames(const StepFixture &fixture)
{
    return fixture
        .scalar(QStringLiteral("SELECT group_concat(Nom || ':' || Twr, '|') FROM (SELECT Nom, Twr FROM GroupeConfig "
                               "WHERE [N°] > 7 ORDER BY [N°])"))
        .toString();
}

void loadSharedNames()
{
    // Index 0 is left empty so that group n sits at index n. The tests therefore compare from
    // mid(1).
    Variables::NomGroupeCondition = {QString(), "Extinction 1", "Extinction 2", "Extinction 3", "Extinction 4",
                                     "Condition 1", "Condition 2", "Condition 3", "Condition 4"};
    Variables::NomGroupeTelerupteur = {QString(), "Télérupteur 1", "Télérupteur 2", "Télérupteur 3"};
}

bool showActive(QWidget *window)
{
    // The window is both activated and made the application's active window before waiting. The
    // wait's result is false if activation never arrives.
    window->activateWindow();
    QApplication::setActiveWindow(window);
    return QTest::qWaitForWindowActive(window);
}

void clickTick(QListWidget *list, int relay)
{
    // Rows are 0-based. The click lands half a row height in from the item's left edge, on its
    // check box, at the row's vertical centre.
    const QRect rect = list->visualItemRect(list->item(relay));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + rect.height() / 2, rect.center().y()));
}

void retype(QLineEdit *box, const QString &text)
{
    // Focus comes first so that the keys reach the box. Typing key by key lets the box's length
    // limit cut the text as it would for a user.
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

void clearWriteFlags(const StepFixture &fixture)
{
    // Twr is the to-write flag in both tables.
    fixture.exec(QStringLiteral("UPDATE Parts SET Twr = 0"));
    fixture.exec(QStringLiteral("UPDATE GroupeConfig SET Twr = 0"));
}

} // namespace GroupsFixture
