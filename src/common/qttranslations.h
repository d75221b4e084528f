#pragma once

#include <QString>
#include <QtGlobal>

// Qt's own texts (the standard buttons of message boxes and dialogs: Yes,
// No, OK, Cancel; the file dialogs) in the program's language. The
// translations are Qt's, as the system installs them.
namespace QtTranslations {

// Installs Qt's translations for a language of the program (1 French,
// 2 English, 3 German, 4 Dutch) in place of the ones installed before.
// Another number, or translations that are not installed, leave Qt's texts
// in English. True when translations were installed.
bool load(qint16 langue);

// The locale name of a language of the program ("fr", "en", "de", "nl"),
// "" for another number.
QString localeName(qint16 langue);

} // namespace QtTranslations
