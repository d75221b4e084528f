#pragma once

class QLineEdit;

namespace Conversions {

// Selects the whole text of a text box.
void SelectionneTexte(QLineEdit *box);

} // namespace Conversions
