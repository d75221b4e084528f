#pragma once

#include <QList>
#include <QString>

class QObject;

// Texts of the interface are fetched by message number from the translation
// database Sebrin.001, in the column of the current language (Variables::Langue).
//
// Widgets and actions carry their numbers in dynamic properties, so that a
// form translates by declaring its numbers and calling TraduitForm on load:
//   "tag"            on a form (its caption) or a control (its text: label,
//                    button, check box, group box title, text box contents)
//   "toolTipTag"     on a control or an action (its tooltip; text boxes take
//                    none)
//   "helpContextId"  on a QAction of a menu (its text; for a menu, its
//                    menuAction()); set with setHelpContextId
//                    (common/forms/traduitform.h)
//   "tabTags"        on a QTabWidget or QTabBar: one number per tab (tab text)
//   "tabToolTipTags" on a QTabWidget or QTabBar: one number per tab (tooltip)
//   "headerTags"     on an item view: one number per column (header text)
// A form's, a tab's and a header's number is its whole text as an integer;
// a control's number is the number its text starts with ("12abc" is 12).
// A number of 0, or none, leaves the built-in text alone; a number without a
// text in the database empties the text.
namespace Translation {

inline constexpr const char *TagProperty = "tag";
inline constexpr const char *ToolTipTagProperty = "toolTipTag";
inline constexpr const char *HelpContextIdProperty = "helpContextId";
inline constexpr const char *TabTagsProperty = "tabTags";
inline constexpr const char *TabToolTipTagsProperty = "tabToolTipTags";
inline constexpr const char *HeaderTagsProperty = "headerTags";

void setTag(QObject *object, int number);
void setToolTipTag(QObject *object, int number);
void setTabTags(QObject *tabs, const QList<int> &numbers);
void setTabToolTipTags(QObject *tabs, const QList<int> &numbers);
void setHeaderTags(QObject *view, const QList<int> &numbers);

// The text of one message number in the current language; "" when the
// number or the database is missing (translation never reports an error;
// it only puts the pointer back to normal). Forms translate with TraduitForm
// (common/forms/traduitform.h).
QString TexteTraduction(int number);
QString TexteTraduction(const QString &number);

// Forgets cached texts (the database file changed).
void clearCache();

// While one lives, the translation database is taken as unchanged after
// its first lookup: a form that fetches a hundred texts checks the file
// once, not at each text.
class LookupBatch
{
public:
    LookupBatch();
    ~LookupBatch();
    LookupBatch(const LookupBatch &) = delete;
    LookupBatch &operator=(const LookupBatch &) = delete;
};

} // namespace Translation

using Translation::TexteTraduction;
