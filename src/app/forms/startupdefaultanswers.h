#pragma once

class QDialog;

// The answers of a smoke run (--quit-after-start) to the questions of a
// first start, when no one is there to answer them (fresh settings, the
// offscreen platform): the language question takes its preselected
// language; a question without a default answer (the technician's name) is
// cancelled, and the start-up goes on as the program does after a cancel.
// Each answer is said on the terminal, so that a run that ends early tells
// why.
namespace StartupDefaultAnswers {

// Answers one start-up dialog; installed with StartupSequence::setDialogRunner.
void answer(QDialog &dialog);

} // namespace StartupDefaultAnswers
