/*
 * Answers each start-up dialog with no one present: the language dialog is confirmed with its
 * preselected language, any other dialog is cancelled, and each answer is printed on standard
 * error.
 */
#include "app/forms/startupdefaultanswers.h"

#include "common/forms/frmlangue.h"
#include "common/variables.h"

#include <QDialog>
#include <QPushButton>

#include <cstdio>

namespace StartupDefaultAnswers {

namespace {

void say(const QString &text)
{
    // Flushed at once, so the line reaches the terminal even when the run then ends early.
    std::fprintf(stderr, "quarnel --quit-after-start: %s\n", qPrintable(text));
    std::fflush(stderr);
}

} // namespace

void answer(QDialog &dialog)
{
    if (auto *language = qobject_cast<FrmLangue *>(&dialog)) {
        language->CmdOk->click();
        say(QStringLiteral("no language was stored; the language question took its preselected answer "
                           "(language %1, now stored)")
                .arg(Variables::Langue));
        return;
    }
    // The title and object name show which question had no default answer.
    say(QStringLiteral("the start-up asks \"%1\" (%2), which has no default answer; the question is cancelled")
            .arg(dialog.windowTitle(), dialog.objectName()));
    dialog.reject();
}

} // namespace StartupDefaultAnswers
