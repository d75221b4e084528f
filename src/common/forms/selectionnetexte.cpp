/*
 * Selects a line edit's whole text, from position 0 over its full length.
 */
#include "common/forms/selectionnetexte.h"

#include <QLineEdit>

namespace Conversions {

void SelectionneTexte(QLineEdit *box)
{
    box->setSelection(0, int(box->text().size()));
}

} // namespace Conversions
