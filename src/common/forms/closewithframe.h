#pragma once

class QWidget;

// Closes a form together with the MDI window that frames it, so that no
// empty frame stays behind in the main window; a form outside an MDI area
// is closed on its own. The form's close handler runs first and may refuse.
void closeWithFrame(QWidget *form);
