#pragma once

#include "stepfixture.h"

#include <QString>
#include <QStringList>

class QLineEdit;
class QListWidget;
class QWidget;

// Reading and changing the group, relay-name and terminal-name rows of the
// customer file a StepFixture made.
namespace GroupsFixture {

// SortieActivee with "1" at the given 1-based characters.
QString relayString(std::initializer_list<int> ones);
// One GroupeConfig row as "SortieActivee|Twr" (the string as the 1-based
// characters that hold "1", "-" when none).
QString relayRow(const StepFixture &fixture, int number);
// The names of the rows of a table in key order, joined by "|".
QString names(const StepFixture &fixture, const QString &table, const QString &key);
// "Nom:Twr" of the Parts rows 2 to 5 or the GroupeConfig rows above 7.
QString switchOffNames(const StepFixture &fixture);
QString remoteSwitchNames(const StepFixture &fixture);
// The shared name lists as the loading of a customer file leaves them.
void loadSharedNames();
// Makes a window the active one (its focus events then run); false when it
// did not become active.
bool showActive(QWidget *window);
// Ticks (or unticks) a relay of the list with a click on its box.
void clickTick(QListWidget *list, int relay);
// Replaces the text of a box as typed: select all, delete, the new keys.
void retype(QLineEdit *box, const QString &text);
// Clears every to-write flag so that a test sees what it writes.
void clearWriteFlags(const StepFixture &fixture);

} // namespace GroupsFixture
