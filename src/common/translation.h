#pragma once

#include <QString>

class QAction;
class QObject;
class QWidget;

// Texts of the interface are fetched by message number from the translation
// database Sebrin.001, in the column of the current language (Variables::Langue).
//
// Widgets and actions carry their numbers in dynamic properties, so that a
// form translates by declaring its numbers:
//   "tag"           on a form (its caption) or a control (its text)
//   "toolTipTag"    on a control (its tooltip)
//   "helpContextId" on a QAction of a menu (its text)
namespace Translation {

inline constexpr const char *TagProperty = "tag";
inline constexpr const char *ToolTipTagProperty = "toolTipTag";
inline constexpr const char *HelpContextIdProperty = "helpContextId";

void setTag(QObject *object, int number);
void setToolTipTag(QObject *object, int number);
void setHelpContextId(QAction *action, int number);

// The text of one message number in the current language; "" when the
// number or the database is missing (translation never reports an error).
QString TexteTraduction(int number);
QString TexteTraduction(const QString &number);

// Forgets cached texts (the database file changed).
void clearCache();

} // namespace Translation

using Translation::TexteTraduction;
