/*
 * Shows the shared warning of a failed transfer command, then closes the progress window and
 * restores the pointer, in that order, so the box appears while progress is still up.
 */
#include "torvik/transfer/transferwarning.h"

#include "common/prompter.h"
#include "common/translation.h"
#include "common/writeprogress.h"
#include "common/waitpointer.h"
#include "torvik/transfer/transfermessages.h"

void warnAndCloseProgress(WriteProgress &progress, int textNumber)
{
    Prompter::show(TexteTraduction(textNumber), TexteTraduction(TransferMessage::WarningTitle), Prompter::Ok,
                   Prompter::Icon::Warning);
    progress.close();
    WaitPointer::restoreNormal();
}
