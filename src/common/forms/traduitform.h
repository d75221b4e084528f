#pragma once

#include "common/translation.h"

class QAction;
class QWidget;

namespace Translation {

// The number of a menu action's text (for a menu, of its menuAction()).
void setHelpContextId(QAction *action, int number);

// Translates a form: its caption and every control and action it holds, in
// their order, from the numbers they carry (see common/translation.h).
// Windows it hosts (dialogs, children of an MDI area) are forms of their own
// and are left alone. The form then grows where a text does not fit
// (TextFit::growToFit).
void TraduitForm(QWidget *form);

} // namespace Translation

using Translation::TraduitForm;
